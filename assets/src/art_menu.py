"""Main menu, tutorial pages, achievements, cut scene, ending and fades."""
import math
import random
import re
from svgkit import *
from strokefont import text, measure
import art_chicken as ac
import art_world as aw
import art_ui as au

_embed_n = [0]


def embed(svg_text, tr=None, op=None):
    """Put a whole generated sprite inside another, keeping gradient ids unique."""
    _embed_n[0] += 1
    p = "e%d_" % _embed_n[0]
    body = re.sub(r"^.*?<svg[^>]*>", "", svg_text, flags=re.S)
    body = body.replace("</svg>", "").strip()
    body = re.sub(r'id="(g\d+)"', lambda m: 'id="%s%s"' % (p, m.group(1)), body)
    body = re.sub(r"url\(#(g\d+)\)", lambda m: "url(#%s%s)" % (p, m.group(1)), body)
    return g(body, tr, op)


# ---------------------------------------------------------------- logo, ufo

def title_logo():
    b = [cloud(310, 170, 600, 190, "#FFFFFF", OUT, 5),
         text("SKYHEN", 310, 100, 120, "#FFD93D", OUT, 8, shadow="#F08A12", bounce=0.05, width=560),
         g(ac.chicken(ac.NORMAL, 50), "translate(470 -4) scale(0.62)"),
         poly(star_pts(60, 70, 18, 6, 4), "#FFFFFF", OUT, 3),
         poly(star_pts(590, 250, 14, 5, 4), "#FFFFFF", OUT, 3)]
    return svg(620, 300, b)


def ufo_body():
    d = Defs()
    dome = d.rad([(0, "#FFFFFF"), (1, "#9FE8F0")], 0.35, 0.3, 0.8)
    b = [ellipse(130, 62, 56, 48, dome, OUT),
         g(ac.chicken(ac.NORMAL, 5, eyes="open"), "translate(96 30) scale(0.42)"),
         ellipse(110, 40, 12, 8, "#FFFFFF", None, op=0.7),
         ellipse(130, 100, 124, 38, "#B0B8D8", OUT),
         ellipse(130, 92, 100, 18, "#D8DDF0", None),
         ellipse(130, 122, 60, 16, "#8088B0", OUT, 5)]
    for i, col in enumerate(("#FFD93D", "#FF5E5E", "#63CF5E", "#4AA8FF", "#FFD93D")):
        b.append(circle(50 + i * 40, 104 + (4 if i in (0, 4) else 8), 8, col, OUT, 4))
    return b, d


def ufo():
    b, d = ufo_body()
    return svg(260, 160, b, d)


def ufo_beam():
    d = Defs()
    gr = d.lin([(0, "#C9FFF8", 0.85), (1, "#C9FFF8", 0.05)], 0, 0, 0, 1)
    b = [path("M70 0 L130 0 L200 420 L0 420 Z", gr, None)]
    for y in (80, 200, 320):
        w = 60 + y * 0.33
        b.append(ellipse(100, y, w, 10, None, "#FFFFFF", 4, op=0.5))
    return svg(200, 420, b, d)


# ---------------------------------------------------------------- menu bg

def menu_bg():
    d = Defs()
    grad = d.lin([(0, "#2F6FD0"), (0.55, "#55C3F0"), (1, "#C6F0FF")], 0, 0, 0, 1)
    b = [rect(0, 0, 700, 2560, 0, grad, None)]
    rnd = random.Random(9)
    for _ in range(40):
        b.append(circle(rnd.uniform(0, 700), rnd.uniform(0, 600), rnd.choice([2, 3]), "#FFFFFF", None,
                        op=rnd.uniform(0.3, 0.8)))
    for (x, y, w, h) in ((150, 500, 260, 90), (560, 800, 300, 110), (220, 1150, 320, 120),
                         (600, 1450, 220, 80), (120, 1700, 260, 90)):
        b.append(cloud(x, y, w, h, "#FFFFFF", None, op=0.9))
    b.append(g(aw.skyline_strip(1, 1400, 520, False, random.Random(101)), "translate(0 1800)"))
    b.append(g(aw.skyline_strip(1, 1400, 620, True, random.Random(201)), "translate(0 1840)"))
    b.append(rect(0, 2440, 700, 120, 0, "#8C8AA6", None))
    b.append(rect(0, 2440, 700, 24, 0, "#B6B4CC", None))
    b.append(path("M0 2464 L700 2464", None, OUT, 4))
    for x in range(20, 700, 140):
        b.append(rect(x, 2510, 80, 12, 6, "#F4F0E0", None, op=0.8))
    return svg(700, 2560, b, d)


# ---------------------------------------------------------------- tutorial

def finger(press=False):
    b = []
    dy = 14 if press else 0
    if press:
        b.append(ellipse(54, 16, 40, 12, None, "#FFFFFF", 6, op=0.8))
        b.append(ellipse(54, 16, 26, 7, None, "#FFFFFF", 4, op=0.9))
    hand = [path("M44 %d C44 %d 64 %d 64 %d L64 %d C72 %d 84 %d 86 %d C94 %d 104 %d 106 %d "
                 "C116 %d 124 %d 122 %d L118 %d C114 %d 96 %d 70 %d C50 %d 34 %d 28 %d "
                 "L18 %d C12 %d 22 %d 30 %d L44 %d Z" % (
                     20 + dy, 6 + dy, 6 + dy, 20 + dy, 70 + dy, 62 + dy, 66 + dy, 74 + dy, 68 + dy, 72 + dy,
                     82 + dy, 78 + dy, 86 + dy, 96 + dy, 130 + dy, 148 + dy, 156 + dy, 156 + dy, 152 + dy,
                     140 + dy, 120 + dy, 104 + dy, 96 + dy, 98 + dy, 106 + dy, 20 + dy),
                 "#FFE0C4", OUT),
            path("M64 %d L64 %d M86 %d L86 %d M106 %d L106 %d" % (
                70 + dy, 92 + dy, 74 + dy, 94 + dy, 84 + dy, 98 + dy), None, "#E8B894", 4),
            ellipse(54, 24 + dy, 6, 8, "#FFFFFF", None, op=0.6)]
    return svg(130, 160, b + hand)


def tutorial(n):
    """The still part of a tutorial card: heading, trails, gauge frames and captions. The
    chicken, the control, the finger, the gauge fill and the poof are laid over it by the
    card's template and moved by TutorialCard; the bottom right corner is kept for the next
    button."""
    W, H = 600, 700
    titles = {1: "TAP TO CLIMB", 2: "HOLD TO HOVER", 3: "FEVER!", 4: "FEVER JUMP"}
    b = au.panel_svg(W, H, titles[n], (au.GREEN, au.YELLOW, au.ORANGE, au.GOLDB)[n - 1])
    pic = []
    if n == 1:
        # Three hops up a staircase from the chicken's place, one per tap (the card's chicken
        # climbs 90 right and 90 up a hop).
        for i in range(3):
            x0, y0 = 150 + 90 * i, 500 - 90 * i
            pic.append(path("M%d %d C%d %d %d %d %d %d" % (x0, y0, x0 + 20, y0 - 80, x0 + 60, y0 - 115,
                                                            x0 + 90, y0 - 90), None, "#C9BFD8", 8))
        pic.append(text("TAP TAP TAP", 205, 585, 30, "#5BD16A", OUT, 5, width=310))
    elif n == 2:
        pic.append(path("M60 360 C130 352 200 352 260 356", None, "#C9BFD8", 8))
        for x in (90, 140, 190):
            pic.append(path("M%d 310 L%d 310" % (x, x + 26), None, "#9CC8F0", 8))
        pic.append(embed(au.gauge_frame(au.icon_feather(38), "#E9FFE0"), "translate(60 450) scale(0.75)"))
        pic.append(text("SP", 150, 515, 34, "#5BD16A", OUT, 5))
        pic.append(text("LET GO TO JUMP", 205, 582, 26, "#FF8A1F", OUT, 5, width=310))
    elif n == 3:
        pic.append(embed(au.gauge_frame(au.icon_flame(40), "#FFF1C9"), "translate(60 200) scale(1.15)"))
        pic.append(text("7 SEC", 170, 585, 36, "#FF8A1F", OUT, 5))
    else:
        pic.append(path("M70 600 C110 560 160 520 190 470", None, "#FFE46B", 12))
        for x in (400, 440):
            pic.append(path("M%d 300 L%d 250 M%d 270 L%d 246 L%d 270" % (x, x, x - 20, x, x + 20),
                            None, "#FF8A1F", 10))
        pic.append(text("HOLD TO RISE", 250, 585, 34, "#FFD93D", OUT, 5))
    pg = "".join(circle(300 + (i - 1.5) * 30, 660, 8, "#FFC93C" if i == n - 1 else "#E0D8C8", OUT, 3)
                 for i in range(4))
    return svg(W, H, b + pic + [pg])


# ---------------------------------------------------------------- achievements

TIERS = [("#E0995E", "#B8703A"), ("#D5DDE8", "#9AA6B8"), ("#FFD93D", "#E0A010"),
         ("#9FE8F0", "#4FB8C8"), ("#FF8AD0", "#B050C0")]


def ach_icon(theme):
    if theme == "jump":
        return g([au.icon_wing(56), g(au.icon_up(34, "#FFD93D"), "translate(20 -18)")])
    if theme == "feverjump":
        return g([au.icon_flame(50), g(au.icon_up(32, "#FFF6B0"), "translate(22 -16)")])
    if theme == "ufo":
        return au.icon_ufo(66)
    if theme == "sp":
        return g(au.icon_feather(56))
    if theme == "hit":
        return g([poly(star_pts(0, 0, 34, 14, 6), "#FF8A1F", OUT, 5),
                  g(au.icon_cross(26, "#FFFFFF"), "translate(0 0)")])
    if theme == "golden":
        return g(aw.egg(50, 64, "#FFD93D", "#F4A612", "#FFF6B0", 4), "translate(-25 -32)")
    if theme == "normal":
        return g([path("M-20 34 L-20 -34", None, OUT, 8), path("M-20 -34 L30 -22 L-20 -6 Z", "#4AA8FF", OUT, 5),
                  text("N", 0, 6, 26, "#FFFFFF", OUT, 4)])
    if theme == "hard":
        return g([path("M-20 34 L-20 -34", None, OUT, 8), path("M-20 -34 L30 -22 L-20 -6 Z", "#FF5E5E", OUT, 5),
                  text("H", 0, 6, 26, "#FFFFFF", OUT, 4)])
    if theme == "life":
        return au.icon_heart(56)
    if theme == "death":
        return g(map_colours(aw.enemy_2().split(">", 2)[2].replace("</svg>", ""),
                             lambda c: c if c == OUT else mix(c, "#FF3B3B", 0.55)),
                 "translate(-38 -34) scale(0.55)")
    if theme == "basket":
        return g([g(aw.egg(34, 44, "#FFD93D", "#F4A612", "#FFF6B0", 4), "translate(%d %d)" % (x, y))
                  for x, y in ((-34, -26), (0, -34), (-16, -6))] +
                 [path("M-40 8 L40 8 L30 36 L-30 36 Z", "#C98A4A", OUT, 5)])
    if theme == "crown":
        return g([path("M-40 24 L-44 -24 L-20 0 L0 -36 L20 0 L44 -24 L40 24 Z", "#FFD93D", OUT, 5),
                  circle(0, 8, 7, "#FF5E5E", OUT, 3), circle(-24, 12, 5, "#4AA8FF", OUT, 3),
                  circle(24, 12, 5, "#63CF5E", OUT, 3)])
    raise ValueError(theme)


def ach_list():
    out = []
    for i in range(5):
        out.append(("jump", i, i + 1))
    out.append(("feverjump", 2, 0))
    out.append(("ufo", 4, 0))
    for i in range(4):
        out.append(("sp", i, i + 1))
    for i in range(4):
        out.append(("hit", i, i + 1))
    for i in range(5):
        out.append(("golden", i, i + 1))
    out.append(("normal", 1, 0))
    out.append(("hard", 2, 0))
    for i, t in enumerate((0, 1, 2, 2, 3, 4)):
        out.append(("life", t, i + 1))
    out.append(("death", 3, 0))
    out.append(("basket", 2, 0))
    out.append(("crown", 4, 0))
    assert len(out) == 31
    return out


def badge(theme, tier, pips):
    d = Defs()
    c1, c2 = TIERS[tier]
    if tier == 4:
        ring = d.lin([(0, "#FF5E5E"), (0.25, "#FFD93D"), (0.5, "#63CF5E"), (0.75, "#4AA8FF"), (1, "#A97CF0")],
                     0, 0, 1, 1)
    else:
        ring = c1
    b = [path("M44 100 L30 146 L52 136 L62 148 L74 108 Z", "#FF5E5E", OUT, 5),
         path("M106 100 L120 146 L98 136 L88 148 L76 108 Z", "#4AA8FF", OUT, 5),
         circle(75, 70, 64, ring, OUT),
         circle(75, 70, 50, shade(c1, 0.6) if tier != 4 else "#FFF8EC", c2, 5),
         g(ach_icon(theme), "translate(75 68)")]
    for k in range(pips):
        x = 75 + (k - (pips - 1) / 2) * 17
        b.append(poly(star_pts(x, 122, 9, 4, 5), "#FFF6B0", OUT, 2.5))
    return svg(150, 150, b, d)


def lock_over():
    return [rect(96, 96, 44, 36, 8, "#8A8396", OUT, 5),
            path("M104 96 L104 86 C104 72 132 72 132 86 L132 96", None, OUT, 14),
            path("M104 96 L104 86 C104 72 132 72 132 86 L132 96", None, "#B8B2C4", 6),
            circle(118, 112, 5, OUT, None)]


def locked(svg_text):
    gs = map_colours(svg_text, lambda c: c if c == OUT else grey(c, 0.2))
    gs = gs.replace("</svg>", "".join(lock_over()) + "</svg>")
    return gs


def generic_locked():
    b = [circle(75, 70, 64, "#C4BFCC", OUT), circle(75, 70, 50, "#DEDAE4", "#948DA0", 5),
         text("?", 75, 44, 52, "#FFFFFF", OUT, 5)] + lock_over()
    return svg(150, 150, b)


# ---------------------------------------------------------------- cut scene / ending

def scene_base(n, city_y=760, near_y=900):
    """Sky, far city and near buildings for a 700x1280 frame."""
    s = aw.SETS[n]
    d = Defs()
    grad = d.lin(s["sky"], 0, 0, 0, 1)
    b = [rect(0, 0, 700, 1280, 0, grad, None)]
    if s["stars"]:
        rnd = random.Random(5)
        for _ in range(60):
            b.append(circle(rnd.uniform(0, 700), rnd.uniform(0, 800), rnd.choice([2, 2, 3]), "#FFF7C2", None,
                            op=rnd.uniform(0.5, 1)))
        # The crescent is its own shape (a disc in the sky's colour over a full moon shows
        # against the gradient).
        b.append(crescent(575, 150, 62, "#FFF3C4"))
    b.append(g(aw.skyline_strip(n, 1400, 520, False, random.Random(100 + n)), "translate(0 %d)" % city_y))
    b.append(g(aw.skyline_strip(n, 1400, 720, True, random.Random(200 + n)), "translate(-300 %d)" % near_y))
    return b, d


def rooftop(col="#F5A65B", y=1040):
    return [rect(-10, y, 720, 300, 0, col, OUT), rect(-10, y - 10, 720, 30, 12, shade(col, 0.25), OUT),
            rect(520, y - 70, 70, 60, 10, "#8C7A8E", OUT), rect(500, y - 90, 110, 30, 12, "#A894AA", OUT)]


def cutscene(n):
    """The opening's four backdrops. The sleeper, the meteor, the flyer and the golden hero
    are separate pictures that OpeningStory moves over them."""
    if n == 1:
        b, d = scene_base(2)
        b.append(rect(0, 0, 700, 1280, 0, "#FFE0B0", None, op=0.15))
        b += rooftop()
    elif n == 2:
        b, d = scene_base(1)
        b += rooftop()
    elif n == 3:
        b, d = scene_base(1, 640, 620)
        for k, (x, h) in enumerate(((-20, 700), (520, 560))):
            bw, bh = aw.BUILD_SIZES[k]
            b.append(embed(svg(bw, bh, [aw.building(k, bw, bh, aw.BUILD_COLS[k + 3], random.Random(k))]),
                           "translate(%d %d)" % (x, 1280 - h)))
    else:
        b, d = scene_base(1, 880, 1040)
        rnd = random.Random(4)
        for _ in range(14):
            b.append(poly(star_pts(rnd.uniform(60, 640), rnd.uniform(480, 1040), rnd.uniform(10, 22), 4, 4),
                          "#FFFFFF", None))
    return svg(700, 1280, b, d)


def cutscene_sleeper():
    return svg(240, 210, [g(ac.chicken(ac.NORMAL, -30, eyes="closed", feet="tucked"), "scale(1.5)")])


def cutscene_meteor():
    """A meteor with its long trail, flying down to the left (the rock at the left end)."""
    d = Defs()
    tr = d.lin([(0, "#FFF6B0", 0.9), (1, "#FF8A1F", 0)], 0, 0, 1, 0)
    b = [path("M120 160 L640 -60 L640 40 L150 210 Z", tr, None),
         embed(aw.meteor(), "translate(40 110) scale(1.4) rotate(-25 85 65)")]
    return svg(640, 300, b, d)


def ending_bg():
    b, d = scene_base(3)
    b += rooftop("#3D2F68", 1060)
    glow = d.rad([(0, "#FFE46B", 0.55), (1, "#FFE46B", 0)])
    b.append(circle(360, 980, 230, glow, None))
    b.append(g(ac.chicken(ac.NORMAL, -30, eyes="closed", feet="stand"), "translate(130 880) scale(1.2)"))
    for x, y in ((390, 990), (430, 996), (470, 990), (410, 972), (450, 974)):
        b.append(g(aw.egg(40, 52, "#FFD93D", "#F4A612", "#FFF6B0", 4), "translate(%d %d)" % (x - 20, y - 20)))
    b.append(path("M370 1010 C380 1056 520 1056 530 1010 Z", "#C98A4A", OUT))
    b.append(path("M380 1020 L520 1020 M390 1034 L510 1034", None, "#A06A34", 4))
    for (x, y) in ((420, 920), (500, 940), (360, 950)):
        b.append(poly(star_pts(x, y, 12, 3, 4), "#FFF6B0", None))
    return svg(700, 1280, b, d)


def build():
    write("title_logo", title_logo())
    write("menu_bg", menu_bg())
    write("ufo", ufo())
    write("ufo_beam", ufo_beam())
    menu_btns = [("btn_start", "START", au.YELLOW, None), ("btn_easy", "EASY", au.GREEN, None),
                 ("btn_normal", "NORMAL", au.BLUE, None), ("btn_hard", "HARD", au.RED, None),
                 ("btn_tutorial", "HOW TO", au.ORANGE, None), ("btn_credits", "CREDITS", au.PURPLE, None),
                 ("btn_achievements", "AWARDS", au.YELLOW, au.icon_trophy),
                 ("btn_ending", "ENDING", au.GOLDB, None), ("btn_signin", "SIGN IN", au.GREEN, None),
                 ("btn_signout", "SIGN OUT", au.GREY, None)]
    for name, label, col, icon in menu_btns:
        write(name, au.button(360, 120, col, label=label, icon=icon, label_h=38))
    write("btn_ufo", au.round_button(140, au.PURPLE, au.icon_ufo, icon_s=70))
    write("btn_back", au.round_button(120, au.BLUE, (au.icon_arrow, {"left": True}), icon_s=50))
    write("btn_next", au.round_button(120, au.BLUE, (au.icon_arrow, {"left": False}), icon_s=50))
    write("btn_skip", au.button(200, 90, au.GREY, label="SKIP", label_h=36))
    for n in range(1, 5):
        write("tutorial_%d" % n, tutorial(n))
    write("credits_bg", svg(620, 1000, au.panel_svg(620, 1000, "CREDITS", au.PURPLE)))
    for i, (theme, tier, pips) in enumerate(ach_list(), 1):
        s = badge(theme, tier, pips)
        write("achievement_%d" % i, s)
        write("achievement_%d_locked" % i, locked(s))
    write("achievement_locked", generic_locked())
    write("achievement_gauge_frame", svg(300, 36, [rect(3, 3, 294, 30, 15, "#3A2F55", OUT, 5)]))
    write("achievement_gauge_fill", au.gauge_fill("#FFC93C", "#FFE98A", 284, 24))
    for n in range(1, 5):
        write("cutscene_%d" % n, cutscene(n))
    write("cutscene_sleeper", cutscene_sleeper())
    write("cutscene_meteor", cutscene_meteor())
    write("finger_hint", finger(False))
    write("finger_hint_press", finger(True))
    write("ending_bg", ending_bg())
    write("ending_text_bg", svg(620, 1100, [rect(4, 4, 612, 1092, 40, "#0C1238", "#FFE27A", 6, op=0.6),
                                            rect(24, 24, 572, 1052, 28, None, "#FFE27A", 3, op=0.35)]))
    write("fade", svg(16, 16, [rect(0, 0, 16, 16, 0, "#000000", None)]))
    write("fade_white", svg(16, 16, [rect(0, 0, 16, 16, 0, "#FFFFFF", None)]))
