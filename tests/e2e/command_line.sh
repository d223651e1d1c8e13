#!/usr/bin/env bash
# The program's command line: --help and --version answer without any
# display; anything else it does not know ends it with exit code 1.
#   command_line.sh TALVENOR VERSION
set -euo pipefail
program=$1
version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program without a display; sets $out, $err and $status.
run_headless() {
  local errfile
  errfile=$(mktemp)
  set +e
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" 2>"$errfile")
  status=$?
  set -e
  err=$(<"$errfile")
  rm -f "$errfile"
}

for option in --version -v; do
  run_headless "$option"
  [[ $status -eq 0 ]] || fail "$option: exit code $status ($err)"
  [[ $out == "talvenor $version" ]] || fail "$option printed '$out', not 'talvenor $version'"
  echo "$option: $out"
done

for option in --help -h; do
  run_headless "$option"
  [[ $status -eq 0 ]] || fail "$option: exit code $status ($err)"
  for expected in "--help" "--version" "--help-all" "身分證字號"; do
    [[ $out == *"$expected"* ]] || fail "$option: no '$expected' in: $out"
  done
  echo "$option: help of $(printf '%s\n' "$out" | wc -l) lines"
done

# Qt's own options before --version are taken, not refused.
run_headless -platform offscreen --version
[[ $status -eq 0 && $out == "talvenor $version" ]] ||
  fail "-platform offscreen --version: exit $status, '$out' '$err'"

# What the program does not know is refused once the display is open
# (only then are Qt's options known), before any window appears.
export QT_QPA_PLATFORM=offscreen
for arguments in "--no-such-option" "stray-argument"; do
  set +e
  err=$("$program" $arguments 2>&1 >/dev/null)
  status=$?
  set -e
  [[ $status -eq 1 ]] || fail "'$arguments': exit code $status, not 1"
  [[ $err == *"${arguments#--}"* ]] || fail "'$arguments': message does not name it: $err"
  echo "'$arguments': exit 1 with: $err"
done
