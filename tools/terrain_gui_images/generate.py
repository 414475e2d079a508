#!/usr/bin/env python3
"""Draws the terrain views' own images into assets/images/gui: the digits of
the numbers view ("numbers.png": "0123456789.-" in twelve equal cells of one
row) and the collision sandbox's handle icons. Light shapes edged in dark, so
they read over any ground. Uses the menu icons' drawing helpers; run from
anywhere; the output is committed."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui_images"))

from generate import any_of, disc, render, segment, write_png  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "assets", "images", "gui")
LIGHT = (250, 250, 245)
DARK = (20, 20, 24)

# Seven-segment digits in a cell 1 wide and 5/3 high.
GLYPH_W, GLYPH_H = 24, 40
LEFT, RIGHT, TOP, MIDDLE, BOTTOM = 0.25, 0.75, 0.3, 0.833, 1.367
SEGMENTS = {
    "a": (LEFT, TOP, RIGHT, TOP), "b": (RIGHT, TOP, RIGHT, MIDDLE), "c": (RIGHT, MIDDLE, RIGHT, BOTTOM),
    "d": (LEFT, BOTTOM, RIGHT, BOTTOM), "e": (LEFT, MIDDLE, LEFT, BOTTOM), "f": (LEFT, TOP, LEFT, MIDDLE),
    "g": (LEFT, MIDDLE, RIGHT, MIDDLE),
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def glyph_shape(glyph, half):
    if glyph == ".":
        return disc(0.5, 1.32, half * 1.4)
    lit = "g" if glyph == "-" else DIGITS[int(glyph)]
    return any_of(*(segment(*SEGMENTS[s], half) for s in lit))


def numbers():
    glyphs = "0123456789.-"
    cells = [render(GLYPH_W, [(DARK, glyph_shape(g, 0.14)), (LIGHT, glyph_shape(g, 0.075))], GLYPH_H)
             for g in glyphs]
    width = GLYPH_W * len(glyphs)
    pixels = bytearray(width * GLYPH_H * 4)
    for i, cell in enumerate(cells):
        for y in range(GLYPH_H):
            row = cell[y * GLYPH_W * 4:(y + 1) * GLYPH_W * 4]
            start = (y * width + i * GLYPH_W) * 4
            pixels[start:start + len(row)] = row
    return width, GLYPH_H, pixels


def arrow_heads(x0, y0, x1, y1, head=0.16):
    """A double-headed arrow from (x0, y0) to (x1, y1), as stroke segments."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    px, py = -uy, ux
    strokes = [(x0, y0, x1, y1)]
    for (tx, ty, sx) in ((x1, y1, -1), (x0, y0, 1)):
        for side in (-1, 1):
            strokes.append((tx, ty, tx + sx * ux * head + side * px * head, ty + sx * uy * head + side * py * head))
    return strokes


def outlined(strokes, half=0.055):
    return [(DARK, any_of(*(segment(*s, half * 1.7) for s in strokes))),
            (LIGHT, any_of(*(segment(*s, half) for s in strokes)))]


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def velocity():
    # A head pointing down the picture: the arrow turns the picture's bottom
    # toward its tip.
    corners = ((0.5, 0.9), (0.24, 0.16), (0.76, 0.16))
    edges = [(corners[i][0], corners[i][1], corners[(i + 1) % 3][0], corners[(i + 1) % 3][1]) for i in range(3)]
    return [(DARK, any_of(triangle(*corners), *(segment(*e, 0.08) for e in edges))),
            (LIGHT, triangle((0.5, 0.74), (0.34, 0.26), (0.66, 0.26)))]


def move():
    return outlined(arrow_heads(0.1, 0.5, 0.9, 0.5, 0.12) + arrow_heads(0.5, 0.1, 0.5, 0.9, 0.12), 0.045)


ICONS = {
    "velocity.png": velocity,
    "horizontal_resize.png": lambda: outlined(arrow_heads(0.12, 0.5, 0.88, 0.5)),
    "vertical_resize.png": lambda: outlined(arrow_heads(0.5, 0.12, 0.5, 0.88)),
    "move.png": move,
    "corner_resize.png": lambda: outlined(arrow_heads(0.18, 0.18, 0.82, 0.82)),
}


def main():
    width, height, pixels = numbers()
    write_png(os.path.join(OUT, "numbers.png"), width, height, pixels)
    print("wrote numbers.png", file=sys.stderr)
    for name, shape in ICONS.items():
        write_png(os.path.join(OUT, name), 64, 64, render(64, shape()))
        print("wrote", name, file=sys.stderr)


if __name__ == "__main__":
    main()
