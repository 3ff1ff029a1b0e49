#!/usr/bin/env bash
# Times whole commands, tessary-cli beside ImageMagick, libvips and Pillow, on
# the same 6000x4000 pictures: what a user compares is the whole run, reading
# and writing included. Runs are interleaved, so a busy moment of the machine
# falls on every tool alike; medians of wall time and the largest resident
# memory are printed side by side.
#
#   bench/compare_cli.sh [RUNS]        (5 runs by default)
#
# The peers are for measuring only and are not installed by the project:
# ImageMagick 6 (convert-im6.q16), libvips-tools (vips) and python3-pil.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=${TESSARY_CLI:-build/release/cli/tessary-cli}
work=${TESSARY_BENCH_DIR:-build/bench-pictures}
python=/usr/bin/python3
# The real ImageMagick, not a wrapper that may stand first in PATH.
magick=$(command -v convert-im6.q16 || command -v convert)

[ -x "$cli" ] || { echo "build $cli first (cmake --build build/release)" >&2; exit 1; }
command -v vips >/dev/null || { echo "vips is missing (apt-get install libvips-tools)" >&2; exit 1; }
"$python" -c 'import PIL' 2>/dev/null || { echo "Pillow is missing (python3-pil)" >&2; exit 1; }
mkdir -p "$work"

# Photo-like pictures: smooth gradients under fine noise, so neither the
# codecs nor the filters meet a trivially flat picture. The RGBA one fades
# to fully transparent at one side.
if [ ! -f "$work/photo24.bmp" ] || [ ! -f "$work/photo32.png" ]; then
    "$python" - "$work" <<'PY'
import sys
from PIL import Image, ImageChops
w, h = 6000, 4000
folder = sys.argv[1]
def gradient(kind, angle):
    g = Image.linear_gradient('L') if kind == 'linear' else Image.radial_gradient('L')
    return g.rotate(angle).resize((w, h), Image.BILINEAR)
noise = Image.effect_noise((w, h), 24)
red = ImageChops.add(gradient('linear', 0), noise, 1.0, -128)
green = ImageChops.add(gradient('radial', 0), noise.transpose(Image.FLIP_LEFT_RIGHT), 1.0, -128)
blue = ImageChops.add(gradient('linear', 90), noise.transpose(Image.FLIP_TOP_BOTTOM), 1.0, -128)
rgb = Image.merge('RGB', (red, green, blue))
rgb.save(f'{folder}/photo24.bmp')
alpha = gradient('linear', 270).point(lambda v: 0 if v < 40 else v)
Image.merge('RGBA', (red, green, blue, alpha)).save(f'{folder}/photo32.png', compress_level=6)
PY
fi

in24=$work/photo24.bmp
in32=$work/photo32.png
out=$work/out

# name|command; every command reads its input and writes $out.* afresh.
commands=(
    "mosaic24 tessary-cli|$cli $in24 --mosaic -o $out.bmp"
    "mosaic24 Pillow|$python -c \"from PIL import Image; Image.open('$in24').resize((600, 400), Image.BOX).resize((6000, 4000), Image.NEAREST).save('$out.bmp')\""
    "mosaic24 vips|vips shrink $in24 $out.v 10 10 && vips zoom $out.v $out.bmp 10 10"
    "mosaic24 ImageMagick|$magick $in24 -scale 600x400! -sample 6000x4000! $out.bmp"
    "gray24 tessary-cli|$cli $in24 --gray -o $out.bmp"
    "gray24 Pillow|$python -c \"from PIL import Image; Image.open('$in24').convert('L').convert('RGB').save('$out.bmp')\""
    "gray24 vips|vips colourspace $in24 $out.v b-w && vips bandjoin '$out.v $out.v $out.v' $out.bmp"
    "gray24 ImageMagick|$magick $in24 -grayscale Rec709Luma -type TrueColor $out.bmp"
    "mosaic32 tessary-cli|$cli $in32 --mosaic -o $out.png"
    "mosaic32 vips|vips resize $in32 $out.v 0.1 --kernel mitchell && vips zoom $out.v $out.png 10 10"
    "mosaic32 ImageMagick|$magick $in32 -filter Mitchell -resize 600x400! -sample 6000x4000! $out.png"
)

declare -A seconds memory
for ((run = 1; run <= runs; run++)); do
    for entry in "${commands[@]}"; do
        name=${entry%%|*}
        command=${entry#*|}
        rm -f "$out".*
        /usr/bin/time -f '%e %M' -o "$work/time" bash -c "$command" >/dev/null 2>"$work/stderr" ||
            { echo "$name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
        read -r s kb <"$work/time"
        seconds[$name]+="$s "
        memory[$name]+="$kb "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
largest() { tr ' ' '\n' | grep . | sort -g | tail -1; }

# Peak memory is also given against the picture's own bytes: 3 or 4 per pixel.
printf '%-24s %10s %10s %10s   (%d runs, 6000x4000)\n' command median_s peak_MB x_picture "$runs"
for entry in "${commands[@]}"; do
    name=${entry%%|*}
    s=$(echo "${seconds[$name]}" | median)
    kb=$(echo "${memory[$name]}" | largest)
    case $name in *32*) bytes=$((6000 * 4000 * 4)) ;; *) bytes=$((6000 * 4000 * 3)) ;; esac
    ratio=$(awk -v kb="$kb" -v b="$bytes" 'BEGIN {printf "%.2f", kb * 1024 / b}')
    printf '%-24s %10.2f %10.0f %10s\n' "$name" "$s" "$((kb / 1024))" "$ratio"
done
rm -f "$out".* "$work/time" "$work/stderr"
