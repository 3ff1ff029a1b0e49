#!/usr/bin/env python3
"""How well tessary-cli finds faces: recall and false boxes on the labelled
photos of dlib's examples (Debian package libdlib-dev), or on a set made by
bench/face_set.py, with a found box counting for a labelled face when their
intersection over union exceeds 0.3. The boxes measured are those
--list-faces prints, margin included. A box on a face less than half in the
picture counts neither way.

    bench/face_quality.py build/release/cli/tessary-cli [SET_DIR]"""
import glob
import json
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree


def iou(a, b):
    width = min(a[2], b[2]) - max(a[0], b[0])
    height = min(a[3], b[3]) - max(a[1], b[1])
    inner = max(0, width) * max(0, height)
    area = lambda r: (r[2] - r[0]) * (r[3] - r[1])
    return inner / (area(a) + area(b) - inner)


def main():
    cli = sys.argv[1]
    labelled, partial = {}, {}
    for path in sorted(glob.glob(os.path.join(sys.argv[2], "*.json")) if len(sys.argv) > 2 else []):
        with open(path) as f:
            label = json.load(f)
        labelled[path[:-5] + ".jpg"] = [tuple(b) for b in label["faces"]]
        partial[path[:-5] + ".jpg"] = [tuple(b) for b in label["partial"]]
    dlib = glob.glob("/usr/share/doc/libdlib*/examples/faces/t*ing.xml")
    for xml in [] if len(sys.argv) > 2 else sorted(dlib):
        for image in ElementTree.parse(xml).getroot().iter("image"):
            labelled[os.path.join(os.path.dirname(xml), image.get("file"))] = [
                (int(b.get("left")), int(b.get("top")), int(b.get("left")) + int(b.get("width")),
                 int(b.get("top")) + int(b.get("height"))) for b in image.iter("box")]
    if not labelled:
        print("no labelled photos: dlib's examples (Debian package libdlib-dev) are not installed"
              if len(sys.argv) < 3 else f"no labelled photos in {sys.argv[2]}")
        return 1
    print(f"{'photo':<20} {'faces':>5} {'found':>5} {'false':>5} {'seconds':>7}")
    faces = found = false = 0
    times = []
    for photo, truth in sorted(labelled.items()):
        start = time.monotonic()
        listed = subprocess.run([cli, photo, "--list-faces"], capture_output=True, text=True,
                                check=True).stdout
        seconds = time.monotonic() - start
        times.append(seconds)
        boxes = []
        for line in listed.splitlines():
            x, y, w, h = map(int, line.split()[0].split(","))
            boxes.append((x, y, x + w, y + h))
        unused = list(boxes)
        hits = 0
        for face in truth:
            match = next((b for b in unused if iou(face, b) > 0.3), None)
            if match:
                unused.remove(match)
                hits += 1
        unused = [b for b in unused if not any(iou(face, b) > 0.3 for face in partial.get(photo, []))]
        print(f"{os.path.basename(photo):<20} {len(truth):>5} {hits:>5} {len(unused):>5} {seconds:>7.2f}")
        faces, found, false = faces + len(truth), found + hits, false + len(unused)
    print(f"{'all':<20} {faces:>5} {found:>5} {false:>5}")
    times.sort()
    print(f"seconds per photo: median {times[len(times) // 2]:.2f}, most {times[-1]:.2f}")
    print(f"recall {100 * found / faces:.1f}%, {false / len(labelled):.2f} false boxes per photo")
    return 0


if __name__ == "__main__":
    sys.exit(main())
