#!/usr/bin/env bash
# Runs a tessary-cli build over pictures with every operation and output
# format, writing each result into OUTDIR, so that two builds (another
# processor's under its emulator) can be compared file by file.
# Usage: same_bytes.sh "CLI COMMAND" OUTDIR PICTURE...
set -euo pipefail
read -r -a cli <<<"$1"
out=$2
shift 2
mkdir -p "$out"
for picture in "$@"; do
    name=$(basename "${picture%.*}")
    for ext in png jpg bmp; do
        "${cli[@]}" "$picture" --mosaic -o "$out/$name-mosaic.$ext"
        "${cli[@]}" "$picture" --gray -o "$out/$name-gray.$ext"
        "${cli[@]}" "$picture" --block 7 --mosaic-at 9,5 --block 3 --gray-at 30,20 --mosaic-at 20,9 \
            -o "$out/$name-brushes.$ext"
    done
    for depth in 1 4 8 24 32; do
        "${cli[@]}" "$picture" --block 13 --mosaic --depth "$depth" -o "$out/$name-$depth.bmp"
    done
done
