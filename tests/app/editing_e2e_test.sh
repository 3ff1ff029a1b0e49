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
. "$(dirname "$0")/x_session.sh"
start_x_server 1280 1024 "$work"

width=480
height=320
convert -seed 7 -size ${width}x${height} plasma: -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp
# The opened pixels, and the stroke's, as Save writes them.
"$cli" original.bmp -o opened.bmp
"$cli" original.bmp --mosaic-at 40,30 --mosaic-at 130,95 --mosaic-at 300,200 -o stroked.bmp
cmp -s opened.bmp stroked.bmp && fail "the stroke changes nothing"

open_window picture.bmp

# One stroke, one step.
stroke 40 30 130 95 300 200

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

end_with_escape
echo "PASS: undo, redo, copy, paste and Save As"
