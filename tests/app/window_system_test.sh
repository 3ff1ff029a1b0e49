#!/usr/bin/env bash
# Where the window can open: in a Wayland session whose compositor can't be
# reached, the window opens through an X server that can; where neither can,
# the program says why it can't start and ends with exit code 1, without a
# core dump.
#
#   window_system_test.sh TESSARY WORK_FOLDER
set -euo pipefail
tessary=$1
work=$2
. "$(dirname "$0")/x_session.sh"

rm -rf "$work"
mkdir -p -m 700 "$work/runtime"
no_compositor=(XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=tessary-no-such-compositor
               XDG_RUNTIME_DIR="$work/runtime")

status=0
message=$(env -u DISPLAY -u QT_QPA_PLATFORM "${no_compositor[@]}" "$tessary" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "exit code $status without any window system (1 expected)"
grep -q "can't start: no window system" <<<"$message" || fail "no reason given: $message"

start_x_server 800 600 "$work"
mkdir -m 700 runtime
unset QT_QPA_PLATFORM
convert -size 400x300 xc:red picture.bmp
env "${no_compositor[@]}" "$tessary" picture.bmp &
app=$!
await_window
await 400 windowWidth
end_with_escape
echo "PASS: told why it can't start without a window system, and fell back to X without a compositor"
