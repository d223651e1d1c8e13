# bash completion for talvenor-cli
# File names one a line, so that names with spaces stay whole (-o filenames
# quotes them on the command line).
_talvenor_cli_files() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$cur"))
}
# The names of the header of the first file named after "verify" (split at
# the -d/-t separator, quotes dropped), for -c.
_talvenor_cli_columns() {
  local i word file= separator=, skip=
  for ((i = 2; i < ${#COMP_WORDS[@]}; ++i)); do
    word=${COMP_WORDS[i]}
    if ((i == COMP_CWORD)); then
      skip=
      continue
    fi
    if [[ -n $skip ]]; then
      [[ $skip == delimiter ]] && separator=$word
      skip=
      continue
    fi
    case $word in
      -t) separator=tab ;;
      -d|--delimiter) skip=delimiter ;;
      -c|--column|-f|--format|--encoding|-o|--output) skip=value ;;
      -*) ;;
      *) [[ -z $file && -r ${word/#\~/$HOME} ]] && file=${word/#\~/$HOME} ;;
    esac
  done
  [[ -n $file ]] || return
  [[ $separator == tab ]] && separator=$'\t'
  [[ $separator == \"*\" || $separator == \'*\' ]] && separator=${separator:1:1}
  local header IFS=$'\n'
  header=$(head -n 1 -- "$file" | tr -d '\r"' | sed 's/^\xEF\xBB\xBF//' | tr "$separator" '\n')
  COMPREPLY=($(compgen -W "$header" -- "$cur"))
}
# Letters and place names (then and now) from the program itself, for --place.
_talvenor_cli_places() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" places 2>/dev/null | tail -n +2 |
    cut -f1,3,4 | tr '\t' '\n' | sort -u)" -- "$cur"))
}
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
    --type)
      if [[ $command == verify ]]; then
        COMPREPLY=($(compgen -W 'id ubn invoice citizen-certificate mobile-barcode donation-code' -- "$cur"))
      else
        COMPREPLY=($(compgen -W 'id ubn' -- "$cur"))
      fi
      return ;;
    --include|--exclude) return ;;
    --place) _talvenor_cli_places; return ;;
    --column) _talvenor_cli_columns; return ;;
    -c) if [[ $command == verify ]]; then _talvenor_cli_columns; return; fi ;;
    --count) if [[ $command == generate ]]; then return; fi ;;
    -o|--output|--hash-key) _talvenor_cli_files; return ;;
    -n|--seed|--invalid|--mask-keep|-i|--id|--keyword) return ;;
  esac
  case $command in
    '') COMPREPLY=($(compgen -W 'verify generate scan places --help --version' -- "$cur")) ;;
    verify)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--id --column --header --delimiter -t --append --flexible
          --format --summary --only-invalid --only-valid --quiet --normalise --normalize
          --type --encoding --output --line-buffered --help' -- "$cur"))
      else
        _talvenor_cli_files
      fi ;;
    generate)
      COMPREPLY=($(compgen -W '--count --kind --place --gender --category --seed --unique --type --legacy
        --invalid --format --no-header --output --help' -- "$cur")) ;;
    scan)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--all --format --keyword --mask --mask-keep --valid-only --join-lines
          --type --encoding --recursive --dereference-recursive --follow --include --exclude --kind
          --min-confidence --redact --hash-key --count --files-with-matches --files-without-match
          --quiet --summary --output --line-buffered --help' -- "$cur"))
      else
        _talvenor_cli_files
      fi ;;
    places) COMPREPLY=($(compgen -W '--format --output --help' -- "$cur")) ;;
  esac
}
complete -o filenames -F _talvenor_cli talvenor-cli
