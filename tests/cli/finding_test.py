#!/usr/bin/env python3
"""Runs tessary-cli's text and face finding on pictures made here or shipped
by Debian, as a user would before sharing them:

- screenshots drawn here in several fonts at 12 to 24 pixels, dark on light
  and light on dark, with e-mail addresses and phone numbers planted among
  ordinary words: after --cover-text email,phone every pixel of each planted
  address's ink must be black, and the ordinary words, a date, an invoice number and an
  amount among them, must be left;
- rows the reader misreads at first (white on a green bubble, small or
  monospaced type, a number in a range the plan lacks) or reads in pieces
  that overlap (small bold type): covered whole;
- a number and IBANs a spreadsheet wraps inside narrow cells, over two
  lines or three: covered on each line, while the cells of the rows above
  and below stay apart;
- the labelled group photos of dlib's examples (skipped where absent): each
  labelled face is inside a box --list-faces gives, and --mosaic-faces
  changes pixels only inside those boxes; faces shrunk to a crowd's size
  are found too; a collage of them gives the same boxes on one, two and four
  processors;
- nothing to find, no language data, a large picture, a bad pattern;
- patterns built to crash or stall a backtracking matcher, on a long line.

    finding_test.py TESSARY_CLI SCRATCH_DIR

Needs Pillow (Debian package python3-pil) to draw and compare; skipped (77)
without it."""
import glob
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFont
except ImportError:
    print("skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
]
THEMES = {"dark on light": ((250, 250, 247), (25, 25, 30)),
          "light on dark": ((32, 33, 40), (225, 228, 232))}
# Lines of a screenshot: ordinary words, with one planted address or number
# in braces. Each size gets one line, so every screenshot has every size.
LINES = [
    (12, "Thanks for the notes, send the draft to {jane.doe@example.com} by Friday."),
    (16, "For the venue call {+44 20 7946 0958} and ask for the front desk."),
    (20, "Questions about billing go to {billing@tessary-demo.org} please."),
    (24, "Reception {+1 415 478 6243} opens at nine."),
    (14, "Old number {030 1234567} no longer works."),
    (18, "Ping {m.ramirez@mail.example.net} or the team chat."),
]
# Words, and numbers that look like phone numbers but are none.
ORDINARY = "Invoice 2024-0457 of 14.03.2024: 1.234,56 EUR"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(cli, *arguments, env=None):
    return subprocess.run([cli, *arguments], capture_output=True, text=True, timeout=300,
                          env=env)


def screenshot(font_path, background, ink):
    """The picture, the ink box of each planted string, and of the ordinary line."""
    width = 1100
    picture = Image.new("RGB", (width, 40 + 46 * (len(LINES) + 1)), background)
    draw = ImageDraw.Draw(picture)
    planted = []
    y = 20
    for size, line in [(20, ORDINARY)] + LINES:
        font = ImageFont.truetype(font_path, size)
        x = 24
        for piece in re.split(r"(\{[^}]*\})", line):
            text = piece.strip("{}")
            draw.text((x, y), text, fill=ink, font=font)
            if piece.startswith("{") or line is ORDINARY:
                alone = Image.new("L", picture.size, 0)
                ImageDraw.Draw(alone).text((x, y), text, fill=255, font=font)
                planted.append((text, alone.getbbox()))
            x += draw.textlength(text, font=font)
        y += 46
    return picture, planted[1:], planted[0][1]


def all_black(picture, box):
    region = picture.crop(box).convert("RGB")
    return region.getextrema() == ((0, 0), (0, 0), (0, 0))


def covered_text(cli, scratch, picture, name, region, kinds="email,phone"):
    """`picture` after --cover-text KINDS, or None where that failed."""
    source = os.path.join(scratch, "shot.png")
    covered = os.path.join(scratch, "covered.png")
    picture.save(source)
    result = run(cli, source, "--cover-text", kinds, "--region", region, "-o", covered)
    check(result.returncode == 0, f"{name}: --cover-text failed: {result.stderr}")
    if result.returncode != 0:
        return None
    check(re.search(r"hid \d+ box", result.stderr),
          f"{name}: no count of hidden boxes: {result.stderr}")
    return Image.open(covered)


def test_text(cli, scratch):
    for font_path in FONTS:
        if not os.path.exists(font_path):
            print("skipped", font_path, "(Debian packages fonts-dejavu-core, fonts-liberation)")
            continue
        for theme, (background, ink) in THEMES.items():
            name = f"{os.path.basename(font_path)[:-4]}, {theme}"
            picture, planted, ordinary = screenshot(font_path, background, ink)
            after = covered_text(cli, scratch, picture, name, "DE")
            if after is None:
                continue
            for text, box in planted:
                if not all_black(after, box):
                    words = run(cli, os.path.join(scratch, "shot.png"), "--list-text").stdout
                    check(False, f"{name}: {text} at {box} is not wholly covered; read:\n{words}")
            check(after.crop(ordinary) == picture.crop(ordinary),
                  f"{name}: the ordinary line was changed")


# Rows the reader gets wrong at first: on a coloured ground, in small or
# monospaced type, in a range of numbers the plan lacks. Each is drawn on
# a ground of its own: {planted}, [look-alike].
MISREAD_ROWS = [
    (0, 14, (10, 102, 216), (255, 255, 255), "Save for {okafor@post.example.ch}"),
    (2, 13, (255, 255, 255), (29, 29, 31), "Mobile {06 91 40 21 72}, due [14.03.2024]"),
    (0, 11, (255, 255, 255), (29, 29, 31), "IBAN {NL22 CRGM 1372 7584 74} ref [2024-0457]"),
    (2, 12, (52, 199, 89), (255, 255, 255), "write {lena_lindqvist10@mail.example.de} ok?"),
    (1, 12, (16, 16, 16), (224, 224, 224), "iban: {IT65 P736 3372 068Z P6T8 U4PM 315}"),
    (3, 13, (255, 255, 255), (29, 29, 31), "IBAN {IT31 S331 4711 000H F2E7 TOGM F9Y} thanks"),
    (1, 11, (255, 255, 255), (29, 29, 31), "iban: {IT05 U606 8874 907G OI5I 7FE4 UH8}"),
]


def test_text_read_wrong_at_first(cli, scratch):
    """Addresses, numbers and IBANs the reader misreads on its first
    reading (white on a green bubble, an IBAN in monospaced type with
    letters in its account or its check digits read as letters, one with a
    dollar sign for an S, a French mobile number of an overseas
    department) are covered whole, and the look-alikes beside them left."""
    if not all(os.path.exists(font) for font in FONTS):
        return
    picture = Image.new("RGB", (760, 40 + 40 * len(MISREAD_ROWS)), (255, 255, 255))
    draw = ImageDraw.Draw(picture)
    marks = []
    y = 20
    for font_index, size, ground, ink, line in MISREAD_ROWS:
        font = ImageFont.truetype(FONTS[font_index], size)
        plain = re.sub(r"[{}\[\]]", "", line)
        draw.rounded_rectangle((16, y - 8, 36 + draw.textlength(plain, font=font), y + size + 8), 8,
                               fill=ground)
        x = 28
        for piece in re.split(r"(\{[^}]*\}|\[[^\]]*\])", line):
            text = piece.strip("{}[]")
            draw.text((x, y), text, fill=ink, font=font)
            if piece[:1] in ("{", "["):
                alone = Image.new("L", picture.size, 0)
                ImageDraw.Draw(alone).text((x, y), text, fill=255, font=font)
                marks.append((piece[0] == "{", text, alone.getbbox()))
            x += draw.textlength(text, font=font)
        y += 40
    after = covered_text(cli, scratch, picture, "rows read wrong at first", "FR",
                         "email,phone,iban")
    if after is None:
        return
    for hide, text, box in marks:
        if hide:
            check(all_black(after, box), f"rows read wrong at first: {text} at {box} is not "
                                         "wholly covered")
        else:
            check(after.crop(box) == picture.crop(box),
                  f"rows read wrong at first: the look-alike {text} was changed")


def test_address_read_in_overlapping_pieces(cli, scratch):
    """A sender in small bold type on a dark mail list, which the reader
    reads in two pieces whose boxes overlap ("jonas." and
    ".schmidt@example.c"), is covered whole, name included."""
    bold = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
    if not os.path.exists(bold) or not os.path.exists(FONTS[0]):
        return
    address = "jonas.schmidt@example.com"
    picture = Image.new("RGB", (500, 40), (40, 41, 47))
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(bold, 11)
    draw.text((12, 12), address, fill=(236, 236, 240), font=font)
    draw.text((12 + draw.textlength(address, font=font), 12), " FR58 853963788",
              fill=(150, 150, 160), font=ImageFont.truetype(FONTS[0], 11))
    alone = Image.new("L", picture.size, 0)
    ImageDraw.Draw(alone).text((12, 12), address, fill=255, font=font)
    after = covered_text(cli, scratch, picture, "address in overlapping pieces", "DE")
    if after is not None:
        check(all_black(after, alone.getbbox()),
              f"address in overlapping pieces: {address} is not wholly covered")


# A table of narrow cells, each a list of its lines; {planted} text that
# the cell wraps goes on in the line below, over two lines or three,
# [look-alikes] in cells above one another are rows: together they would
# make a German number.
CELL_ROWS = [
    ["Berg", ["{+33 (0)6 61 65 88}", "{91}"], ["Paid", "[Kd.-Nr. 0761]"],
     ["{NL91 ABNA}", "{0417 1643}", "{00}"]],
    ["Okafor", ["{DE89 3704 0044}", "{0532 0130 00}"], ["[123 4567]"], ["[14.03.2024]"]],
]


def test_wrapped_in_cells(cli, scratch):
    """A number and IBANs that a spreadsheet wraps inside its narrow cells,
    over two lines or three, are covered on each of their lines; a customer
    number and the cell below it, and a date, are left."""
    if not os.path.exists(FONTS[0]):
        return
    font = ImageFont.truetype(FONTS[0], 14)
    # A spreadsheet's cells: 8 pixels of padding either side, 3 above and below.
    grid, pad, rise, leading = (217, 220, 225), 8, 3, 17
    picture = Image.new("RGB", (640, 40 + 2 * (3 * leading + 2 * rise + 1)), (255, 255, 255))
    draw = ImageDraw.Draw(picture)
    # Each column as wide as its longest line: the word after it would not fit.
    widths = [80] + [2 * pad + max(draw.textlength(re.sub(r"[{}\[\]]", "", line), font=font)
                                   for row in CELL_ROWS for line in row[c]) for c in (1, 2, 3)]
    marks = []
    top = 20
    for row in CELL_ROWS:
        height = 3 * leading + 2 * rise
        left = 20
        for cell, width in zip(row, widths):
            draw.rectangle((left, top, left + width, top + height), outline=grid)
            for n, line in enumerate([cell] if isinstance(cell, str) else cell):
                text = line.strip("{}[]")
                at = (left + pad, top + rise + n * leading)
                draw.text(at, text, fill=(29, 29, 31), font=font)
                if line[:1] in ("{", "["):
                    alone = Image.new("L", picture.size, 0)
                    ImageDraw.Draw(alone).text(at, text, fill=255, font=font)
                    marks.append((line[0] == "{", text, alone.getbbox()))
            left += width
        top += height
    after = covered_text(cli, scratch, picture, "wrapped in cells", "DE", "email,phone,iban")
    if after is None:
        return
    for hide, text, box in marks:
        if hide:
            check(all_black(after, box), f"wrapped in cells: {text} at {box} is not wholly covered")
        else:
            check(after.crop(box) == picture.crop(box),
                  f"wrapped in cells: the look-alike {text} was changed")


def test_erase_and_text_mosaic(cli, scratch):
    """--erase-text and --mosaic-text leave nothing Tesseract can read where
    the addresses were, and the ordinary line as it was. The listing after
    the hiding, in the same run, reads the hidden picture."""
    if not os.path.exists(FONTS[0]):
        return
    for theme, (background, ink) in THEMES.items():
        picture, planted, ordinary = screenshot(FONTS[0], background, ink)
        source = os.path.join(scratch, "shot.png")
        hidden = os.path.join(scratch, "hidden.png")
        picture.save(source)
        for option in ("--erase-text", "--mosaic-text"):
            name = f"{option}, {theme}"
            result = run(cli, source, option, "email,phone", "--list-text", "email,phone",
                         "-o", hidden)
            check(result.returncode == 0 and re.search(r"hid [1-9]\d* box", result.stderr),
                  f"{name}: {result.returncode} {result.stderr}")
            check(result.stdout == "", f"{name}: still readable:\n{result.stdout}")
            if result.returncode == 0:
                check(Image.open(hidden).crop(ordinary) == picture.crop(ordinary),
                      f"{name}: the ordinary line was changed")


def test_tall_screenshot(cli, scratch):
    """A picture tall enough to be read in bands on a machine of several
    cores: each address is found once, the one across the middle too."""
    picture = Image.new("RGB", (800, 900), (255, 255, 255))
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(FONTS[0], 20)
    # The picture's middle row, 450, is where two bands would meet.
    places = [(20, 60), (20, 300), (20, 450), (420, 450), (20, 620), (20, 850)]
    addresses = [f"x{x}y{y}@example.org" for x, y in places]
    for (x, y), address in zip(places, addresses):
        draw.text((x, y), address, fill=(0, 0, 0), font=font, anchor="lm")
    source = os.path.join(scratch, "tall.png")
    picture.save(source)
    listed = run(cli, source, "--list-text", "email")
    found = sorted(line.split(" ", 1)[1] for line in listed.stdout.splitlines())
    check(found == sorted(addresses), f"a tall picture: {found} instead of {sorted(addresses)}")


def test_hostile_patterns(cli, scratch):
    """Patterns that would make a backtracking matcher crash or run for ever,
    on one line as long as a wide screenshot gives: each run ends with a
    listing (0) or a usage error (2), and a listing says nothing else."""
    picture = Image.new("RGB", (2600, 60), (255, 255, 255))
    line = " ".join(["aaaaaaaa ledger"] * 16) + " " + "a" * 40 + "!"
    ImageDraw.Draw(picture).text((10, 30), line, fill=(0, 0, 0),
                                 font=ImageFont.truetype(FONTS[0], 18), anchor="lm")
    source = os.path.join(scratch, "long-line.png")
    picture.save(source)
    cases = [
        ("(" * 16000 + "a" + ")" * 16000, 2),
        ("(" * 30 + "a|b" + ")*" * 30, 0),
        ("x" * 1001, 2),
        ("(a+)+$", 0),
        ("(.*)*x", 0),
        ("(a|aa)+$", 0),
        ("([a-z ]+)*x", 0),
        ("", 2),
        ("(?<=a)b", 2),
    ]
    for pattern, expected in cases:
        shown = pattern[:30]
        try:
            result = subprocess.run([cli, source, "--list-text", pattern], capture_output=True,
                                    text=True, timeout=120)
        except subprocess.TimeoutExpired:
            check(False, f"pattern {shown}: still running after 120 s")
            continue
        check(result.returncode == expected,
              f"pattern {shown}: exit {result.returncode}, not {expected}: {result.stderr[:300]}")
        if expected == 2:
            check(len(result.stderr.splitlines()) >= 1 and "pattern" in result.stderr,
                  f"pattern {shown}: no reason given: {result.stderr[:300]}")
        else:
            check(result.stderr == "", f"pattern {shown}: said on a listing: {result.stderr[:300]}")
    listed = run(cli, source, "--list-text", "ledger")
    check(listed.returncode == 0 and listed.stdout.count("ledger") >= 8,
          f"ledger on the long line: {listed.returncode} {listed.stdout} {listed.stderr}")


def labelled_faces():
    """{photo path: [(left, top, right, bottom)]} from dlib's examples."""
    found = {}
    for xml in glob.glob("/usr/share/doc/libdlib*/examples/faces/t*ing.xml"):
        folder = os.path.dirname(xml)
        for image in ElementTree.parse(xml).getroot().iter("image"):
            found[os.path.join(folder, image.get("file"))] = [
                (int(b.get("left")), int(b.get("top")), int(b.get("left")) + int(b.get("width")),
                 int(b.get("top")) + int(b.get("height"))) for b in image.iter("box")]
    return found



def face_boxes(listed):
    """The boxes of a --list-faces run, as (left, top, right, bottom)."""
    boxes = []
    for line in listed.stdout.splitlines():
        x, y, w, h = map(int, line.split()[0].split(","))
        boxes.append((x, y, x + w, y + h))
    return boxes


def in_a_box(face, boxes):
    return any(b[0] <= face[0] and b[1] <= face[1] and b[2] >= face[2] and b[3] >= face[3]
               for b in boxes)


def test_faces(cli, scratch):
    faces = labelled_faces()
    # Three large faces, and seven small ones in a row.
    chosen = [p for p in faces if os.path.basename(p) in ("2008_002506.jpg", "2008_004176.jpg")]
    if not chosen:
        print("skipped the faces: dlib's example photos are not installed (Debian package libdlib-dev)")
        return
    for photo in chosen:
        name = os.path.basename(photo)
        listed = run(cli, photo, "--list-faces")
        check(listed.returncode == 0, f"{name}: --list-faces failed: {listed.stderr}")
        boxes = face_boxes(listed)
        for face in faces[photo]:
            check(in_a_box(face, boxes), f"{name}: the face at {face} is in no box of {boxes}")
        mosaic = os.path.join(scratch, "faces.png")
        result = run(cli, photo, "--mosaic-faces", "-o", mosaic)
        check(result.returncode == 0 and f"hid {len(boxes)} box" in result.stderr,
              f"{name}: --mosaic-faces: {result.returncode} {result.stderr}")
        before = Image.open(photo).convert("RGB")
        difference = ImageChops.difference(before, Image.open(mosaic).convert("RGB")).convert("L")
        mask = Image.new("L", before.size, 255)
        for box in boxes:
            mask.paste(0, box)
            check(difference.crop(box).getbbox() is not None, f"{name}: the box {box} is unchanged")
        check(ImageChops.multiply(difference.point(lambda v: 255 if v else 0), mask).getbbox() is None,
              f"{name}: pixels outside the faces changed")


def test_faces_at_the_edge(cli, scratch):
    """Faces cut by the picture's edge, as a selfie's outer ones: a group
    photo cut through its outer faces, up to half of each outside."""
    faces = labelled_faces()
    photo = next((p for p in faces if os.path.basename(p) == "2008_002506.jpg"), None)
    if not photo:
        print("skipped the faces at the edge: dlib's example photos are not installed")
        return
    whole = Image.open(photo).convert("RGB")
    for side, share in (("left", 0.45), ("right", 0.35), ("top", 0.2)):
        face = {"left": min(faces[photo], key=lambda f: f[0]),
                "right": max(faces[photo], key=lambda f: f[2]),
                "top": min(faces[photo], key=lambda f: f[1])}[side]
        crop = [0, 0, whole.width, whole.height]
        if side == "left":
            crop[0] = face[0] + int(share * (face[2] - face[0]))
        elif side == "right":
            crop[2] = face[2] - int(share * (face[2] - face[0]))
        else:
            crop[1] = face[1] + int(share * (face[3] - face[1]))
        cut = os.path.join(scratch, f"cut-{side}.png")
        whole.crop(crop).save(cut)
        listed = run(cli, cut, "--list-faces")
        boxes = face_boxes(listed)
        inside = (max(face[0] - crop[0], 0), max(face[1] - crop[1], 0),
                  min(face[2], crop[2]) - crop[0], min(face[3], crop[3]) - crop[1])
        check(in_a_box(inside, boxes),
              f"a face cut by the {side} edge: {inside} is in no box of {boxes}")
        check(len(boxes) == len(faces[photo]),
              f"cut by the {side} edge: {len(boxes)} boxes for {len(faces[photo])} faces")


def test_small_faces(cli, scratch):
    """Faces as small as a crowd's, each in a box and no box besides: a group
    photo of six faces shrunk so that they are some 55 pixels across in a
    12-megapixel picture and some 45 in a 7-megapixel one, sizes a search
    of the picture as it is would miss."""
    faces = labelled_faces()
    photo = next((p for p in faces if os.path.basename(p) == "2008_002470.jpg"), None)
    if not photo:
        print("skipped the small faces: dlib's example photos are not installed")
        return
    mean = sum(f[2] - f[0] for f in faces[photo]) / len(faces[photo])
    for size, across in (((4000, 3000), 55), ((3000, 2250), 45)):
        scale = across / mean
        with Image.open(photo) as opened:
            shrunk = opened.convert("RGB").resize(
                (round(opened.width * scale), round(opened.height * scale)), Image.LANCZOS)
        picture = Image.new("RGB", size, (128, 128, 128))
        at = ((size[0] - shrunk.width) // 2, (size[1] - shrunk.height) // 2)
        picture.paste(shrunk, at)
        path = os.path.join(scratch, "small-faces.png")
        picture.save(path)
        listed = run(cli, path, "--list-faces")
        check(listed.returncode == 0, f"faces of {across} pixels: {listed.stderr}")
        boxes = face_boxes(listed)
        for f in faces[photo]:
            face = (at[0] + f[0] * scale, at[1] + f[1] * scale, at[0] + f[2] * scale,
                    at[1] + f[3] * scale)
            check(in_a_box(face, boxes), f"a face of {across} pixels at {face} is in no box of {boxes}")
        check(len(boxes) == len(faces[photo]),
              f"faces of {across} pixels: {len(boxes)} boxes for {len(faces[photo])} faces")


def test_faces_whatever_the_processors(cli, scratch):
    """A collage of dlib's group photos, 3600 pixels wide, whose faces lie
    across wherever a search split among processors could cut it: the same
    boxes on one processor as on two and on four, so that a batch's outputs
    don't depend on its -j or the machine's size."""
    photos = sorted(glob.glob("/usr/share/doc/libdlib*/examples/faces/2*.jpg"))
    allowed = sorted(os.sched_getaffinity(0))
    if not photos or len(allowed) < 2:
        print("skipped the faces on several processors: "
              + ("one processor only" if photos else "dlib's example photos are not installed"))
        return
    collage = Image.new("RGB", (3600, 2400), (128, 128, 128))
    x = y = row = 0
    for path in photos * 4:
        photo = Image.open(path).convert("RGB")
        if x + photo.width > collage.width:
            x, y, row = 0, y + row, 0
        if y + photo.height > collage.height:
            break
        collage.paste(photo, (x, y))
        x, row = x + photo.width, max(row, photo.height)
    path = os.path.join(scratch, "collage.png")
    collage.save(path)
    listings = {}
    for count in (1, 2, 4):
        given = set(allowed[:count])
        listed = subprocess.run([cli, path, "--list-faces"], capture_output=True, text=True,
                                timeout=300, preexec_fn=lambda: os.sched_setaffinity(0, given))
        check(listed.returncode == 0, f"the collage on {count} processors: {listed.stderr}")
        listings[len(given)] = listed.stdout
    check(len(set(listings.values())) == 1 and listings[1].count("\n") > 20,
          "the collage's faces differ with the processors: " +
          "; ".join(f"{n}: {len(text.splitlines())} boxes" for n, text in listings.items()))


def test_nothing_and_bad_input(cli, scratch):
    blank = os.path.join(scratch, "blank.png")
    Image.new("RGB", (640, 480), (200, 210, 220)).save(blank)
    out = os.path.join(scratch, "out.png")
    for option in (["--cover-text", "email"], ["--mosaic-faces"]):
        result = run(cli, blank, *option, "-o", out)
        check(result.returncode == 0 and "hid 0 boxes" in result.stderr,
              f"{option} on a blank picture: {result.returncode} {result.stderr}")
        check(Image.open(out).tobytes() == Image.open(blank).tobytes(),
              f"{option} changed a blank picture")
        os.remove(out)
    listed = run(cli, blank, "--list-text", "--list-faces")
    check(listed.returncode == 0 and listed.stdout == "",
          f"lists of a blank picture: {listed.returncode} {listed.stdout!r} {listed.stderr}")

    bad = run(cli, blank, "--cover-text", "(unclosed", "-o", out)
    check(bad.returncode == 2 and "(unclosed" in bad.stderr.splitlines()[0],
          f"a malformed pattern: {bad.returncode} {bad.stderr}")
    check(not os.path.exists(out), "a malformed pattern wrote a picture")

    # An empty folder: Tesseract 5.5 looks in its own folder again when the
    # one named doesn't exist, so only an existing, empty one stands for a
    # machine without the language package.
    no_tessdata = os.path.join(scratch, "no-tessdata")
    os.makedirs(no_tessdata, exist_ok=True)
    no_data = dict(os.environ, TESSDATA_PREFIX=no_tessdata)
    missing = run(cli, blank, "--cover-text", "email", "-o", out, env=no_data)
    check(missing.returncode == 1 and "tesseract-ocr-eng" in missing.stderr,
          f"no language data: {missing.returncode} {missing.stderr}")
    check(not os.path.exists(out), "a run without language data wrote a picture")

    # Larger than any screen: read and searched reduced, in reasonable time.
    large = os.path.join(scratch, "large.png")
    picture = Image.new("RGB", (9000, 6000), (255, 255, 255))
    ImageDraw.Draw(picture).text((300, 300), "mail huge.test@example.com now", fill=(0, 0, 0),
                                 font=ImageFont.truetype(FONTS[0], 120))
    picture.save(large)
    result = run(cli, large, "--list-text", "email", "--list-faces")
    check(result.returncode == 0 and "huge.test@example.com" in result.stdout,
          f"a large picture: {result.returncode} {result.stdout} {result.stderr}")


def main():
    cli, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    test_nothing_and_bad_input(cli, scratch)
    test_hostile_patterns(cli, scratch)
    test_text(cli, scratch)
    test_text_read_wrong_at_first(cli, scratch)
    test_address_read_in_overlapping_pieces(cli, scratch)
    test_wrapped_in_cells(cli, scratch)
    test_erase_and_text_mosaic(cli, scratch)
    test_tall_screenshot(cli, scratch)
    test_faces(cli, scratch)
    test_faces_at_the_edge(cli, scratch)
    test_small_faces(cli, scratch)
    test_faces_whatever_the_processors(cli, scratch)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("text and faces found and hidden as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
