#!/usr/bin/env bash
# The built program end to end: without a display it says so, in Chinese, and
# fails; under a real X server its window appears, its message boxes carry
# their own titles, Return and keypad Enter press the focused button but not
# the verify box, the places list opens as a short scrolling list at 1x and
# 2x, and closing the window ends the program with exit code 0.
#   program_under_x.sh TALVENOR CLOSE_X11_WINDOW
set -euo pipefail
program=$1
closer=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

# No display at all: one clear line on stderr and a non-zero exit, no abort.
set +e
output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>&1)
status=$?
set -e
[[ $status -eq 1 ]] || fail "without a display the exit code was $status, not 1"
expected="talvenor: 無法開啟顯示畫面；請從桌面工作階段啟動，或設定 DISPLAY。"
[[ $output == "$expected" ]] || fail "without a display: \"$output\", not \"$expected\""
echo "no display: exit 1 with: $output"

# Under X: message box titles are read as X has them (_NET_WM_NAME, which Qt
# sets itself, so no window manager is needed); windows are found by the
# program's process id.
under_x=$(cat <<'INNER'
set -u
program=$0 closer=$1
pid='' window=''
fail() { [[ -n $pid ]] && kill "$pid" 2>/dev/null; echo "FAIL: $*" >&2; exit 1; }
x_title() { xprop -id "$1" -notype _NET_WM_NAME | sed -n "s/^_NET_WM_NAME = \"\(.*\)\"\$/\1/p"; }
# X's figure for a window: x_geometry WINDOW "Height" (or "Absolute upper-left Y", ...)
x_geometry() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
# The one visible window of the program other than the main one, looked for
# during TRIES tenths of a second (default 50).
other_window() {
  for _ in $(seq "${1:-50}"); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ $w != "$window" ]] && { echo "$w"; return; }
    done
    sleep 0.1
  done
}
gone() { for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$1" || return 0; sleep 0.1; done; return 1; }
start() {
  QT_SCALE_FACTOR=$1 "$program" & pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  [[ -n $window ]] || fail "no window appeared at ${1}x"
  [[ $(x_title "$window") == Talvenor ]] || fail "main window title: $(x_title "$window")"
  echo "${1}x: window $window is up, titled Talvenor"
}
# Empties the verify box, which has the focus after start and after each
# message, and types TEXT into it.
type_number() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+a BackSpace
  [[ -n $1 ]] && xdotool type --delay 20 "$1"
  true
}
# After KEYS, a message box titled TITLE appears; it is closed.
expect_message() {
  local title=$1; shift
  xdotool key --clearmodifiers "$@"
  local box; box=$(other_window)
  [[ -n $box ]] || fail "no message box after: $*"
  [[ $(x_title "$box") == "$title" ]] || fail "after $*: message box titled \"$(x_title "$box")\", not \"$title\""
  "$closer" "$box"
  gone "$box" || fail "message box $box stayed open"
}
close_and_expect_0() {
  "$closer" "$window"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after its window was closed"
  wait "$pid"; local status=$?
  [[ $status -eq 0 ]] || fail "closed: exit code $status"
  echo "closed: exit code 0"
  pid=''
}
# The places list, opened from the keyboard, lies below its box and is less
# tall than the window: 8 rows of the 12-pixel font, not all 26 places.
check_places_list() {
  local scale=$1
  type_number ""
  xdotool key --clearmodifiers Tab Tab F4   # 確認, then the list; F4 opens it
  local list; list=$(other_window)
  [[ -n $list ]] || fail "${scale}x: the places list did not open"
  local height top box_bottom
  height=$(x_geometry "$list" Height)
  top=$(x_geometry "$list" "Absolute upper-left Y")
  box_bottom=$(( $(x_geometry "$window" "Absolute upper-left Y") + (162 + 20) * scale ))
  (( height >= 8 * 12 * scale && height < 256 * scale )) ||
    fail "${scale}x: the open list is $height pixels tall, not 8 rows (window: $(( 256 * scale )))"
  (( top >= box_bottom - scale )) || fail "${scale}x: the list starts at $top, above the box's bottom $box_bottom"
  echo "${scale}x: the open places list is $height pixels tall, from y $top (box ends at $box_bottom)"
  xdotool key --clearmodifiers Escape
  gone "$list" || fail "${scale}x: the list stayed open after Escape"
}

start 1
# typed text, title its message box must have
for case in "A123:錯誤" "A123456789:Talvenor"; do
  typed=${case%%:*} title=${case#*:}
  type_number "$typed"
  expect_message "$title" alt+v
  echo "verifying $typed with Alt+V: message box titled $title"
done

for key in Return KP_Enter; do
  # Tab from the box to 確認, then the key.
  type_number A123456789
  expect_message Talvenor Tab "$key"
  echo "$key on the focused 確認: message box"
  # Four Tabs reach 產生 (確認, the list, the checked gender). Only when it
  # put a number into the verify box does Alt+V then show a message.
  type_number ""
  xdotool key --clearmodifiers Tab Tab Tab Tab "$key"
  expect_message Talvenor alt+v
  echo "$key on the focused 產生: a valid number in the verify box"
done

# Enter in the verify box presses no button: no message within 2 s.
type_number A123456789
xdotool key --clearmodifiers Return KP_Enter
box=$(other_window 20)
[[ -z $box ]] || fail "Enter in the verify box opened window $box ($(x_title "$box"))"
echo "Return and KP_Enter in the verify box: no message"

check_places_list 1
[[ $(x_title "$window") == Talvenor ]] || fail "main window title changed: $(x_title "$window")"
close_and_expect_0

start 2
check_places_list 2
close_and_expect_0
INNER
)
export QT_QPA_PLATFORM=xcb
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  bash -c "$under_x" "$program" "$closer"
