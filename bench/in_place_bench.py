#!/usr/bin/env python3
"""Times tessary-cli --in-place on a 72 MB BMP (5000 x 4800 at 24 bits)
whose name is its only link, which is saved beside it and renamed over it,
and on the same picture with a second hard link, whose new bytes are first
written whole beside it and then copied over it in place. Runs alternate, so a
busy moment of the machine falls on both; medians and their ratio are
printed.

    bench/in_place_bench.py [TESSARY_CLI] [RUNS]"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 5000, 4800


def bmp():
    stride = (WIDTH * 3 + 3) // 4 * 4
    row = bytes((x * 7 + 13) % 251 for x in range(stride))
    rows = b"".join(row[y % 89:] + row[:y % 89] for y in range(HEIGHT))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/release/cli/tessary-cli"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    picture = bmp()
    times = {"single link": [], "hard-linked": []}
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(cli))) as folder:
        path = os.path.join(folder, "picture.bmp")
        other = os.path.join(folder, "other.bmp")
        for _ in range(runs):
            for kind in times:
                for name in (path, other):
                    if os.path.exists(name):
                        os.remove(name)
                with open(path, "wb") as f:
                    f.write(picture)
                if kind == "hard-linked":
                    os.link(path, other)
                started = time.monotonic()
                subprocess.run([cli, path, "--gray-rect", "0,0,8,8", "--in-place"], check=True)
                times[kind].append(time.monotonic() - started)
    single = statistics.median(times["single link"])
    linked = statistics.median(times["hard-linked"])
    print(f"{len(picture) / 1e6:.0f} MB BMP, --in-place, median of {runs}:")
    print(f"  single link  {single * 1000:7.0f} ms")
    print(f"  hard-linked  {linked * 1000:7.0f} ms  ({linked / single:.2f}x)")


if __name__ == "__main__":
    main()
