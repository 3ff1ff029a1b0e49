#!/usr/bin/python3
"""Writes pngsuite_expected.txt: what loading each valid PngSuite file must give.

Decodes every file with this small decoder of its own (zlib, filters, Adam7,
palette, tRNS), so the reader under test is checked against code that shares
nothing with libpng, and cross-checks it against Pillow wherever Pillow's
result means the same thing (8-bit samples, no tRNS chunk).

Each line: name width height depth fileDepth pixel-hash, where the hash is
64-bit FNV-1a over the pixels row by row from the top, each pixel as blue,
green, red and, at depth 32, alpha; 16-bit samples keep their high byte.
"""
import os
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IEND":
            return


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def unfilter(raw, at, width, height, bpp_bits):
    """Returns (rows of bytes, new offset) for a width x height (sub)image."""
    stride = (width * bpp_bits + 7) // 8
    step = max(1, bpp_bits // 8)
    rows, previous = [], bytearray(stride)
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]) & 255
        rows.append(line)
        previous = line
    return rows, at


def samples(line, width, channels, depth):
    if depth == 16:
        return [line[2 * i] << 8 | line[2 * i + 1] for i in range(width * channels)]
    if depth == 8:
        return list(line[:width * channels])
    per_byte = 8 // depth
    return [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & ((1 << depth) - 1)
            for i in range(width * channels)]


def decode(data):
    info = dict(chunks(data))
    width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", info[b"IHDR"])
    raw = zlib.decompress(b"".join(c for k, c in chunks(data) if k == b"IDAT"))
    channels = CHANNELS[ctype]
    grid = [[None] * width for _ in range(height)]
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    at = 0
    for x0, y0, dx, dy in passes:
        pw, ph = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
        if pw <= 0 or ph <= 0:
            continue
        rows, at = unfilter(raw, at, pw, ph, channels * depth)
        for j, line in enumerate(rows):
            s = samples(line, pw, channels, depth)
            for i in range(pw):
                grid[y0 + j * dy][x0 + i * dx] = s[i * channels:(i + 1) * channels]

    trns = info.get(b"tRNS")
    palette = info.get(b"PLTE")
    top = (1 << depth) - 1

    def to8(v):  # the high byte of 16-bit samples, bit replication below 8
        if depth == 16:
            return v >> 8
        return v * 255 // top

    out = []
    for row in grid:
        for s in row:
            if ctype == 3:
                r, g, b = palette[3 * s[0]:3 * s[0] + 3]
                a = trns[s[0]] if trns and s[0] < len(trns) else 255
            elif ctype in (0, 4):
                r = g = b = to8(s[0])
                a = to8(s[1]) if ctype == 4 else 255
                if trns and ctype == 0:
                    a = 0 if s[0] == struct.unpack(">H", trns[:2])[0] else 255
            else:
                r, g, b = (to8(v) for v in s[:3])
                a = to8(s[3]) if ctype == 6 else 255
                if trns and ctype == 2:
                    a = 0 if tuple(s[:3]) == struct.unpack(">HHH", trns[:6]) else 255
            out.append((r, g, b, a))

    alpha = ctype in (4, 6) or trns is not None
    if ctype == 0:
        file_depth = max(depth, 8) if trns else depth
    elif ctype == 3:
        file_depth = 32 if trns else depth
    elif ctype == 4:
        file_depth = depth
    else:
        file_depth = 32 if alpha else 24
    return width, height, 32 if alpha else 24, file_depth, out


def fnv(pixels, with_alpha):
    h = 0xcbf29ce484222325
    for r, g, b, a in pixels:
        for v in ((b, g, r, a) if with_alpha else (b, g, r)):
            h = ((h ^ v) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def cross_check(path, width, height, pixels):
    try:
        from PIL import Image
    except ImportError:
        return
    with Image.open(path) as im:
        if "transparency" in im.info or im.mode in ("I", "I;16", "I;16B"):
            return
        im = im.convert("RGBA")
        assert im.size == (width, height), path
        assert list(im.getdata()) == pixels, path


def main(folder, output):
    lines = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".png") or name.startswith("x"):
            continue
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            width, height, depth, file_depth, pixels = decode(f.read())
        if "16" not in name[-6:]:
            cross_check(path, width, height, pixels)
        lines.append(f"{name} {width} {height} {depth} {file_depth} "
                     f"{fnv(pixels, depth == 32):016x}\n")
    with open(output, "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "../../../../shared/fixtures/pngsuite"),
         os.path.join(here, "pngsuite_expected.txt"))
