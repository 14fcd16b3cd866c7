#!/usr/bin/python3
"""Draws the art pictures of the special label stocks (src/labels/art/*.png):
our own simple drawings of each stock's preprinted artwork, at the label's
size at 96 pixels per inch. The designer shows them in light grey behind
the elements. Run at development time; the pictures are committed.

usage: make_art.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

# name: (width in, height in, style)
ART = {
    "AV12295": (5.5, 4.25, "border"), "AV12297": (5.5, 4.25, "postcard"),
    "AV2180": (3.438, 0.667, "folder"), "AV4160": (5.0, 3.0, "ruled"), "AV4161": (6.0, 4.0, "ruled"),
    "AV4168": (4.0, 2.167, "rotary"), "AV4169": (4.0, 2.167, "rotary"), "AV4266": (3.5, 2.333, "badge"),
    "AV5097": (2.75, 2.75, "diskette"), "AV5196": (2.75, 2.75, "diskette"), "AV5198": (3.5, 1.666, "cassette"),
    "AV5305": (8.5, 2.5, "tent"), "AV5385": (4.0, 2.167, "rotary"), "AV5386": (5.0, 3.0, "ruled"),
    "AV5391": (4.0, 3.0, "badge"), "AV5766": (3.438, 0.667, "folder"), "AV5776": (3.438, 0.667, "folder"),
    "AV5824": (4.625, 4.625, "disc"), "AV5895": (3.375, 2.333, "badge"), "AV5896": (2.75, 2.75, "diskette"),
    "AV8166": (3.438, 0.667, "folder"), "AVWSD5": (4.0, 6.0, "postcard"), "AVWSD8": (8.5, 5.5, "border"),
    "AVWSI13": (3.5, 2.0, "border"), "AVWSI15": (5.0, 3.0, "ruled"),
}

INK = (40, 40, 40)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(b"\xff" * (w * h * 3))

    def dot(self, x, y, c=INK):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c=INK):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, t=1):
        self.rect(x0, y0, x1, y0 + t)
        self.rect(x0, y1 - t, x1, y1)
        self.rect(x0, y0, x0 + t, y1)
        self.rect(x1 - t, y0, x1, y1)

    def ring(self, cx, cy, r, t=1):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if r - t <= d <= r:
                    self.dot(x, y)

    def dashes(self, y, step=8):
        for x in range(0, self.w, step):
            self.rect(x, y, x + step // 2, y + 1)

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(style, c):
    w, h = c.w, c.h
    if style == "border":
        c.frame(6, 6, w - 6, h - 6, 3)
        c.frame(12, 12, w - 12, h - 12, 1)
    elif style == "postcard":
        c.frame(w - 70, 10, w - 10, 80, 2)          # stamp box
        c.rect(w // 2, 20, w // 2 + 1, h - 20)      # divider
        for y in range(h // 2, h - 20, 24):
            c.rect(w // 2 + 16, y, w - 20, y + 1)   # address lines
    elif style == "folder":
        c.rect(0, 0, w, h // 4)                     # colour bar along the top
    elif style == "ruled":
        c.rect(0, 30, w, 32)                        # heading line
        for y in range(54, h, 24):
            c.rect(0, y, w, y + 1)
    elif style == "rotary":
        c.rect(0, 24, w, 26)
        for x in (w // 2 - 40, w // 2 + 30):        # the slots of a rotary card
            c.rect(x, h - 18, x + 10, h)
    elif style == "badge":
        c.rect(0, 0, w, h // 4)                     # heading band
        c.rect(0, h - h // 8, w, h)                 # foot band
    elif style == "diskette":
        c.rect(0, 0, w, 22)                         # top band
        c.frame(8, 30, w - 8, h - 8, 1)
    elif style == "cassette":
        c.frame(w // 4, h // 3, 3 * w // 4, h - 12, 2)
        c.ring(w // 4 + 36, (h // 3 + h - 12) // 2, 18, 3)
        c.ring(3 * w // 4 - 36, (h // 3 + h - 12) // 2, 18, 3)
    elif style == "tent":
        c.dashes(h // 2)                            # the fold
        c.frame(4, 4, w - 4, h - 4, 2)
    elif style == "disc":
        c.ring(w / 2, h / 2, w / 2 - 1, 3)
        c.ring(w / 2, h / 2, w * 0.17, 3)           # the hub
        c.ring(w / 2, h / 2, w * 0.08, 2)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (wi, hi, style) in sorted(ART.items()):
        c = Canvas(round(wi * 96), round(hi * 96))
        draw(style, c)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(c.png())
    # src/labels/CMakeLists.txt lists the pictures for the program's resources.


main()
