#!/usr/bin/env bash
# Fills the folder given with small pictures for the fuzzer to start from:
# the PngSuite files where they are, and BMPs, icons, JPEGs, TIFFs, WebPs,
# GIFs, HEICs and AVIFs of every kind the readers know, written by
# ImageMagick and the formats' own tools where they are installed.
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

convert "$src/colour.png" -type truecolor -compress zip TIFF:"$out/rgb.tif"
convert "$src/alpha.png" -compress lzw TIFF:"$out/rgba.tif"
convert "$src/colour.png" -colorspace Gray -depth 16 TIFF:"$out/gray16.tif"
convert "$src/colour.png" -monochrome -compress group4 TIFF:"$out/bilevel.tif"
convert "$src/colour.png" -colors 16 -type palette TIFF:"$out/palette.tif"
convert "$src/colour.png" -colorspace CMYK TIFF:"$out/cmyk.tif"
convert "$src/colour.png" -define tiff:tile-geometry=16x16 TIFF:"$out/tiled.tif"
convert "$src/colour.png" -compress jpeg TIFF:"$out/jpeg.tif"
convert "$src/colour.png" -colors 200 GIF:"$out/colours.gif"
convert "$src/alpha.png" -channel A -threshold 50% +channel -interlace GIF GIF:"$out/interlaced.gif"
convert -delay 10 "$src/colour.png" "$src/alpha.png" GIF:"$out/animated.gif"
if command -v cwebp >/dev/null; then
    cwebp -quiet -q 80 "$src/colour.png" -o "$out/lossy.webp"
    cwebp -quiet -lossless -exact "$src/alpha.png" -o "$out/lossless.webp"
    cwebp -quiet -q 80 "$src/alpha.png" -o "$out/lossy-alpha.webp"
    img2webp -q 80 "$src/colour.png" -lossless "$src/alpha.png" -o "$out/animated.webp" >/dev/null 2>&1
fi
if command -v heif-enc >/dev/null; then
    heif-enc -q 50 "$src/colour.png" -o "$out/colour.heic" >/dev/null
    heif-enc -q 50 "$src/alpha.png" -o "$out/alpha.heic" >/dev/null
    # Debian 12's libaom aborts on 4:2:0 and 4:4:4 AVIF.
    heif-enc -A -q 50 -p chroma=422 "$src/colour.png" -o "$out/colour.avif" >/dev/null
fi
