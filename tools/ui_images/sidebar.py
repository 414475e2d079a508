"""The sidebar's tool pictures and the pause menu's exit picture: white and
coloured shapes on a transparent ground, 64 x 64, drawn with the shape helpers
of generate.py."""

import math


def icons(g):
    """Name -> list of (colour, inside) layers, x and y in 0..1."""
    W, GOLD = g.WHITE, g.GOLD
    BROWN, STONE, DARK = (150, 104, 62), (150, 150, 158), (112, 116, 128)
    SAND, BLUE, ICE, LAVA = (222, 190, 120), (70, 140, 230), (190, 230, 250), (250, 110, 30)
    GREEN, RED = (90, 170, 80), (220, 70, 60)
    seg, box, disc, ring, any_of = g.segment, g.box, g.disc, g.ring, g.any_of

    def tri(x0, y0, x1, y1, x2, y2):
        def inside(x, y):
            d1 = (x - x1) * (y0 - y1) - (x0 - x1) * (y - y1)
            d2 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
            d3 = (x - x0) * (y2 - y0) - (x2 - x0) * (y - y0)
            neg = d1 < 0 or d2 < 0 or d3 < 0
            pos = d1 > 0 or d2 > 0 or d3 > 0
            return not (neg and pos)
        return inside

    def curve(f, half=0.035, x0=0.14, x1=0.86):
        # A thick line through y = f(x).
        return lambda x, y: x0 <= x <= x1 and abs(y - f(x)) <= half

    mountain = any_of(tri(0.1, 0.8, 0.42, 0.25, 0.74, 0.8), tri(0.45, 0.8, 0.68, 0.45, 0.9, 0.8))
    house = any_of(tri(0.18, 0.48, 0.5, 0.2, 0.82, 0.48), box(0.26, 0.48, 0.74, 0.82))
    drop = lambda x, y: (disc(0.5, 0.62, 0.22)(x, y) or tri(0.3, 0.56, 0.5, 0.14, 0.7, 0.56)(x, y))
    cube_top = tri(0.5, 0.14, 0.86, 0.32, 0.5, 0.5)
    cube_top2 = tri(0.5, 0.14, 0.14, 0.32, 0.5, 0.5)
    arrow_right = any_of(box(0.14, 0.44, 0.62, 0.56), tri(0.58, 0.28, 0.88, 0.5, 0.58, 0.72))
    arrow_up = any_of(box(0.44, 0.32, 0.56, 0.7), tri(0.26, 0.36, 0.5, 0.1, 0.74, 0.36))
    arrow_down = any_of(box(0.44, 0.1, 0.56, 0.5), tri(0.26, 0.46, 0.5, 0.72, 0.74, 0.46))
    tray = any_of(box(0.14, 0.78, 0.86, 0.88), box(0.14, 0.62, 0.24, 0.88), box(0.76, 0.62, 0.86, 0.88))

    def material(colour, extra=None):
        layers = [(colour, disc(0.5, 0.5, 0.36))]
        return layers + ([extra] if extra else [])

    def gear(cx=0.5, cy=0.5, scale=1.0):
        def inside(x, y):
            r = math.hypot(x - cx, y - cy) / scale
            tooth = math.cos(math.atan2(y - cy, x - cx) * 8) > 0.3
            return 0.14 <= r <= (0.42 if tooth else 0.32)
        return inside

    return {
        "build.png": [(W, any_of(seg(0.24, 0.8, 0.62, 0.38, 0.05), box(0.46, 0.16, 0.86, 0.36)))],
        "settlement.png": [(W, house), (BROWN, box(0.44, 0.62, 0.56, 0.82))],
        "farm.png": [(GOLD, any_of(*[seg(0.26 + 0.16 * i, 0.86, 0.26 + 0.16 * i, 0.3, 0.025) for i in range(4)],
                                    *[disc(0.26 + 0.16 * i, 0.26, 0.06) for i in range(4)]))],
        "lumberjack.png": [(BROWN, seg(0.3, 0.84, 0.64, 0.2, 0.045)), (W, tri(0.56, 0.12, 0.86, 0.28, 0.62, 0.44))],
        "road.png": [(STONE, tri(0.42, 0.14, 0.58, 0.14, 0.86, 0.86)), (STONE, tri(0.42, 0.14, 0.14, 0.86, 0.86, 0.86)),
                     (GOLD, any_of(*[box(0.48, 0.2 + 0.2 * i, 0.52, 0.3 + 0.2 * i) for i in range(3)]))],
        "stable.png": [(W, lambda x, y: ring(0.5, 0.46, 0.34, 0.2)(x, y) and y < 0.74)],
        "mine.png": [(BROWN, seg(0.5, 0.3, 0.5, 0.86, 0.04)),
                     (W, lambda x, y: ring(0.5, 0.62, 0.46, 0.36)(x, y) and y < 0.34)],
        "quarry.png": [(STONE, any_of(box(0.14, 0.6, 0.46, 0.84), box(0.54, 0.6, 0.86, 0.84), box(0.34, 0.34, 0.66, 0.56)))],
        "temple.png": [(W, any_of(tri(0.14, 0.34, 0.5, 0.12, 0.86, 0.34), box(0.14, 0.78, 0.86, 0.86),
                                  *[box(0.2 + 0.17 * i, 0.38, 0.28 + 0.17 * i, 0.76) for i in range(4)]))],
        "mill.png": [(W, any_of(seg(0.2, 0.2, 0.8, 0.8, 0.05), seg(0.8, 0.2, 0.2, 0.8, 0.05))), (GOLD, disc(0.5, 0.5, 0.09))],
        "io.png": [(GOLD, any_of(box(0.12, 0.3, 0.88, 0.82), box(0.12, 0.22, 0.44, 0.32)))],
        "save.png": [(W, box(0.16, 0.16, 0.84, 0.84)), ((30, 40, 54), box(0.3, 0.16, 0.7, 0.4)), (BLUE, box(0.26, 0.56, 0.74, 0.84))],
        # A world comes down into the game; an export goes up and out of it.
        "load.png": [(W, any_of(tray, arrow_down))],
        "export.png": [(W, any_of(tray, arrow_up))],
        "export_heightmap.png": [(g.WHITE, box(0.14, 0.14, 0.86, 0.86)), ((30, 30, 30), lambda x, y: 0.14 <= x <= 0.86 and 0.14 <= y <= 0.86 and (x * 3 + y * 2) % 1 < 0.5)],
        "export_image.png": [(W, box(0.12, 0.2, 0.88, 0.8)), (BLUE, box(0.18, 0.26, 0.82, 0.74)), (GREEN, tri(0.18, 0.74, 0.42, 0.4, 0.66, 0.74)), (GOLD, disc(0.68, 0.38, 0.07))],
        "minecraft.png": [(GREEN, any_of(cube_top, cube_top2)), (BROWN, any_of(tri(0.14, 0.32, 0.5, 0.5, 0.14, 0.7), tri(0.5, 0.5, 0.5, 0.88, 0.14, 0.7))),
                          ((110, 76, 44), any_of(tri(0.86, 0.32, 0.5, 0.5, 0.86, 0.7), tri(0.5, 0.5, 0.5, 0.88, 0.86, 0.7)))],
        "settings.png": [(W, gear())],
        "layers_rainfall.png": [(BLUE, drop)],
        "lighting.png": [(GOLD, any_of(disc(0.5, 0.5, 0.2), *[seg(0.5 + 0.28 * math.cos(a), 0.5 + 0.28 * math.sin(a),
                                                                  0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a), 0.03)
                                                              for a in [i * math.pi / 4 for i in range(8)]]))],
        "temperature.png": [(W, any_of(seg(0.5, 0.16, 0.5, 0.62, 0.08), disc(0.5, 0.72, 0.14))), (RED, any_of(seg(0.5, 0.4, 0.5, 0.66, 0.035), disc(0.5, 0.72, 0.09)))],
        "layers_groundwater.png": [(BLUE, any_of(*[curve(lambda x, k=k: 0.3 + 0.2 * k + 0.06 * math.sin(x * 12)) for k in range(3)]))],
        "land_height.png": [(W, mountain)],
        "sine.png": [(W, curve(lambda x: 0.7 - 0.4 * (0.5 - 0.5 * math.cos((x - 0.14) / 0.72 * 2 * math.pi))))],
        "linear.png": [(W, any_of(seg(0.14, 0.76, 0.5, 0.24, 0.035), seg(0.5, 0.24, 0.86, 0.76, 0.035)))],
        "flat.png": [(W, any_of(seg(0.12, 0.76, 0.3, 0.34, 0.035), seg(0.3, 0.34, 0.7, 0.34, 0.035), seg(0.7, 0.34, 0.88, 0.76, 0.035)))],
        "average.png": [(STONE, curve(lambda x: 0.5 + 0.22 * math.sin(x * 14))), (W, curve(lambda x: 0.5, 0.03))],
        "eq.png": [(W, any_of(box(0.2, 0.32, 0.8, 0.42), box(0.2, 0.58, 0.8, 0.68)))],
        "fill.png": [(W, lambda x, y: ring(0.5, 0.3, 0.46, 0.38)(x, y) and y > 0.3), (BLUE, lambda x, y: disc(0.5, 0.3, 0.38)(x, y) and y > 0.5)],
        "perlin.png": [(W, any_of(*[disc(0.2 + 0.6 * ((i * 0.618) % 1), 0.2 + 0.6 * ((i * 0.382 + 0.1) % 1), 0.04 + 0.03 * (i % 3)) for i in range(11)]))],
        "change.png": [(W, any_of(lambda x, y: ring(0.5, 0.5, 0.34, 0.26)(x, y) and not (x > 0.5 and y < 0.5),
                                  tri(0.6, 0.12, 0.6, 0.38, 0.8, 0.25)))],
        "dirt.png": material(BROWN, ((120, 80, 46), any_of(disc(0.38, 0.4, 0.05), disc(0.6, 0.6, 0.06), disc(0.62, 0.36, 0.04)))),
        "any.png": [(BROWN, lambda x, y: disc(0.5, 0.5, 0.36)(x, y) and x < 0.5 and y < 0.5),
                    (STONE, lambda x, y: disc(0.5, 0.5, 0.36)(x, y) and x >= 0.5 and y < 0.5),
                    (SAND, lambda x, y: disc(0.5, 0.5, 0.36)(x, y) and x < 0.5 and y >= 0.5),
                    (BLUE, lambda x, y: disc(0.5, 0.5, 0.36)(x, y) and x >= 0.5 and y >= 0.5)],
        "igneous.png": material(DARK, ((40, 42, 48), any_of(seg(0.3, 0.4, 0.6, 0.6, 0.02), seg(0.5, 0.3, 0.7, 0.42, 0.02)))),
        "sandstone.png": material(SAND, ((190, 150, 90), any_of(box(0.16, 0.4, 0.84, 0.45), box(0.16, 0.58, 0.84, 0.63)))),
        "water.png": [(BLUE, drop)],
        "ice.png": [(ICE, any_of(*[seg(0.5 - 0.36 * math.cos(a), 0.5 - 0.36 * math.sin(a), 0.5 + 0.36 * math.cos(a), 0.5 + 0.36 * math.sin(a), 0.04)
                                   for a in (0, math.pi / 3, 2 * math.pi / 3)]))],
        "lava.png": material(LAVA, ((255, 210, 60), any_of(disc(0.42, 0.44, 0.08), disc(0.62, 0.6, 0.06)))),
        "layers_normal.png": [(GREEN, tri(0.5, 0.5, 0.14, 0.66, 0.5, 0.82)), (GREEN, tri(0.5, 0.5, 0.86, 0.66, 0.5, 0.82)),
                              (STONE, tri(0.5, 0.2, 0.14, 0.38, 0.5, 0.54)), (STONE, tri(0.5, 0.2, 0.86, 0.38, 0.5, 0.54))],
        "layers_topographic.png": [(W, any_of(ring(0.5, 0.5, 0.4, 0.35), ring(0.52, 0.48, 0.26, 0.21), ring(0.54, 0.46, 0.12, 0.07)))],
        "flying.png": [(W, any_of(tri(0.1, 0.5, 0.9, 0.3, 0.5, 0.56), tri(0.5, 0.56, 0.9, 0.3, 0.56, 0.84)))],
        "cinematic.png": [(W, any_of(box(0.14, 0.36, 0.66, 0.78), tri(0.62, 0.57, 0.88, 0.38, 0.88, 0.76), disc(0.28, 0.24, 0.1), disc(0.5, 0.24, 0.1)))],
        "Open (64x).png": [(W, any_of(box(0.16, 0.14, 0.5, 0.86), box(0.16, 0.14, 0.2, 0.86))), (g.GOLD, arrow_right)],
    }
