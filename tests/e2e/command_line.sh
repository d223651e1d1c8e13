#!/usr/bin/env bash
# The program's command line, read before any display is opened: --help and
# --version answer without one, Qt's own options pass, and anything else is
# refused without one, with exit code 1. Every message is Traditional Chinese
# and names the program by its file name alone.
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

# The program is started by its full path; the usage line names it alone.
for option in --help -h; do
  run_headless "$option"
  [[ $status -eq 0 ]] || fail "$option: exit code $status ($err)"
  first_line=$(printf '%s\n' "$out" | head -n 1)
  [[ $first_line == "用法：talvenor [選項]" ]] || fail "$option: usage line '$first_line'"
  for expected in "--help" "--version" "--help-all" "身分證字號"; do
    [[ $out == *"$expected"* ]] || fail "$option: no '$expected' in: $out"
  done
  echo "$option: help of $(printf '%s\n' "$out" | wc -l) lines"
done

# Qt's own options, with their values, are taken, not refused.
for arguments in "-platform offscreen --version" "--display :7 -reverse -style=fusion --version" \
                 "-qwindowtitle stray --version" "-name talvenor -nograb -visual 0x21 --version"; do
  # shellcheck disable=SC2086
  run_headless $arguments
  [[ $status -eq 0 && $out == "talvenor $version" ]] ||
    fail "$arguments: exit $status, '$out' '$err'"
  echo "$arguments: taken"
done

# What neither the program nor Qt takes is refused before the display is
# looked for, with the hint to --help.
hint="用法請見「talvenor --help」。"
while IFS='|' read -r arguments reason; do
  # shellcheck disable=SC2086
  run_headless $arguments
  [[ $status -eq 1 ]] || fail "'$arguments': exit code $status, not 1 ($err)"
  [[ $err == "talvenor: $reason"$'\n'"$hint" ]] ||
    fail "'$arguments': message '$err', not 'talvenor: $reason' and the hint"
  [[ -z $out ]] || fail "'$arguments': printed '$out'"
  echo "'$arguments': exit 1 with: $(printf '%s' "$err" | head -n 1)"
done <<'CASES'
--no-such-option|未知選項「no-such-option」。
-x|未知選項「x」。
stray-argument|多餘的參數「stray-argument」。
-platform xcb stray-argument|多餘的參數「stray-argument」。
--version --no-such-option|未知選項「no-such-option」。
--platform|缺少「--platform」後的值。
CASES

# --help-all lists Qt's options, which only the application object knows: it
# needs a display.
out=$(QT_QPA_PLATFORM=offscreen "$program" --help-all 2>/dev/null)
[[ $(printf '%s\n' "$out" | head -n 1) == "用法：talvenor [選項]" ]] ||
  fail "--help-all: usage line '$(printf '%s\n' "$out" | head -n 1)'"
[[ $out == *"--platform"* && $out == *"--help-all"* ]] || fail "--help-all: $out"
echo "--help-all: help of $(printf '%s\n' "$out" | wc -l) lines, with Qt's options"

# An option that only looks like Qt's, and that the platform in use does not
# take, is refused once the application object has had its turn.
set +e
err=$(QT_QPA_PLATFORM=offscreen "$program" -display :7 2>&1 >/dev/null | grep -v '^QStandardPaths')
status=${PIPESTATUS[0]}
set -e
[[ $status -eq 1 && $err == "talvenor: 未知選項「display」。"$'\n'"$hint" ]] ||
  fail "-display under offscreen: exit $status, '$err'"
echo "-display under offscreen: refused with: $(printf '%s' "$err" | head -n 1)"

# With Qt's options the window starts and stays open (refused, it would end
# at once with exit code 1); `timeout` ends it.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$program" -reverse -style=fusion -qwindowtitle X \
  -session abc -widgetcount 2>/dev/null
status=$?
set -e
[[ $status -eq 124 ]] || fail "with Qt's options the window ended with exit code $status"
echo "Qt's options: the window starts and stays open"
