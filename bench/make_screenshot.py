#!/usr/bin/env python3
"""Draws a 1920x1080 screenshot for the text-finding benchmark: a light
window beside a dark one, both full of text at 12 to 24 pixels in Debian's
DejaVu and Liberation fonts, with e-mail addresses and phone numbers among
the words, as a chat or mail client shows them.

    bench/make_screenshot.py OUT.png    (needs python3-pil)"""
import itertools
import sys

from PIL import Image, ImageDraw, ImageFont

FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"]
LINES = ["Re: venue for the spring meeting, see the notes below",
         "Please send the signed form to anna.berg@example.org by Monday",
         "The caterer can be reached on +49 30 1234 5678 after ten",
         "Minutes of the last call are in the shared folder as usual",
         "Tickets: call (555) 014-2297 or write to tickets@events.example.com",
         "Remember to bring a badge; parking is behind the main building"]


def main():
    picture = Image.new("RGB", (1920, 1080), (245, 245, 242))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((960, 0, 1919, 1079), fill=(34, 36, 44))
    sizes = itertools.cycle([12, 14, 16, 18, 20, 24])
    fonts = itertools.cycle(FONTS)
    lines = itertools.cycle(LINES)
    for left, ink in ((20, (30, 30, 30)), (980, (220, 222, 228))):
        y = 16
        while True:
            size = next(sizes)
            if y + size > 1064:
                break
            draw.text((left, y), next(lines), fill=ink, font=ImageFont.truetype(next(fonts), size))
            y += size * 2
    picture.save(sys.argv[1])


if __name__ == "__main__":
    main()
