#!/usr/bin/env python3
"""How well tessary-cli hides e-mail addresses, phone numbers and IBANs in
the screenshots of bench/screen_set.py, per kind:

- boxed: the planted string's ink lies wholly inside the boxes --list-text
  gives;
- unread: after --cover-text, Tesseract, run on the result as someone
  trying to undo the hiding would (as it is and enlarged twice), reads no
  part of it: no run of six of its letters and digits (all of it, when
  shorter) turns up in what it reads;
- false cover: the area of the boxes that touch no planted string, over
  the planted strings' ink area; and how many look-alikes (dates, invoice
  and VAT numbers, amounts...) a box touches.

    bench/screen_set.py SET_DIR --seed 2
    bench/text_quality.py build/release/cli/tessary-cli SET_DIR [PAGE.png ...]

Needs Pillow and Tesseract's command (Debian packages python3-pil and
tesseract-ocr); the region each page's national numbers belong to is given
with --region where tessary-cli has that option."""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import time

try:
    from PIL import Image
except ImportError:
    print("skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)

KINDS = ["email", "phone", "iban"]
PART = 6
# Tesseract's own threads read no differently and, with several pages
# measured at once, make each reading crawl.
ONE_THREAD = dict(os.environ, OMP_THREAD_LIMIT="1")


def squeezed(text):
    return re.sub(r"[^0-9a-z]", "", text.lower())


def read_back(picture_path, scratch):
    """What Tesseract reads on the picture as it is and enlarged twice,
    each line squeezed to its letters and digits."""
    lines = []
    twice = os.path.join(scratch, "twice.png")
    with Image.open(picture_path) as picture:
        picture.resize((picture.width * 2, picture.height * 2), Image.LANCZOS).save(twice)
    for path in (picture_path, twice):
        for mode in ("3", "11"):
            out = subprocess.run(["tesseract", path, "-", "--psm", mode], capture_output=True,
                                 text=True, env=ONE_THREAD).stdout
            lines += [squeezed(line) for line in out.splitlines() if line.strip()]
    return lines


def leaked(text, lines, elsewhere):
    """The first part of `text` that any line holds, or None; parts that
    the page shows elsewhere too (in other strings, or "example" in a
    company's name) give nothing away and are not looked for, nor are those
    that add one character to such a part: "Dubois" of the name column and
    an "M" the reader makes of the black box beside it ("uboism") tell
    nothing of "p.dubois@mail...". """
    target = squeezed(text)
    size = min(PART, len(target))
    for start in range(len(target) - size + 1):
        part = target[start:start + size]
        shown = [part] if size < PART else [part, part[1:], part[:-1]]
        if any(p in other for p in shown for other in elsewhere):
            continue
        if any(part in line for line in lines):
            return part
    return None


def inside(box, boxes):
    """Whether every pixel of `box` lies in one or more of `boxes`."""
    left, top, right, bottom = box
    for y in range(top, bottom):
        x = left
        while x < right:
            cover = [b for b in boxes if b[1] <= y < b[3] and b[0] <= x < b[2]]
            if not cover:
                return False
            x = max(b[2] for b in cover)
    return True


def touches(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def area(box):
    return (box[2] - box[0]) * (box[3] - box[1])


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    cli, folder = sys.argv[1], sys.argv[2]
    pages = sys.argv[3:] or sorted(glob.glob(os.path.join(folder, "*.png")))
    with_region = "--region" in subprocess.run([cli, "--help"], capture_output=True,
                                               text=True).stdout
    totals = {kind: [0, 0, 0] for kind in KINDS}  # planted, boxed, unread
    planted_area = false_area = 0
    kept = kept_touched = 0
    seconds = []
    print(f"{'page':<16} {'planted':>7} {'boxed':>5} {'unread':>6} {'false':>5} {'alike':>5} "
          f"{'seconds':>7}")
    with tempfile.TemporaryDirectory(prefix="text-quality-") as scratch:
        for page in pages:
            with open(page[:-4] + ".json", encoding="utf-8") as f:
                label = json.load(f)
            region = ["--region", label["region"]] if with_region else []
            start = time.monotonic()
            listed = subprocess.run([cli, page, "--list-text", "email,phone,iban", *region],
                                    capture_output=True, text=True, check=True).stdout
            seconds.append(time.monotonic() - start)
            boxes = []
            for line in listed.splitlines():
                x, y, w, h = map(int, line.split()[0].split(","))
                boxes.append((x, y, x + w, y + h))
            covered = os.path.join(scratch, "covered.png")
            subprocess.run([cli, page, "--cover-text", "email,phone,iban", *region, "-o", covered],
                           capture_output=True, check=True)
            lines = read_back(covered, scratch)
            hide = [m for m in label["marks"] if m["role"] == "hide"]
            keep = [m for m in label["marks"] if m["role"] == "keep"]
            page_boxed = page_unread = 0
            for mark in hide:
                counts = totals[mark["kind"]]
                counts[0] += 1
                boxed = inside(mark["box"], boxes)
                elsewhere = [squeezed(label["rest"])] + [squeezed(m["text"]) for m in label["marks"]
                                                        if m is not mark]
                part = leaked(mark["text"], lines, elsewhere)
                counts[1] += boxed
                counts[2] += part is None
                page_boxed += boxed
                page_unread += part is None
                if not boxed or part:
                    print(f"  missed {mark['kind']} {mark['text']!r}"
                          + (f", reads {part!r}" if part else "")
                          + ("" if boxed else ", not boxed"))
                planted_area += area(mark["box"])
            false_boxes = [b for b in boxes if not any(touches(b, m["box"]) for m in hide)]
            page_false = sum(area(b) for b in false_boxes)
            false_area += page_false
            touched = [m for m in keep if any(touches(b, m["box"]) for b in boxes)]
            for mark in touched:
                print(f"  covered look-alike {mark['kind']} {mark['text']!r}")
            kept += len(keep)
            kept_touched += len(touched)
            print(f"{os.path.basename(page):<16} {len(hide):>7} {page_boxed:>5} {page_unread:>6} "
                  f"{page_false:>5} {len(touched):>5} {seconds[-1]:>7.2f}")
    print()
    for kind, (planted, boxed, unread) in totals.items():
        if planted:
            print(f"{kind:<6} {planted:>4} planted, boxed {100 * boxed / planted:5.1f}%, "
                  f"unread {100 * unread / planted:5.1f}%")
    everything = [sum(v[i] for v in totals.values()) for i in range(3)]
    print(f"all    {everything[0]:>4} planted, boxed {100 * everything[1] / everything[0]:5.1f}%, "
          f"unread {100 * everything[2] / everything[0]:5.1f}%")
    print(f"false cover {100 * false_area / max(planted_area, 1):.1f}% of the planted area; "
          f"{kept_touched} of {kept} look-alikes covered")
    seconds.sort()
    print(f"seconds per page: median {seconds[len(seconds) // 2]:.2f}, most {seconds[-1]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
