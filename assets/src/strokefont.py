"""Skyhen's stroke alphabet: letters drawn as thick round-capped strokes.

Each glyph lives on a grid 10 units tall (y down) and has a width; a glyph
is a list of strokes, each a list of points. Text is drawn twice, a wide
outline stroke underneath and the face stroke on top, so no font is needed.
"""
from svgkit import ell_pts, f, OUT, g


def _E(cx, cy, rx, ry, a0, a1):
    return ell_pts(cx, cy, rx, ry, a0, a1, max(6, int(abs(a1 - a0) / 8)))


GLYPHS = {
    "A": (6, [[(0, 10), (3, 0), (6, 10)], [(1.1, 6.6), (4.9, 6.6)]]),
    "B": (5.6, [[(0, 5), (0, 0), (2.8, 0)] + _E(2.8, 2.5, 2.5, 2.5, -90, 90) + [(0, 5), (3.1, 5)]
                + _E(3.1, 7.5, 2.6, 2.5, -90, 90) + [(0, 10), (0, 5)]]),
    "C": (6, [_E(3.3, 5, 3.3, 5, -40, -320)]),
    "D": (6, [[(0, 5), (0, 0), (1.8, 0)] + _E(1.8, 5, 4.2, 5, -90, 90) + [(0, 10), (0, 5)]]),
    "E": (5, [[(5, 0), (0, 0), (0, 10), (5, 10)], [(0, 5), (4, 5)]]),
    "F": (5, [[(5, 0), (0, 0), (0, 10)], [(0, 5), (4, 5)]]),
    "G": (6.4, [_E(3.3, 5, 3.3, 5, -45, -360) + [(3.6, 5)]]),
    "H": (5.4, [[(0, 0), (0, 10)], [(5.4, 0), (5.4, 10)], [(0, 5), (5.4, 5)]]),
    "I": (0, [[(0, 0), (0, 10)]]),
    "J": (4.6, [[(4.6, 0), (4.6, 7)] + _E(2.3, 7, 2.3, 3, 0, 160)]),
    "K": (5.2, [[(0, 0), (0, 10)], [(5.2, 0), (0, 6.2)], [(1.8, 4.3), (5.4, 10)]]),
    "L": (4.6, [[(0, 0), (0, 10), (4.6, 10)]]),
    "M": (6.6, [[(0, 10), (0, 0), (3.3, 6.2), (6.6, 0), (6.6, 10)]]),
    "N": (5.6, [[(0, 10), (0, 0), (5.6, 10), (5.6, 0)]]),
    "O": (6.8, [_E(3.4, 5, 3.4, 5, 0, 360)]),
    "P": (5.4, [[(0, 10), (0, 0), (2.7, 0)] + _E(2.7, 2.8, 2.7, 2.8, -90, 90) + [(0, 5.6)]]),
    "Q": (6.8, [_E(3.4, 5, 3.4, 5, 0, 360), [(4.2, 7.2), (6.8, 10.3)]]),
    "R": (5.6, [[(0, 10), (0, 0), (2.7, 0)] + _E(2.7, 2.8, 2.7, 2.8, -90, 90) + [(0, 5.6)],
                [(2.6, 5.6), (5.6, 10)]]),
    "S": (5.6, [_E(2.8, 2.6, 2.6, 2.6, -25, -270) + _E(2.8, 7.5, 2.8, 2.5, -90, 155)]),
    "T": (6, [[(0, 0), (6, 0)], [(3, 0), (3, 10)]]),
    "U": (5.6, [[(0, 0)] + _E(2.8, 7, 2.8, 3, 180, 0) + [(5.6, 0)]]),
    "V": (6, [[(0, 0), (3, 10), (6, 0)]]),
    "W": (8.4, [[(0, 0), (2, 10), (4.2, 3), (6.4, 10), (8.4, 0)]]),
    "X": (5.8, [[(0, 0), (5.8, 10)], [(5.8, 0), (0, 10)]]),
    "Y": (6, [[(0, 0), (3, 5), (6, 0)], [(3, 5), (3, 10)]]),
    "Z": (5.6, [[(0, 0), (5.6, 0), (0, 10), (5.6, 10)]]),
    "0": (5.8, [_E(2.9, 5, 2.9, 5, 0, 360)]),
    "1": (3, [[(0, 2.2), (2.6, 0), (2.6, 10)]]),
    "2": (5.6, [_E(2.8, 3, 2.8, 3, -165, 25) + [(0, 10), (5.8, 10)]]),
    "3": (5.4, [_E(2.6, 2.6, 2.6, 2.6, -160, 90) + _E(2.6, 7.5, 2.9, 2.5, -90, 160)]),
    "4": (5.8, [[(4.2, 10), (4.2, 0), (0, 7), (5.8, 7)]]),
    "5": (5.6, [[(5.2, 0), (0.6, 0), (0.2, 4.6)] + _E(2.8, 7, 2.9, 3, -128, 150)]),
    "6": (5.8, [[(4.8, 0.1), (1, 5.2)] + _E(2.9, 7, 2.9, 3, 200, 560)]),
    "7": (5.6, [[(0, 0), (5.6, 0), (1.8, 10)]]),
    "8": (5.8, [_E(2.9, 2.5, 2.4, 2.5, 90, 450), _E(2.9, 7.4, 2.9, 2.6, -90, 270)]),
    "9": (5.8, [_E(2.9, 3, 2.9, 3, 20, 380) + [(5.8, 3.2), (4.4, 10)]]),
    "!": (0, [[(0, 0), (0, 6.3)], [(0, 10), (0, 10.01)]]),
    "?": (5, [_E(2.5, 2.6, 2.5, 2.6, -170, 90) + [(2.5, 6.4)], [(2.5, 10), (2.5, 10.01)]]),
    "-": (3.4, [[(0, 5.4), (3.4, 5.4)]]),
    ".": (0, [[(0, 10), (0, 10.01)]]),
    "'": (0, [[(0, 0), (0, 3)]]),
    " ": (3.2, []),
}

WEIGHT = 2.3   # face stroke, in grid units
GAP = 2.2      # extra space between glyphs, in grid units


def measure(s, h):
    k = h / 10.0
    w = 0
    for i, ch in enumerate(s):
        gw = GLYPHS[ch][0]
        w += gw
        if i < len(s) - 1:
            w += GAP + WEIGHT
    return w * k + WEIGHT * k


def text(s, cx, top, h, face="#FFFFFF", outline=OUT, ow=6, shadow=None, align="center",
         bounce=0.0, width=None):
    """Draw string s with cap height h; returns an SVG group.

    cx is the centre (or left edge for align='left'); top is the cap top.
    bounce lifts alternate glyphs by that fraction of h for a playful line.
    width, if given, squeezes the line horizontally to fit.
    """
    k = h / 10.0
    total = measure(s, h)
    sx = 1.0
    if width and total > width:
        sx = width / total
    x0 = (cx - total * sx / 2.0) if align == "center" else cx
    strokes = []
    x = WEIGHT * k / 2.0
    for i, ch in enumerate(s):
        gw, gl = GLYPHS[ch]
        dy = (-bounce * h if i % 2 == 0 else bounce * h * 0.3) if bounce else 0
        for st in gl:
            strokes.append([(x + px * k, top + py * k + dy) for px, py in st])
        x += (gw + GAP + WEIGHT) * k
    d = " ".join("M" + " L".join("%s %s" % (f(px * sx + x0), f(py)) for px, py in st)
                 for st in strokes)
    wface = WEIGHT * k
    out = []
    if shadow:
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                   'stroke-linejoin="round" transform="translate(0 %s)"/>' % (
                       d, shadow, f(wface + 2 * ow), f(max(3, h * 0.08))))
    if outline:
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                   'stroke-linejoin="round"/>' % (d, outline, f(wface + 2 * ow)))
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
               'stroke-linejoin="round"/>' % (d, face, f(wface)))
    return g(out)
