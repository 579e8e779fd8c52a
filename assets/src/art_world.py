"""Hazards, pick-ups, effects, scenery strips and stage gates."""
import math
import random
from svgkit import *
from strokefont import text

BUILD_SIZES = [(240, 760), (220, 880), (260, 700), (200, 960), (280, 640), (230, 820),
               (250, 900), (210, 1040)]
BUILD_COLS = ["#F5A65B", "#6FC7A3", "#F7D36B", "#8FA8EC", "#F08C9A", "#B58CE0", "#5CC0D8",
              "#E8845C"]
WINDOW = "#E4F7FF"

SETS = {
    1: dict(sky=[(0, "#55C3F0"), (1, "#C6F0FF")], far="#9CCDE6", far2="#B4DCEE",
            near=["#F5A65B", "#6FC7A3", "#F7D36B", "#8FA8EC", "#F08C9A"], win="#E4F7FF",
            winoff="#BFE3F2", cloud="#FFFFFF", road="#8C8AA6", stars=False, haze="#C6F0FF"),
    2: dict(sky=[(0, "#4F4096"), (0.55, "#E97A86"), (1, "#FFC073")], far="#8B5C8E", far2="#A56C92",
            near=["#C8646F", "#7E5A9B", "#D98A5C", "#5E6AA8"], win="#FFD98A", winoff="#A4587A",
            cloud="#FFC9B0", road="#5B4366", stars=False, haze="#F2A58A"),
    3: dict(sky=[(0, "#0C1238"), (1, "#2E3D7E")], far="#1E2858", far2="#26336A",
            near=["#2F3D75", "#3D2F68", "#25496B", "#4A3A70"], win="#FFE27A", winoff="#1B2450",
            cloud="#3A4A8C", road="#242347", stars=True, haze="#34438A"),
    # The hidden stage's own night city: violet blocks with mint windows and neon signs.
    4: dict(sky=[(0, "#0A0524"), (0.55, "#2A0F5C"), (1, "#7A2A86")], far="#2A1552", far2="#341C63",
            near=["#3B2470", "#2A2F70", "#4C2569", "#23406B"], win="#8CFFE8", winoff="#2B1F5C",
            cloud="#5B3A93", road="#1C1336", stars=True, haze="#4B2A82",
            neon=["#FF5EC8", "#5EF0FF", "#B6FF5E", "#FFD93D"]),
}


# ---------------------------------------------------------------- buildings

def building(i, w, h, col, rnd, win=WINDOW, out=OUT, ow=OW, winoff=None):
    parts = []
    m = ow / 2 + 2
    roof = i % 4
    top = 60  # space for roof features
    bx, bw = m + 6, w - 2 * m - 12
    by, bh = top, h - top - m
    # roof features (behind body)
    if roof == 0:  # water tank
        parts.append(rect(bx + bw * 0.55, top - 44, 10, 44, 0, "#8C7A8E", out, 4))
        parts.append(rect(bx + bw * 0.55 + 34, top - 44, 10, 44, 0, "#8C7A8E", out, 4))
        parts.append(rect(bx + bw * 0.5, top - 56, 60, 34, 10, shade(col, -0.25), out, ow))
    elif roof == 1:  # antenna
        ax = bx + bw * 0.35
        parts.append(path("M%s %s L%s %s" % (f(ax), top, f(ax), 8), None, out, 7))
        parts.append(circle(ax, 10, 8, "#FF5E5E", out, 4))
    elif roof == 2:  # dome
        parts.append(ellipse(bx + bw / 2, top + 4, bw * 0.34, 46, shade(col, -0.2), out, ow))
    else:  # stepped top
        parts.append(rect(bx + bw * 0.18, top - 34, bw * 0.64, 50, 10, shade(col, -0.12), out, ow))
    # body
    parts.append(rect(bx, by, bw, bh + ow, 16, col, out, ow))
    parts.append(rect(bx + ow, by + ow, bw * 0.18, bh - 2 * ow, 8, shade(col, -0.12), None))
    parts.append(rect(bx - 6, by - 6, bw + 12, 26, 12, shade(col, 0.25), out, ow))
    # windows: three styles so the skyline does not repeat itself
    style = (i * 5 // 3) % 3
    if style == 1:  # long ribbon windows
        y = by + 44
        while y + 34 < by + bh - 110:
            parts.append(rect(bx + 18, y, bw - 36, 34, 10, win, out, 4))
            for x in range(int(bx + 18 + 40), int(bx + bw - 30), 48):
                parts.append(path("M%d %s L%d %s" % (x, f(y + 2), x, f(y + 32)), None, out, 3))
            parts.append(rect(bx + 24, y + 5, (bw - 48) * 0.35, 8, 4, "#FFFFFF", None, op=0.6))
            y += 34 + 26
        return g(parts + _door(bx, by, bw, bh, col, out, ow))
    if style == 2:  # round windows between pilasters
        for px in (bx + bw * 0.33, bx + bw * 0.66):
            parts.append(rect(px - 5, by + 30, 10, bh - 150, 5, shade(col, -0.18), None))
        y = by + 60
        while y + 30 < by + bh - 110:
            for cx in (bx + bw * 0.17, bx + bw * 0.5, bx + bw * 0.83):
                lit = rnd.random() > 0.18
                parts.append(circle(cx, y, min(20, bw * 0.09), win if lit or not winoff else winoff, out, 4))
                parts.append(circle(cx - 5, y - 5, 4, "#FFFFFF", None, op=0.7))
            y += 62
        return g(parts + _door(bx, by, bw, bh, col, out, ow))
    cols = max(2, int((bw - 30) // 44))
    ww = (bw - 36 - (cols - 1) * 14) / cols
    wh = 38
    y = by + 44
    row = 0
    while y + wh < by + bh - 110:
        for c in range(cols):
            x = bx + 18 + c * (ww + 14)
            lit = rnd.random() > 0.18
            fc = win if lit or not winoff else winoff
            parts.append(rect(x, y, ww, wh, 8, fc, out, 4))
            if lit:
                parts.append(rect(x + 5, y + 5, ww * 0.28, wh - 14, 3, "#FFFFFF", None, op=0.6))
        y += wh + 22
        row += 1
    return g(parts + _door(bx, by, bw, bh, col, out, ow))


def _door(bx, by, bw, bh, col, out, ow):
    """Door and awning at the foot of a building."""
    dw = min(70, bw * 0.4)
    return [rect(bx + bw / 2 - dw / 2, by + bh - 80, dw, 86, 14, shade(col, -0.35), out, ow),
            rect(bx + 10, by + bh - 104, bw - 20, 18, 8, shade(col, 0.35), out, 4)]


# ---------------------------------------------------------------- hazards

def meteor(dark=False, flicker=False):
    d = Defs()
    if dark:
        fl = d.lin([(0, "#FF2E4D"), (0.6, "#B0122E"), (1, "#600A2A", 0)], 0, 0, 1, 0)
        rock, rsh, crater = "#4A2E44", "#331C30", "#2A1628"
    else:
        fl = d.lin([(0, "#FFD93D"), (0.45, "#FF8A1F"), (1, "#FF4D2E", 0)], 0, 0, 1, 0)
        rock, rsh, crater = "#7A5A6E", "#5B3F55", "#4B3346"
    inner = d.lin([(0, "#FFF6B0"), (1, "#FFD93D", 0)], 0, 0, 1, 0)
    b = []
    flames = [path("M40 28 C90 10 130 20 168 6 C150 40 170 52 150 66 C170 82 150 96 168 124 "
                   "C130 110 90 118 40 102 Z", fl, None),
              path("M50 44 C90 34 120 40 150 34 C130 56 146 66 130 70 C146 80 128 88 146 100 "
                   "C110 92 86 96 50 86 Z", inner, None)]
    # the second frame flickers: flames a little shorter and taller
    b.append(g(flames, "translate(40 65) scale(0.88 1.08) translate(-40 -65)" if flicker else None))
    b.append(path(smooth_d([(20, 62), (32, 30), (64, 22), (92, 40), (100, 68), (84, 100), (52, 108), (24, 92)]),
                  rock, OUT))
    b.append(path("M30 80 C40 98 62 102 82 96", None, rsh, 8))
    b.append(circle(48, 52, 10, crater, None))
    b.append(circle(74, 78, 8, crater, None))
    b.append(circle(70, 42, 5, crater, None))
    b.append(ellipse(44, 40, 9, 5, "#FFFFFF", None, op=0.35))
    return svg(170, 130, b, d)


def enemy_1(flap=False):
    b = []
    # crow facing left
    b.append(path("M100 54 C120 40 136 46 138 52 C128 54 124 60 132 66 C120 70 110 68 100 66 Z", "#3E3566", OUT))
    b.append(ellipse(70, 62, 46, 38, "#4B4180", OUT))
    b.append(ellipse(76, 78, 34, 20, "#3A3168", None))
    b.append(path("M28 52 L4 62 L28 72 Z", "#FFB321", OUT, 5))
    b.append(circle(48, 50, 11, "#FFFFFF", OUT, 4))
    b.append(circle(45, 51, 5, OUT, None))
    b.append(path("M36 36 L60 44", None, OUT, 6))
    b.append(g(path("M0 -10 C20 -26 48 -24 58 -8 C44 -4 30 6 0 10 C-6 4 -6 -4 0 -10 Z", "#5D52A0", OUT),
               "translate(76 58) rotate(%d)" % (30 if flap else -20)))
    b.append(path("M60 98 L58 114 M80 98 L82 114", None, OUT, 6))
    b.append(path("M62 22 C66 10 76 10 78 20", None, OUT, 5))
    return svg(140, 120, b)


def enemy_2(flap=False):
    # light neutral greys so a code tint (red for the deadly enemy) reads clearly
    b = []
    for s in (-1, 1):
        b.append(g(path("M%d 56 C%d 24 %d 22 %d 34 C%d 40 %d 46 %d 50 C%d 62 %d 72 %d 66 Z" % (
            70 + s * 30, 70 + s * 54, 70 + s * 68, 70 + s * 68, 70 + s * 58, 70 + s * 62,
            70 + s * 52, 70 + s * 56, 70 + s * 46, 70 + s * 32), "#D8D8E0", OUT),
                   "translate(0 60) scale(1 -0.8) translate(0 -100)" if flap else None))
    b.append(circle(70, 64, 40, "#F2F2F6", OUT))
    b.append(ellipse(70, 80, 30, 18, "#DADAE2", None))
    b.append(path("M44 30 L50 8 L62 26 Z M96 30 L90 8 L78 26 Z", "#F2F2F6", OUT, 5))
    b.append(path("M44 54 L62 60 M96 54 L78 60", None, OUT, 6))
    b.append(circle(56, 66, 7, OUT, None))
    b.append(circle(84, 66, 7, OUT, None))
    b.append(circle(58, 64, 2.5, "#FFFFFF", None))
    b.append(circle(86, 64, 2.5, "#FFFFFF", None))
    b.append(path("M58 86 L62 80 L66 86 L70 80 L74 86 L78 80 L82 86", "#FFFFFF", OUT, 4))
    b.append(path("M62 104 L58 114 M78 104 L82 114", None, OUT, 6))
    return svg(140, 120, b)


def stripes45(x0, y0, x1, y1, gap, col=OUT, w=12, op=0.85):
    """Hazard stripes (lines x + y = c) cut to the rectangle [x0, x1] x [y0, y1]."""
    out = []
    c = x0 + y0 + gap / 2
    while c < x1 + y1:
        xa, xb = max(x0, c - y1), min(x1, c - y0)
        if xb - xa > w * 0.5:
            out.append(path("M%s %s L%s %s" % (f(xa), f(c - xa), f(xb), f(c - xb)), None, col, w, op=op))
        c += gap
    return out


def obstacle_block():
    b = [rect(6, 6, 108, 108, 16, "#F2B04A", OUT),
         rect(20, 20, 80, 80, 8, "#D98A2E", None)]
    b += stripes45(26, 26, 94, 94, 30)
    b.append(rect(20, 20, 80, 80, 8, None, OUT, 4))
    for (x, y) in ((14, 14), (106, 14), (14, 106), (106, 106)):
        b.append(circle(x, y, 5, "#FFF1C9", OUT, 3))
    return svg(120, 120, b)


def obstacle_beam():
    b = [rect(6, 10, 468, 70, 14, "#E05A4E", OUT)]
    for k in range(9):
        x = 22 + k * 50
        b.append(poly([(x, 24), (x + 40, 24), (x + 20, 66)] if k % 2 == 0 else
                      [(x, 66), (x + 40, 66), (x + 20, 24)], "#7A2E3A", None))
    b.append(rect(6, 10, 468, 14, 7, "#FF8A7A", OUT, 4))
    b.append(rect(6, 66, 468, 14, 7, "#B8433A", OUT, 4))
    return svg(480, 90, b)


def obstacle_hanging():
    b = [path("M60 0 L60 700 M140 0 L140 700", None, OUT, 8),
         path("M60 0 L60 700 M140 0 L140 700", None, "#8C8AA6", 3),
         poly([(60, 700), (140, 700), (100, 660)], None, OUT, 6),
         rect(10, 700, 180, 190, 20, "#FFD93D", OUT)]
    b += stripes45(22, 712, 178, 878, 44, w=14)
    b.append(rect(10, 700, 180, 190, 20, None, OUT))
    b.append(rect(24, 712, 152, 20, 10, "#FFFFFF", None, op=0.35))
    return svg(200, 900, b)


def obstacle_balloon():
    b = [path("M62 170 L76 206 M118 170 L104 206", None, OUT, 5),
         rect(68, 200, 44, 34, 8, "#C98A4A", OUT),
         path("M90 6 C150 6 176 50 170 96 C164 136 118 166 100 176 L80 176 C62 166 16 136 10 96 "
              "C4 50 30 6 90 6 Z", "#FF5E5E", OUT)]
    b.append(path("M90 8 C70 40 66 130 82 174 L98 174 C114 130 110 40 90 8 Z", "#FFF8EC", OUT, 4))
    b.append(path("M40 24 C22 60 28 130 66 168", None, "#FFD93D", 10))
    b.append(path("M140 24 C158 60 152 130 114 168", None, "#FFD93D", 10))
    b.append(path("M90 6 C150 6 176 50 170 96 C164 136 118 166 100 176 L80 176 C62 166 16 136 10 96 "
                  "C4 50 30 6 90 6 Z", None, OUT))
    b.append(ellipse(130, 50, 14, 22, "#FFFFFF", None, op=0.5))
    return svg(180, 240, b)


def warning_sign():
    b = [poly([(55, 8), (104, 96), (6, 96)], "#FFD93D", OUT),
         rect(49, 34, 12, 36, 6, OUT, None), circle(55, 82, 7, OUT, None)]
    return svg(110, 110, b)


# ---------------------------------------------------------------- pick-ups

EGG = "M{cx} {t} C{r1} {t} {r2} {m1} {r2} {m2} C{r2} {b1} {r1} {b} {cx} {b} C{l1} {b} {l2} {b1} {l2} {m2} C{l2} {m1} {l1} {t} {cx} {t} Z"


def egg_d(cx, top, w, h):
    return EGG.format(cx=f(cx), t=f(top), b=f(top + h), r1=f(cx + w * 0.32), r2=f(cx + w / 2),
                      l1=f(cx - w * 0.32), l2=f(cx - w / 2), m1=f(top + h * 0.28), m2=f(top + h * 0.62),
                      b1=f(top + h * 0.9))


def egg(w, h, body, sh, hi, ow=4, spots=None, d=None):
    b = []
    cx = w / 2
    b.append(path(egg_d(cx, 5, w - 10, h - 10), body, OUT, ow))
    # shade: a crescent down the left side and round the bottom (light from the upper right)
    b.append(path("M%s %s C%s %s %s %s %s %s" % (f(cx - w * 0.3), f(h * 0.34), f(cx - w * 0.4), f(h * 0.6),
                                                 f(cx - w * 0.3), f(h * 0.86), f(cx + w * 0.02), f(h * 0.88)),
                  None, sh, w * 0.1))
    if spots:
        for (x, y, r) in spots:
            b.append(circle(x, y, r, sh, None))
    b.append(ellipse(cx + w * 0.15, h * 0.3, w * 0.1, h * 0.12, hi, None, op=0.9))
    b.append(path(egg_d(cx, 5, w - 10, h - 10), None, OUT, ow))
    return b


def item_life():
    b = [path("M48 84 C20 64 6 48 8 30 C10 14 26 8 36 10 C42 12 46 16 48 22 C50 16 54 12 60 10 "
              "C70 8 86 14 88 30 C90 48 76 64 48 84 Z", "#FF5C7A", OUT, 5),
         path("M20 40 C22 56 34 66 48 76", None, "#D93A5C", 8),
         ellipse(66, 28, 8, 6, "#FFFFFF", None, op=0.85),
         circle(40, 10, 7, "#EE4B3E", OUT, 4), circle(50, 6, 7, "#EE4B3E", OUT, 4)]
    # redraw the heart top over the comb base
    b.insert(0, b.pop(4))
    b.insert(0, b.pop(4))
    return svg(96, 90, b)


def item_sp():
    b = [rect(34, 6, 22, 16, 5, "#FFFFFF", OUT, 4),
         path("M30 22 L60 22 L60 34 C76 42 80 54 80 70 L80 94 C80 102 74 106 66 106 L24 106 "
              "C16 106 10 102 10 94 L10 70 C10 54 14 42 30 34 Z", "#5BD16A", OUT, 5),
         path("M16 70 L16 94 C16 98 20 100 24 100", None, "#2F9E4A", 8),
         rect(18, 58, 54, 28, 8, "#E9FFE0", OUT, 4),
         path("M26 78 C36 60 54 60 64 66 C52 68 40 74 26 78 Z", "#5BD16A", OUT, 3),
         ellipse(66, 46, 5, 8, "#FFFFFF", None, op=0.8)]
    return svg(90, 110, b)


def item_fever():
    d = Defs()
    glow = d.rad([(0, "#FFE46B", 0.8), (1, "#FFE46B", 0)])
    b = [circle(50, 50, 50, glow, None),
         poly(star_pts(50, 52, 40, 19, 5), "#FFD93D", OUT, 5),
         path("M50 70 C38 66 36 54 44 46 C44 54 48 54 50 50 C52 42 58 40 56 32 C66 40 68 62 50 70 Z",
              "#FF8A1F", OUT, 4),
         path("M50 66 C45 62 46 56 50 54 C52 58 55 60 50 66 Z", "#FFF6B0", None)]
    return svg(100, 100, b, d)


def fx_hit(i):
    b = []
    if i == 1:
        b.append(circle(100, 100, 60, "#FFFFFF", None, op=0.9))
        b.append(poly(star_pts(100, 100, 90, 40, 8, -90), "#FFD93D", OUT, 5))
        b.append(poly(star_pts(100, 100, 50, 24, 8, -67), "#FFFFFF", None))
    elif i == 2:
        b.append(poly(star_pts(100, 100, 96, 30, 8, -70), "#FF8A1F", OUT, 5))
        b.append(poly(star_pts(100, 100, 56, 22, 8, -90), "#FFF6B0", None))
    else:
        for k in range(6):
            a = k * 60 + 20
            import math
            x = 100 + 70 * math.cos(math.radians(a))
            y = 100 + 70 * math.sin(math.radians(a))
            b.append(poly(star_pts(x, y, 18, 7, 5), "#FFD93D", OUT, 3))
        b = [g(b, op=0.8)]
    return svg(200, 200, b)


def fx_pickup(i):
    import math
    b = []
    r = [30, 52, 68][i - 1]
    op = [1, 0.85, 0.5][i - 1]
    b.append(circle(80, 80, r, None, "#FFF6B0", [12, 8, 4][i - 1]))
    for k in range(8):
        a = math.radians(k * 45 + i * 10)
        x, y = 80 + (r + 4) * math.cos(a), 80 + (r + 4) * math.sin(a)
        s = [12, 14, 9][i - 1]
        b.append(poly(star_pts(x, y, s, s * 0.3, 4), "#FFFFFF" if k % 2 else "#FFD93D", None))
    return svg(160, 160, [g(b, op=op)])


# ---------------------------------------------------------------- scenery

def sky(n):
    s = SETS[n]
    d = Defs()
    grad = d.lin(s["sky"], 0, 0, 0, 1)
    b = [rect(0, 0, 1400, 1280, 0, grad, None)]
    rnd = random.Random(40 + n)
    if s["stars"]:
        for _ in range(90):
            x, y = rnd.uniform(0, 1400), rnd.uniform(0, 900)
            r = rnd.choice([2, 2, 3, 4])
            b.append(circle(x, y, r, "#FFF7C2", None, op=rnd.uniform(0.5, 1)))
            if x < 10:
                b.append(circle(x + 1400, y, r, "#FFF7C2", None))
        for (x, y) in ((260, 200), (900, 380), (1200, 120)):
            b.append(poly(star_pts(x, y, 14, 4, 4), "#FFF7C2", None))
        b.append(crescent(1050, 230, 70, "#FFF3C4"))
    elif n == 2:
        b.append(circle(420, 980, 130, "#FFE08A", None, op=0.9))
        b.append(circle(420, 980, 170, "#FFE08A", None, op=0.25))
    else:
        b.append(circle(1150, 200, 80, "#FFF3A0", None))
        b.append(circle(1150, 200, 110, "#FFF3A0", None, op=0.3))
    cl = [(180, 260, 300, 110), (640, 520, 360, 120), (1020, 340, 260, 90), (1330, 760, 300, 100),
          (420, 860, 240, 80)]
    for (x, y, w, h) in cl:
        for dx in (0, -1400, 1400):
            xx = x + dx
            if xx + w / 2 < 0 or xx - w / 2 > 1400:
                continue
            b.append(cloud(xx, y, w, h, s["cloud"], None, op=0.85 if not s["stars"] else 0.5))
    return svg(1400, 1280, b, d)


def skyline_strip(n, W, H, near, rnd):
    """Columns of buildings covering [0, W) exactly so the strip tiles."""
    s = SETS[n]
    b = []
    x = 0
    widths = []
    while x < W:
        w = rnd.randint(90, 170) if near else rnd.randint(50, 110)
        if W - (x + w) < (90 if near else 50):
            w = W - x
        widths.append((x, w))
        x += w
    for idx, (x, w) in enumerate(widths):
        if near:
            h = rnd.randint(int(H * 0.45), int(H * 0.95))
            # background buildings sit back in the haze so the obstacles stand out
            col = mix(s["near"][idx % len(s["near"])], s["haze"], 0.4)
            line = mix(OUT, s["haze"], 0.45)
            top = H - h
            b.append(rect(x + 3, top, w - 6, h + 10, 12, col, line, 4))
            b.append(rect(x + 9, top + 8, 14, h - 8, 6, shade(col, -0.1), None))
            b.append(rect(x, top - 4, w, 18, 9, shade(col, 0.2), line, 4))
            ww = 18
            cols = max(1, (w - 26) // 34)
            for yy in range(top + 36, H - 50, 46):
                for c in range(cols):
                    lit = rnd.random() > (0.45 if s["stars"] else 0.2)
                    fc = mix(s["win"] if lit else s["winoff"], s["haze"], 0.3)
                    b.append(rect(x + 18 + c * 34, yy, ww, 24, 5, fc, None))
            if s.get("neon") and rnd.random() < 0.55:
                # A vertical neon sign with its glow, down one side of the block.
                nc = rnd.choice(s["neon"])
                sx = x + w - 22 if rnd.random() < 0.5 else x + 12
                sh = rnd.randint(70, 150)
                sy = top + 30
                b.append(rect(sx - 12, sy - 12, 38, sh + 24, 19, nc, None, op=0.28))
                b.append(rect(sx - 2, sy, 16, sh, 8, nc, line, 3))
        else:
            h = rnd.randint(int(H * 0.35), int(H * 0.9))
            col = s["far"] if idx % 2 else s["far2"]
            top = H - h
            b.append(rect(x, top, w, h, 0, col, None))
            if rnd.random() < 0.3:
                b.append(rect(x + w * 0.4, top - 40, 6, 40, 0, col, None))
            if rnd.random() < 0.35:
                b.append(ellipse(x + w / 2, top, w * 0.35, 26, col, None))
            for yy in range(top + 20, H - 20, 34):
                for c in range(max(1, (w - 16) // 24)):
                    if rnd.random() > 0.55:
                        b.append(rect(x + 10 + c * 24, yy, 10, 14, 2, s["win"], None, op=0.45))
            if s.get("neon") and rnd.random() < 0.3:
                b.append(circle(x + w / 2, top - 6, 5, rnd.choice(s["neon"]), None, op=0.9))
    return b


def city(n):
    return svg(1400, 520, skyline_strip(n, 1400, 520, False, random.Random(100 + n)))


def buildings_bg(n):
    return svg(1400, 720, skyline_strip(n, 1400, 720, True, random.Random(200 + n)))


def ground(n):
    s = SETS[n]
    b = [rect(0, 0, 1400, 120, 0, s["road"], None),
         rect(0, 0, 1400, 22, 0, shade(s["road"], 0.35), None),
         path("M0 22 L1400 22", None, OUT, 4)]
    lane = s["neon"][0] if s.get("neon") else "#F4F0E0"
    for x in range(0, 1400, 140):
        b.append(rect(x + 30, 66, 80, 12, 6, lane, None, op=0.8))
    if s.get("neon"):
        # The signs' light on the wet street.
        for k, x in enumerate(range(70, 1400, 280)):
            b.append(rect(x, 30, 120, 8, 4, s["neon"][(k + 1) % len(s["neon"])], None, op=0.35))
    return svg(1400, 120, b)


def bg_panel_a(n):
    s = SETS[n]
    col = s["cloud"]
    b = [cloud(300, 140, 520, 200, col, OUT, 4),
         cloud(200, 170, 220, 90, shade(col, -0.08), None)]
    return svg(600, 260, b)


def bg_panel_b(n):
    s = SETS[n]
    col = s["near"][1]
    b = [path("M180 20 L180 110", None, OUT, 6), circle(180, 18, 10, "#FF5E5E", OUT, 4),
         path("M140 420 L160 110 L200 110 L220 420 Z", shade(col, -0.1), OUT),
         ellipse(180, 150, 90, 36, col, OUT), ellipse(180, 150, 60, 16, s["win"], OUT, 4),
         rect(150, 200, 60, 14, 7, s["win"], None), rect(150, 260, 60, 14, 7, s["win"], None),
         rect(150, 320, 60, 14, 7, s["win"], None)]
    return svg(360, 420, b)


def gate(kind):
    d = Defs()
    colours = {"normal": ("#4AA8FF", "#63CF5E", "N"), "hard": ("#FF5E5E", "#FF8A1F", "H"),
               "clear": ("#FFFFFF", "#2B2140", None)}
    c1, c2, letter = colours[kind]
    curtain = d.lin([(0, c1, 0.0), (0.5, c1, 0.35), (1, c1, 0.0)], 0, 0, 1, 0)
    b = [rect(30, 30, 180, 1220, 90, curtain, None)]
    # frame: two long rails with bands
    for x in (22, 188):
        b.append(rect(x, 40, 30, 1200, 15, c1 if kind != "clear" else "#FFFFFF", OUT))
        for y in range(80, 1220, 90):
            if kind == "clear":
                b.append(rect(x, y, 30, 45, 0, OUT, None))
            else:
                b.append(rect(x, y, 30, 22, 4, c2, None))
        b.append(path("M%d 40 L%d 1240" % (x, x), None, OUT, 0.01))
    b.append(path("M37 100 C37 20 203 20 203 100", None, OUT, 36))
    b.append(path("M37 100 C37 20 203 20 203 100", None, c2 if kind != "clear" else "#FFFFFF", 22))
    b.append(path("M37 1180 C37 1260 203 1260 203 1180", None, OUT, 36))
    b.append(path("M37 1180 C37 1260 203 1260 203 1180", None, c2 if kind != "clear" else "#FFFFFF", 22))
    # crest
    b.append(circle(120, 90, 56, "#FFD93D", OUT))
    b.append(circle(120, 90, 42, "#FFF6B0", None))
    if letter:
        b.append(text(letter, 120, 64, 52, c1, OUT, 5))
    else:
        # chequered flag
        for r in range(3):
            for c in range(4):
                col = OUT if (r + c) % 2 else "#FFFFFF"
                b.append(rect(96 + c * 12, 74 + r * 12, 12, 12, 0, col, None))
        b.append(rect(96, 74, 48, 36, 3, None, OUT, 4))
        b.append(path("M96 74 L96 126", None, OUT, 5))
    # arrows inside pointing right
    for y in (400, 640, 880):
        b.append(path("M96 %d L140 %d L96 %d" % (y - 40, y, y + 40), None, "#FFFFFF", 14))
    b = [g(b[:1]), g(b[1:])]
    return svg(240, 1280, b, d)


def ufo_stage_bg():
    """The hidden stage's sky. The sky sprite shows its texture 2.15 times taller than wide
    (1400 x 1280 over 30.5 x 60 world units), so it is drawn on a 1400 x 2752 page and
    squashed to height: round things come out round on screen."""
    H = 2752
    d = Defs()
    grad = d.lin(SETS[4]["sky"], 0, 0, 0, 1)
    glow = d.rad([(0, "#E6FFF4", 0.35), (1, "#E6FFF4", 0)])
    aur = d.lin([(0, "#5EF0FF", 0), (0.5, "#8CFFE8", 0.28), (1, "#B6FF5E", 0)], 0, 0, 0, 1)
    b = [rect(0, 0, 1400, H, 0, grad, None)]
    rnd = random.Random(77)
    for _ in range(170):
        x, y = rnd.uniform(0, 1400), rnd.uniform(0, 2300)
        b.append(circle(x, y, rnd.choice([2.5, 3, 3, 4]), "#FFF7C2", None, op=rnd.uniform(0.4, 1)))
    for (x, y) in ((240, 1150), (760, 1480), (1180, 1900), (520, 2050)):
        b.append(poly(star_pts(x, y, 16, 4, 4), "#FFF7C2", None))
    # A ribbon of aurora that wraps round the tile.
    pts = []
    for i in range(29):
        x = i * 50
        pts.append((x, 1420 + 60 * math.sin(2 * math.pi * x / 1400) + 25 * math.sin(6 * math.pi * x / 1400)))
    top = " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    bot = " L".join("%s %s" % (f(x), f(y + 180)) for x, y in reversed(pts))
    b.append(path("M" + top + " L" + bot + " Z", aur, None))
    # The moon: full, mint-pale, with a halo.
    b.append(circle(1000, 1020, 230, glow, None))
    b.append(circle(1000, 1020, 120, "#E6FFF4", OUT, 5))
    for (cx, cy, r) in ((960, 980, 26), (1048, 1060, 18), (1030, 975, 12), (965, 1075, 10)):
        b.append(circle(cx, cy, r, "#C2EEDF", None))
    b.append(circle(1045, 970, 38, "#FFFFFF", None, op=0.25))
    # A ringed planet and two far saucers.
    b.append(circle(300, 1650, 48, "#FF8AD0", OUT, 4))
    b.append(ellipse(300, 1650, 92, 22, None, "#FFD0EC", 6))
    for (x, y, w) in ((560, 1250, 46), (1260, 1760, 34)):
        b.append(ellipse(x, y, w, w * 0.3, "#9AA6C8", OUT, 3))
        b.append(ellipse(x, y - w * 0.25, w * 0.45, w * 0.3, "#8CFFE8", OUT, 3))
    return svg(1400, 1280, [g(b, "scale(1 %s)" % f(1280 / H))], d)


def build():
    for i, (w, h) in enumerate(BUILD_SIZES):
        rnd = random.Random(i * 7 + 1)
        write("building_%d" % (i + 1), svg(w, h, [building(i, w, h, BUILD_COLS[i], rnd)]))
    write("meteor", meteor())
    write("meteor_death", meteor(True))
    write("meteor_2", meteor(False, True))
    write("meteor_death_2", meteor(True, True))
    write("enemy_1", enemy_1())
    write("enemy_1_flap", enemy_1(True))
    write("enemy_2", enemy_2())
    write("enemy_2_flap", enemy_2(True))
    write("obstacle_block", obstacle_block())
    write("obstacle_beam", obstacle_beam())
    write("obstacle_hanging", obstacle_hanging())
    write("obstacle_balloon", obstacle_balloon())
    write("warning_sign", warning_sign())
    write("egg_score", svg(70, 90, egg(70, 90, "#FFFDF7", "#E9DCCB", "#FFFFFF")))
    write("egg_score_big", svg(100, 128, egg(100, 128, "#FFF4E0", "#F2C98A", "#FFFFFF", 5,
                                             spots=[(64, 52, 8), (40, 40, 5), (58, 92, 6), (76, 76, 4)])))
    write("egg_golden", svg(84, 108, egg(84, 108, "#FFD93D", "#F4A612", "#FFF6B0", 5) +
                            [poly(star_pts(70, 18, 12, 3, 4), "#FFFFFF", None),
                             poly(star_pts(14, 72, 8, 2, 4), "#FFFFFF", None)]))
    write("item_life", item_life())
    write("item_sp", item_sp())
    write("item_fever", item_fever())
    for i in (1, 2, 3):
        write("fx_hit_%d" % i, fx_hit(i))
        write("fx_pickup_%d" % i, fx_pickup(i))
        write("sky_%d" % i, sky(i))
    for i in (1, 2, 3, 4):
        write("city_%d" % i, city(i))
        write("buildings_bg_%d" % i, buildings_bg(i))
        write("ground_%d" % i, ground(i))
        write("bg_panel_%d_a" % i, bg_panel_a(i))
        write("bg_panel_%d_b" % i, bg_panel_b(i))
    for k in ("normal", "hard", "clear"):
        write("gate_" + k, gate(k))
    write("ufo_stage_bg", ufo_stage_bg())
