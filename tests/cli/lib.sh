# Shared by the talvenor-cli tests: run the program, compare, count faults.
#   source lib.sh; then call the checks; finish with `finish`.
# The program is $CLI (first argument of every test script).

CLI=${1:?usage: $0 PATH-TO-talvenor-cli}
[[ -x "$CLI" ]] || { echo "not an executable: $CLI" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: runs the program with stdin from $work/in when it exists;
# sets $out, $err and $status.
run() {
  local input=/dev/null
  [[ -e "$work/in" ]] && input="$work/in"
  "$CLI" "$@" <"$input" >"$work/out" 2>"$work/err"
  status=$?
  out=$(tr -d '\000' <"$work/out")
  err=$(cat "$work/err")
}

# input TEXT: the next runs read TEXT (printf format) from standard input.
input() { printf "$1" >"$work/in"; }
no_input() { rm -f "$work/in"; }

expect_status() {
  [[ "$status" == "$1" ]] || fail "$2: exit status $status, expected $1 (stderr: $err)"
}
expect_out() {
  [[ "$out" == "$1" ]] || fail "$2: output differs
--- expected
$1
--- got
$out"
}
# expect_out_printf FORMAT WHAT: the output is byte for byte printf FORMAT
# (a final newline of the output is part of the comparison).
expect_out_printf() {
  printf "$1" >"$work/expected"
  cmp -s "$work/expected" "$work/out" || fail "$2: output differs
$(diff <(cat -A "$work/expected") <(cat -A "$work/out") | head -20)"
}
expect_out_has() {
  [[ "$out" == *"$1"* ]] || fail "$2: output lacks [$1]; got
$out"
}
expect_err_has() {
  [[ "$err" == *"$1"* ]] || fail "$2: stderr lacks [$1]; got [$err]"
}
expect_eq() {
  [[ "$1" == "$2" ]] || fail "$3: got [$1], expected [$2]"
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
