#!/usr/bin/env bash
# The built program end to end: without a display it says so and fails;
# under a real X server its window appears and closing it ends the program
# with exit code 0.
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

# A real X server: wait for the window named Talvenor, close it, expect 0.
export QT_QPA_PLATFORM=xcb
xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
  bash -c '
    set -u
    "$0" & pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Talvenor\$" | head -n 1)
    if [[ -z $window ]]; then
      kill "$pid"; echo "FAIL: no window named Talvenor appeared" >&2; exit 1
    fi
    echo "window $window is up"
    "$1" "$window"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"; echo "FAIL: still running 10 s after its window was closed" >&2; exit 1
    fi
    wait "$pid"; status=$?
    echo "closed: exit code $status"
    exit "$status"
  ' "$program" "$closer"
