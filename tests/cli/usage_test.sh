#!/usr/bin/env bash
# talvenor-cli as a whole: --help, --version, usage errors with status 2,
# and a quiet standard error when it is not a terminal.
source "$(dirname "$0")/lib.sh"
version=${2:?usage: $0 PATH-TO-talvenor-cli VERSION}

run --version
expect_status 0 "--version"
expect_out "talvenor-cli $version" "--version"

run --help
expect_status 0 "--help"
for word in verify generate scan "Exit status"; do
  expect_out_has "$word" "--help names $word"
done
for command in verify generate scan; do
  run "$command" --help
  expect_status 0 "$command --help"
  expect_out_has "--format" "$command --help lists --format"
done

# Each command's --help tells its own exit statuses, and only those.
while IFS='|' read -r command says; do
  run $command --help
  expect_eq "$(grep -c '^Exit status' <<<"$out")" 1 "$command --help: one exit status line"
  expect_out_has "$says" "$command --help: its own exit statuses"
done <<'CASES'
verify|Exit status: 0 every input valid, 1 one or more invalid, 2
generate|Exit status: 0 numbers written, 2
scan|Exit status: 0 nothing found, 1 something found
places|Exit status: 0 places listed, 1 none matches FILTER, 2
CASES

# places: every letter with its names then and now and the kinds issued;
# a filter by letter or part of a name (台 and 臺 alike).
run places
expect_status 0 "places"
expect_eq "$(wc -l <<<"$out")" 27 "places: a header and 26 letters"
expect_eq "$(sed -n 7p <<<"$out")" $'F\t15\t台北縣\t新北市\tnational resident resident-old' "places: F, then and now"
expect_eq "$(grep '^L' <<<"$out")" $'L\t20\t台中縣\t臺中市\t' "places: L, issued no more"
run places 臺北 -f csv
expect_eq "$(cut -d, -f1 <<<"$out" | tr '\n' ' ')" "letter A F Y " "places 臺北: every place named so, then or now"
run places o -f jsonl
expect_eq "$out" '{"letter":"O","code":35,"place":"新竹市","current_place":"新竹市","kinds":["national","resident","resident-old"]}' "places by letter, jsonl: kinds an array"
run places 東京
expect_status 1 "places: none matches"

# Completions: bash offers each command's options (those of its --help,
# in every shell's file), and the values of --format and --encoding.
completions=$(dirname "$0")/../../cli/completions
source "$completions/talvenor-cli.bash"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _talvenor_cli
  echo "${COMPREPLY[*]}"
}
expect_eq "$(complete_words talvenor-cli '')" "verify generate scan places --help --version" "bash: the commands"
expect_eq "$(complete_words talvenor-cli verify --encoding u)" "utf-8 utf-16 utf-16le utf-16be" "bash: --encoding"
expect_eq "$(complete_words talvenor-cli verify -f j)" "jsonl json" "bash: verify --format"
for command in verify generate scan places; do
  run "$command" --help
  offered=$(complete_words talvenor-cli "$command" --)
  for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"$out" | sort -u); do
    [[ " $offered --help " == *" $option "* ]] || fail "bash: $command $option not offered"
    grep -q -- "$option" "$completions/_talvenor-cli" || fail "zsh: $option missing"
    grep -q -- "-l ${option#--}" "$completions/talvenor-cli.fish" || fail "fish: $option missing"
  done
done

# bash: file names with spaces stay whole; --place offers letters and
# place names from the program; -c offers the names of the file's header.
printf 'name,"id",city\r\n' >"$work/my people.csv"
cd "$work"
COMP_WORDS=(talvenor-cli verify my) COMP_CWORD=2 COMPREPLY=()
_talvenor_cli
cd - >/dev/null
expect_eq "${#COMPREPLY[@]}:${COMPREPLY[0]}" "1:my people.csv" "bash: a file name with a space, one word"
expect_eq "$(complete_words "$CLI" generate --place 新)" "新北市 新竹市 新竹縣" "bash: --place names"
expect_eq "$(complete_words "$CLI" generate --place F)" "F" "bash: --place letters"
expect_eq "$(complete_words "$CLI" verify "$work/my people.csv" -c '')" "name id city" "bash: -c from the header"
COMP_WORDS=("$CLI" verify -c i "$work/my people.csv") COMP_CWORD=3 COMPREPLY=()
_talvenor_cli
expect_eq "${COMPREPLY[*]}" "id" "bash: -c before the file"

# Messages: file names quoted as coreutils quotes them, no control byte
# raw; standard input called (standard input) by every command; an unknown
# command named, the nearest offered.
run verify "$work/a b" $'x\ny' $'\e[31m'
expect_status 2 "quoted names"
expect_err_has "talvenor-cli: '$work/a b': No such file or directory" "a name with a space, quoted"
expect_err_has "talvenor-cli: 'x'\$'\\n''y': No such file" "a newline outside the quotes"
expect_err_has "talvenor-cli: \$'\\033''[31m': No such file" "an escape outside the quotes"
[[ "$err" != *$'\e'* && "$err" != *$'x\ny'* ]] || fail "control bytes reach the terminal raw"
input 'A\000B\000C\000D\000E\000F\000G\000H\000'
for command in verify scan; do
  run "$command"
  expect_err_has "talvenor-cli: (standard input): warning: this input is not UTF-8" "$command: (standard input)"
done
input 'id\n'
run verify -c phone
expect_err_has "talvenor-cli: (standard input):1: no column named" "verify -c: (standard input)"
no_input
run verfy
expect_status 2 "verfy"
expect_err_has "unknown subcommand 'verfy'; did you mean 'verify'?" "verfy: named, verify offered"
run gen -n 1
expect_err_has "did you mean 'generate'?" "gen: generate offered"

usage_error() {
  run "$@"
  expect_status 2 "$*"
  expect_err_has "talvenor-cli: " "$*: a message"
  expect_eq "$out" "" "$*: no output"
}
usage_error
usage_error frobnicate
usage_error verify --colour
usage_error verify --format xml
usage_error generate
usage_error scan --mask-keep 2

# Work that takes a while writes no progress line when standard error is a
# file or a pipe.
"$CLI" generate -n 3000000 --seed 1 >"$work/ids" 2>"$work/err"
expect_eq "$(wc -c <"$work/err")" 0 "generate: nothing on standard error"
"$CLI" verify --summary "$work/ids" >/dev/null 2>"$work/err"
expect_eq "$(wc -c <"$work/err")" 0 "verify: nothing on standard error"

finish
