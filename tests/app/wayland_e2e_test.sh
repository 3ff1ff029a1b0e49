#!/usr/bin/env bash
# The window in a Wayland session, where the compositor and not the program
# places windows: a headless sway whose output is 1280x800 device pixels, at
# scale 1, 2, 1.5 and 1.25 (at 1.5 1278x798, whose logical size is whole, so
# that grim's screenshot is one pixel per device pixel). At each scale a
# picture larger than the output opens after "Can't fit to desktop" in a
# window that lies wholly on the output; a stroke painted on the fitted view
# saves what tessary-cli makes of the picture points under the pointer; two
# steps of zoom leave the whole window on the output still. Keeps a
# screenshot of each scale.
#
# Then, at scale 1 with Qt's own scale set to 1.25 and 1.5 as well: a small
# picture must be shown sharp, one picture pixel on one screen pixel, at
# every scale Qt draws at itself: the whole ones, Qt's own, and the
# compositor's fractional ones from Qt 6.5 on where the compositor offers
# them (Debian 12's Qt 6.4 draws at 2 there for the compositor to shrink).
# Last, sway refuses the window its size and tiles it: it must go on, its
# content within the tile.
#
#   wayland_e2e_test.sh TESSARY TESSARY_CLI VIRTUAL_POINTER QT_VERSION PYTHON WORK_FOLDER
# PYTHON must have Pillow. Skips (exit code 77) where sway, grim, wtype, Qt's
# Wayland plugin or a user other than root to run sway as is missing.
set -euo pipefail
. "$(dirname "$0")/wayland_session.sh"
tessary=$1
cli=$2
pointer=$3
qtVersion=$4
python=$5
work=$6

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$pointer" ] || skip "the test's virtual pointer wasn't built (it needs libwayland-dev)"
# sway won't run as root: then it runs as a system user of the tests' own.
begin_wayland_test "$work" sway swaymsg grim wtype python3 convert
runtime=$(make_runtime_dir)
sway_pid=
keyboard=
app=
trap 'end_session "$runtime" "$app" "$keyboard" "${mouse_PID:-}" "$sway_pid"' EXIT

cat >"$runtime/config" <<'EOF'
output HEADLESS-1 resolution 1280x800 position 0 0
xwayland disable
default_border normal
EOF
env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_session_user[@]}" sway -c "$runtime/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 200); do
    compgen -G "$runtime/sway-ipc.*" >/dev/null && compgen -G "$runtime/wayland-*.lock" >/dev/null && break
    kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(tail -n 5 "$work/sway.log")"
    sleep 0.05
done
socket=$(compgen -G "$runtime/wayland-*.lock" | head -n1)
[ -n "$socket" ] || fail "sway opened no Wayland socket: $(tail -n 5 "$work/sway.log")"
unset DISPLAY
export XDG_RUNTIME_DIR=$runtime
export WAYLAND_DISPLAY=$(basename "$socket" .lock)
export SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*" | head -n1)
export QT_QPA_PLATFORM=wayland

# A keyboard on the seat for the whole session: each wtype brings a keyboard
# of its own and takes it away again when done, and a client that never saw
# one before takes the first keys too late.
wtype -s 100000000 >/dev/null 2>&1 &
keyboard=$!
key() { wtype "$@"; sleep 0.3; }
until_done() {
    repeat_keys_until key "$@" && return 0
    grim "$work/no-effect.png" 2>/dev/null || true
    fail "scale $scale: '$1' had no effect (screen in no-effect.png)"
}

# One node of sway's tree, as "x y width height" of its content in the
# output's logical pixels, and the frame around it included: "outer x y w h".
tree_rect() {
    swaymsg -t get_tree | python3 -c '
import json, sys
name = sys.argv[1]
def find(node):
    if node.get("name") == name and node.get("type") in ("con", "floating_con"):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
node = find(json.load(sys.stdin))
if node:
    r, w, d = node["rect"], node["window_rect"], node["deco_rect"]
    top = min(r["y"], d["y"]) if d["height"] else r["y"]
    print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"],
          r["x"], top, r["width"], r["y"] + r["height"] - top)
' "$1"
}
output_size() {
    swaymsg -t get_outputs | python3 -c '
import json, sys
rect = json.load(sys.stdin)[0]["rect"]
print(rect["width"], rect["height"])'
}

gone() { [ -z "$(tree_rect "$1")" ] && echo gone; }
settled_window() { settled tree_rect 'Tessary 0.9a'; }
# Fails unless the whole window, frame and title included, lies on the output.
check_on_output() {
    local what=$1 rect
    rect=$(settled_window)
    read -r _ _ _ _ ox oy ow oh <<<"$rect"
    [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le "$outputWidth" ] &&
        [ $((oy + oh)) -le "$outputHeight" ] ||
        fail "scale $scale, $what: window at $ox,$oy size ${ow}x$oh is not all on the ${outputWidth}x$outputHeight output"
}

# "sharp" when the picture, unscaled, lies in the screenshot within the
# window's content, given in the output's logical pixels at its scale.
sharp_in() {
    "$python" - "$@" <<'EOF'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
picture = Image.open(sys.argv[2]).convert("RGB")
scale = float(sys.argv[3])
left, top, width, height = (round(float(v) * scale) for v in sys.argv[4:8])
s, p = shot.load(), picture.load()
w, h = picture.size
for y in range(top, min(top + height - h, shot.height - h) + 1):
    for x in range(max(left - 2, 0), min(left + 3, shot.width - w + 1)):
        if s[x, y] == p[0, 0] and s[x + w - 1, y + h - 1] == p[w - 1, h - 1] and all(
                s[x + i, y + j] == p[i, j] for j in range(h) for i in range(w)):
            print("sharp")
            sys.exit(0)
EOF
}
# "LEFT TOP RIGHT" of the black frame within the window's content, in
# screen pixels: the first black pixels from the left and from the right
# along a row through the middle, and from the top along a column inside it.
frame_in() {
    "$python" - "$@" <<'EOF'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
scale = float(sys.argv[2])
left, top, width, height = (round(float(v) * scale) for v in sys.argv[3:7])
s = shot.load()
black = lambda x, y: s[x, y] == (0, 0, 0)
row = top + height * 3 // 5
xs = [x for x in range(left, min(left + width, shot.width)) if black(x, row)]
if xs:
    ys = [y for y in range(top, min(top + height, shot.height)) if black(xs[0] + 8, y)]
    if ys:
        print(xs[0], ys[0], xs[-1] + 1)
EOF
}
# Whether Qt draws at the output's own scale: at a whole one always, at a
# fractional one from Qt 6.5 on where the compositor offers fractional scales.
draws_at_scale() {
    case $1 in 1 | 2) return 0 ;; esac
    [ "$(printf '%s\n' 6.5 "$qtVersion" | sort -V | head -n1)" = 6.5 ] &&
        "$pointer" --offers wp_fractional_scale_manager_v1
}

width=1600
height=1200
convert -seed 7 -size 400x300 plasma: -resize $((width - 80))x$((height - 80))! \
    -bordercolor black -border 40 -type TrueColor BMP3:original.bmp
convert -seed 9 -size 240x160 plasma: -type TrueColor BMP3:small.bmp
convert small.bmp small.png

# The output's scale, and Qt's own where it is set.
for round in "1 -" "2 -" "1.5 -" "1.25 -" "1 1.25" "1 1.5"; do
    read -r scale qtScale <<<"$round"
    unset QT_SCALE_FACTOR
    [ "$qtScale" = - ] || export QT_SCALE_FACTOR=$qtScale
    mode=1280x800
    [ "$scale" = 1.5 ] && mode=1278x798
    swaymsg output HEADLESS-1 resolution "$mode" scale "$scale" >/dev/null
    read -r outputWidth outputHeight <<<"$(output_size)"
    coproc mouse { "$pointer" "$outputWidth" "$outputHeight"; }
    mouse_do() {
        echo "$*" >&"${mouse[1]}"
        local reply
        read -r -t 10 reply <&"${mouse[0]}" && [ "$reply" = ok ] || fail "the pointer did not answer '$*'"
        sleep 0.3
    }

    cp original.bmp picture.bmp
    "$tessary" picture.bmp &
    app=$!

    # The message comes before the window, which then appears at its final
    # size where the compositor put it. Where Qt draws at the whole scale
    # above a fractional one, the desktop counts as that many pixels, and
    # there the picture fits 1.25's 1024x640 at 2.
    drawnAt=$scale
    draws_at_scale "$scale" || [ "$qtScale" != - ] || drawnAt=$(python3 -c "import math; print(math.ceil($scale))")
    if python3 -c "import sys; sys.exit(not ($outputWidth * $drawnAt < $width or $outputHeight * $drawnAt < $height))"; then
        await_output tree_rect error >/dev/null
        [ -z "$(tree_rect 'Tessary 0.9a')" ] || fail "scale $scale: the window came before the message"
        until_done "-k Return" gone error
    else
        await_output tree_rect 'Tessary 0.9a' >/dev/null
        [ -z "$(tree_rect error)" ] || fail "scale $scale: Can't fit to desktop, though Qt draws the desktop at $drawnAt"
    fi
    check_on_output "fitted"
    read -r sx sy sw sh _ <<<"$(settled_window)"

    # Where the fitted view lies, found in a screenshot by the picture's
    # black frame: its left, top and right edges in screen pixels give the
    # view's origin and scale whatever Qt and the compositor round.
    grim "fitted-$scale-$qtScale.png"
    read -r left top right <<<"$(frame_in "fitted-$scale-$qtScale.png" "$scale" "$sx" "$sy" "$sw" "$sh")"
    [ -n "$right" ] || fail "scale $scale: no framed picture in the window (fitted-$scale-$qtScale.png)"
    # Points whose picture points sit in the middle of a brush block, aimed
    # at the middle of their screen pixels, in the output's logical pixels.
    points=()
    for p in "155 105" "415 305" "965 655"; do
        read -r px py <<<"$p"
        points+=("$(python3 -c "
z = ($right - $left) / $width
print(($left + ($px + 0.5) * z) / $scale, ($top + ($py + 0.5) * z) / $scale)")")
    done
    mouse_do move $(python3 -c "print($sx + 5, ($top + 5) / $scale)")
    mouse_do move ${points[0]}
    mouse_do down
    mouse_do move ${points[1]}
    mouse_do move ${points[2]}
    mouse_do up
    "$cli" original.bmp --block 10 --mosaic-at 155,105 --mosaic-at 415,305 --mosaic-at 965,655 \
        -o expected.bmp
    written() { cmp -s picture.bmp original.bmp || echo written; }
    until_done "-M ctrl -k s -m ctrl" written
    for _ in $(seq 50); do cmp -s picture.bmp expected.bmp && break; sleep 0.1; done
    cmp -s picture.bmp expected.bmp ||
        fail "scale $scale: the saved picture differs from tessary-cli's strokes at the pointer's points"

    # Each step in makes the window larger until it takes what the output
    # leaves it; it stays whole on the output all the way.
    before=$(settled_window)
    until_done "-M ctrl -k equal -m ctrl" moved_from "$before" tree_rect 'Tessary 0.9a'
    check_on_output "zoomed in once"
    before=$(settled_window)
    until_done "-M ctrl -k equal -m ctrl" moved_from "$before" tree_rect 'Tessary 0.9a'
    check_on_output "zoomed in twice"
    grim "zoomed-$scale-$qtScale.png"

    ended() { kill -0 "$app" 2>/dev/null || echo ended; }
    until_done "-M ctrl -k q -m ctrl" ended
    status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "scale $scale: exit code $status after Ctrl+Q"
    mouseInput=${mouse[1]}
    exec {mouseInput}>&-
    wait "$mouse_PID" 2>/dev/null || true
    mouse_PID=

    # A picture that fits opens at its own size.
    "$tessary" small.bmp &
    app=$!
    await_output tree_rect 'Tessary 0.9a' >/dev/null
    read -r sx sy sw sh _ <<<"$(settled_window)"
    grim "small-$scale-$qtScale.png"
    shown=$(sharp_in "small-$scale-$qtScale.png" small.png "$scale" "$sx" "$sy" "$sw" "$sh")
    if [ "$qtScale" != - ] || draws_at_scale "$scale"; then
        [ "$shown" = sharp ] ||
            fail "scale $scale, Qt's scale $qtScale: the picture is not shown pixel for pixel (small-$scale-$qtScale.png)"
    else
        echo "scale $scale: Qt $qtVersion draws at a whole scale here, for the compositor to shrink"
    fi
    until_done "-M ctrl -k q -m ctrl" ended
    wait "$app" || true
    app=
    echo "scale $scale, Qt's scale $qtScale: fitted and zoomed windows on the ${outputWidth}x$outputHeight output, stroke saved as tessary-cli's, small picture ${shown:-scaled}"
done
# A compositor that refuses the window its size: sway tiles it over the whole
# output instead. The window goes on, its content whole within its tile.
unset QT_SCALE_FACTOR
swaymsg output HEADLESS-1 resolution 1280x800 scale 1 >/dev/null
swaymsg 'for_window [app_id="io.github.tessary.Tessary"] floating disable' >/dev/null
"$tessary" original.bmp &
app=$!
await_output tree_rect error >/dev/null
until_done "-k Return" gone error
read -r sx sy sw sh tx ty tw th <<<"$(settled_window)"
[ "$sx" -ge "$tx" ] && [ "$sy" -ge "$ty" ] && [ $((sx + sw)) -le $((tx + tw)) ] &&
    [ $((sy + sh)) -le $((ty + th)) ] ||
    fail "refused size: content at $sx,$sy size ${sw}x$sh lies outside its tile at $tx,$ty size ${tw}x$th"
grim refused.png
until_done "-M ctrl -k q -m ctrl" ended
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "refused size: exit code $status after Ctrl+Q"
echo "PASS: at scales 1, 2, 1.5 and 1.25, at Qt's 1.25 and 1.5, and tiled; screenshots in $work"
