"""The settlement game's pictures: a picture per currency, the four building
levels, the lessons' mouse and key pictures and the mission rewards, drawn with
the shape helpers of generate.py. Imported by generate.py."""

import math
import os


def _shapes(g):
    def tri(x0, y0, x1, y1, x2, y2):
        def inside(x, y):
            d1 = (x - x1) * (y0 - y1) - (x0 - x1) * (y - y1)
            d2 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
            d3 = (x - x0) * (y2 - y0) - (x2 - x0) * (y - y0)
            return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
        return inside

    def ellipse(cx, cy, rx, ry):
        return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1

    def rounded(x0, y0, x1, y1, r):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return inside

    def star(cx, cy, outer, inner):
        def inside(x, y):
            angle = math.atan2(y - cy, x - cx) + math.pi / 2
            k = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
            limit = inner + (outer - inner) * abs(1 - 2 * k) ** 1.5
            return math.hypot(x - cx, y - cy) <= limit
        return inside

    return tri, ellipse, rounded, star


# Currency pictures, 64 x 64, named as the currency names are spelled.
def currencies(g):
    tri, ellipse, rounded, star = _shapes(g)
    seg, box, disc, ring, any_of = g.segment, g.box, g.disc, g.ring, g.any_of
    BROWN, BARK, RINGS = (150, 104, 62), (110, 74, 42), (196, 150, 96)
    STONE, DARK = (160, 160, 168), (110, 114, 126)
    GOLD, DEEP_GOLD = (236, 190, 70), (176, 130, 40)
    MANA, MANA_LIGHT = (120, 90, 230), (190, 170, 255)
    IRON, IRON_LIGHT = (120, 128, 140), (176, 184, 196)
    SKIN, CLOTH = (232, 196, 160), (70, 130, 200)
    WHEAT = (230, 196, 90)
    return {
        # No currency: an empty ring, for lines that name none.
        "NOTHING": [((150, 150, 158), ring(0.5, 0.5, 0.3, 0.24))],
        "FOOD": [(WHEAT, any_of(*[seg(0.5, 0.9, 0.5 + 0.2 * d, 0.3, 0.03) for d in (-1, 0, 1)],
                                *[ellipse(0.5 + 0.2 * d, 0.24, 0.07, 0.13) for d in (-1, 0, 1)])),
                 (BROWN, box(0.36, 0.62, 0.64, 0.68))],
        "WOOD": [(BARK, box(0.12, 0.3, 0.7, 0.7)), (BARK, ellipse(0.12, 0.5, 0.06, 0.2)),
                 (RINGS, ellipse(0.72, 0.5, 0.16, 0.2)), (BARK, any_of(lambda x, y: 0.06 < math.hypot((x - 0.72) / 0.8, y - 0.5) < 0.085,
                                                                       disc(0.72, 0.5, 0.025)))],
        "LABOUR": [(BROWN, seg(0.28, 0.86, 0.6, 0.36, 0.05)),
                   (IRON_LIGHT, any_of(tri(0.4, 0.3, 0.62, 0.1, 0.82, 0.3), tri(0.4, 0.3, 0.82, 0.3, 0.62, 0.5)))],
        "GOLD": [(DEEP_GOLD, disc(0.5, 0.5, 0.4)), (GOLD, disc(0.5, 0.5, 0.33)), (DEEP_GOLD, star(0.5, 0.52, 0.2, 0.09))],
        "STONE": [(DARK, ellipse(0.34, 0.64, 0.24, 0.18)), (STONE, ellipse(0.64, 0.62, 0.24, 0.2)),
                  (STONE, ellipse(0.46, 0.36, 0.2, 0.16)), (DARK, seg(0.58, 0.56, 0.7, 0.66, 0.015))],
        "MANA": [(MANA, any_of(tri(0.5, 0.08, 0.8, 0.44, 0.2, 0.44), tri(0.2, 0.44, 0.8, 0.44, 0.5, 0.92))),
                 (MANA_LIGHT, any_of(tri(0.5, 0.08, 0.5, 0.44, 0.2, 0.44), tri(0.5, 0.44, 0.5, 0.92, 0.2, 0.44)))],
        "PEOPLE": [(CLOTH, lambda x, y: ellipse(0.5, 0.92, 0.32, 0.36)(x, y) and y <= 0.9), (SKIN, disc(0.5, 0.32, 0.17))],
        "IRON": [(IRON, any_of(tri(0.1, 0.78, 0.24, 0.44, 0.9, 0.78), tri(0.24, 0.44, 0.76, 0.44, 0.9, 0.78))),
                 (IRON_LIGHT, tri(0.24, 0.44, 0.76, 0.44, 0.5, 0.56))],
    }


# A building's level: a shield with as many stars.
def levels(g):
    tri, ellipse, rounded, star = _shapes(g)
    SHIELD, EDGE, STAR = (44, 60, 84), (222, 186, 96), (250, 214, 110)

    def shield(inset):
        return lambda x, y: (inset + 0.08 <= x <= 0.92 - inset and inset + 0.06 <= y <= 0.6) or \
            (y > 0.6 and ellipse(0.5, 0.6, 0.42 - inset, 0.36 - inset)(x, y))

    places = {1: [(0.5, 0.44)], 2: [(0.34, 0.44), (0.66, 0.44)], 3: [(0.5, 0.3), (0.32, 0.58), (0.68, 0.58)],
              4: [(0.34, 0.3), (0.66, 0.3), (0.34, 0.6), (0.66, 0.6)]}
    return {level: [(EDGE, shield(0.0)), (SHIELD, shield(0.05)),
                    (STAR, g.any_of(*[star(x, y, 0.14 if level < 3 else 0.12, 0.06 if level < 3 else 0.05)
                                      for x, y in spots]))]
            for level, spots in places.items()}


# The lessons' pictures of the input to use, 128 x 128.
def lessons(g):
    tri, ellipse, rounded, star = _shapes(g)
    seg, box, disc, any_of = g.segment, g.box, g.disc, g.any_of
    BODY, EDGE, LIT, LINE = (236, 238, 242), (60, 70, 86), (222, 186, 96), (60, 70, 86)
    mouse = ellipse(0.5, 0.55, 0.27, 0.38)
    inner = ellipse(0.5, 0.55, 0.24, 0.35)

    def half(left):
        return lambda x, y: inner(x, y) and y < 0.5 and (x < 0.49 if left else x > 0.51)

    wheel = rounded(0.46, 0.25, 0.54, 0.42, 0.04)

    def a_mouse(lit=None, extra=None):
        layers = [(EDGE, mouse), (BODY, inner), (LINE, any_of(box(0.49, 0.18, 0.51, 0.5), box(0.27, 0.49, 0.73, 0.51)))]
        if lit:
            layers.append((LIT, lit))
        layers.append((EDGE, wheel))
        if extra:
            layers += extra
        return layers

    def key(direction):
        cap = rounded(0.14, 0.14, 0.86, 0.86, 0.12)
        face = rounded(0.2, 0.18, 0.8, 0.76, 0.08)
        arrows = {
            "Top": any_of(box(0.45, 0.4, 0.55, 0.66), tri(0.3, 0.42, 0.5, 0.24, 0.7, 0.42)),
            "Bottom": any_of(box(0.45, 0.28, 0.55, 0.54), tri(0.3, 0.52, 0.5, 0.7, 0.7, 0.52)),
            "Left": any_of(box(0.4, 0.42, 0.66, 0.52), tri(0.42, 0.27, 0.24, 0.47, 0.42, 0.67)),
            "Right": any_of(box(0.34, 0.42, 0.6, 0.52), tri(0.58, 0.27, 0.76, 0.47, 0.58, 0.67)),
        }
        return [(EDGE, cap), (BODY, face), (EDGE, arrows[direction])]

    around = [(LIT, any_of(*[seg(0.5 + 0.44 * math.cos(a), 0.55 + 0.44 * math.sin(a),
                                 0.5 + 0.44 * math.cos(a + 0.5), 0.55 + 0.44 * math.sin(a + 0.5), 0.025)
                             for a in (0.3, 1.9, 3.5, 5.1)]))]
    return {
        "Mouse Scroll Wheel.png": a_mouse(None, [(LIT, wheel), (LIT, any_of(tri(0.44, 0.2, 0.5, 0.12, 0.56, 0.2),
                                                                          tri(0.44, 0.47, 0.5, 0.55, 0.56, 0.47)))]),
        "Mouse Left.png": a_mouse(half(True)),
        "Mouse Right.png": a_mouse(half(False)),
        "Mouse Rotate All.png": a_mouse(None, around),
        "Arrow Top (64x).png": key("Top"),
        "Arrow Left (64x).png": key("Left"),
        "Arrow Bottom (64x).png": key("Bottom"),
        "Arrow Right (64x).png": key("Right"),
    }


# A mission's reward: the tool it opens on a gold medallion, 96 x 96. The
# tools are named as the sidebar's buttons are.
REWARD_TOOLS = {
    "BUILD": "build.png", "BUILD_SETTLEMENT": "settlement.png", "BUILD_FARM": "farm.png",
    "BUILD_LUMBERJACK": "lumberjack.png", "BUILD_ROAD": "road.png", "BUILD_STABLE": "stable.png",
    "BUILD_MINE": "mine.png", "BUILD_QUARRY": "quarry.png", "BUILD_TEMPLE": "temple.png", "BUILD_MILL": "mill.png",
}


def rewards(g, tool_layers):
    RIM, FACE = (222, 186, 96), (34, 46, 64)

    def shrunk(inside):
        return lambda x, y: inside(0.5 + (x - 0.5) / 0.7, 0.5 + (y - 0.5) / 0.7)

    return {name: [(RIM, g.disc(0.5, 0.5, 0.48)), (FACE, g.disc(0.5, 0.5, 0.43))] +
            [(colour, shrunk(inside)) for colour, inside in tool_layers[tool]]
            for name, tool in REWARD_TOOLS.items()}


def write_all(g, out, tool_layers):
    for name, layers in currencies(g).items():
        g.write_png(os.path.join(out, "currency_" + name + ".png"), 64, 64, g.render(64, layers))
    for level, layers in levels(g).items():
        g.write_png(os.path.join(out, "building_level_%d.png" % level), 64, 64, g.render(64, layers))
    for name, layers in lessons(g).items():
        g.write_png(os.path.join(out, "tutorial", name), 128, 128, g.render(128, layers, samples=3))
    for name, layers in rewards(g, tool_layers).items():
        g.write_png(os.path.join(out, "reward_" + name + ".png"), 96, 96, g.render(96, layers))
