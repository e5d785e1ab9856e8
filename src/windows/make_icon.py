#!/usr/bin/env python3
"""Draws paiban.ico: a week plan as a board of seven days by seven employees, black on
bright white as the program's console is, with one day marked for each employee and no two
on the same day. 16, 32 and 48 pixels, 32-bit colour with an alpha channel.

    make_icon.py OUTPUT.ico
"""
import struct
import sys

SIZES = (16, 32, 48)
# The day of each employee, first to last: all seven differ.
DAYS = (2, 5, 1, 4, 0, 3, 6)
FRAME = (0x30, 0x30, 0x30, 0xFF)
LINE = (0xB0, 0xB0, 0xB0, 0xFF)
PAPER = (0xFF, 0xFF, 0xFF, 0xFF)
MARK = (0x00, 0x00, 0x00, 0xFF)
CLEAR = (0x00, 0x00, 0x00, 0x00)


def board(size):
    """Rows of (red, green, blue, alpha), top row first."""
    # At 16 pixels the cells go without lines between them.
    line = 0 if size < 32 else 1
    cell = (size - 2 - 6 * line) // 7
    width = 2 + 7 * cell + 6 * line
    start = (size - width) // 2
    pixels = [[CLEAR] * size for _ in range(size)]
    for y in range(width):
        for x in range(width):
            if x in (0, width - 1) or y in (0, width - 1):
                colour = FRAME
            else:
                column, at_x = divmod(x - 1, cell + line)
                row, at_y = divmod(y - 1, cell + line)
                if at_x == cell or at_y == cell:
                    colour = LINE
                elif DAYS[row] == column:
                    colour = MARK
                else:
                    colour = PAPER
            pixels[start + y][start + x] = colour
    return pixels


def bitmap(size):
    """The image as an icon holds it: a BITMAPINFOHEADER, the pixels bottom row first as
    BGRA, and the transparency mask, one bit a pixel in rows of whole 32-bit words."""
    rows = board(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, alpha) in enumerate(row):
            if alpha == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colours + bytes(mask)


def icon():
    images = [bitmap(size) for size in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = len(data) + 16 * len(images)
    for size, image in zip(SIZES, images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as file:
        file.write(icon())
