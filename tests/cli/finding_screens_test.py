#!/usr/bin/env python3
"""Hides e-mail addresses, phone numbers and IBANs in screenshots rendered
by headless Chromium from bench/screen_set.py's pages, as someone would
before sharing them: a dark chat with white text on coloured bubbles and a
spreadsheet full of dates, invoice and VAT numbers and amounts. Each planted
string's ink must lie in the boxes --list-text gives, and no look-alike may
be touched by one.

    finding_screens_test.py TESSARY_CLI SCREEN_SET_PY SCRATCH_DIR

Skipped (77) without Chromium or Pillow (Debian packages chromium,
python3-pil)."""
import json
import os
import subprocess
import sys

PAGES = "chat-dark,sheet-light"


def main():
    cli, generator, scratch = sys.argv[1:4]
    made = subprocess.run([sys.executable, generator, scratch, "--seed", "screens-test",
                           "--pages", PAGES], capture_output=True, text=True, timeout=600)
    if made.returncode == 77:
        print(made.stdout.strip())
        return 77
    if made.returncode != 0:
        print(f"FAIL: the screenshots could not be made: {made.stderr}")
        return 1
    failures = 0
    for page in PAGES.split(","):
        shot = os.path.join(scratch, page + ".png")
        with open(os.path.join(scratch, page + ".json"), encoding="utf-8") as f:
            label = json.load(f)
        listed = subprocess.run([cli, shot, "--list-text", "email,phone,iban", "--region",
                                 label["region"]], capture_output=True, text=True, timeout=300)
        if listed.returncode != 0:
            print(f"FAIL: {page}: {listed.stderr}")
            failures += 1
            continue
        boxes = []
        for line in listed.stdout.splitlines():
            x, y, w, h = map(int, line.split()[0].split(","))
            boxes.append((x, y, x + w, y + h))

        def holds(box):
            """Whether every pixel of `box` lies in one or more boxes."""
            for y in range(box[1], box[3]):
                x = box[0]
                while x < box[2]:
                    cover = [b for b in boxes if b[1] <= y < b[3] and b[0] <= x < b[2]]
                    if not cover:
                        return False
                    x = max(b[2] for b in cover)
            return True

        def touches(box):
            return any(b[0] < box[2] and box[0] < b[2] and b[1] < box[3] and box[1] < b[3]
                       for b in boxes)

        for mark in label["marks"]:
            if mark["role"] == "hide" and not holds(mark["box"]):
                print(f"FAIL: {page}: the {mark['kind']} {mark['text']!r} at {mark['box']} is in "
                      f"no box; found:\n{listed.stdout}")
                failures += 1
            if mark["role"] == "keep" and touches(mark["box"]):
                print(f"FAIL: {page}: the {mark['kind']} {mark['text']!r} at {mark['box']} "
                      "was taken for something to hide")
                failures += 1
    if failures:
        print(f"{failures} failures")
        return 1
    print("every planted string found, every look-alike left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
