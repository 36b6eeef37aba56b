#!/usr/bin/env python3
"""Makes the ASCII engine's character chart and embeds it in the program.

The chart is a 640 x 120 RGBA PNG: a grid of 80 x 10 cells of 8 x 12 pixels.
  rows 0-3  the 256 code page 850 glyphs, glyph g in column g % 80 of row g // 80, white on black
  rows 4-7  the same glyphs inverted (black on white); the cell of glyph 32 stays black
  row 8     columns 0-15 filled with the 16 palette colours
Everything else is black; every pixel is opaque.

Glyph shapes: the text glyphs come from the public-domain 8 x 13 "Fixed" console font of Debian's
console-setup-linux package (its top pixel row folded into the next); the block elements, shades and
line-drawing characters are drawn here so that they meet the cell edges exactly; the pictures of
codes 1-31 and 127 that the font lacks are drawn here too.

Usage: tools/make_ascii_chart.py [--font PATH] [--png PATH]
Writes src/util/ascii/ascii_chart.cpp (run from the project root).
"""

import argparse
import gzip
import struct
import sys
import zlib

CELL_W, CELL_H = 8, 12
COLUMNS, ROWS = 80, 10
WIDTH, HEIGHT = CELL_W * COLUMNS, CELL_H * ROWS

PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]

# The pictures that code page 850 shows for the control codes 1-31, and 127.
CONTROL_PICTURES = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# Pictures drawn here: 12 rows of 8 pixels, '#' set.
DRAWN = {
    "☺": ["........", "........", ".######.", "#......#", "#.#..#.#", "#......#",
          "#.####.#", "#..##..#", "#......#", ".######.", "........", "........"],
    "☻": ["........", "........", ".######.", "########", "##.##.##", "########",
          "##....##", "###..###", "########", ".######.", "........", "........"],
    "♥": ["........", "........", "........", ".##.##..", "#######.", "#######.",
          "#######.", ".#####..", "..###...", "...#....", "........", "........"],
    "♣": ["........", "........", "...##...", "..####..", "..####..", "##.##.##",
          "########", "##.##.##", "...##...", "..####..", "........", "........"],
    "♠": ["........", "........", "...##...", "..####..", ".######.", "########",
          "########", ".##.##..", "...##...", "..####..", "........", "........"],
    "◘": ["########", "########", "########", "########", "###..###", "##....##",
          "##....##", "###..###", "########", "########", "########", "########"],
    "○": ["........", "........", "........", "..####..", ".##..##.", ".#....#.",
          ".#....#.", ".##..##.", "..####..", "........", "........", "........"],
    "◙": ["########", "########", "########", "##....##", "#..##..#", "#.####.#",
          "#.####.#", "#..##..#", "##....##", "########", "########", "########"],
    "♂": ["........", "...####.", ".....##.", "....#.#.", "..##..#.", ".#..#...",
          "#....#..", "#....#..", ".#..#...", "..##....", "........", "........"],
    "♀": ["........", "..####..", ".##..##.", ".##..##.", ".##..##.", "..####..",
          "...##...", ".######.", "...##...", "...##...", "........", "........"],
    "♪": ["........", "...#####", "...##..#", "...#####", "...##...", "...##...",
          "...##...", ".####...", "#####...", ".###....", "........", "........"],
    "♫": ["........", ".#######", ".##...##", ".#######", ".##...##", ".##...##",
          ".##...##", ".##..###", "###..###", "###..##.", "##......", "........"],
    "☼": ["........", "........", "...##...", "##.##.##", "..####..", "###..###",
          "..####..", "##.##.##", "...##...", "........", "........", "........"],
    "►": ["........", "#.......", "##......", "###.....", "#####...", "#######.",
          "#####...", "###.....", "##......", "#.......", "........", "........"],
    "◄": ["........", "......#.", ".....##.", "....###.", "..#####.", "#######.",
          "..#####.", "....###.", ".....##.", "......#.", "........", "........"],
    "↕": ["........", "...##...", "..####..", ".######.", "...##...", "...##...",
          "...##...", ".######.", "..####..", "...##...", "........", "........"],
    "▬": ["........", "........", "........", "........", "........", "........",
          "#######.", "#######.", "#######.", "........", "........", "........"],
    "↨": ["........", "...##...", "..####..", ".######.", "...##...", "...##...",
          ".######.", "..####..", "...##...", "########", "........", "........"],
    "∟": ["........", "........", "........", "........", "##......", "##......",
          "##......", "#######.", "........", "........", "........", "........"],
    "↔": ["........", "........", "........", "..#..#..", ".##..##.", "########",
          ".##..##.", "..#..#..", "........", "........", "........", "........"],
    "⌂": ["........", "........", "...#....", "..###...", ".##.##..", "##...##.",
          "##...##.", "##...##.", "#######.", "........", "........", "........"],
}

# Line-drawing characters by their arms (up, down, left, right): 0 none, 1 single, 2 double.
BOX_ARMS = {
    "│": (1, 1, 0, 0), "┤": (1, 1, 1, 0), "╣": (2, 2, 2, 0), "║": (2, 2, 0, 0),
    "╗": (0, 2, 2, 0), "╝": (2, 0, 2, 0), "┐": (0, 1, 1, 0), "└": (1, 0, 0, 1),
    "┴": (1, 0, 1, 1), "┬": (0, 1, 1, 1), "├": (1, 1, 0, 1), "─": (0, 0, 1, 1),
    "┼": (1, 1, 1, 1), "╚": (2, 0, 0, 2), "╔": (0, 2, 0, 2), "╩": (2, 0, 2, 2),
    "╦": (0, 2, 2, 2), "╠": (2, 2, 0, 2), "═": (0, 0, 2, 2), "╬": (2, 2, 2, 2),
    "┘": (1, 0, 1, 0), "┌": (0, 1, 0, 1),
}

# Stroke positions: single strokes on pixel row 5 and columns 3-4; double strokes on rows 4 and
# 7 and on columns 1-2 and 5-6.
SINGLE_ROW, SINGLE_COLS = 5, (3, 4)
DOUBLE_ROWS = (4, 7)
DOUBLE_COLS = ((1, 2), (5, 6))


def blank():
    return [[0] * CELL_W for _ in range(CELL_H)]


def box_glyph(arms):
    up, down, left, right = arms
    g = blank()

    def hline(row, x0, x1):
        for x in range(max(x0, 0), min(x1, CELL_W - 1) + 1):
            g[row][x] = 1

    def vline(cols, y0, y1):
        for x in cols:
            for y in range(max(y0, 0), min(y1, CELL_H - 1) + 1):
                g[y][x] = 1

    double = 2 in arms
    if not double:
        if left:
            hline(SINGLE_ROW, 0, 4)
        if right:
            hline(SINGLE_ROW, 3, 7)
        if up:
            vline(SINGLE_COLS, 0, SINGLE_ROW)
        if down:
            vline(SINGLE_COLS, SINGLE_ROW, CELL_H - 1)
        return g
    top, bottom = DOUBLE_ROWS
    (l0, l1), (r0, r1) = DOUBLE_COLS
    vertical = up and down
    horizontal = left and right
    # Each of the two parallel strokes of an arm runs from its edge to the stroke that crosses it.
    if left:
        hline(top, 0, r1 if (down and not up and not horizontal) else l1 if (up or down) else 7)
        hline(bottom, 0, r1 if (up and not down and not horizontal) else l1 if (up or down) else 7)
    if right:
        hline(top, l0 if (down and not up and not horizontal) else r0 if (up or down) else 0, 7)
        hline(bottom, l0 if (up and not down and not horizontal) else r0 if (up or down) else 0, 7)
    if up:
        vline((l0, l1), 0, bottom if (right and not left and not vertical) else top if (left or right) else 11)
        vline((r0, r1), 0, bottom if (left and not right and not vertical) else top if (left or right) else 11)
    if down:
        vline((l0, l1), top if (right and not left and not vertical) else bottom if (left or right) else 0, 11)
        vline((r0, r1), top if (left and not right and not vertical) else bottom if (left or right) else 0, 11)
    if horizontal and not (up or down):
        hline(top, 0, 7)
        hline(bottom, 0, 7)
    if horizontal and up and not down:
        hline(bottom, 0, 7)
    if horizontal and down and not up:
        hline(top, 0, 7)
    if vertical and left and not right:
        vline((r0, r1), 0, 11)
    if vertical and right and not left:
        vline((l0, l1), 0, 11)
    return g


def block_glyph(code):
    g = blank()
    for y in range(CELL_H):
        for x in range(CELL_W):
            if code == 176:
                on = y % 2 == 0 and x % 4 == 0 or y % 2 == 1 and x % 4 == 2
            elif code == 177:
                on = (x + y) % 2 == 0
            elif code == 178:
                on = not (y % 2 == 0 and x % 4 == 0 or y % 2 == 1 and x % 4 == 2)
            elif code == 219:
                on = True
            elif code == 220:
                on = y >= 6
            else:  # 223
                on = y < 6
            g[y][x] = 1 if on else 0
    return g


def load_psf(path):
    """A PSF (version 1 or 2) console font: (height, glyph bitmaps, unicode -> glyph index)."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        if mode & 6:
            pos = 4 + count * height
            for index in range(count):
                in_sequence = False
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        table.setdefault(value, index)
        return height, glyphs, table
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data, 0)
    if magic != 0x864AB572 or width != 8:
        sys.exit(f"{path}: not an 8-pixel-wide PSF font")
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    if flags & 1:
        rest = data[header + count * size:]
        pos = 0
        for index in range(count):
            end = rest.index(b"\xff", pos)
            for char in rest[pos:end].split(b"\xfe")[0].decode("utf-8"):
                table.setdefault(ord(char), index)
            pos = end + 1
    return height, glyphs, table


def font_glyph(font, char):
    height, glyphs, table = font
    index = table.get(ord(char))
    if index is None:
        return None
    rows = [list(map(int, format(b, "08b"))) for b in glyphs[index]]
    if height == 13:
        # Fold the top row (used only by a few accents) into the next one.
        rows = [[a | b for a, b in zip(rows[0], rows[1])]] + rows[2:]
    if len(rows) != CELL_H:
        sys.exit(f"the font must be 12 or 13 pixels high, not {height}")
    return rows


def unicode_of(code):
    if code < 32:
        return CONTROL_PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp850")


def glyph(font, code):
    if code in (0, 32, 255):
        return blank()
    if code in (176, 177, 178, 219, 220, 223):
        return block_glyph(code)
    char = unicode_of(code)
    if char in BOX_ARMS:
        return box_glyph(BOX_ARMS[char])
    if char in DRAWN:
        return [[1 if c == "#" else 0 for c in row] for row in DRAWN[char]]
    rows = font_glyph(font, char)
    if rows is None:
        sys.exit(f"no glyph for code {code} ({char!r})")
    return rows


def chart_pixels(font):
    black, white = (0, 0, 0), (255, 255, 255)
    pixels = [[black] * WIDTH for _ in range(HEIGHT)]

    def fill_cell(column, row, colour_of):
        for y in range(CELL_H):
            for x in range(CELL_W):
                pixels[row * CELL_H + y][column * CELL_W + x] = colour_of(x, y)

    for code in range(256):
        g = glyph(font, code)
        column, row = code % COLUMNS, code // COLUMNS
        fill_cell(column, row, lambda x, y: white if g[y][x] else black)
        if code != 32:
            fill_cell(column, row + 4, lambda x, y: black if g[y][x] else white)
    for index, colour in enumerate(PALETTE):
        fill_cell(index, 8, lambda x, y: colour)
    return pixels


def png_bytes(pixels):
    raw = b"".join(b"\x00" + bytes(c for (r, g, b) in row for c in (r, g, b, 255)) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def cpp_source(png):
    lines = []
    for start in range(0, len(png), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in png[start:start + 16]) + ",")
    body = "\n".join(lines)
    return f"""// Generated by tools/make_ascii_chart.py: the ASCII engine's character chart as PNG bytes.
// Do not edit; run the script again instead.
#include "util/ascii/ascii_chart.h"

const std::vector<uint8_t> asciiChartPng = {{
{body}
}};
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", default="/usr/share/consolefonts/Uni2-Fixed13.psf.gz",
                        help="8 x 13 (or 8 x 12) PSF console font with a Unicode table")
    parser.add_argument("--png", help="also write the chart as a PNG file")
    parser.add_argument("--output", default="src/util/ascii/ascii_chart.cpp")
    args = parser.parse_args()
    png = png_bytes(chart_pixels(load_psf(args.font)))
    if args.png:
        with open(args.png, "wb") as out:
            out.write(png)
    with open(args.output, "w") as out:
        out.write(cpp_source(png))
    print(f"{args.output}: {len(png)} bytes of PNG")


if __name__ == "__main__":
    main()
