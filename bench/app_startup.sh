#!/usr/bin/env bash
# Time from starting tessary with a 1920x1080 JPEG to its window shown at the
# picture's size, in an X server of its own; prints each run and the median.
#
#   bench/app_startup.sh build/release/app/tessary [RUNS]
set -euo pipefail
tessary=$(realpath "$1")
runs=${2:-11}
work=$(mktemp -d)
cd "$work"

exec 3>display
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 display)" QT_QPA_PLATFORM=xcb

convert -seed 3 -size 1920x1080 plasma: -quality 90 photo.jpg

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$tessary" photo.jpg &
    app=$!
    until [ "$(xdotool search --onlyvisible --name '^Tessary' getwindowgeometry %@ 2>/dev/null |
              grep -c 'Geometry: 1920x')" -gt 0 ]; do :; done
    end=$(date +%s%N)
    kill $app
    wait $app 2>/dev/null || true
    times+=($(((end - start) / 1000000)))
    echo "run: ${times[-1]} ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print "median: " t[int((NR + 1) / 2)] " ms" }'
