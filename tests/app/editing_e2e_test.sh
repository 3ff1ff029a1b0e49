#!/usr/bin/env bash
# Undo, redo, the clipboard and Save As as a person uses them, in a real X
# server: paint a stroke, take it back and save, do it again and save; copy
# the picture and read it with xclip as another program would; put a PNG on
# the clipboard with xclip, paste it, paint on it and save it under a new name
# through the save dialog. Every saved file must equal what tessary-cli makes
# of the same picture and presses.
#
#   editing_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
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

width=480
height=320
convert -seed 7 -size ${width}x${height} plasma: -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp
# The opened pixels, and the stroke's, as Save writes them.
"$cli" original.bmp -o opened.bmp
"$cli" original.bmp --mosaic-at 40,30 --mosaic-at 130,95 --mosaic-at 300,200 -o stroked.bmp
cmp -s opened.bmp stroked.bmp && fail "the stroke changes nothing"

"$tessary" picture.bmp &
app=$!

# Waits until the command's output equals the expected text (or fails after 10 s).
await() {
    local expected=$1 actual=
    shift
    for _ in $(seq 200); do
        actual=$("$@" 2>/dev/null || true)
        [ "$actual" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "expected '$expected' from '$*', got '$actual'"
}
same() { cmp -s "$1" "$2" && echo same; }

window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tessary 0\.9a$' | head -n1)
windowSize() { eval "$(xdotool getwindowgeometry --shell "$window")" && echo "${WIDTH}x$HEIGHT"; }
windowWidth() { eval "$(xdotool getwindowgeometry --shell "$window")" && echo "$WIDTH"; }
await "$width" windowWidth
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - height))
[ "$menu" -gt 0 ] || fail "no menu bar above the picture (window height $HEIGHT)"

xdotool windowfocus --sync "$window"
at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.3; }
key() { xdotool key --clearmodifiers "$1"; sleep 0.2; }

# One stroke, one step.
at 40 30
xdotool mousedown 1
sleep 0.1
at 130 95
at 300 200
xdotool mouseup 1
sleep 0.2

key ctrl+z
key ctrl+s
await same same picture.bmp opened.bmp
key ctrl+y
key ctrl+s
await same same picture.bmp stroked.bmp
key ctrl+z
key ctrl+shift+z
key ctrl+s
await same same picture.bmp stroked.bmp

# Another program reads the copy as PNG: the picture's very pixels.
key ctrl+c
copied() {
    xclip -selection clipboard -t image/png -o >copied.png 2>/dev/null &&
        "$cli" copied.png -o copied.bmp >/dev/null 2>&1 && same copied.bmp stroked.bmp
}
await same copied

# A PNG from another program: pasted, painted on, saved as a new file.
convert -seed 3 -size 300x200 plasma: -type TrueColor PNG24:clip.png
"$cli" clip.png --mosaic-at 20,20 --mosaic-at 150,100 -o expected-pasted.png
xclip -selection clipboard -t image/png -i clip.png
key ctrl+v
await "300x$((200 + menu))" windowSize
at 20 20
xdotool mousedown 1
sleep 0.1
at 150 100
xdotool mouseup 1
sleep 0.2
# Nothing to save to yet: Save does nothing.
key ctrl+s

key ctrl+shift+s
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save picture as$' | head -n1)
xdotool windowfocus --sync "$dialog"
sleep 0.3
# A name without an extension is saved as PNG.
xdotool type --delay 20 "$work/pasted"
xdotool key Return
await same same pasted.png expected-pasted.png
ls "$work" | grep -q '^pasted$' && fail "the name was saved without .png"

# Save now writes to the new name. Without a window manager the keyboard
# doesn't come back by itself once the dialog is gone.
xdotool windowfocus --sync "$window"
key ctrl+z
key ctrl+s
"$cli" clip.png -o clip-opened.png
await same same pasted.png clip-opened.png

xdotool key Escape
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "exit code $status after Escape"
echo "PASS: undo, redo, copy, paste and Save As"
