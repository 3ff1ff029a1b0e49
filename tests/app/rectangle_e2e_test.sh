#!/usr/bin/env bash
# The rectangle shape as a person uses it, in a real X server: R and a drag
# mosaic the rectangle the drag covered, exactly as tessary-cli's
# --mosaic-rect does; then E and a drag over a line of text on a flat
# background erase it: the saved file equals tessary-cli's --erase-rect of
# that rectangle, and Tesseract reads none of the line's words while the
# other lines stay readable. Escape during a drag lets the rectangle go and
# the program goes on.
#
#   rectangle_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
set -euo pipefail
tessary=$1
cli=$2
work=$3
. "$(dirname "$0")/x_session.sh"
start_x_server 1280 1024 "$work"

width=520
height=200
convert -size ${width}x${height} xc:white -font DejaVu-Sans -pointsize 18 -fill black \
    -annotate +20+40 'Contact Alice Smith today' \
    -annotate +20+80 'Secret password hunter' \
    -annotate +20+120 'Meeting notes for Tuesday' \
    \( -size 160x40 gradient:red-blue \) -geometry +340+150 -composite \
    -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp
"$cli" original.bmp -o opened.bmp

# Picture pixels (330, 145) to (480, 192), pressed and released, both held.
"$cli" original.bmp --mosaic-rect 330,145,151,48 -o mosaicked.bmp
# The second line, with a ring of background all round it.
"$cli" original.bmp --mosaic-rect 330,145,151,48 --erase-rect 10,58,480,34 -o erased.bmp
cmp -s opened.bmp mosaicked.bmp && fail "the mosaic changes nothing"

open_window picture.bmp

drag() {
    at "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    at $((($1 + $3) / 2)) $((($2 + $4) / 2))
    at "$3" "$4"
    xdotool mouseup 1
    sleep 0.3
}

key r
# Escape while the button is held: no rectangle, and the program goes on.
at 100 20
xdotool mousedown 1
sleep 0.1
at 200 100
import -window "$window" band.png
# Without --clearmodifiers, which would let go of the button first.
xdotool key Escape
sleep 0.3
xdotool mouseup 1
sleep 0.3
kill -0 "$app" 2>/dev/null || fail "Escape during a drag ended the program"
key ctrl+s
await same same picture.bmp opened.bmp

drag 480 192 330 145
key ctrl+s
await same same picture.bmp mosaicked.bmp

key e
drag 10 58 489 91
key ctrl+s
await same same picture.bmp erased.bmp

tesseract picture.bmp read --psm 6 >/dev/null 2>&1 || fail "tesseract could not read the picture"
for word in Secret password hunter; do
    grep -qi "$word" read.txt && fail "'$word' can still be read: $(cat read.txt)"
done
for word in Contact Alice Meeting Tuesday; do
    grep -q "$word" read.txt || fail "'$word' of the other lines can't be read: $(cat read.txt)"
done

end_with_escape
echo "PASS: a rectangle dragged, let go with Escape, mosaicked and erased as tessary-cli does"
