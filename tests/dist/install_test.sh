#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a desktop sees
# of it: exactly the expected files, a launcher and an AppStream entry that
# their validators accept, manual pages that render cleanly and document
# every option, and the launcher as the program for each picture type.
# A check whose tool is missing is skipped with a message, and the test then
# reports itself skipped (77) if nothing failed.
# Usage: install_test.sh BUILD_DIR APP_ID SCRATCH_DIR
set -euo pipefail
build=$1 id=$2 scratch=$3
failed=0 skipped=0
fail() { echo "FAIL: $*"; failed=1; }
skip() { echo "skipped: $*"; skipped=1; }
have() { command -v "$1" > /dev/null || { skip "$2: $1 is not installed (Debian package $3)"; false; }; }

rm -rf "$scratch"
mkdir -p "$scratch"
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr/local > "$scratch/install.log"
share=$root/usr/local/share

# Nothing of the build, the tests or the benchmarks; nothing left out.
sizes=(16 22 24 32 48 64 128 256)
{
    echo usr/local/bin/tessary
    echo usr/local/bin/tessary-cli
    echo "usr/local/share/applications/$id.desktop"
    echo usr/local/share/bash-completion/completions/tessary-cli
    echo usr/local/share/doc/tessary/copyright
    echo usr/local/share/doc/tessary/examples/tessary-array.sbatch
    echo usr/local/share/doc/tessary/examples/tessary-indexed-job.yaml
    for size in "${sizes[@]}"; do echo "usr/local/share/icons/hicolor/${size}x$size/apps/$id.png"; done
    echo "usr/local/share/icons/hicolor/scalable/apps/$id.svg"
    echo usr/local/share/man/man1/tessary-cli.1.gz
    echo usr/local/share/man/man1/tessary.1.gz
    echo "usr/local/share/metainfo/$id.metainfo.xml"
} | LC_ALL=C sort > "$scratch/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" || fail "installed files differ from the expected (- expected, + installed)"

# Each PNG is as large as the theme folder it is in says: width and height
# are the big-endian words at bytes 16 and 20 of the header.
for size in "${sizes[@]}"; do
    png=$share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || continue
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 )) height=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
    [ "$width x $height" = "$size x $size" ] || fail "the ${size}x$size icon is $width x $height"
done

desktop=$share/applications/$id.desktop
if have desktop-file-validate "the launcher's validation" desktop-file-utils; then
    # Warnings count: a launcher is either clean or it isn't.
    report=$(desktop-file-validate "$desktop" 2>&1) || true
    [ -z "$report" ] || fail "desktop-file-validate: $report"
fi

if have appstreamcli "the AppStream validation" appstream; then
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" > "$scratch/appstream.log" 2>&1 \
        || { cat "$scratch/appstream.log"; fail "appstreamcli validate rejects the metainfo"; }
fi

if have man "the manual pages" man-db; then
    for page in tessary tessary-cli; do
        if ! MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" \
                > "$scratch/$page.txt" 2> "$scratch/$page.warnings" \
                || [ -s "$scratch/$page.warnings" ]; then
            cat "$scratch/$page.warnings"
            fail "man renders $page.1 with warnings"
        fi
    done
    # Each option the program lists heads a paragraph of its own.
    while read -r option; do
        grep -Eq "^ {7}$option( |$)" "$scratch/tessary-cli.txt" \
            || fail "tessary-cli(1) does not describe $option, which --help lists"
    done < <("$root/usr/local/bin/tessary-cli" --help | sed -nE 's/^ +(-[-a-z0-9]+).*/\1/p')
fi

# A scratch user, so neither this machine's programs nor its choices answer.
if have update-desktop-database "the picture types" desktop-file-utils \
        && have xdg-mime "the picture types" xdg-utils; then
    home=$scratch/home
    mkdir -p "$home/.local/share/applications" "$home/.config" "$scratch/no-system-data"
    cp "$desktop" "$home/.local/share/applications/"
    update-desktop-database "$home/.local/share/applications"
    for type in image/bmp image/jpeg image/png image/x-icon image/vnd.microsoft.icon image/heic \
            image/heif image/avif image/webp image/tiff image/gif; do
        answer=$(env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
                     XDG_DATA_DIRS="$scratch/no-system-data" XDG_CONFIG_HOME="$home/.config" \
                     XDG_CONFIG_DIRS="$scratch/no-system-data" xdg-mime query default "$type")
        [ "$answer" = "$id.desktop" ] || fail "xdg-mime names '$answer' for $type, not $id.desktop"
    done
fi

[ $failed -eq 0 ] || exit 1
[ $skipped -eq 0 ] || exit 77
echo "installed files, launcher, AppStream entry, manual pages and picture types: all checked"
