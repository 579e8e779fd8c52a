"""HUD, buttons, gauges, countdown, panels and result screens."""
import math
from svgkit import *
from strokefont import text, measure

YELLOW = ("#FFC93C", "#E0910F")
GREEN = ("#63CF5E", "#3E9E3C")
BLUE = ("#4AA8FF", "#2D77C8")
RED = ("#FF5E5E", "#C83A3A")
ORANGE = ("#FF9A2E", "#CC6A12")
PURPLE = ("#A97CF0", "#7450B8")
GOLDB = ("#FFD93D", "#D99A0A")
GREY = ("#C4BFCC", "#948DA0")
ICON_GREY = "#8A8396"


# ---------------------------------------------------------------- icons
# each icon is drawn centred at (0, 0) for a size s (about its height)

def icon_wing(s, col="#FFFFFF"):
    k = s / 100.0
    d = ("M40 -10 C10 -50 -40 -46 -50 -20 C-36 -22 -30 -18 -44 -4 C-30 -6 -24 -2 -36 12 "
         "C-18 10 -10 14 -20 28 C10 26 30 14 40 -10 Z")
    return g([path(d, col, OUT, 6 / k), path("M30 -8 C10 -20 -10 -24 -30 -18 M24 4 C4 0 -10 2 -22 8", None,
                                              shade(col, -0.2) if col != "#FFFFFF" else "#D9D2E6", 5 / k)],
             "scale(%s)" % f(k))


def icon_flame(s, col="#FF8A1F", inner="#FFF1A0"):
    k = s / 100.0
    return g([path("M0 50 C-34 48 -44 16 -28 -8 C-24 6 -16 10 -10 8 C-18 -16 -6 -40 12 -52 "
                   "C10 -30 34 -22 38 4 C42 30 26 50 0 50 Z", col, OUT, 6 / k),
              path("M0 40 C-16 38 -20 22 -10 10 C-6 18 0 18 2 14 C2 4 10 -4 14 -10 C18 6 26 14 22 26 "
                   "C18 36 10 40 0 40 Z", inner, None)], "scale(%s)" % f(k))


def icon_up(s, col="#FFFFFF"):
    k = s / 100.0
    return g(path("M0 -48 L42 0 L16 0 L16 44 L-16 44 L-16 0 L-42 0 Z", col, OUT, 6 / k), "scale(%s)" % f(k))


def icon_pause(s, col="#FFFFFF"):
    k = s / 100.0
    return g([rect(-34, -40, 24, 80, 10, col, OUT, 6 / k), rect(10, -40, 24, 80, 10, col, OUT, 6 / k)],
             "scale(%s)" % f(k))


def icon_play(s, col="#FFFFFF"):
    k = s / 100.0
    return g(path("M-28 -42 L40 0 L-28 42 Z", col, OUT, 6 / k), "scale(%s)" % f(k))


def icon_retry(s, col="#FFFFFF"):
    k = s / 100.0
    pts = ell_pts(0, 0, 34, 34, -60, 220)
    d = pts_d(pts)
    return g([path(d, None, OUT, 26 / k), path(d, None, col, 14 / k),
              poly([(10, -52), (34, -20), (-6, -18)], col, OUT, 6 / k)], "scale(%s)" % f(k))


def icon_house(s, col="#FFFFFF"):
    k = s / 100.0
    return g([path("M-44 0 L0 -42 L44 0 L32 0 L32 42 L-32 42 L-32 0 Z", col, OUT, 6 / k),
              rect(-10, 14, 20, 28, 4, shade(col, -0.25), None)], "scale(%s)" % f(k))


def icon_tick(s, col="#FFFFFF"):
    k = s / 100.0
    d = "M-36 0 L-10 26 L38 -26"
    return g([path(d, None, OUT, 30 / k), path(d, None, col, 16 / k)], "scale(%s)" % f(k))


def icon_cross(s, col="#FFFFFF"):
    k = s / 100.0
    d = "M-30 -30 L30 30 M30 -30 L-30 30"
    return g([path(d, None, OUT, 30 / k), path(d, None, col, 16 / k)], "scale(%s)" % f(k))


def icon_arrow(s, col="#FFFFFF", left=True):
    k = s / 100.0
    d = "M16 -34 L-20 0 L16 34" if left else "M-16 -34 L20 0 L-16 34"
    return g([path(d, None, OUT, 32 / k), path(d, None, col, 18 / k)], "scale(%s)" % f(k))


def icon_trophy(s, col="#FFD93D"):
    k = s / 100.0
    return g([path("M-44 -30 C-60 -30 -56 4 -26 8 M44 -30 C60 -30 56 4 26 8", None, OUT, 16 / k),
              path("M-44 -30 C-60 -30 -56 4 -26 8 M44 -30 C60 -30 56 4 26 8", None, col, 6 / k),
              path("M-34 -44 L34 -44 L30 0 C26 18 14 22 0 22 C-14 22 -26 18 -30 0 Z", col, OUT, 6 / k),
              rect(-8, 20, 16, 14, 2, shade(col, -0.2), OUT, 5 / k),
              rect(-26, 32, 52, 14, 5, shade(col, -0.1), OUT, 6 / k),
              ellipse(14, -28, 6, 10, "#FFFFFF", None, op=0.7)], "scale(%s)" % f(k))


def icon_ufo(s, col="#7FE0FF"):
    k = s / 100.0
    return g([ellipse(0, -12, 26, 24, "#CFF6FF", OUT, 6 / k),
              ellipse(0, 8, 50, 18, "#B0B8D8", OUT, 6 / k),
              circle(-26, 10, 5, "#FFD93D", None), circle(0, 14, 5, "#FF5E5E", None),
              circle(26, 10, 5, "#63CF5E", None)], "scale(%s)" % f(k))


def icon_feather(s, col="#5BD16A"):
    k = s / 100.0
    return g([path("M-30 40 C-20 -10 10 -40 40 -44 C36 -10 10 24 -30 40 Z", col, OUT, 6 / k),
              path("M-36 46 L20 -24", None, OUT, 5 / k)], "scale(%s)" % f(k))


def icon_heart(s, col="#FF5C7A"):
    k = s / 100.0
    return g([path("M0 40 C-28 20 -46 4 -44 -16 C-42 -34 -22 -42 -10 -34 C-4 -30 -2 -26 0 -22 "
                   "C2 -26 4 -30 10 -34 C22 -42 42 -34 44 -16 C46 4 28 20 0 40 Z", col, OUT, 6 / k),
              ellipse(20, -18, 8, 6, "#FFFFFF", None, op=0.8)], "scale(%s)" % f(k))


# ---------------------------------------------------------------- buttons

LIP = 10


LABEL_PAD = 26  # clear space between a button face's side and its label's outline


def button(w, h, colours, state="normal", label=None, icon=None, label_h=44, icon_x=None, r=None):
    face, lip = colours
    if state == "disabled":
        face, lip = GREY
    if state == "pressed":
        face = shade(face, -0.1)
    r = r if r is not None else min(34, (h - LIP) / 2)
    m = OW / 2 + 1
    b = []
    fy = m + (8 if state == "pressed" else 0)
    fh = h - 2 * m - LIP
    b.append(rect(m, m + LIP, w - 2 * m, fh, r, lip, OUT))
    b.append(rect(m, fy, w - 2 * m, fh, r, face, OUT))
    if state != "disabled":
        b.append(rect(m + 16, fy + 8, w - 2 * m - 32, fh * 0.28, fh * 0.14, "#FFFFFF", None,
                      op=0.35 if state == "normal" else 0.18))
    cy = fy + fh / 2
    cont = []
    lab_col = "#FFFFFF" if state != "disabled" else "#EEEAF2"
    if label:
        # The label and its outline stay LABEL_PAD clear of the face's sides: a long word gets
        # a smaller cap height first (down to 80 %), and only then is squeezed.
        room = w - 2 * m - 2 * LABEL_PAD - 2 * OW

        def need(lh):
            return measure(label, lh) + ((lh * 1.2 + 14) if icon else 0)

        lh = label_h
        while lh > label_h * 0.8 and need(lh) > room:
            lh -= 0.5
        iw = lh * 1.2 if icon else 0
        tw = min(measure(label, lh), room - ((iw + 14) if icon else 0))
        total = tw + ((iw + 14) if icon else 0)
        x0 = w / 2 - total / 2
        if icon:
            cont.append(g(icon_call(icon, lh * 1.15, state), "translate(%s %s)" % (f(x0 + iw / 2), f(cy))))
            x0 += iw + 14
        cont.append(text(label, x0 + tw / 2, cy - lh / 2, lh, lab_col, width=tw))
    elif icon:
        cont.append(g(icon_call(icon, fh * 0.6, state), "translate(%s %s)" % (f(w / 2), f(cy))))
    b += cont
    return svg(w, h, b)


def icon_call(icon, s, state):
    if isinstance(icon, tuple):
        fn, kw = icon
    else:
        fn, kw = icon, {}
    kw = dict(kw)
    if state == "disabled":
        kw["col"] = ICON_GREY
    return fn(s, **kw)


def round_button(d, colours, icon, state="normal", icon_s=None):
    face, lip = colours
    if state == "disabled":
        face, lip = GREY
    if state == "pressed":
        face = shade(face, -0.1)
    m = OW / 2 + 1
    r = (d - 2 * m - LIP) / 2
    cx = d / 2
    cy = m + r + (8 if state == "pressed" else 0)
    b = [circle(cx, m + r + LIP, r, lip, OUT), circle(cx, cy, r, face, OUT)]
    if state != "disabled":
        b.append(ellipse(cx - r * 0.3, cy - r * 0.5, r * 0.36, r * 0.2, "#FFFFFF", None,
                         op=0.4 if state == "normal" else 0.2))
    b.append(g(icon_call(icon, icon_s or r * 1.1, state), "translate(%s %s)" % (f(cx), f(cy))))
    return svg(d, d, b)


# ---------------------------------------------------------------- gauges

def gauge_frame(icon, ring):
    b = [rect(30, 6, 384, 48, 24, "#FFF8EC", OUT),
         rect(46, 12, 364, 36, 18, "#3A2F55", None),
         circle(30, 30, 27, ring, OUT),
         g(icon, "translate(30 30)")]
    return svg(420, 60, b)


def gauge_fill(c1, c2, w=360, h=36):
    d = Defs()
    gr = d.lin([(0, c1), (1, c2)], 0, 0, 1, 0)
    b = [rect(0, 0, w, h, h / 2, gr, None),
         rect(h / 3, 5, w - h * 2 / 3, h * 0.25, h * 0.12, "#FFFFFF", None, op=0.45),
         rect(0, h * 0.68, w, h * 0.32, h * 0.16, "#000000", None, op=0.12)]
    return svg(w, h, b, d)


def life_bar(n):
    b = [rect(3, 3, 294, 54, 27, "#FFF8EC", OUT)]
    for i in range(5):
        cx = 40 + i * 55
        if i < n:
            b.append(g(icon_heart(40), "translate(%d 31)" % cx))
        else:
            b.append(g(icon_heart(40, "#D8D2E0"), "translate(%d 31)" % cx, op=0.8))
    return svg(300, 60, b)


def chicken_head(col="#FFFDF7", comb="#EE4B3E", beak="#FFB321", out=OUT, eye=True):
    b = [circle(24, 14, 7, comb, out, 4), circle(33, 11, 7, comb, out, 4),
         circle(30, 34, 20, col, out, 5),
         poly([(46, 30), (58, 36), (46, 42)], beak, out, 4)]
    if eye:
        b.append(circle(38, 30, 3.5, out, None))
    b.append(ellipse(36, 42, 5, 3, "#FF9FB0", None, op=0.6))
    return b


def star(full):
    pts = star_pts(60, 62, 56, 26, 5)
    if full:
        b = [poly(pts, "#FFD93D", OUT), poly(star_pts(60, 62, 36, 16, 5), "#FFE98A", None),
             ellipse(46, 40, 8, 5, "#FFFFFF", None, op=0.8)]
    else:
        b = [poly(pts, "#6A607F", OUT), poly(star_pts(60, 62, 36, 16, 5), "#7B7190", None)]
    return svg(120, 115, b)


def label_sprite(w, h, s, cap, face="#FFFFFF", shadow="#E0910F", bounce=0.04):
    return svg(w, h, [text(s, w / 2, (h - cap) / 2, cap, face, OUT, 6, shadow=shadow, bounce=bounce,
                           width=w - 30)])


def panel_svg(w, h, title=None, title_col=("#FFC93C", "#E0910F"), ribbon=None):
    b = [rect(6, 6, w - 12, h - 12, 40, "#FFF8EC", OUT),
         rect(26, 26, w - 52, h - 52, 26, None, "#FFE8C2", 8)]
    if title:
        rw = w - 80
        b.append(rect(40, 16, rw, 120, 36, title_col[1], OUT))
        b.append(rect(40, 10, rw, 110, 36, title_col[0], OUT))
        b.append(rect(60, 20, rw - 40, 24, 12, "#FFFFFF", None, op=0.35))
        # Like a button label: clear of the banner's ends, smaller before squeezed.
        room = rw - 2 * LABEL_PAD - 2 * 6
        th = 58
        while th > 58 * 0.7 and measure(title, th) > room:
            th -= 0.5
        b.append(text(title, w / 2, 10 + 55 - th / 2, th, "#FFFFFF", OUT, 6, width=room))
    return b


def build():
    write("btn_jump", round_button(220, YELLOW, icon_wing))
    write("btn_jump_pressed", round_button(220, YELLOW, icon_wing, "pressed"))
    write("btn_fever", round_button(220, ORANGE, icon_flame))
    write("btn_fever_pressed", round_button(220, ORANGE, icon_flame, "pressed"))
    write("btn_fever_disabled", round_button(220, ORANGE, (icon_flame, {"inner": "#DDD8E4"}), "disabled"))
    write("btn_fever_jump", round_button(220, GOLDB, (icon_up, {"col": "#FFF6B0"})))
    write("btn_fever_jump_pressed", round_button(220, GOLDB, (icon_up, {"col": "#FFF6B0"}), "pressed"))
    write("btn_pause", round_button(100, BLUE, icon_pause, icon_s=38))
    # One cap height for buttons shown together, set by the longest label of the group.
    write("btn_resume", button(320, 110, GREEN, label="RESUME", icon=icon_play, label_h=36))
    write("btn_restart", button(320, 110, YELLOW, label="RETRY", icon=icon_retry, label_h=36))
    write("btn_quit", button(320, 110, BLUE, label="MENU", icon=icon_house, label_h=36))
    write("btn_yes", button(200, 110, GREEN, label="YES", icon=icon_tick, label_h=34))
    write("btn_no", button(200, 110, RED, label="NO", icon=icon_cross, label_h=34))
    write("btn_generic", button(320, 110, YELLOW))
    write("btn_generic_pressed", button(320, 110, YELLOW, "pressed"))
    write("panel", svg(600, 800, panel_svg(600, 800)))
    write("pause_menu_title", label_sprite(420, 110, "PAUSE", 70, shadow="#2D77C8"))

    write("sp_gauge_frame", gauge_frame(icon_feather(38), "#E9FFE0"))
    write("sp_gauge_fill", gauge_fill("#3FBF5A", "#9BEA6A"))
    write("sp_gauge_fill_low", gauge_fill("#FF4D2E", "#FF9A2E"))
    write("fever_gauge_frame", gauge_frame(icon_flame(40), "#FFF1C9"))
    write("fever_gauge_fill", gauge_fill("#FF8A1F", "#FFE46B"))
    write("fever_piece", svg(60, 60, [poly(star_pts(30, 31, 27, 12, 5), "#FFD93D", OUT, 4),
                                      circle(30, 31, 6, "#FFF6B0", None)]))
    for n in range(6):
        write("life_bar_%d" % n, life_bar(n))
    write("life_icon", svg(60, 60, chicken_head()))
    write("life_icon_empty", svg(60, 60, [g(chicken_head("#D8D2E0", "#B9B2C6", "#C9C2D4", "#8A8396", False),
                                            op=0.8)]))
    write("fever_text", label_sprite(520, 170, "FEVER!", 110, "#FFD93D", "#FF4D2E", 0.06))
    write("fever_ready_text", label_sprite(460, 100, "FEVER READY", 52, "#FFD93D", "#FF4D2E", 0.03))
    for n in (3, 2, 1):
        write("count_%d" % n, svg(260, 300, [text(str(n), 130, 50, 200, "#FFFFFF", OUT, 8, shadow="#4AA8FF")]))
    write("count_go", svg(380, 240, [text("GO!", 190, 40, 150, "#FFD93D", OUT, 8, shadow="#FF4D2E")]))
    write("count_ready", label_sprite(500, 160, "READY", 90, "#FFFFFF", "#63CF5E"))
    write("score_panel", svg(360, 90, [rect(4, 8, 352, 78, 39, "#2B2140", None, op=0.25),
                                       rect(4, 4, 352, 76, 38, "#FFF8EC", OUT),
                                       g(poly(star_pts(0, 0, 24, 11, 5), "#FFD93D", OUT, 4),
                                         "translate(44 42)")]))
    write("star_full", star(True))
    write("star_empty", star(False))

    # result screens
    go = panel_svg(620, 900, "GAME OVER", BLUE)
    go.append(rect(60, 200, 500, 130, 24, "#FFE8C2", None))
    go.append(rect(60, 360, 500, 130, 24, "#FFE8C2", None))
    go.append(g(chicken_head(eye=False) + [path("M33 24 L43 34 M43 24 L33 34", None, OUT, 3)],
                "translate(250 520) scale(2)"))
    write("game_over_panel", svg(620, 900, go))
    sc = panel_svg(620, 900, "CLEAR!", GREEN)
    sc.append(rect(60, 200, 500, 130, 24, "#FFE8C2", None))
    sc.append(rect(60, 360, 500, 130, 24, "#FFE8C2", None))
    for i, (x, y) in enumerate(((90, 560), (520, 600), (140, 700))):
        sc.append(poly(star_pts(x, y, 22, 9, 5), "#FFD93D", OUT, 4))
    sc.append(g(chicken_head(), "translate(250 520) scale(2)"))
    write("stage_clear_panel", svg(620, 900, sc))
    write("game_over_title", label_sprite(560, 120, "GAME OVER", 72, "#FFFFFF", "#2D77C8", 0.03))
    write("stage_clear_title", label_sprite(560, 120, "CLEAR!", 80, "#FFD93D", "#3E9E3C", 0.04))
    nr = [path("M20 14 L280 14 L264 40 L280 66 L20 66 L36 40 Z", "#FF5E5E", OUT),
          text("NEW BEST", 150, 24, 32, "#FFFFFF", OUT, 4, width=210)]
    write("new_record", svg(300, 80, nr))
    # The wash over the city behind the result screens: the world stays in sight.
    dd = Defs()
    wash = dd.lin([(0, "#2B2140", 0.3), (0.5, "#2B2140", 0.5), (1, "#1A1230", 0.78)], 0, 0, 0, 1)
    write("result_dim", svg(32, 256, [rect(0, 0, 32, 256, 0, wash, None)], dd))

    # The games service's screens, drawn by the window in the game's look: a panel with an
    # empty banner (the heading is runtime text), light cells for the entries, and the short
    # notices (sound on and off, volumes, screenshots) as a pill.
    write("overlay_panel", svg(640, 1160, panel_svg(640, 1160, " ", PURPLE)))
    write("overlay_cell", svg(300, 56, [rect(0, 0, 300, 56, 16, "#FFE8C2", None)]))
    write("notice_pill", svg(380, 72, [rect(4, 8, 372, 62, 31, "#2B2140", None, op=0.25),
                                       rect(4, 4, 372, 60, 30, "#FFF8EC", OUT, 5)]))
