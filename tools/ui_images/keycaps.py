"""Key-cap pictures for the input-mapping page, drawn with a 5 by 7 pixel
font on a rounded cap. Imported by generate.py."""

import os

FONT = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".#####....#....#....#....#.....####", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "G": ".#####....#....#..###...##...#.####", "H": "#...##...#######...##...##...##...#",
    "I": "#####..#....#....#....#....#..#####", "J": "..###...#....#....#....##...#.###..",
    "K": "#...##..#.#.#..##...#.#..#..#.#...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##...##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....#####.", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...##...#.#.#...#..",
    "W": "#...##...##...##.#.##.#.##.#.#.#.#.", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    "0": ".###.#...##..###.#.###..##...#.###.", "1": "..#...##....#....#....#....#...###.",
    "2": ".###.#...#....#...#...#...#...#####", "3": "####.....#....#.###.....#....#####.",
    "4": "...#...##..#.#.#..#.#####...#....#.", "5": "######....####.....#....#....#####.",
    "6": ".###.#....#....####.#...##...#.###.", "7": "#####....#...#...#...#....#....#...",
    "8": ".###.#...##...#.###.#...##...#.###.", "9": ".###.#...##...#.####....#....#.###.",
    "!": "..#....#....#....#....#.........#..", '"': ".#.#..#.#..#.#.....................",
    "#": ".#.#..#.#.#####.#.#.#####.#.#..#.#.", "$": "..#...#####.#...###...#.#####...#..",
    "&": ".##..#..#..##...##.##..#.#..#..##.#", "'": "..#....#....#......................",
    "(": "...#...#...#....#....#.....#.....#.", ")": ".#.....#.....#....#....#...#...#...",
    "*": ".....#.#.#.###.#####.###.#.#.#.....", "+": ".......#....#..#####..#....#.......",
    ",": ".....................##...#...#....", "-": "...............#####...............",
    ".": "..............................##...", "/": "....#....#...#...#...#...#....#....",
    ":": ".......##...##.........##...##.....", ";": ".......##...##.........##...#..#...",
    "<": "...#...#...#...#.....#.....#.....#.", "=": "..........#####.....#####..........",
    ">": ".#.....#.....#.....#...#...#...#...", "?": ".###.#...#....#...#...#.........#..",
    "@": ".###.#...##.###.#.###.##....#.####.", "[": ".###..#....#....#....#....#....###.",
    "\\": "#.....#.....#.....#.....#.....#...#", "]": ".###....#....#....#....#....#..###.",
    "^": "..#...#.#.#...#....................", "_": "..............................#####",
    "`": ".#.....#.....#.....................",
}

LABELS = {
    "Backspace_flat_3.png": "BACK", "Tab_flat_3.png": "TAB", "Enter_flat_3.png": "ENTER", "Esc_Flat_3.png": "ESC",
    "Space_flat_3.png": "SPACE", "ExclamationMark_Flat_3.png": "!", "Quote_Flat_3.png": '"',
    "Hashtag_Flat_3.png": "#", "Dollar_Flat_3.png": "$", "Ampersand_Flat_3.png": "&", "Apostrophe_Flat_3.png": "'",
    "OpenParenthesis_Flat_3.png": "(", "CloseParenthesis_Flat_3.png": ")", "Asterisk_Flat_3.png": "*",
    "Plus_Flat_3.png": "+", "Comma_Flat_3.png": ",", "Minus_Flat_43.png": "-", "FullStop_Flat_3.png": ".",
    "ForwardSlash_Flat_3.png": "/", "Colon_Flat_3.png": ":", "Semicolon_Flat_3.png": ";",
    "LessThan_Flat_3.png": "<", "Equals_Flat_3.png": "=", "GreaterThan_Flat_3.png": ">",
    "Question_Flat_3.png": "?", "Ampersat_Flat_3.png": "@", "OpenBracket_Flat_3.png": "[",
    "BackSlash_Flat_3.png": "\\", "ClosedBracket_Flat_3.png": "]", "Caret_Flat_3.png": "^",
    "Underscore_Flat_3.png": "_", "Tilde_Flat_3.png": "`", "Del_flat_3.png": "DEL", "Ins_flat_3.png": "INS",
    "Home_flat_3.png": "HOME", "End_Flat_3.png": "END", "PgUp_Flat_3.png": "PGUP", "PgDn_Flat_3.png": "PGDN",
    "Caps_flat_3.png": "CAPS", "Shift_flat_3.png": "SHIFT", "Ctrl_flat_3.png": "CTRL", "Alt_flat_3.png": "ALT",
    "unknown.png": "?",
}
for i, word in enumerate(["Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"]):
    LABELS[word + "_Flat_3.png"] = str(i)
for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
    LABELS[c + "_Flat_3.png"] = c
for f in range(1, 13):
    LABELS["F%d_Flat_3.png" % f] = "F%d" % f
ARROWS = {"Up_Flat_3.png": 0, "Right_Flat_3.png": 1, "Down_Flat_3.png": 2, "Left_Flat_3.png": 3}

FACE = (236, 236, 232, 255)
EDGE = (150, 150, 146, 255)
SHADOW = (96, 96, 94, 255)
INK = (30, 36, 44, 255)
H = 64


def cap(width):
    pixels = [[(0, 0, 0, 0)] * width for _ in range(H)]
    radius = 10

    def inside(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for y in range(H):
        for x in range(width):
            if inside(x + 0.5, y + 0.5, 2, 2, width - 2, H - 2, radius):
                pixels[y][x] = SHADOW
            if inside(x + 0.5, y + 0.5, 2, 2, width - 2, H - 8, radius):
                pixels[y][x] = EDGE
            if inside(x + 0.5, y + 0.5, 5, 5, width - 5, H - 11, radius - 3):
                pixels[y][x] = FACE
    return pixels


def text(pixels, label, scale):
    width = len(pixels[0])
    text_w = len(label) * 6 * scale - scale
    x0 = (width - text_w) // 2
    y0 = (H - 6 - 7 * scale) // 2
    for i, ch in enumerate(label):
        glyph = FONT[ch]
        for gy in range(7):
            for gx in range(5):
                if glyph[gy * 5 + gx] == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            pixels[y0 + gy * scale + sy][x0 + i * 6 * scale + gx * scale + sx] = INK


def arrow(pixels, direction):
    cx, cy = 32, 29
    for y in range(H):
        for x in range(64):
            # An upward arrow, turned by quarter turns.
            u, v = x - cx, y - cy
            for _ in range(direction):
                u, v = v, -u
            head = -14 <= v <= -2 and abs(u) <= (v + 14) * 0.9
            stem = -2 < v <= 14 and abs(u) <= 4
            if head or stem:
                pixels[y][x] = INK


def write_all(write_png, folder):
    for name, label in LABELS.items():
        scale = 5 if len(label) == 1 else 4 if len(label) == 2 else 3
        width = max(64, len(label) * 6 * scale + 24)
        pixels = cap(width)
        text(pixels, label, scale)
        save(write_png, os.path.join(folder, name), pixels)
    for name, direction in ARROWS.items():
        pixels = cap(64)
        arrow(pixels, direction)
        save(write_png, os.path.join(folder, name), pixels)


def write_cluster(write_png, path, labels):
    """The first key above the middle one of the rest, as the keys sit on a
    keyboard: the tutorial's picture of the keys its text names."""
    top, rest = labels[0], labels[1:]
    width = 64 * len(rest)
    pixels = [[(0, 0, 0, 0)] * width for _ in range(2 * H)]
    for i, label in enumerate([top] + rest):
        key = cap(64)
        text(key, label, 5)
        x0 = (width - 64) // 2 if i == 0 else 64 * (i - 1)
        y0 = 0 if i == 0 else H
        for y in range(H):
            pixels[y0 + y][x0:x0 + 64] = key[y]
    save(write_png, path, pixels)


def save(write_png, path, pixels):
    flat = bytearray()
    for row in pixels:
        for p in row:
            flat.extend(p)
    write_png(path, len(pixels[0]), len(pixels), flat)
