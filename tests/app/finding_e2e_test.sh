#!/usr/bin/env bash
# Finding text as a person does it, in a real X server: the canvas's context
# menu, the text dialog, a click that leaves one box out, Enter. The saved
# file must equal what tessary-cli makes of the boxes it lists, less the one
# left out; undo gives the opened pixels back; Escape leaves the find mode
# without ending the program.
#
#   finding_e2e_test.sh TESSARY TESSARY_CLI WORK_FOLDER
set -euo pipefail
tessary=$1
cli=$2
work=$3
. "$(dirname "$0")/x_session.sh"
start_x_server 1280 1024 "$work"

width=520
height=200
convert -size ${width}x${height} xc:white -font DejaVu-Sans -pointsize 18 -fill black \
    -annotate +20+40 'Contact: alice.smith@example.org' \
    -annotate +20+80 'Phone: +44 20 7946 0958' \
    -annotate +20+120 'Meeting notes for Tuesday' \
    -type TrueColor BMP3:picture.bmp
cp picture.bmp original.bmp
"$cli" original.bmp -o opened.bmp

# The boxes as the batch program finds them with every preset, the dialog's
# first choice; the phone number's box is the one left out.
"$cli" original.bmp --list-text email,phone,url,number,iban --info >listed.txt
grep -q '@' listed.txt || fail "no e-mail address found: $(cat listed.txt)"
phone=$(grep '7946' listed.txt | cut -d' ' -f1)
[ -n "$phone" ] || fail "no phone number found: $(cat listed.txt)"
email=$(grep '@' listed.txt | cut -d' ' -f1)
covers=()
while read -r box _; do
    [ "$box" = "$phone" ] || covers+=(--cover-rect "$box")
done < <(grep -E '^[0-9]+,[0-9]+,[0-9]+,[0-9]+ ' listed.txt)
"$cli" original.bmp "${covers[@]}" -o expected.bmp
cmp -s opened.bmp expected.bmp && fail "nothing to cover"

open_window picture.bmp
# The colour on screen at canvas point (X, Y), as "RRGGBB".
screenAt() {
    import -window "$window" -crop "1x1+$1+$(($2 + menu))" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}
IFS=, read -r ex ey _ _ <<<"$email"
IFS=, read -r px py pw ph <<<"$phone"

# Right-click, then "Find text..." counted from the menu's end, past the
# three area tools; the dialog's OK is its default button.
findText() {
    at 300 190
    xdotool click 3
    sleep 0.5
    for _ in 1 2 3 4; do key Up; done
    key Return
    timeout 10 xdotool search --sync --onlyvisible --name '^Find text$' >/dev/null
    sleep 0.3
    xdotool key Return
    # A selected box is outlined in red just inside its edge.
    await E8201C screenAt $((ex + 1)) $((ey + 1))
    xdotool windowfocus --sync "$window"
}

findText
# Clicks toggle boxes and never paint: the phone number is left out.
at $((px + pw / 2)) $((py + ph / 2))
xdotool click 1
sleep 0.3
key Return
key ctrl+s
await same same picture.bmp expected.bmp
# One step: undo gives the opened pixels back.
key ctrl+z
key ctrl+s
await same same picture.bmp opened.bmp

# Escape inside the mode leaves it, nothing hidden, the program going on.
findText
key Escape
key Return
key ctrl+s
await same same picture.bmp opened.bmp
kill -0 "$app" 2>/dev/null || fail "Escape in the find mode ended the program"

end_with_escape
echo "PASS: find text, leave a box out, hide the rest, undo, Escape"
