"""The chicken (player and menu), poof, auras."""
from svgkit import *

NORMAL = dict(body="#FFFDF7", shade="#F1DCC3", hi=None, comb="#EE4B3E", beak="#FFB321",
              feet="#FF8F1F", eye=OUT, out=OUT, wing="#FFFFFF", wshade="#E8D2B8", blush="#FF9FB0")
GOLD = dict(body="#FFD93D", shade="#F4A612", hi="#FFF6B0", comb="#FF7A1F", beak="#FFF1A0",
            feet="#FFB321", eye="#5A2A00", out="#7A3E00", wing="#FFE46B", wshade="#F0A20E",
            blush="#FF8A4A")

BODY_C = (78, 82)


def wing(angle, p, spread=False, pivot=(70, 84)):
    o = p["out"]
    if spread:
        d = ("M0 -12 C-24 -24 -56 -20 -66 -6 C-58 -4 -54 0 -62 6 C-52 8 -48 12 -54 18 "
             "C-34 24 -14 20 0 12 C10 6 10 -6 0 -12 Z")
        lines = "M-40 -6 L-12 0 M-38 8 L-12 6"
    else:
        d = "M0 -12 C-20 -22 -44 -12 -48 0 C-46 12 -22 20 0 12 C10 6 10 -6 0 -12 Z"
        lines = "M-34 -2 L-12 0 M-30 7 L-12 5"
    body = [path(d, p["wing"], o),
            path(lines, None, p["wshade"], 4)]
    return g(body, "translate(%s %s) rotate(%s)" % (pivot[0], pivot[1], f(angle)))


def chicken(p=NORMAL, wing_angle=0, eyes="open", feet="tucked", spread=False, legs_phase=0):
    """Return the group for a chicken facing right in a 160x140 box."""
    o = p["out"]
    cx, cy = BODY_C
    parts = []
    # tail feathers
    for (tx, ty, a) in ((30, 66, -35), (24, 78, -10), (28, 92, 15)):
        parts.append(g(path("M0 0 C-8 -14 -24 -14 -28 -4 C-22 4 -10 8 0 6 Z", p["body"], o),
                       "translate(%s %s) rotate(%s)" % (tx + 10, ty, a)))
    # comb (behind body)
    for (x, y, r) in ((88, 40, 10), (101, 34, 11), (113, 42, 9)):
        parts.append(circle(x, y, r, p["comb"], o))
    # feet
    if feet == "tucked":
        parts.append(ellipse(66, 126, 8, 6, p["feet"], o, 4))
        parts.append(ellipse(86, 127, 8, 6, p["feet"], o, 4))
    elif feet == "stand":
        for lx in (68, 88):
            parts.append(path("M%d 118 L%d 132 M%d 132 L%d 134 M%d 132 L%d 136" % (
                lx, lx, lx, lx + 10, lx, lx - 6), None, o, 9))
            parts.append(path("M%d 118 L%d 132 M%d 132 L%d 134 M%d 132 L%d 136" % (
                lx, lx, lx, lx + 10, lx, lx - 6), None, p["feet"], 4))
    elif feet == "run":
        sw = [(-10, 8), (10, -8)][legs_phase % 2]
        for lx, dx in ((68, sw[0]), (88, sw[1])):
            dd = "M%d 116 L%d 132 L%d 134" % (lx, lx + dx, lx + dx + 10)
            parts.append(path(dd, None, o, 9))
            parts.append(path(dd, None, p["feet"], 4))
    # body
    parts.append(ellipse(cx, cy, 54, 46, p["body"], o))
    parts.append(ellipse(74, 95, 44, 28, p["shade"], None))
    parts.append(path("M%s %s A54 46 0 0 0 %s %s" % (f(cx - 54), f(cy), f(cx + 54), f(cy)),
                      None, o))
    parts.append(ellipse(cx, cy, 54, 46, None, o))
    if p["hi"]:
        parts.append(ellipse(100, 54, 16, 9, p["hi"], None, op=0.9))
    # cheek, eye, beak, wattle
    parts.append(ellipse(104, 90, 9, 6, p["blush"], None, op=0.6))
    if eyes == "open":
        parts.append(ellipse(110, 70, 6, 8, p["eye"], None))
        parts.append(circle(112, 67, 2.4, "#FFFFFF", None))
    elif eyes == "closed":
        parts.append(path("M103 71 Q110 77 117 71", None, p["eye"], 4))
    elif eyes == "x":
        parts.append(path("M104 64 L116 76 M116 64 L104 76", None, p["eye"], 4))
    elif eyes == "squint":
        parts.append(path("M104 66 L115 71 L104 76", None, p["eye"], 4))
    parts.append(path("M124 96 C118 104 120 112 126 112 C132 112 133 104 128 96 Z", p["comb"], o, 4))
    parts.append(poly([(122, 72), (150, 82), (122, 93)], p["beak"], o, 5))
    parts.append(path("M123 82 L146 82", None, o, 3))
    # wing on top
    parts.append(wing(wing_angle, p, spread))
    return g(parts)


def glow_defs(defs, col="#FFE46B"):
    return defs.rad([(0, col, 0.9), (0.55, col, 0.45), (1, col, 0)])


def sparkle(x, y, r, col="#FFFFFF", o=None):
    pts = star_pts(x, y, r, r * 0.28, 4, -90)
    return poly(pts, col, o, 2 if o else None) if o else poly(pts, col, None)


def chicken_svg(inner, defs=None, tr=None, op=None):
    return svg(160, 140, [g(inner, tr, op)], defs)


def build():
    # flying cycle
    for i, a in enumerate((50, 5, -35), 1):
        write("chicken_fly_%d" % i, chicken_svg(chicken(NORMAL, a)))
    write("chicken_jump_1", chicken_svg(chicken(NORMAL, -30), tr="translate(80 130) scale(1.06 0.9) translate(-80 -130)"))
    write("chicken_jump_2", chicken_svg(chicken(NORMAL, 75, eyes="squint"),
                                        tr="translate(80 70) scale(0.95 1.04) translate(-80 -70)"))
    write("chicken_glide_1", chicken_svg(chicken(NORMAL, 14, spread=True)))
    write("chicken_glide_2", chicken_svg(chicken(NORMAL, 4, spread=True)))
    hit = chicken(NORMAL, 60, eyes="x")
    feathers = "".join(
        g(path("M0 0 C6 -6 16 -6 20 0 C16 6 6 6 0 0 Z", "#FFFFFF", OUT, 3), "translate(%d %d) rotate(%d)" % (x, y, a))
        for x, y, a in ((14, 20, -30), (130, 18, 20), (20, 120, 40)))
    write("chicken_hit_1", chicken_svg([g(hit, "rotate(-10 80 70)"), feathers]))
    write("chicken_hit_2", chicken_svg([g(map_colours(hit, lambda c: shade(c, 0.85) if c != OUT else "#F4F0FF"),
                                          "rotate(-10 80 70)")], op=0.45))
    # fever look
    for i, a in enumerate((50, 5, -35), 1):
        d = Defs()
        glow = glow_defs(d)
        sp = [sparkle(*s) for s in (((24, 30, 9), (140, 26, 7), (132, 120, 8)),
                                   ((16, 100, 8), (146, 60, 9), (40, 22, 6)),
                                   ((30, 126, 7), (120, 14, 9), (150, 104, 6)))[i - 1]]
        write("chicken_fever_%d" % i, svg(160, 140, [ellipse(80, 76, 80, 70, glow, None),
                                                     chicken(GOLD, a)] + sp, d))
    d = Defs()
    glow = glow_defs(d)
    write("chicken_fever_end_1", svg(160, 140, [ellipse(80, 76, 80, 70, glow, None, op=0.7),
                                                chicken(GOLD, 5)], d))
    rim = dict(NORMAL)
    rim["out"] = "#C77A00"
    write("chicken_fever_end_2", chicken_svg(chicken(rim, 5)))
    # menu chicken
    up = "translate(0 -8)"
    write("chicken_idle_1", chicken_svg(g(chicken(NORMAL, -30, feet="stand"), up)))
    write("chicken_idle_2", chicken_svg(g(chicken(NORMAL, -30, eyes="closed", feet="stand"), up)))
    write("chicken_run_1", chicken_svg(g(chicken(NORMAL, 20, feet="run", legs_phase=0), "translate(4 -8) rotate(8 80 80)")))
    write("chicken_run_2", chicken_svg(g(chicken(NORMAL, -20, feet="run", legs_phase=1), "translate(4 -10) rotate(8 80 80)")))

    # smoke puff
    for i in range(1, 5):
        k = [0.45, 0.75, 0.95, 1.05][i - 1]
        op = [1, 0.95, 0.7, 0.4][i - 1]
        puffs = []
        for j, (dx, dy, r) in enumerate(((0, 0, 46), (-44, 10, 34), (44, 8, 36), (-20, -38, 32),
                                         (26, -36, 30), (0, 42, 32), (-46, -26, 22), (48, -22, 22))):
            rr = r * k
            puffs.append(circle(110 + dx * k * (0.8 + 0.2 * i), 110 + dy * k * (0.8 + 0.2 * i), rr,
                                "#FFFFFF", "#B9B2CC", 5))
        for j, (dx, dy, r) in enumerate(((0, 0, 46), (-44, 10, 34), (44, 8, 36))):
            puffs.append(circle(110 + dx * k - 8 * k, 110 + dy * k + 10 * k, r * k * 0.55, "#E6E1F2", None))
        write("poof_%d" % i, svg(220, 220, [g(puffs, op=op)]))

    # auras
    for i in (1, 2):
        d = Defs()
        col = "#FFE46B" if i == 1 else "#FFB321"
        gr = d.rad([(0, col, 0), (0.5, col, 0.15), (0.72, col, 0.7), (0.86, col, 0.35), (1, col, 0)])
        rays = []
        for k in range(12):
            a = k * 30 + (15 if i == 2 else 0)
            rays.append(g(path("M0 -70 L8 -112 L0 -124 L-8 -112 Z", "#FFF6B0", None, op=0.7),
                          "translate(130 130) rotate(%d)" % a))
        write("fever_aura_%d" % i, svg(260, 260, [circle(130, 130, 130, gr, None)] + rays, d))
