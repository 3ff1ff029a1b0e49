#!/usr/bin/env bash
# Nothing lost on Escape, as a person meets it in a real X server: paint a
# stroke and leave with Escape, which asks nothing; start again without a
# picture, take the offered picture back with Return and save it with
# Ctrl+S. The file must equal what tessary-cli makes of the same presses,
# and nothing may be left kept once the picture is saved.
#
#   recovery_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
set -euo pipefail
tessary=$1
cli=$2
work=$3
. "$(dirname "$0")/x_session.sh"
start_x_server 1280 1024 "$work"
export XDG_STATE_HOME="$work/state"
kept() { ls "$XDG_STATE_HOME/tessary" 2>/dev/null | wc -l; }

width=480
height=320
convert -seed 7 -size ${width}x${height} plasma: -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp
"$cli" original.bmp --mosaic-at 40,30 --mosaic-at 130,95 --mosaic-at 300,200 -o stroked.bmp

open_window picture.bmp
stroke 40 30 130 95 300 200
end_with_escape
cmp -s picture.bmp original.bmp || fail "Escape wrote over the picture"
[ "$(kept)" -eq 1 ] || fail "no picture kept after Escape: $(ls -R "$XDG_STATE_HOME" 2>&1)"
[ "$(stat -c %a "$XDG_STATE_HOME/tessary")" = 700 ] || fail "the kept pictures' folder is open to others"

"$tessary" &
app=$!
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Restore unsaved picture$' | head -n1)
[ -n "$dialog" ] || fail "no offer to restore the picture"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Return
await_window
await "$width" windowWidth
xdotool windowfocus --sync "$window"
[ "$(kept)" -eq 0 ] || fail "the kept picture is still there once restored"
key ctrl+s
await same same picture.bmp stroked.bmp
end_with_escape
[ "$(kept)" -eq 0 ] || fail "a saved picture was kept"
echo "PASS: stroke, Escape, start again, Restore, Ctrl+S"
