#!/usr/bin/env python3
"""Generates pc/small_font_data.cpp, the small stroked font of the graphics
library, from the Hershey simplex font (Debian package hershey-fonts-data).

The Hershey outlines are scaled to a cell of 9 rows (capitals 7 rows high,
descenders 2) and snapped to whole pixels. At this size many curves collapse
into uneven staircases, so glyphs that do not come out clean are redrawn by
hand below, on the pixel grid, following the Hershey shape.

Usage:
  tools/make_small_font.py                 write pc/small_font_data.cpp
  tools/make_small_font.py --preview TEXT  show TEXT as it is drawn
"""

import math
import os
import sys

HERSHEY = "/usr/share/hershey-fonts/futural.jhf"
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pc",
                      "small_font_data.cpp")

FIRST, LAST = 32, 126
HEIGHT = 9      # rows of the cell
BASELINE = 6    # row of the capitals' feet
MAX_ADVANCE = 7  # the advance of '_': no character is wider
GAP = 2          # columns between one glyph and the next

# Hershey units to pixels: the capitals run from y = -12 to y = 9.
SCALE_X = BASELINE / 21.0
SCALE_Y = BASELINE / 21.0
HERSHEY_TOP = -12


def parse_hershey(path):
    """Glyph strokes of the first 95 characters, in Hershey units."""
    glyphs = {}
    with open(path) as f:
        rows = [line.rstrip("\n") for line in f if line.strip()]
    for code, row in zip(range(FIRST, LAST + 1), rows):
        count = int(row[5:8])
        data = row[8:]
        left, right = ord(data[0]) - 82, ord(data[1]) - 82
        strokes, stroke = [], []
        for i in range(1, count):
            a, b = data[2 * i], data[2 * i + 1]
            if a == " " and b == "R":
                strokes.append(stroke)
                stroke = []
                continue
            stroke.append((ord(a) - 82, ord(b) - 82))
        strokes.append(stroke)
        glyphs[chr(code)] = (left, right, [s for s in strokes if s])
    return glyphs


def snap(value):
    return int(math.floor(value + 0.5))


def scaled(left, right, strokes):
    """The Hershey glyph on the pixel grid, starting at column 0."""
    xs = [x for s in strokes for x, _ in s]
    x0 = min(xs) if xs else 0
    out = []
    for s in strokes:
        points = []
        for x, y in s:
            p = (snap((x - x0) * SCALE_X), snap((y - HERSHEY_TOP) * SCALE_Y))
            if not points or points[-1] != p:
                points.append(p)
        out.append(points)
    width = max((x for s in out for x, _ in s), default=-1) + 1
    advance = width + GAP
    return advance, out


# Glyphs redrawn by hand on the pixel grid after the Hershey shapes:
# character -> strokes, each a list of (x, y) pixels joined by lines. The
# advance is the glyph's width and the gap, unless ADVANCES says otherwise.
HAND_DRAWN = {
    # capitals, 5 columns wide unless narrower in the Hershey font
    "A": [[(0, 6), (0, 2), (2, 0), (4, 2), (4, 6)], [(0, 4), (4, 4)]],
    "B": [[(0, 0), (0, 6)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)],
          [(3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (3, 0), (4, 1), (4, 5), (3, 6), (0, 6), (0, 0)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3), (2, 3)]],
    "I": [[(0, 0), (2, 0)], [(1, 0), (1, 6)], [(0, 6), (2, 6)]],
    "J": [[(3, 0), (3, 5), (2, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (1, 3), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 2), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0)], [(0, 1), (4, 5)], [(4, 0), (4, 6)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]],
    "Q": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)],
          [(2, 4), (4, 6)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 4), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6),
           (1, 6), (0, 5)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (0, 2), (2, 6), (4, 2), (4, 0)]],
    "W": [[(0, 0), (0, 5), (1, 6), (2, 5), (2, 3)], [(2, 5), (3, 6), (4, 5), (4, 0)]],
    "X": [[(0, 0), (0, 1), (4, 5), (4, 6)], [(4, 0), (4, 1), (0, 5), (0, 6)]],
    "Y": [[(0, 0), (0, 1), (2, 3), (4, 1), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (4, 1), (0, 5), (0, 6), (4, 6)]],
    # small letters: x-height from row 2, descenders to row 8
    "a": [[(1, 2), (2, 2), (3, 3), (3, 6)], [(3, 4), (1, 4), (0, 5), (1, 6), (3, 6)]],
    "b": [[(0, 0), (0, 6), (2, 6), (3, 5), (3, 3), (2, 2), (0, 2)]],
    "c": [[(3, 2), (1, 2), (0, 3), (0, 5), (1, 6), (3, 6)]],
    "d": [[(3, 0), (3, 6), (1, 6), (0, 5), (0, 3), (1, 2), (3, 2)]],
    "e": [[(0, 4), (3, 4), (3, 3), (2, 2), (1, 2), (0, 3), (0, 5), (1, 6), (3, 6)]],
    "f": [[(2, 0), (1, 1), (1, 6)], [(0, 2), (2, 2)]],
    "g": [[(3, 2), (3, 7), (2, 8), (0, 8)], [(3, 2), (1, 2), (0, 3), (0, 5), (1, 6), (3, 6)]],
    "h": [[(0, 0), (0, 6)], [(0, 3), (1, 2), (2, 2), (3, 3), (3, 6)]],
    "i": [[(0, 0)], [(0, 2), (0, 6)]],
    "j": [[(2, 0)], [(2, 2), (2, 7), (1, 8), (0, 8)]],
    "k": [[(0, 0), (0, 6)], [(3, 2), (1, 4), (3, 6)]],
    "l": [[(0, 0), (0, 6)]],
    "m": [[(0, 2), (0, 6)], [(0, 3), (1, 2), (2, 3), (2, 6)], [(2, 3), (3, 2), (4, 3), (4, 6)]],
    "n": [[(0, 2), (0, 6)], [(0, 3), (1, 2), (2, 2), (3, 3), (3, 6)]],
    "o": [[(1, 2), (2, 2), (3, 3), (3, 5), (2, 6), (1, 6), (0, 5), (0, 3), (1, 2)]],
    "p": [[(0, 2), (0, 8)], [(0, 2), (2, 2), (3, 3), (3, 5), (2, 6), (0, 6)]],
    "q": [[(3, 2), (3, 8)], [(3, 2), (1, 2), (0, 3), (0, 5), (1, 6), (3, 6)]],
    "r": [[(0, 2), (0, 6)], [(0, 3), (1, 2), (2, 2)]],
    "s": [[(3, 2), (1, 2), (0, 3), (1, 4), (2, 4), (3, 5), (2, 6), (0, 6)]],
    "t": [[(1, 0), (1, 5), (2, 6)], [(0, 2), (2, 2)]],
    "u": [[(0, 2), (0, 5), (1, 6), (3, 6)], [(3, 2), (3, 6)]],
    "v": [[(0, 2), (0, 3), (1, 4), (1, 5), (2, 6), (3, 5), (3, 4), (4, 3), (4, 2)]],
    "w": [[(0, 2), (0, 5), (1, 6), (2, 5), (2, 4)], [(2, 5), (3, 6), (4, 5), (4, 2)]],
    "x": [[(0, 2), (4, 6)], [(4, 2), (0, 6)]],
    "y": [[(0, 2), (0, 5), (1, 6), (3, 6)], [(3, 2), (3, 7), (2, 8), (0, 8)]],
    "z": [[(0, 2), (3, 2), (3, 3), (0, 6), (3, 6)]],
    # figures, all as wide as the widest so that columns of numbers line up
    "0": [[(1, 0), (2, 0), (3, 1), (3, 5), (2, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 1), (1, 0), (2, 0), (3, 1), (3, 2), (0, 5), (0, 6), (3, 6)]],
    "3": [[(0, 1), (1, 0), (2, 0), (3, 1), (3, 2), (2, 3), (1, 3)],
          [(2, 3), (3, 4), (3, 5), (2, 6), (1, 6), (0, 5)]],
    "4": [[(2, 6), (2, 0), (0, 2), (0, 4), (3, 4)]],
    "5": [[(3, 0), (0, 0), (0, 2), (2, 2), (3, 3), (3, 5), (2, 6), (1, 6), (0, 5)]],
    "6": [[(3, 1), (2, 0), (1, 0), (0, 1), (0, 5), (1, 6), (2, 6), (3, 5), (3, 4), (2, 3),
           (0, 3)]],
    "7": [[(0, 0), (3, 0), (3, 1), (1, 3), (1, 6)]],
    "8": [[(1, 0), (2, 0), (3, 1), (3, 2), (2, 3), (1, 3), (0, 2), (0, 1), (1, 0)],
          [(1, 3), (0, 4), (0, 5), (1, 6), (2, 6), (3, 5), (3, 4), (2, 3)]],
    "9": [[(0, 5), (1, 6), (2, 6), (3, 5), (3, 1), (2, 0), (1, 0), (0, 1), (0, 2), (1, 3),
           (3, 3)]],
    # signs
    "!": [[(0, 0), (0, 4)], [(0, 6)]],
    '"': [[(0, 0), (0, 1)], [(2, 0), (2, 1)]],
    "#": [[(1, 1), (1, 5)], [(3, 1), (3, 5)], [(0, 2), (4, 2)], [(0, 4), (4, 4)]],
    "$": [[(4, 1), (1, 1), (0, 2), (1, 3), (3, 3), (4, 4), (3, 5), (0, 5)], [(2, 0), (2, 6)]],
    "%": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)], [(4, 1), (0, 5)],
          [(3, 5), (4, 5), (4, 6), (3, 6), (3, 5)]],
    "&": [[(4, 6), (1, 3), (3, 1), (2, 0), (1, 0), (0, 1), (0, 2), (1, 3), (0, 4), (0, 5),
           (1, 6), (2, 6), (4, 4)]],
    "'": [[(0, 0), (0, 1)]],
    "(": [[(2, 0), (1, 1), (0, 2), (0, 5), (1, 6), (2, 7)]],
    ")": [[(0, 0), (1, 1), (2, 2), (2, 5), (1, 6), (0, 7)]],
    "*": [[(0, 1), (4, 5)], [(4, 1), (0, 5)], [(2, 1), (2, 5)]],
    "+": [[(2, 1), (2, 5)], [(0, 3), (4, 3)]],
    ",": [[(1, 5), (1, 6), (0, 7)]],
    "-": [[(0, 3), (3, 3)]],
    ".": [[(0, 6)]],
    "/": [[(3, 0), (0, 6)]],
    ":": [[(0, 2)], [(0, 6)]],
    ";": [[(1, 2)], [(1, 5), (1, 6), (0, 7)]],
    "<": [[(3, 0), (0, 3), (3, 6)]],
    "=": [[(0, 2), (3, 2)], [(0, 4), (3, 4)]],
    ">": [[(0, 0), (3, 3), (0, 6)]],
    "?": [[(0, 1), (1, 0), (2, 0), (3, 1), (3, 2), (1, 4)], [(1, 6)]],
    "@": [[(4, 4), (4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (4, 6)],
          [(4, 4), (2, 4), (2, 2), (4, 2)]],
    "[": [[(1, 0), (0, 0), (0, 7), (1, 7)]],
    "\\": [[(0, 0), (3, 6)]],
    "]": [[(0, 0), (1, 0), (1, 7), (0, 7)]],
    "^": [[(0, 2), (2, 0), (4, 2)]],
    "_": [[(0, 8), (5, 8)]],
    "`": [[(0, 0), (1, 1)]],
    "{": [[(2, 0), (1, 1), (1, 2), (0, 3), (1, 4), (1, 5), (2, 6)]],
    "|": [[(0, 0), (0, 7)]],
    "}": [[(0, 0), (1, 1), (1, 2), (2, 3), (1, 4), (1, 5), (0, 6)]],
    "~": [[(0, 3), (1, 2), (2, 3), (3, 2)]],
    # beyond ASCII: the small square of the PC character set (FEh)
    "\xfe": [[(0, 2), (3, 2), (3, 3), (0, 3), (0, 4), (3, 4), (3, 5), (0, 5)]],
}
EXTRA = ["\xfe"]  # drawn after '~', in this order

# Advances other than the glyph's width and the gap.
ADVANCES = {
    " ": 6,
    "0": 6, "1": 6, "2": 6, "3": 6, "4": 6, "5": 6, "6": 6, "7": 6, "8": 6, "9": 6,
    "_": 7,
}


def characters():
    return [chr(code) for code in range(FIRST, LAST + 1)] + EXTRA


def glyph_table():
    hershey = parse_hershey(HERSHEY)
    table = {}
    for ch in characters():
        if ch in HAND_DRAWN:
            strokes = HAND_DRAWN[ch]
            width = max((x for s in strokes for x, _ in s), default=-1) + 1
            table[ch] = (width + GAP, strokes)
        else:
            table[ch] = scaled(*hershey[ch])
        if ch in ADVANCES:
            table[ch] = (ADVANCES[ch], table[ch][1])
    return table


def line_pixels(a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    err = dx + dy
    while True:
        yield x0, y0
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def text_width(table, text):
    return sum(table[c][0] for c in text)


def preview(table, text):
    pixels = set()
    pen = 0
    for ch in text:
        advance, strokes = table[ch]
        for s in strokes:
            for a, b in zip(s, s[1:] or s):
                for x, y in line_pixels(a, b):
                    pixels.add((x + pen, y))
        pen += advance
    for y in range(HEIGHT):
        print("".join("#" if (x, y) in pixels else "." for x in range(pen)))
    print(f"width {pen}")


def check(table):
    problems = []
    for ch, (advance, strokes) in table.items():
        if advance > MAX_ADVANCE:
            problems.append(f"{ascii(ch)} advance {advance} > {MAX_ADVANCE}")
        for s in strokes:
            for x, y in s:
                if not (0 <= x < advance and 0 <= y < HEIGHT):
                    problems.append(f"{ascii(ch)} point {(x, y)} outside its cell")
    if len(EXTRA) != 1:
        problems.append("pc/small_font.h knows one character beyond ASCII")
    if table["_"][0] != MAX_ADVANCE:
        problems.append("'_' must be the widest character")
    if text_width(table, "Press ") != 36:
        problems.append(f"textwidth('Press ') = {text_width(table, 'Press ')}, not 36")
    return problems


def write_source(table, path):
    vertices, glyphs = [], []
    for ch in characters():
        advance, strokes = table[ch]
        first = len(vertices)
        for s in strokes:
            for i, (x, y) in enumerate(s):
                vertices.append((x, y, i > 0))
        glyphs.append((ch, advance, first, len(vertices) - first))
    out = []
    out.append("// Generated by tools/make_small_font.py from the Hershey simplex font; do not edit.")
    out.append("//")
    out.append("// The Hershey Fonts were originally created by Dr. A. V. Hershey while")
    out.append("// working at the U. S. National Bureau of Standards. The format of the")
    out.append("// Font data in this distribution was originally created by James Hurt,")
    out.append("// Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.")
    out.append("")
    out.append('#include "pc/small_font.h"')
    out.append("")
    out.append("// clang-format off")
    out.append("")
    out.append("namespace pc {")
    out.append("")
    out.append("const SmallFontVertex kSmallFontVertices[] = {")
    for ch, advance, first, count in glyphs:
        items = ", ".join(
            f"{{{x}, {y}, {'true' if line else 'false'}}}" for x, y, line in vertices[first:first + count])
        if items:
            out.append(f"    // {ascii(ch)}")
            out.append(f"    {items},")
    out.append("};")
    out.append("")
    out.append("const std::array<SmallFontGlyph, kSmallFontGlyphCount> kSmallFontGlyphs = {{")
    for ch, advance, first, count in glyphs:
        out.append(f"    {{{advance}, {first}, {count}}},  // {ascii(ch)}")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace pc")
    # The tables are wrapped here rather than by clang-format.
    with open(path, "w") as f:
        f.write("\n".join(wrap(line) for line in out) + "\n")


def wrap(line, limit=100):
    if len(line) <= limit or not line.startswith("    {"):
        return line
    parts = line.strip().split("}, ")
    pieces, current = [], "   "
    for i, part in enumerate(parts):
        item = part + ("}," if i < len(parts) - 1 else "")
        if len(current) + 1 + len(item) > limit:
            pieces.append(current)
            current = "   "
        current += " " + item
    pieces.append(current)
    return "\n".join(pieces)


def main(args):
    table = glyph_table()
    if args and args[0] == "--preview":
        for text in args[1:]:
            preview(table, text)
        return 0
    problems = check(table)
    for p in problems:
        print("problem:", p, file=sys.stderr)
    write_source(table, OUTPUT)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
