#!/usr/bin/env bash
# The built program end to end: without a display it says so and fails;
# under a real X server its window appears, its message boxes carry their
# own titles, and closing it ends the program with exit code 0.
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
[[ $(printf '%s\n' "$output" | wc -l) -eq 1 ]] || fail "expected one line, got: $output"
[[ $output == *"cannot open a display"* ]] || fail "unexpected message: $output"
echo "no display: exit 1 with: $output"

# A real X server: wait for the window named Talvenor; verify a bad and a good
# number and read each message box's title as X has it (_NET_WM_NAME, which
# Qt sets itself, so no window manager is needed); close the window and
# expect 0.
export QT_QPA_PLATFORM=xcb
xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
  bash -c '
    set -u
    program=$0 closer=$1
    "$program" & pid=$!
    fail() { kill "$pid" 2>/dev/null; echo "FAIL: $*" >&2; exit 1; }
    x_title() { xprop -id "$1" -notype _NET_WM_NAME | sed -n "s/^_NET_WM_NAME = \"\(.*\)\"\$/\1/p"; }
    # The one visible window of the program other than the main one.
    other_window() {
      for _ in $(seq 50); do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
          [[ $w != "$window" ]] && { echo "$w"; return; }
        done
        sleep 0.1
      done
    }
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    [[ -n $window ]] || fail "no window appeared"
    [[ $(x_title "$window") == Talvenor ]] || fail "main window title: $(x_title "$window")"
    echo "window $window is up, titled Talvenor"

    # typed text, title its message box must have
    for case in "A123:錯誤" "A123456789:Talvenor"; do
      typed=${case%%:*} title=${case#*:}
      xdotool windowfocus --sync "$window"
      xdotool key --clearmodifiers ctrl+a BackSpace
      xdotool type --delay 20 "$typed"
      xdotool key --clearmodifiers alt+v
      box=$(other_window)
      [[ -n $box ]] || fail "no message box after verifying $typed"
      [[ $(x_title "$box") == "$title" ]] ||
        fail "message box for $typed titled \"$(x_title "$box")\", not \"$title\""
      echo "verifying $typed: message box titled $title"
      "$closer" "$box"
      for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$box" || break; sleep 0.1; done
    done
    [[ $(x_title "$window") == Talvenor ]] || fail "main window title changed: $(x_title "$window")"

    "$closer" "$window"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"; echo "FAIL: still running 10 s after its window was closed" >&2; exit 1
    fi
    wait "$pid"; status=$?
    echo "closed: exit code $status"
    exit "$status"
  ' "$program" "$closer"
