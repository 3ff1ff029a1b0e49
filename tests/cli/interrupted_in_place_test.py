#!/usr/bin/env python3
"""Stops tessary-cli --in-place on a file with two hard links by SIGKILL or
SIGTERM at random moments, over and over: after each stop and one more run
that reads the file, both names show the old picture or the new one, byte
for byte, and nothing of the rewrite is left beside them.

    interrupted_in_place_test.py TESSARY_CLI FOLDER [ROUNDS]"""
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time

WIDTH, HEIGHT = 4000, 2000  # 24 MB: the rewrite takes long enough to be hit


def bmp(width, height):
    stride = (width * 3 + 3) // 4 * 4
    row = bytes((x * 7 + 13) % 251 for x in range(stride))
    rows = b"".join(row[y % 97:] + row[:y % 97] for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    old = bmp(WIDTH, HEIGHT)
    target, other = os.path.join(folder, "picture.bmp"), os.path.join(folder, "shared.bmp")
    command = [cli, target, "--mosaic", "--in-place"]

    def fresh():
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        with open(target, "wb") as f:
            f.write(old)
        os.link(target, other)

    fresh()
    started = time.monotonic()
    subprocess.run(command, check=True, capture_output=True)
    whole_run = time.monotonic() - started
    with open(target, "rb") as f:
        new = f.read()
    assert new != old

    random.seed(29)
    failures = 0
    outcomes = {"old": 0, "new": 0, "finished": 0}
    for round_ in range(rounds):
        fresh()
        stop = random.choice([signal.SIGKILL, signal.SIGTERM])
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, whole_run * 1.1))
        child.send_signal(stop)
        child.wait()
        if len(os.listdir(folder)) > 2:
            outcomes["finished"] += 1
        # The next run on the file: reading it finishes what a kill cut short.
        subprocess.run([cli, other, "--info"], capture_output=True)
        with open(target, "rb") as f:
            now = f.read()
        left = sorted(n for n in os.listdir(folder) if n not in ("picture.bmp", "shared.bmp"))
        whole = "old" if now == old else "new" if now == new else None
        linked = os.stat(target).st_ino == os.stat(other).st_ino
        if whole is None or left or not linked:
            failures += 1
            print(f"FAIL round {round_} ({signal.Signals(stop).name}): "
                  f"{'torn' if whole is None else whole}, left {left}, linked {linked}")
        else:
            outcomes[whole] += 1
    shutil.rmtree(folder, ignore_errors=True)
    print(f"{rounds} stopped runs: {outcomes['old']} left the old picture, "
          f"{outcomes['new']} the new ({outcomes['finished']} finished by the next run), "
          f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
