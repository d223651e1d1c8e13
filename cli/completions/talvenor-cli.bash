# bash completion for talvenor-cli
_talvenor_cli() {
  local cur prev command i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=
  for ((i = 1; i < COMP_CWORD; ++i)); do
    case ${COMP_WORDS[i]} in
      verify|generate|scan|places) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  case $prev in
    -f|--format)
      if [[ $command == verify ]]; then
        COMPREPLY=($(compgen -W 'tsv csv jsonl json' -- "$cur"))
      else
        COMPREPLY=($(compgen -W 'tsv csv jsonl' -- "$cur"))
      fi
      return ;;
    --encoding) COMPREPLY=($(compgen -W 'utf-8 big5 cp950 utf-16 utf-16le utf-16be' -- "$cur")); return ;;
    -d|--delimiter) COMPREPLY=($(compgen -W 'tab , ";" "|"' -- "$cur")); return ;;
    --kind) COMPREPLY=($(compgen -W 'national resident resident-old' -- "$cur")); return ;;
    --gender) COMPREPLY=($(compgen -W 'male female any' -- "$cur")); return ;;
    --category) COMPREPLY=($(compgen -W 'foreign mainland hong-kong-macao no-household-registration' -- "$cur")); return ;;
    --min-confidence) COMPREPLY=($(compgen -W 'low medium high' -- "$cur")); return ;;
    --hash-key) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --include|--exclude) return ;;
    -c|--column|-n|--count|--seed|--invalid|--place|--mask-keep|-i|--id) return ;;
  esac
  case $command in
    '') COMPREPLY=($(compgen -W 'verify generate scan places --help --version' -- "$cur")) ;;
    verify)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--id --column --header --delimiter --append --format --summary
          --only-invalid --only-valid --quiet --normalise --normalize --encoding --help' -- "$cur"))
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
    generate)
      COMPREPLY=($(compgen -W '--count --kind --place --gender --category --seed --unique
        --invalid --format --no-header --help' -- "$cur")) ;;
    scan)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--all --format --keyword --mask --mask-keep --encoding --help
          --recursive --dereference-recursive --follow --include --exclude --kind --min-confidence
          --redact --hash-key --count --files-with-matches --files-without-match --quiet --summary' -- "$cur"))
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
    places) COMPREPLY=($(compgen -W '--format --help' -- "$cur")) ;;
  esac
}
complete -o filenames -F _talvenor_cli talvenor-cli
