#!/usr/bin/env python3
"""Draws paiban.ico: a week plan as a board of seven days by seven employees, black on
bright white as the program's console is, with one day marked for each employee and no two
on the same day. 16, 32 and 48 pixels as bitmaps, and 256 for Explorer's large views as a
PNG, as Windows takes it from Vista on; 32-bit colour with an alpha channel.

    make_icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)
# From this size on an image is a PNG: as a bitmap the 256 pixels would take 256 KB.
PNG_FROM = 256
# The day of each employee, first to last: all seven differ.
DAYS = (2, 5, 1, 4, 0, 3, 6)
FRAME = (0x30, 0x30, 0x30, 0xFF)
LINE = (0xB0, 0xB0, 0xB0, 0xFF)
PAPER = (0xFF, 0xFF, 0xFF, 0xFF)
MARK = (0x00, 0x00, 0x00, 0xFF)
CLEAR = (0x00, 0x00, 0x00, 0x00)


def board(size):
    """Rows of (red, green, blue, alpha), top row first."""
    # At 16 pixels the cells go without lines between them; at 256 frame and lines are wider.
    frame = max(1, size // 48)
    line = 0 if size < 32 else max(1, size // 64)
    cell = (size - 2 * frame - 6 * line) // 7
    width = 2 * frame + 7 * cell + 6 * line
    start = (size - width) // 2
    pixels = [[CLEAR] * size for _ in range(size)]
    for y in range(width):
        for x in range(width):
            if min(x, y) < frame or max(x, y) >= width - frame:
                colour = FRAME
            else:
                column, at_x = divmod(x - frame, cell + line)
                row, at_y = divmod(y - frame, cell + line)
                if at_x >= cell or at_y >= cell:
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


def deflate(data):
    """data as a zlib stream of one block in deflate's fixed codes, each run of a byte
    repeated as matches at distance 1: the same bytes from every Python and every zlib, and
    small for a picture of a few colours whose rows are filtered to runs of zeros."""
    bits = []

    def put(value, count, code=False):
        # Huffman codes go out from their high bit, every other field from its low bit.
        order = range(count - 1, -1, -1) if code else range(count)
        bits.extend((value >> i) & 1 for i in order)

    def put_symbol(symbol):
        for first, count, base in ((0, 8, 0x30), (144, 9, 0x190), (256, 7, 0), (280, 8, 0xC0)):
            if symbol < first + {0: 144, 144: 112, 256: 24, 280: 8}[first]:
                put(base + symbol - first, count, code=True)
                return

    # Lengths 3 to 258: the first of each code, with its extra bits (RFC 1951, 3.2.5).
    starts = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
              99, 115, 131, 163, 195, 227, 258]
    extra = [0] * 8 + [n for n in range(1, 6) for _ in range(4)] + [0]

    put(1, 1)  # the last block
    put(1, 2)  # fixed codes
    at = 0
    while at < len(data):
        put_symbol(data[at])
        run = 1
        while at + run < len(data) and data[at + run] == data[at]:
            run += 1
        at += run
        run -= 1
        while run >= 3:
            length = min(run, 258)
            code = max(i for i, start in enumerate(starts) if start <= length)
            put_symbol(257 + code)
            put(length - starts[code], extra[code])
            put(0, 5, code=True)  # distance 1
            run -= length
        for _ in range(run):
            put_symbol(data[at - 1])
    put_symbol(256)  # the end of the block
    bits.extend([0] * (-len(bits) % 8))
    stream = bytes(sum(bit << i for i, bit in enumerate(bits[n:n + 8]))
                   for n in range(0, len(bits), 8))
    return b"\x78\x01" + stream + struct.pack(">I", zlib.adler32(data))


def png(size):
    """The image as a PNG of 8-bit RGBA. A row the same as the one above is filtered by it
    (Up), to zeros; any other by its left neighbour (Sub), to runs of zeros."""
    raw = bytearray()
    above = None
    for row in board(size):
        flat = bytes(value for pixel in row for value in pixel)
        if flat == above:
            raw.append(2)
            raw += bytes(len(flat))
        else:
            raw.append(1)
            raw += bytes((flat[i] - (flat[i - 4] if i >= 4 else 0)) & 0xFF
                         for i in range(len(flat)))
        above = flat

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", deflate(bytes(raw))) +
            chunk(b"IEND", b""))


def icon():
    images = [png(size) if size >= PNG_FROM else bitmap(size) for size in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = len(data) + 16 * len(images)
    for size, image in zip(SIZES, images):
        # A width and height of 256 are written as 0.
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                            offset)
        offset += len(image)
    return data + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as file:
        file.write(icon())
