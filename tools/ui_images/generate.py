#!/usr/bin/env python3
"""Draws the menu icons, the sidebar's pictures, the settings' explanation pictures and the key caps
and the settlement game's pictures into assets/ui/images: shapes given as distance
functions, sampled 4x4 per pixel for smooth edges, written as RGBA PNGs with
the standard library only. Run from anywhere; the output is committed."""

import math
import os
import struct
import sys
import zlib

import keycaps
import scenario_pictures
import sidebar

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "ui", "images")

WHITE = (255, 255, 255)
GOLD = (222, 186, 96)
BLURPLE = (98, 112, 220)


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(size, layers, height=None, samples=4):
    """layers: (colour, inside(x, y) -> bool) painted in order, x in 0..1 and
    y in 0..height/size (square pictures: 0..1)."""
    height = height or size
    pixels = bytearray(size * height * 4)
    n = samples
    for py in range(height):
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    for colour, inside in reversed(layers):
                        if inside(x, y):
                            r += colour[0]; g += colour[1]; b += colour[2]; a += 255
                            break
            k = n * n
            i = (py * size + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes((int(r * 255 / a), int(g * 255 / a), int(b * 255 / a), int(a / k)))
    return pixels


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def segment(x0, y0, x1, y1, half):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half
    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def globe():
    # The sandbox: a world to shape as one likes.
    return [(WHITE, any_of(ring(0.5, 0.5, 0.44, 0.38),
                           lambda x, y: disc(0.5, 0.5, 0.4)(x, y) and abs(abs(x - 0.5) - 0.17 * math.sqrt(max(0, 1 - ((y - 0.5) / 0.4) ** 2))) < 0.03,
                           lambda x, y: disc(0.5, 0.5, 0.4)(x, y) and abs(x - 0.5) < 0.03,
                           lambda x, y: disc(0.5, 0.5, 0.4)(x, y) and (abs(y - 0.5) < 0.03 or abs(y - 0.32) < 0.025 or abs(y - 0.68) < 0.025)))]


def open_book():
    # The campaign: a story told mission by mission.
    def page(left):
        def inside(x, y):
            u = (0.5 - x) if left else (x - 0.5)
            if not 0.04 <= u <= 0.44:
                return False
            top = 0.24 + 0.08 * u / 0.44
            return top <= y <= top + 0.5
        return inside
    lines = any_of(*[segment(0.16 if side else 0.6, 0.38 + 0.1 * i, 0.4 if side else 0.84, 0.38 + 0.1 * i, 0.018)
                     for side in (True, False) for i in range(3)])
    return [(WHITE, any_of(page(True), page(False))), ((30, 40, 54), lines), (GOLD, box(0.485, 0.2, 0.515, 0.78))]


def gear():
    # The settings.
    def inside(x, y):
        dx, dy = x - 0.5, y - 0.5
        r = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        tooth = (math.cos(angle * 8) > 0.3)
        outer = 0.44 if tooth else 0.34
        return 0.15 <= r <= outer
    return [(WHITE, inside)]


def scroll():
    # The credits: a list of names.
    lines = any_of(*[segment(0.32, 0.3 + 0.12 * i, 0.68 - (0.12 if i == 3 else 0), 0.3 + 0.12 * i, 0.025)
                     for i in range(4)])
    return [(WHITE, box(0.2, 0.14, 0.8, 0.86)), ((30, 40, 54), lines), (GOLD, box(0.2, 0.14, 0.8, 0.2))]


def close_circle():
    return [(WHITE, any_of(ring(0.5, 0.5, 0.44, 0.37), segment(0.34, 0.34, 0.66, 0.66, 0.045),
                           segment(0.66, 0.34, 0.34, 0.66, 0.045)))]


def tick():
    """The objectives' mark of a target met: the font has no tick of its own."""
    return [((125, 255, 61), any_of(segment(0.18, 0.52, 0.4, 0.74, 0.07), segment(0.4, 0.74, 0.82, 0.26, 0.07)))]


def chat():
    # The community: two speech bubbles.
    back = any_of(lambda x, y: ((x - 0.6) / 0.3) ** 2 + ((y - 0.42) / 0.22) ** 2 <= 1,
                  lambda x, y: 0.72 <= x <= 0.84 and 0.55 <= y <= 0.74 - (0.84 - x) * 1.2)
    front = any_of(lambda x, y: ((x - 0.42) / 0.3) ** 2 + ((y - 0.58) / 0.2) ** 2 <= 1,
                   lambda x, y: 0.18 <= x <= 0.3 and 0.7 <= y <= 0.88 - (x - 0.18) * 1.4)
    dots = any_of(*[disc(0.3 + 0.12 * i, 0.58, 0.035) for i in range(3)])
    return [(GOLD, back), (BLURPLE, front), (WHITE, dots)]


# The settings' explanation pictures: a valley under a sky with the row's
# subject drawn over it. 0..1 across, 0..0.625 down.
SKY = (70, 110, 160)
HILL = (64, 112, 70)
FAR_HILL = (96, 140, 110)
TRUNK = (90, 64, 40)
TREE = (40, 90, 50)
SHRUB = (80, 130, 60)
PANEL = (30, 40, 54)


def landscape():
    return [(SKY, lambda x, y: True),
            (FAR_HILL, lambda x, y: y > 0.36 - 0.06 * math.sin(x * 7.0)),
            (HILL, lambda x, y: y > 0.45 - 0.05 * math.sin(x * 4.0 + 1.0))]


def tree(cx, base, scale, colour=TREE):
    crown = lambda x, y: base - 0.2 * scale <= y <= base - 0.05 * scale and abs(x - cx) <= 0.06 * scale * (y - (base - 0.2 * scale)) / (0.15 * scale)
    return [(TRUNK, box(cx - 0.008 * scale, base - 0.06 * scale, cx + 0.008 * scale, base)), (colour, crown)]


def shrub(cx, base, scale):
    return [(SHRUB, lambda x, y: ((x - cx) / (0.05 * scale)) ** 2 + ((y - base + 0.03 * scale) / (0.035 * scale)) ** 2 <= 1)]


def grass(x0, x1, base):
    blades = [segment(x0 + (x1 - x0) * i / 14, base, x0 + (x1 - x0) * i / 14 + 0.01, base - 0.04, 0.004) for i in range(15)]
    return [((120, 170, 70), any_of(*blades))]


def receding(make):
    layers = []
    for i, (cx, base, scale) in enumerate([(0.15, 0.58, 1.6), (0.4, 0.52, 1.1), (0.62, 0.48, 0.75), (0.8, 0.45, 0.5), (0.92, 0.43, 0.35)]):
        layers += make(cx, base, scale)
    return layers


def marker(x):
    # A dashed line where the row's distance lies.
    return [(GOLD, lambda px, py: abs(px - x) < 0.006 and 0.3 < py < 0.62 and int(py * 60) % 2 == 0)]


def explanation(extra):
    return lambda: landscape() + extra()


def monitor():
    return [(PANEL, box(0.3, 0.12, 0.7, 0.4)), (SKY, box(0.32, 0.14, 0.68, 0.38)), (PANEL, box(0.46, 0.4, 0.54, 0.46)),
            (PANEL, box(0.4, 0.46, 0.6, 0.48))]


def bubble():
    return [(WHITE, any_of(lambda x, y: ((x - 0.5) / 0.22) ** 2 + ((y - 0.25) / 0.13) ** 2 <= 1,
                           lambda x, y: 0.38 <= x <= 0.46 and 0.33 <= y <= 0.44 - (x - 0.38) * 1.2)),
            (PANEL, any_of(*[disc(0.42 + 0.08 * i, 0.25, 0.018) for i in range(3)]))]


def warning():
    tri = lambda x, y: 0.1 <= y <= 0.42 and abs(x - 0.5) <= (y - 0.1) * 0.6
    return [(GOLD, tri), (PANEL, any_of(box(0.49, 0.2, 0.51, 0.34), disc(0.5, 0.38, 0.014)))]


def bars():
    return [(PANEL, box(0.3, 0.1, 0.7, 0.44))] + [(GOLD if i == 2 else WHITE, box(0.34 + 0.09 * i, 0.4 - h, 0.4 + 0.09 * i, 0.4))
                                                   for i, h in enumerate([0.1, 0.18, 0.26, 0.14])]


def frames(gap):
    cells = [box(0.18 + 0.13 * i, 0.16, 0.28 + 0.13 * i, 0.32) for i in range(5) if i != gap]
    return [(PANEL, box(0.15, 0.12, 0.83, 0.36)), (WHITE, any_of(*cells))]


def sliders():
    layers = [(PANEL, box(0.28, 0.1, 0.72, 0.44))]
    for i, t in enumerate([0.3, 0.7, 0.5]):
        y = 0.18 + 0.09 * i
        layers += [(WHITE, box(0.32, y - 0.006, 0.68, y + 0.006)), (GOLD, disc(0.32 + 0.36 * t, y, 0.022))]
    return layers


def sync_lines():
    return [(PANEL, box(0.25, 0.1, 0.75, 0.44)), (WHITE, any_of(*[box(0.3, 0.16 + 0.06 * i, 0.7, 0.18 + 0.06 * i) for i in range(4)]))]


def many(make, count):
    layers = []
    for i in range(count):
        layers += make(0.05 + 0.9 * ((i * 0.618) % 1.0), 0.48 + 0.12 * ((i * 0.377) % 1.0), 0.8)
    return layers


def billboard_views():
    layers = []
    for i, shade in enumerate([(40, 90, 50), (50, 105, 60), (60, 120, 70)]):
        layers += tree(0.3 + 0.2 * i, 0.56, 1.4, shade)
    return layers


EXPLANATIONS = {
    "background.png": lambda: [],
    "settings/DisplayMode.png": monitor,
    "settings/Language.png": bubble,
    "settings/CrashReporting.png": warning,
    "settings/Analytics.png": bars,
    "settings/VSync.png": sync_lines,
    "settings/PlantDensity.png": lambda: many(tree, 14),
    "settings/PlantBillboard.png": billboard_views,
    "settings/RenderDistance.png": lambda: receding(tree) + marker(0.7),
    "settings/AdvancedDetail.png": sliders,
    "settings/TreeRenderDistance.png": lambda: receding(tree) + marker(0.86),
    "settings/TreeDetailDistance.png": lambda: receding(tree) + marker(0.5),
    "settings/ShrubsRenderDistance.png": lambda: receding(shrub) + marker(0.86),
    "settings/ShrubsDetailDistance.png": lambda: receding(shrub) + marker(0.5),
    "settings/GrassRenderDistance.png": lambda: grass(0.05, 0.45, 0.6) + grass(0.5, 0.7, 0.52) + marker(0.75),
    "settings/FrameDropChance.png": lambda: frames(2),
}


def no_image():
    # A save without a thumbnail: a dim landscape in a frame, in the panel's colours.
    dim = (58, 72, 90)
    dimmer = (44, 56, 72)
    return [(PANEL, lambda x, y: True),
            (dim, lambda x, y: 0.1 <= x <= 0.9 and 0.1 <= y <= 0.65 and not (0.12 <= x <= 0.88 and 0.127 <= y <= 0.623)),
            (dim, disc(0.68, 0.25, 0.06)),
            (dimmer, lambda x, y: 0.12 <= x <= 0.88 and 0.623 >= y > 0.52 - 0.25 * max(0.0, 1 - abs(x - 0.35) / 0.2)),
            (dim, lambda x, y: 0.12 <= x <= 0.88 and 0.623 >= y > 0.58 - 0.18 * max(0.0, 1 - abs(x - 0.62) / 0.22))]


def write_no_image():
    write_png(os.path.join(OUT, "load_no_image.png"), 400, 300, render(400, no_image(), 300, samples=2))
    print("wrote load_no_image.png", file=sys.stderr)


ICONS = {
    "Website (64x).png": (64, globe),
    "Story Mode (128x).png": (128, open_book),
    "Extras (64x).png": (64, gear),
    "general_icon.png": (64, scroll),
    "Close Circle (64x).png": (64, close_circle),
    "discord.png": (128, chat),
    "tick.png": (64, tick),
}


def main():
    for name, (size, shape) in ICONS.items():
        write_png(os.path.join(OUT, name), size, size, render(size, shape()))
        print("wrote", name, file=sys.stderr)
    tools = sidebar.icons(sys.modules[__name__])
    for name, layers in tools.items():
        write_png(os.path.join(OUT, name), 64, 64, render(64, layers))
    print("wrote the sidebar pictures", file=sys.stderr)
    scenario_pictures.write_all(sys.modules[__name__], OUT, tools)
    print("wrote the settlement game's pictures", file=sys.stderr)
    keycaps.write_all(write_png, os.path.join(OUT, "settings", "input"))
    keycaps.write_cluster(write_png, os.path.join(OUT, "tutorial", "Keys WASD.png"), ["W", "A", "S", "D"])
    print("wrote the key caps", file=sys.stderr)
    for name, extra in EXPLANATIONS.items():
        write_png(os.path.join(OUT, name), 320, 200, render(320, explanation(extra)(), 200, samples=2))
        print("wrote", name, file=sys.stderr)
    write_no_image()


if __name__ == "__main__":
    main()
