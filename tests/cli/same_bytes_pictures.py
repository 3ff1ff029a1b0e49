#!/usr/bin/env python3
"""Writes the pictures that tessary-cli's builds are compared on into the
folder given: a photo-like 24-bit picture, a 32-bit one with every kind of
alpha, and the same as JPEG, at sizes that leave every loop's odd pixels
over."""
import math
import sys
from pathlib import Path

from PIL import Image

folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)


def photo(width, height, mode):
    image = Image.new(mode, (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            r = (x * 255) // width
            g = int(127.5 + 127.5 * math.sin(x / 7.0 + y / 11.0))
            b = 230 if (x // 9 + y // 5) % 2 else 20
            if mode == "RGBA":
                a = (0, 255, 128, 1)[(x // 13 + y // 7) % 4]
                pixels[x, y] = (r, g, b, a)
            else:
                pixels[x, y] = (r, g, b)
    return image


photo(203, 131, "RGB").save(folder / "photo24.png")
photo(203, 131, "RGB").save(folder / "photo24.jpg", quality=90)
photo(157, 117, "RGBA").save(folder / "photo32.png")
