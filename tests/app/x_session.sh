# Sourced by the real-window tests: a private X server for the test, and the
# small waits and failures every such test needs.
#
#   start_x_server WIDTH HEIGHT WORK_FOLDER
# empties WORK_FOLDER and makes it the current folder, starts Xvfb there with a
# screen of that size, exports DISPLAY and QT_QPA_PLATFORM, and on exit stops
# the server and the program whose pid is in $app.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

app=
xvfb=
# Under set -e a kill of a program already gone would end this early and
# leave the server running, so no failure here counts.
stop_x_session() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    wait 2>/dev/null || true
}

start_x_server() {
    local width=$1 height=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    trap stop_x_session EXIT
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
}

# Waits until the command's output equals the expected text (or fails after
# 20 s: a loaded machine can take seconds to open a large picture).
await() {
    local expected=$1 actual=
    shift
    for _ in $(seq 400); do
        actual=$("$@" 2>/dev/null || true)
        [ "$actual" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "expected '$expected' from '$*', got '$actual'"
}

# Ends the program in $app with Escape and fails unless it exits with 0. The
# key is held until the program is gone: a press released again before the
# program gets to it (as while it saves or repaints on a loaded machine)
# rightly doesn't count.
end_with_escape() {
    xdotool keydown Escape
    for _ in $(seq 400); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
    xdotool keyup Escape
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "exit code $status after Escape"
}

# Tessary's main window, once shown; sets $window for the helpers below.
await_window() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessary 0\.9a$' | head -n1)
    [ -n "$window" ] || fail "the window never appeared"
}
# Starts Tessary on picture $1 of $width x $height pixels and waits for its
# window at the picture's width; sets $app and $window, and $menu to the rows
# above the canvas, and gives the window the focus.
open_window() {
    "$tessary" "$1" &
    app=$!
    await_window
    await "$width" windowWidth
    eval "$(xdotool getwindowgeometry --shell "$window")"
    menu=$((HEIGHT - height))
    [ "$menu" -gt 0 ] || fail "no menu bar above the picture (window height $HEIGHT)"
    xdotool windowfocus --sync "$window"
}

windowSize() { eval "$(xdotool getwindowgeometry --shell "$window")" && echo "${WIDTH}x$HEIGHT"; }
windowWidth() { windowSize | cut -dx -f1; }

# "same" when the two files hold the same bytes, for await.
same() { cmp -s "$1" "$2" && echo same; }

# The pointer to point (x, y) of the view, below a menu bar $menu rows high,
# and a key pressed with time for the window to act on it.
at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.3; }
key() { xdotool key --clearmodifiers "$1"; sleep 0.2; }
# One stroke with the left button held, through the view points X Y X Y ...
stroke() {
    at "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    shift 2
    while [ $# -ge 2 ]; do
        at "$1" "$2"
        shift 2
    done
    xdotool mouseup 1
    sleep 0.2
}
