"""The leaderboard screen: its panel, tabs, rows, the verified seal and the buttons."""
from svgkit import *
from strokefont import text, measure
import art_ui as au


def seal(d=44):
    """The mark of a score the service replayed and checked itself: a green rosette, a tick."""
    c = d / 2.0
    pts = star_pts(c, c, c - 2.5, c - 6, n=12)
    k = d / 44.0
    tick = "M%s %s L%s %s L%s %s" % (f(c - 9 * k), f(c + 0.5 * k), f(c - 2.5 * k), f(c + 7 * k), f(c + 10 * k),
                                       f(c - 6 * k))
    return svg(d, d, [poly(pts, "#63CF5E", OUT, 3),
                      circle(c, c, c - 9, "#3E9E3C", None),
                      path(tick, None, "#FFFFFF", 5 * k)])


def row(w, h, mine):
    face = "#FFE39A" if mine else "#FFF1D6"
    edge = "#E0910F" if mine else "#F2D5A6"
    return svg(w, h, [rect(3, 3, w - 6, h - 6, 18, face, edge, 4)])


def rank_plate(d, col):
    """The round plate behind the top three ranks."""
    return svg(d, d, [circle(d / 2.0, d / 2.0, d / 2.0 - 4, col, OUT, 4),
                      ellipse(d * 0.38, d * 0.3, d * 0.16, d * 0.09, "#FFFFFF", None, op=0.5)])


def icon_turn(s, col="#FFFFFF", angle=0):
    """The chevron of au.icon_arrow, turned: 0 points left, 90 up, 180 right, 270 down."""
    return g([au.icon_arrow(s, col, left=True)], "rotate(%s)" % f(angle))


def letter_slot(w, h, on):
    face = "#FFE39A" if on else "#FFF1D6"
    edge = "#E0910F" if on else "#F2D5A6"
    return svg(w, h, [rect(2, 2, w - 4, h - 4, 8, face, edge, 3)])


def build():
    write("board_panel", svg(620, 1100, au.panel_svg(620, 1100, "TOP SCORES", au.PURPLE)))
    for name, label in (("alltime", "ALL TIME"), ("today", "TODAY"), ("ufo", "UFO")):
        write("board_tab_%s_on" % name, au.button(190, 76, au.BLUE, "normal", label=label, label_h=26))
        write("board_tab_%s_off" % name, au.button(190, 76, au.GREY, "normal", label=label, label_h=26))
    write("board_row", row(600, 64, False))
    write("board_row_mine", row(600, 64, True))
    write("board_verified", seal(44))
    write("name_slot", letter_slot(34, 50, False))
    write("name_slot_on", letter_slot(34, 50, True))
    for name, col in (("gold", "#FFD93D"), ("silver", "#D9DEE8"), ("bronze", "#E9A66B")):
        write("board_rank_" + name, rank_plate(52, col))
    for st in ("normal", "pressed"):
        tail = "" if st == "normal" else "_pressed"
        write("btn_play_today" + tail, au.button(360, 110, au.GREEN, st, label="PLAY TODAY",
                                                  icon=au.icon_play, label_h=40))
        write("btn_name" + tail, au.button(150, 60, au.PURPLE, st, label="NAME", label_h=24))
        write("btn_save" + tail, au.button(240, 96, au.GREEN, st, label="SAVE", icon=au.icon_tick, label_h=38))
        write("btn_cancel" + tail, au.button(240, 96, au.RED, st, label="BACK", icon=au.icon_cross, label_h=38))
        for name, angle in (("left", 0), ("up", 90), ("right", 180), ("down", 270)):
            write("btn_letter_%s%s" % (name, tail), au.round_button(96, au.BLUE, (icon_turn, {"angle": angle}), st,
                                                                     icon_s=40))
        write("btn_scores" + tail, au.button(180, 60, au.YELLOW, st, label="SCORES",
                                              icon=(au.icon_trophy, {"col": "#FFFFFF"}), label_h=24))
