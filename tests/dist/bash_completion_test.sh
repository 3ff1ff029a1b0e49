#!/usr/bin/env bash
# Completes tessary-cli command lines as bash would at a Tab, with the file
# that installs: every option --help lists, no option where one
# expects its value, and picture files (and folders) for INPUT.
# Skipped (77) where bash-completion, whose helpers it uses, is not installed.
# Usage: bash_completion_test.sh COMPLETION_FILE TESSARY_CLI SCRATCH_DIR
set -uo pipefail
completion=$1 cli=$2 scratch=$3
library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "skipped: bash-completion is not installed (Debian package bash-completion)"
    exit 77
fi
# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$completion"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The candidates for the last word of LINE, one a line, sorted.
candidates() {
    local line=$1
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<< "$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tessary_cli tessary-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

options=$("$cli" --help | sed -nE 's/^ +(-[-a-z0-9]+).*/\1/p' | LC_ALL=C sort)
# Options followed by a value in --help, as in "  --block N" or "  --shard K/N".
valued=$("$cli" --help | sed -nE 's/^ +(-[-a-z0-9]+) [A-Z][A-Z,/]*( .*)?$/\1/p')

rm -rf "$scratch" && mkdir -p "$scratch/folder" && cd "$scratch" || exit 1
touch photo.jpg scan.PNG icon.ico old.bmp notes.txt shot.HEIC scan.tif web.webp

[ "$(candidates 'tessary-cli -')" = "$options" ] \
    || fail "'tessary-cli -' offers $(candidates 'tessary-cli -' | tr '\n' ' ')instead of every option of --help"
[ "$(candidates 'tessary-cli photo.jpg ')" = "$options" ] \
    || fail "after INPUT the options are not what is offered"
[ "$(candidates 'tessary-cli --block 4 ')" = "$(printf '%s\n' folder icon.ico old.bmp shot.HEIC photo.jpg scan.PNG scan.tif web.webp | LC_ALL=C sort)" ] \
    && [ "$(candidates 'tessary-cli ')" = "$(candidates 'tessary-cli --block 4 ')" ] \
    || fail "INPUT offers $(candidates 'tessary-cli ' | tr '\n' ' ')instead of the pictures and the folder"
[ "$(candidates 'tessary-cli photo.jpg --block 1')" = "$(printf '%s\n' 1{0..5} | LC_ALL=C sort)" ] \
    || fail "--block 1 does not offer 10 to 15"
[ "$(candidates 'tessary-cli --gray --out-dir ')" = folder ] \
    || fail "--out-dir offers $(candidates 'tessary-cli --gray --out-dir ' | tr '\n' ' ')instead of the folder"
[ "$(candidates 'tessary-cli a.png --out-dir folder pho')" = photo.jpg ] \
    || fail "a second INPUT begun is not completed as a picture"
for option in $valued; do
    [ -z "$(comm -12 <(candidates "tessary-cli photo.jpg $option ") <(echo "$options"))" ] \
        || fail "after $option, which takes a value, options are offered"
done

[ $failed -eq 0 ] || exit 1
echo "tessary-cli completion: options, values and pictures as expected"
