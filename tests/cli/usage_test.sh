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
