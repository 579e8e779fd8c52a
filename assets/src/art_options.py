"""The options panel: its buttons, row labels, level bars and switches."""
from svgkit import *
from strokefont import text, measure
import art_ui as au

PLUM = OUT


def icon_gear(s, col="#FFFFFF", hole="#7450B8"):
    k = s / 100.0
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = 46 if (i % 4) in (1, 2) else 34
        pts.append((r * math.cos(a), r * math.sin(a)))
    return g([poly(pts, col, OUT, 6 / k), circle(0, 0, 15, hole, OUT, 6 / k)], "scale(%s)" % f(k))


def icon_minus(s, col="#FFFFFF"):
    k = s / 100.0
    return g(rect(-38, -12, 76, 24, 10, col, OUT, 6 / k), "scale(%s)" % f(k))


def icon_plus(s, col="#FFFFFF"):
    k = s / 100.0
    return g(path("M-12 -38 L12 -38 L12 -12 L38 -12 L38 12 L12 12 L12 38 L-12 38 L-12 12 L-38 12 "
                  "L-38 -12 L-12 -12 Z", col, OUT, 6 / k), "scale(%s)" % f(k))


def row_label(s, w, cap, h=52):
    """Plum letters on the light panel, left-aligned, narrowed to the width if they need it."""
    return svg(w, h, [text(s, 4, (h - cap) / 2, cap, PLUM, None, 0, align="left", width=w - 8)])


def switch(on):
    """A pill switch: green with the knob right and ON, grey with the knob left and OFF."""
    w, h = 150, 84
    m = OW / 2 + 1
    track, lip = ("#63CF5E", "#3E9E3C") if on else ("#C4BFCC", "#948DA0")
    th = h - 2 * m - 8
    r = th / 2
    b = [rect(m, m + 8, w - 2 * m, th, r, lip, OUT), rect(m, m, w - 2 * m, th, r, track, OUT)]
    cy = m + r
    knob = w - m - r if on else m + r
    b.append(circle(knob, cy, r - 5, "#FFFFFF", OUT))
    cap = 24
    if on:
        b.append(text("ON", (m + w - m - 2 * r) / 2 + 2, cy - cap / 2, cap, "#FFFFFF", OUT, 4))
    else:
        b.append(text("OFF", (m + 2 * r + w - m) / 2 - 2, cy - cap / 2, cap, "#6F6880", None, 0))
    return svg(w, h, b)


def bar(filled):
    """Ten slots; the fill sprite has every slot lit and is cut by the image's fill amount."""
    w, h = 300, 48
    b = []
    if not filled:
        b.append(rect(3, 3, w - 6, h - 6, 18, "#3A2F55", OUT, 5))
    slot_w = (w - 24 - 9 * 4) / 10.0
    for i in range(10):
        x = 12 + i * (slot_w + 4)
        if filled:
            b.append(rect(x, 11, slot_w, h - 22, 6, "#FFC93C", None))
            b.append(rect(x + 2, 13, slot_w - 4, (h - 22) * 0.3, 3, "#FFF1A0", None, op=0.8))
        else:
            b.append(rect(x, 11, slot_w, h - 22, 6, "#5A4E78", None))
    return svg(w, h, b)


def pointer():
    return svg(40, 48, [poly([(6, 6), (34, 24), (6, 42)], "#FFC93C", OUT)])


def build():
    for st in ("normal", "pressed"):
        tail = "" if st == "normal" else "_pressed"
        write("btn_options" + tail, au.button(320, 110, au.PURPLE, st, label="OPTIONS",
                                               icon=(icon_gear, {"hole": "#7450B8"}), label_h=40))
        write("btn_options_gear" + tail, au.round_button(110, au.PURPLE, (icon_gear, {"hole": "#7450B8"}), st,
                                                         icon_s=54))
        write("btn_options_back" + tail, au.button(320, 110, au.YELLOW, st, label="BACK",
                                                    icon=(au.icon_arrow, {"left": True}), label_h=44))
        write("options_minus" + tail, au.round_button(104, au.BLUE, icon_minus, st, icon_s=44))
        write("options_plus" + tail, au.round_button(104, au.BLUE, icon_plus, st, icon_s=44))
    write("options_panel", svg(620, 1180, au.panel_svg(620, 1180, "OPTIONS", au.PURPLE)))
    # Volume rows have the whole width above their bars; switch rows share it with the switch.
    for name, label in (("music", "MUSIC"), ("effects", "EFFECTS")):
        write("options_label_" + name, row_label(label, 300, 34))
    for name, label in (("sound", "SOUND"), ("fullscreen", "FULL SCREEN"), ("motion", "REDUCED MOTION"),
                        ("holdfree", "HOLD-FREE HOVER"), ("speed", "GAME SPEED 75%"), ("vibration", "VIBRATION")):
        write("options_label_" + name, row_label(label, 340, 30))
    write("options_switch_on", switch(True))
    write("options_switch_off", switch(False))
    write("options_bar_frame", bar(False))
    write("options_bar_fill", bar(True))
    write("options_pointer", pointer())
