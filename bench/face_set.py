#!/usr/bin/env python3
"""Makes harder face pictures out of the hand-labelled group photos that
Debian ships with dlib's examples (package libdlib-dev), each with its
labels in PICTURE.json ("faces": boxes [left, top, right, bottom) at least
half in the picture, which a finder must find; "partial": faces less than
half in it, which it may find or not):

- photo: the photo as it is;
- edge: cut beside a face so that a quarter to a half of it is outside,
  as the outer faces of a selfie are;
- covered: each face of 50 pixels and more behind dark glasses or partly
  behind a hand-coloured shape;
- crowd: a 12-megapixel picture tiled with the photos shrunk or grown so
  that their faces are 50 to 120 pixels across, as in a large group photo,
  and a 3-megapixel one with faces of 30 to 70 pixels;
- none: dlib's photo of dogs, where no face must be found.

Labels of the photos come from dlib's files (training.xml, testing.xml), so
the two halves give a set to tune on and one to measure on:

    bench/face_set.py OUT_DIR [--photos training|testing|all] [--seed N]"""
import argparse
import glob
import json
import os
import random
import sys
import xml.etree.ElementTree as ElementTree

try:
    from PIL import Image, ImageDraw, ImageFilter
except ImportError:
    print("skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)


def labelled(which):
    photos = {}
    names = ["training.xml", "testing.xml"] if which == "all" else [which + ".xml"]
    for folder in glob.glob("/usr/share/doc/libdlib*/examples/faces"):
        for name in names:
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                continue
            for image in ElementTree.parse(path).getroot().iter("image"):
                photos[os.path.join(folder, image.get("file"))] = [
                    (int(b.get("left")), int(b.get("top")), int(b.get("left")) + int(b.get("width")),
                     int(b.get("top")) + int(b.get("height"))) for b in image.iter("box")]
    return photos


def visible(face, width, height):
    """The part of `face` inside the picture and the share of it that is."""
    left, top = max(face[0], 0), max(face[1], 0)
    right, bottom = min(face[2], width), min(face[3], height)
    if right <= left or bottom <= top:
        return None, 0.0
    whole = (face[2] - face[0]) * (face[3] - face[1])
    return [left, top, right, bottom], (right - left) * (bottom - top) / whole


def save(out_dir, name, picture, faces):
    kept, partial = [], []
    for face in faces:
        box, share = visible(face, picture.width, picture.height)
        if box:
            (kept if share >= 0.5 else partial).append(box)
    picture.convert("RGB").save(os.path.join(out_dir, name + ".jpg"), quality=92)
    with open(os.path.join(out_dir, name + ".json"), "w") as f:
        json.dump({"faces": kept, "partial": partial}, f)


def edge_cut(r, photo, faces):
    """The photo cut through the face nearest one side, a quarter to a half
    of that face outside."""
    side = r.choice(["left", "right", "top"])
    pick = {"left": min(faces, key=lambda f: f[0]), "right": max(faces, key=lambda f: f[2]),
            "top": min(faces, key=lambda f: f[1])}[side]
    width, height = pick[2] - pick[0], pick[3] - pick[1]
    out = r.uniform(0.25, 0.5)
    crop = [0, 0, photo.width, photo.height]
    if side == "left":
        crop[0] = int(pick[0] + out * width)
    elif side == "right":
        crop[2] = int(pick[2] - out * width)
    else:
        crop[1] = int(pick[1] + out * height)
    moved = [(f[0] - crop[0], f[1] - crop[1], f[2] - crop[0], f[3] - crop[1]) for f in faces]
    return photo.crop(crop), moved


def covered(r, photo, faces):
    """Dark glasses on some faces, a skin-coloured hand over part of others."""
    picture = photo.copy()
    draw = ImageDraw.Draw(picture)
    for f in faces:
        width, height = f[2] - f[0], f[3] - f[1]
        if width < 50:
            continue
        if r.random() < 0.5:
            y = f[1] + 0.3 * height
            for x in (f[0] + 0.1 * width, f[0] + 0.52 * width):
                draw.ellipse((x, y, x + 0.38 * width, y + 0.24 * height), fill=(18, 18, 22))
            draw.line((f[0] + 0.48 * width, y + 0.08 * height, f[0] + 0.52 * width,
                       y + 0.08 * height), fill=(18, 18, 22), width=max(2, width // 30))
        else:
            colour = r.choice([(224, 172, 138), (198, 134, 96), (141, 85, 56)])
            x = f[0] + r.choice([-0.1, 0.55]) * width
            draw.ellipse((x, f[1] + 0.45 * height, x + 0.55 * width, f[1] + 1.3 * height), fill=colour)
    return picture, faces


def crowd(r, photos, size, smallest, largest):
    """A picture of `size` tiled with photos scaled so that their faces are
    `smallest` to `largest` pixels across."""
    canvas = Image.new("RGB", size, (120, 118, 110))
    faces = []
    y = 0
    while y < canvas.height:
        x, row = 0, 0
        while x < canvas.width:
            path, labels = r.choice(photos)
            mean = sum(f[2] - f[0] for f in labels) / len(labels)
            scale = r.uniform(smallest, largest) / mean
            with Image.open(path) as photo:
                tile = photo.convert("RGB").resize(
                    (round(photo.width * scale), round(photo.height * scale)), Image.LANCZOS)
            canvas.paste(tile, (x, y))
            faces += [(x + f[0] * scale, y + f[1] * scale, x + f[2] * scale, y + f[3] * scale)
                      for f in labels]
            x += tile.width
            row = max(row, tile.height)
        y += row
    return canvas, [[round(v) for v in f] for f in faces]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--photos", choices=["training", "testing", "all"], default="all")
    parser.add_argument("--seed", default="1")
    args = parser.parse_args()
    photos = labelled(args.photos)
    if not photos:
        print("skipped: dlib's example photos are not installed (Debian package libdlib-dev)")
        return 77
    r = random.Random(args.seed)
    os.makedirs(args.out_dir, exist_ok=True)
    for path, faces in sorted(photos.items()):
        name = os.path.splitext(os.path.basename(path))[0]
        with Image.open(path) as opened:
            photo = opened.convert("RGB")
        save(args.out_dir, f"photo-{name}", photo, faces)
        save(args.out_dir, f"edge-{name}", *edge_cut(r, photo, faces))
        if any(f[2] - f[0] >= 50 for f in faces):
            save(args.out_dir, f"covered-{name}", *covered(r, photo, faces))
    save(args.out_dir, "crowd-large", *crowd(r, sorted(photos.items()), (4000, 3000), 50, 120))
    save(args.out_dir, "crowd-small", *crowd(r, sorted(photos.items()), (2000, 1500), 30, 70))
    for dogs in glob.glob("/usr/share/doc/libdlib*/examples/faces/dogs.jpg")[:1]:
        with Image.open(dogs) as opened:
            save(args.out_dir, "none-dogs", opened.convert("RGB"), [])
    print(args.out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
