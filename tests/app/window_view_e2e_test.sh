#!/usr/bin/env bash
# A photo larger than the screen, in a real X server of 1920x1080: after
# "Can't fit to desktop" the whole window must lie on the screen, a stroke
# painted on the shrunken view must save what tessary-cli makes of the
# picture points under the pointer, and Ctrl+0 and Ctrl+9 must give the
# window of the screen's size and the fitted one again.
#
#   window_view_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
set -euo pipefail
tessary=$1
cli=$2
work=$3
. "$(dirname "$0")/x_session.sh"
screenWidth=1920
screenHeight=1080
start_x_server ${screenWidth} ${screenHeight} "$work"

# A 6000x4000 picture with detail everywhere; plasma at full size would take
# long, so a small one is enlarged.
width=6000
height=4000
convert -seed 7 -size 600x400 plasma: -resize ${width}x${height}! -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp

"$tessary" picture.bmp &
app=$!

# The message comes first, over a window without a menu yet.
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^error$' | head -n1)
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return

await_window

# The picture is shrunk until the whole window fills the screen's height:
# at zoom c/4000, c being the canvas's height, the window is ceil(1.5 c)
# wide, and with the menu bar, which comes after the picture, 1080 high.
windowHeight() { windowSize | cut -dx -f2; }
await $screenHeight windowHeight
eval "$(xdotool getwindowgeometry --shell "$window")"
canvas=$((2 * WIDTH / 3))
menu=$((HEIGHT - canvas))
[ "$menu" -gt 0 ] && [ "$menu" -lt 100 ] || fail "no menu bar above the picture (window ${WIDTH}x$HEIGHT)"
[ "$WIDTH" -eq $(((3 * canvas + 1) / 2)) ] || fail "window ${WIDTH}x$HEIGHT is not the fitted picture's"
fittedSize=${WIDTH}x$HEIGHT

# xwininfo's corners include any frame: all of it must lie on the screen.
info=$(xwininfo -id "$window")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
w=$(sed -n 's/.*Width: *//p' <<<"$info")
h=$(sed -n 's/.*Height: *//p' <<<"$info")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $screenWidth ] &&
    [ $((y + h)) -le $screenHeight ] || fail "window at $x,$y size ${w}x$h is not all on the screen"

xdotool windowfocus --sync "$window"

# A stroke on the shrunken view paints at floor(position * 4000 / c) in the
# picture.
pictureAt() { echo $(($1 * height / canvas)),$(($2 * height / canvas)); }
stroke 40 30 130 95 300 200

"$cli" original.bmp --block 10 --mosaic-at "$(pictureAt 40 30)" --mosaic-at "$(pictureAt 130 95)" \
    --mosaic-at "$(pictureAt 300 200)" -o expected.bmp
cmp -s original.bmp expected.bmp && fail "the stroke changed nothing"

xdotool key --clearmodifiers ctrl+s
await same same picture.bmp expected.bmp

# Actual size: the picture is larger than the screen, so the window takes the
# whole available area (here the screen: no window manager reserves any)
# and scrolls. Fit to screen: the fitted window again.
xdotool key --clearmodifiers ctrl+0
await ${screenWidth}x$screenHeight windowSize
xdotool key --clearmodifiers ctrl+9
await "$fittedSize" windowSize

end_with_escape
echo "PASS: fitted ${fittedSize} window on the screen, stroke saved as tessary-cli's, actual size ${screenWidth}x$screenHeight"
