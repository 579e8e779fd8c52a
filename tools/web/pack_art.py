#!/usr/bin/env python3
"""Packs the game's art for the browser: every picture as its SVG, which the page draws at the
size the game shows it (tools/web/art.js), in one file of JSON.

    pack_art.py --manifest ART/manifest.txt --baked ART --sprites assets/sprites --out art.pack
                [--only NAME ...]

The manifest (made by the desktop build's skyhen-art-manifest) gives each picture's size at 1x:
the SVG's own width and height become that size, and its drawing is stretched to fill it, as
rsvg-convert --width --height bakes it for the desktop. A picture of one colour throughout (baked
as a single pixel) goes as that colour, with no SVG. Whitespace between elements, comments and
the XML declaration are left out; nothing else of the drawing changes.
"""
import argparse
import json
import os
import re
import struct
import sys


def fail(message):
    print(f"pack_art: {message}", file=sys.stderr)
    sys.exit(1)


def read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def manifest_sizes(path):
    """name -> (width, height) at 1x, from the lines 'name<TAB>WxH<TAB>WxH...<TAB>source'."""
    sizes = {}
    for number, line in enumerate(read(path).splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        m = re.fullmatch(r"(\d+)x(\d+)", fields[1]) if len(fields) >= 2 else None
        if not m:
            fail(f"{path}:{number}: expected a name and its 1x size as WxH, got {line!r}")
        sizes[fields[0]] = (int(m.group(1)), int(m.group(2)))
    if not sizes:
        fail(f"{path}: lists no pictures")
    return sizes


def single_pixel(path):
    """The colour (0xAARRGGBB) of a QOI picture of one pixel, or None for a larger picture."""
    data = read(path, "rb")
    if len(data) < 14 + 1 or data[:4] != b"qoif":
        fail(f"{path}: not a QOI picture")
    width, height = struct.unpack(">II", data[4:12])
    if width * height != 1:
        return None
    r, g, b, a = 0, 0, 0, 255
    op = data[14]
    if op == 0xFE and len(data) >= 18:
        r, g, b = data[15], data[16], data[17]
    elif op == 0xFF and len(data) >= 19:
        r, g, b, a = data[15], data[16], data[17], data[18]
    elif op >> 6 == 1:  # a small difference from the starting pixel
        r, g, b = (r + ((op >> 4) & 3) - 2) & 255, (g + ((op >> 2) & 3) - 2) & 255, (b + (op & 3) - 2) & 255
    elif op >> 6 == 2 and len(data) >= 16:  # a luma difference
        dg = (op & 0x3F) - 32
        second = data[15]
        r, g, b = (r + dg - 8 + (second >> 4)) & 255, (g + dg) & 255, (b + dg - 8 + (second & 15)) & 255
    elif op >> 6 == 0:  # an index into the (empty) table: all zero
        r, g, b, a = 0, 0, 0, 0
    # a run repeats the starting pixel: opaque black
    return a << 24 | r << 16 | g << 8 | b


ROOT = re.compile(r"<svg\b[^>]*>", re.S)


def attribute(tag, name):
    m = re.search(r'\s%s\s*=\s*"([^"]*)"' % re.escape(name), tag)
    return m.group(1) if m else None


def set_attribute(tag, name, value):
    if attribute(tag, name) is not None:
        return re.sub(r'(\s%s\s*=\s*)"[^"]*"' % re.escape(name), lambda m: f'{m.group(1)}"{value}"', tag, count=1)
    return tag[:4] + f' {name}="{value}"' + tag[4:]


def length(text):
    m = re.fullmatch(r"\s*([0-9.]+)\s*(px)?\s*", text or "")
    return float(m.group(1)) if m else None


def fitted(svg, path, width, height):
    """The SVG at width x height, its drawing stretched to fill it, with no needless text."""
    svg = re.sub(r"<\?xml[^>]*\?>", "", svg)
    svg = re.sub(r"<!--.*?-->", "", svg, flags=re.S)
    svg = re.sub(r">\s+<", "><", svg).strip()
    m = ROOT.search(svg)
    if not m:
        fail(f"{path}: expected an <svg> element")
    tag = m.group(0)
    if attribute(tag, "viewBox") is None:
        w, h = length(attribute(tag, "width")), length(attribute(tag, "height"))
        if not w or not h:
            fail(f"{path}: expected a viewBox, or a width and height in pixels, on the <svg> element")
        tag = set_attribute(tag, "viewBox", f"0 0 {w:g} {h:g}")
    tag = set_attribute(tag, "width", str(width))
    tag = set_attribute(tag, "height", str(height))
    tag = set_attribute(tag, "preserveAspectRatio", "none")
    return svg[:m.start()] + tag + svg[m.end():]


def main():
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("--manifest", required=True, help="the desktop build's art/manifest.txt")
    p.add_argument("--baked", required=True, help="the desktop build's art folder (for its 1x pictures)")
    p.add_argument("--sprites", required=True, help="the SVG sources (assets/sprites)")
    p.add_argument("--out", required=True)
    p.add_argument("--only", nargs="+", metavar="NAME", help="these pictures only (the browser's floor program)")
    a = p.parse_args()

    sizes = manifest_sizes(a.manifest)
    if a.only:
        missing = [name for name in a.only if name not in sizes]
        if missing:
            fail(f"{a.manifest}: does not list {', '.join(missing)}")
        sizes = {name: sizes[name] for name in a.only}
    pictures = {}
    for name, (width, height) in sorted(sizes.items()):
        colour = single_pixel(os.path.join(a.baked, "1x", name + ".qoi"))
        if colour is not None:
            pictures[name] = {"w": width, "h": height, "colour": colour}
            continue
        source = os.path.join(a.sprites, name + ".svg")
        pictures[name] = {"w": width, "h": height, "svg": fitted(read(source), source, width, height)}
    text = json.dumps({"pictures": pictures}, separators=(",", ":"), sort_keys=True)
    tmp = a.out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, a.out)


if __name__ == "__main__":
    main()
