#!/usr/bin/env bash
# Fills the folder given with small pictures for the fuzzer to start from:
# the PngSuite files where they are, and BMPs, icons and JPEGs of every kind
# the readers know, written by ImageMagick.
set -euo pipefail
out=$1
fixtures=${2:-}
mkdir -p "$out"
if [ -n "$fixtures" ] && [ -d "$fixtures/pngsuite" ]; then
    cp "$fixtures"/pngsuite/*.png "$out"/
fi

src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
# Few colours and no symmetry, so palettes stay small and every row differs.
convert -size 13x7 gradient:red-blue -fill yellow -draw 'point 2,1' "$src/colour.png"
convert "$src/colour.png" -alpha set -channel A -fx 'i/w' "$src/alpha.png"

convert "$src/colour.png" -colors 2 -type palette BMP3:"$out/palette1.bmp"
convert "$src/colour.png" -colors 16 -type palette BMP3:"$out/palette4.bmp"
convert -size 40x9 gradient:red-blue -colors 200 -type palette BMP3:"$out/palette8.bmp"
convert "$src/colour.png" -colors 200 -type palette -compress RLE BMP3:"$out/rle8.bmp"
convert "$src/colour.png" -define bmp:subtype=RGB555 BMP:"$out/rgb555.bmp"
convert "$src/colour.png" -define bmp:subtype=RGB565 BMP:"$out/rgb565.bmp"
convert "$src/colour.png" -type truecolor BMP3:"$out/rgb24.bmp"
convert "$src/colour.png" -type truecolor BMP2:"$out/os2.bmp"
convert "$src/alpha.png" BMP:"$out/rgba32.bmp"

convert "$src/colour.png" -colors 16 -resize 16x16! "$src/icon16.png"
convert "$src/icon16.png" -type palette -define icon:format=bmp ICO:"$out/icon16.ico"
convert "$src/alpha.png" -resize 32x32! -define icon:format=bmp ICO:"$out/icon32.ico"
convert "$src/alpha.png" -resize 256x256! ICO:"$out/icon_png.ico"

convert "$src/colour.png" -quality 80 JPEG:"$out/baseline.jpg"
convert "$src/colour.png" -quality 80 -interlace JPEG JPEG:"$out/progressive.jpg"
convert "$src/colour.png" -colorspace Gray JPEG:"$out/gray.jpg"
convert "$src/colour.png" -colorspace CMYK JPEG:"$out/cmyk.jpg"
