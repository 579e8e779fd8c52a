"""Small helpers shared by the Skyhen sprite generator.

Only a plain SVG subset is written (paths, basic shapes, groups, linear and
radial gradients) so that simple rasterisers draw the files correctly.
"""
import math
import os
import re

OUT = "#2B2140"   # outline colour
OW = 6            # outline width at 1x

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sprites")

_written = []


def f(v):
    """Format a number compactly."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Defs:
    def __init__(self):
        self.items = []
        self.n = 0

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        self.n += 1
        gid = "g%d" % self.n
        u = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        s = '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>' % (
            gid, f(x1), f(y1), f(x2), f(y2), u)
        s += "".join(_stop(st) for st in stops) + "</linearGradient>"
        self.items.append(s)
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, units=None):
        self.n += 1
        gid = "g%d" % self.n
        u = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        s = '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>' % (
            gid, f(cx), f(cy), f(r), u)
        s += "".join(_stop(st) for st in stops) + "</radialGradient>"
        self.items.append(s)
        return "url(#%s)" % gid

    def render(self):
        return "<defs>" + "".join(self.items) + "</defs>" if self.items else ""


def _stop(st):
    off, col = st[0], st[1]
    op = st[2] if len(st) > 2 else 1
    o = "" if op == 1 else ' stop-opacity="%s"' % f(op)
    return '<stop offset="%s" stop-color="%s"%s/>' % (f(off), col, o)


def attrs(fill=None, stroke=None, sw=None, op=None, extra=""):
    a = ""
    a += ' fill="%s"' % (fill if fill else "none")
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
            stroke, f(sw if sw is not None else OW))
    if op is not None and op != 1:
        a += ' opacity="%s"' % f(op)
    return a + extra


def path(d, fill=None, stroke=OUT, sw=None, op=None):
    return '<path d="%s"%s/>' % (d, attrs(fill, stroke, sw, op))


def rect(x, y, w, h, r=0, fill=None, stroke=OUT, sw=None, op=None):
    rr = ' rx="%s"' % f(r) if r else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), rr, attrs(fill, stroke, sw, op))


def circle(cx, cy, r, fill=None, stroke=OUT, sw=None, op=None):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (f(cx), f(cy), f(r), attrs(fill, stroke, sw, op))


def ellipse(cx, cy, rx, ry, fill=None, stroke=OUT, sw=None, op=None):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
        f(cx), f(cy), f(rx), f(ry), attrs(fill, stroke, sw, op))


def poly(pts, fill=None, stroke=OUT, sw=None, op=None):
    return '<polygon points="%s"%s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in pts),
                                         attrs(fill, stroke, sw, op))


def g(body, tr=None, op=None):
    a = ""
    if tr:
        a += ' transform="%s"' % tr
    if op is not None and op != 1:
        a += ' opacity="%s"' % f(op)
    return "<g%s>%s</g>" % (a, "".join(body) if isinstance(body, (list, tuple)) else body)


def pts_d(pts, close=False):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    return d + (" Z" if close else "")


def ell_pts(cx, cy, rx, ry, a0, a1, n=None):
    """Points on an ellipse from angle a0 to a1 (degrees, y down, 0 = right)."""
    if n is None:
        n = max(4, int(abs(a1 - a0) / 10))
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def smooth_d(pts, close=True, t=0.5):
    """Closed Catmull-Rom style curve through pts as cubic beziers."""
    n = len(pts)
    d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 3, p1[1] + (p2[1] - p0[1]) * t / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 3, p2[1] - (p3[1] - p1[1]) * t / 3)
        d += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d + (" Z" if close else "")


def cloud_d(cx, cy, w, h):
    """A puffy cloud outline as one path (flat-ish bottom)."""
    bumps = [(-0.42, 0.15, 0.22), (-0.2, -0.15, 0.3), (0.08, -0.28, 0.32),
             (0.33, -0.05, 0.26), (0.45, 0.18, 0.18)]
    pts = []
    pts.append((cx - w * 0.5, cy + h * 0.35))
    for bx, by, br in bumps:
        pts.append((cx + bx * w, cy + by * h - br * h * 0.9))
    pts.append((cx + w * 0.5, cy + h * 0.35))
    pts.append((cx, cy + h * 0.45))
    return smooth_d(pts, True, 0.9)


def cloud(cx, cy, w, h, fill, outline=None, ow=5, op=None):
    """A puffy cloud as a union of circles on a rounded base, outlined as one shape."""
    bumps = [(-0.30, 0.10, 0.26), (-0.12, -0.12, 0.36), (0.12, -0.22, 0.40),
             (0.32, 0.02, 0.30), (0.0, 0.15, 0.3)]
    shapes = []
    for bx, by, br in bumps:
        shapes.append(("c", cx + bx * w, cy + by * h, br * h))
    shapes.append(("r", cx - w * 0.46, cy, w * 0.92, h * 0.45))
    out = []
    for layer in ((outline, 2 * ow), (fill, 0)) if outline else ((fill, 0),):
        col, sw = layer
        for s_ in shapes:
            if s_[0] == "c":
                out.append(circle(s_[1], s_[2], s_[3], col, col if sw else None, sw if sw else None))
            else:
                out.append(rect(s_[1], s_[2], s_[3], s_[4], s_[4] / 2, col, col if sw else None,
                                sw if sw else None))
    return g(out, op=op)


def svg(w, h, body, defs=None):
    d = defs.render() if defs else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
            '%s%s</svg>\n') % (f(w), f(h), f(w), f(h), d,
                               "".join(body) if isinstance(body, (list, tuple)) else body)


def write(name, content):
    os.makedirs(SPRITES, exist_ok=True)
    with open(os.path.join(SPRITES, name + ".svg"), "w") as fh:
        fh.write(content)
    _written.append(name)


def written():
    return list(_written)


# ---------------------------------------------------------------- colours

def hex2rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(r, g_, b):
    cl = lambda v: max(0, min(255, int(round(v))))
    return "#%02X%02X%02X" % (cl(r), cl(g_), cl(b))


def shade(c, k):
    """k < 0 darkens, k > 0 lightens (fraction)."""
    r, g_, b = hex2rgb(c)
    if k < 0:
        return rgb2hex(r * (1 + k), g_ * (1 + k), b * (1 + k))
    return rgb2hex(r + (255 - r) * k, g_ + (255 - g_) * k, b + (255 - b) * k)


def mix(a, b, t):
    ra, ga, ba = hex2rgb(a)
    rb, gb, bb = hex2rgb(b)
    return rgb2hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def map_colours(s, fn):
    return re.sub(r"#[0-9A-Fa-f]{6}\b", lambda m: fn(m.group(0).upper()), s)


def grey(c, lift=0.25):
    r, g_, b = hex2rgb(c)
    y = 0.3 * r + 0.59 * g_ + 0.11 * b
    y = y + (255 - y) * lift
    return rgb2hex(y * 0.97, y * 0.96, y)


def crescent(cx, cy, r, fill):
    """A crescent moon opening to the upper right: the disc of radius r less a disc of 0.875 r
    moved up and right, drawn as one shape."""
    ox, oy, r2 = cx + 0.4375 * r, cy - 0.25 * r, 0.875 * r
    dx, dy = ox - cx, oy - cy
    d = math.hypot(dx, dy)
    a = (r * r - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(r * r - a * a)
    px, py = cx + a * dx / d, cy + a * dy / d
    x1, y1 = px - h * dy / d, py + h * dx / d
    x2, y2 = px + h * dy / d, py - h * dx / d
    return path("M%s %s A%s %s 0 1 0 %s %s A%s %s 0 0 1 %s %s Z" % (
        f(x2), f(y2), f(r), f(r), f(x1), f(y1), f(r2), f(r2), f(x2), f(y2)), fill, None)
