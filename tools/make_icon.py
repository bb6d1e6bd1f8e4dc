#!/usr/bin/env python3
"""Writes resources/vintu.ico: a small pale yellow sheet with lines of writing, the note's
own colours, in the sizes Windows asks for. Run from anywhere: python3 tools/make_icon.py"""

import os
import struct

SIZES = (16, 24, 32, 48, 64)

# Colours as (red, green, blue, alpha).
CLEAR = (0, 0, 0, 0)
PAPER = (0xDD, 0xDD, 0x88, 0xFF)     # the note's paper
EDGE = (0x8A, 0x84, 0x3C, 0xFF)      # the sheet's outline
FOLD = (0xB9, 0xB5, 0x62, 0xFF)      # the back of the folded corner
INK = (0x22, 0x00, 0x99, 0xFF)       # the note's writing

# Lines of writing: (start, end) as fractions of the sheet's inner width, top line first.
WRITING = ((0.0, 0.55), (0.0, 1.0), (0.0, 0.85), (0.0, 1.0), (0.0, 0.6))


def sheet(size):
    """The sheet as rows of pixels, top row first."""
    pixels = [[CLEAR] * size for _ in range(size)]
    top = max(1, size // 16)
    height = size - 2 * top
    width = (height * 7 + 4) // 8           # the window's own 7:8 shape
    left = (size - width) // 2
    fold = max(3, size // 4)
    for y in range(height):
        for x in range(width):
            pixels[top + y][left + x] = sheet_pixel(x, y, width, height, fold)
    draw_writing(pixels, left, top, width, height, fold)
    return pixels


def sheet_pixel(x, y, width, height, fold):
    """Paper inside, outline on the edge, the top right corner folded over."""
    corner = (width - 1 - x) + y            # distance from the top right corner, in steps
    if corner < fold - 1:
        return CLEAR
    if corner == fold - 1:
        return EDGE
    if x >= width - fold and y < fold and (x - (width - fold)) <= y:
        return EDGE if x == width - fold or y == fold - 1 else FOLD
    if x in (0, width - 1) or y in (0, height - 1):
        return EDGE
    return PAPER


def draw_writing(pixels, left, top, width, height, fold):
    inset = max(2, width // 7)
    inner = width - 2 * inset
    step = max(2, height // (len(WRITING) + 2))
    thick = max(1, size_class(width) - 1)
    for n, (start, end) in enumerate(WRITING):
        y0 = top + fold + step // 2 + n * step
        if y0 + thick > top + height - 2:
            break
        x0 = left + inset + round(start * inner)
        x1 = left + inset + round(end * inner)
        for y in range(y0, y0 + thick):
            for x in range(x0, x1):
                pixels[y][x] = INK


def size_class(width):
    return 1 if width < 28 else 2 if width < 48 else 3


def bitmap_entry(pixels):
    """One icon image: BITMAPINFOHEADER (height doubled), BGRA rows bottom up, AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def icon_file(sizes):
    images = [bitmap_entry(sheet(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "resources", "vintu.ico")
    with open(target, "wb") as f:
        f.write(icon_file(SIZES))


if __name__ == "__main__":
    main()
