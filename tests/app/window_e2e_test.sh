#!/usr/bin/env bash
# The window as a person uses it, in a real X server: start with a picture,
# read the title, turn the wheel, drag a mosaic stroke, save with Ctrl+S and
# leave with Escape. The saved file must equal what tessary-cli makes of the
# same presses and moves. Keeps a screenshot of the stroke.
#
#   window_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
set -euo pipefail
tessary=$1
cli=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A server of our own on the first free display; -displayfd names it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

# Detail everywhere, so every mosaic block shows.
width=480
height=320
convert -seed 7 -size ${width}x${height} plasma: -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp

# Only the first argument is opened.
"$tessary" picture.bmp no-such-picture.bmp &
app=$!

# Waits until the command's output equals the expected text (or fails after 5 s).
await() {
    local expected=$1 actual=
    shift
    for _ in $(seq 100); do
        actual=$("$@" 2>/dev/null || true)
        [ "$actual" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "expected '$expected' from '$*', got '$actual'"
}

window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tessary 0\.9a$' | head -n1)
await "Tessary 0.9a" xdotool getwindowname "$window"

# The window opens at its first size, then fits the picture: it holds the
# menu bar above the picture and nothing else.
windowWidth() { eval "$(xdotool getwindowgeometry --shell "$window")" && echo "$WIDTH"; }
await "$width" windowWidth
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - height))
[ "$menu" -gt 0 ] || fail "no menu bar above the picture (window height $HEIGHT)"

xdotool windowfocus --sync "$window"
# Pauses between steps keep Qt from merging two moves into one.
at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.3; }

# Button 4 turns the wheel one notch away from the user: smaller blocks.
at 200 150
xdotool click 4
await "Tessary 0.9a,s:9" xdotool getwindowname "$window"

# A stroke: press, two moves with the button held, release.
at 40 30
xdotool mousedown 1
sleep 0.1
at 130 95
at 300 200
xdotool mouseup 1
sleep 0.2
import -window "$window" screenshot.png

"$cli" original.bmp --block 9 --mosaic-at 40,30 --mosaic-at 130,95 --mosaic-at 300,200 \
    -o expected.bmp
cmp -s original.bmp expected.bmp && fail "the stroke changed nothing"

xdotool key --clearmodifiers ctrl+s
saved=
for _ in $(seq 100); do
    if cmp -s picture.bmp expected.bmp; then saved=yes; break; fi
    sleep 0.05
done
[ -n "$saved" ] || fail "the saved picture differs from tessary-cli's"

xdotool key Escape
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "exit code $status after Escape"
echo "PASS: title, wheel, stroke, save and Escape; screenshot in $work/screenshot.png"
