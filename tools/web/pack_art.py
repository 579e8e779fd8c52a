#!/usr/bin/env python3
"""Packs the game's art for the browser: every picture as its SVG, which the page draws at the
size the game shows it (tools/web/art.js), in one file of JSON.

    pack_art.py --manifest ART/manifest.txt --baked ART --sprites assets/sprites --out art.pack
                [--first SCENE.json --anim-dir assets/anim] [--only NAME ...]

The manifest (made by the desktop build's skyhen-art-manifest) gives each picture's size at 1x:
the SVG's own width and height become that size, and its drawing is stretched to fill it, as
rsvg-convert --width --height bakes it for the desktop. A picture of one colour throughout (baked
as a single pixel) goes as that colour, with no SVG. Whitespace between elements, comments and
the XML declaration are left out; nothing else of the drawing changes.

--first names the scene the game opens with: every picture that scene, the files it includes
and the animations it plays name goes in the pack's "first" list, which the page makes before
the start screen offers the tap; the others it makes after: the other frames of those first
(cutscene_2 after cutscene_1), then in the order of first-screens.txt, then the rest.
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


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for value in node.values():
            yield from strings(value)
    elif isinstance(node, list):
        for value in node:
            yield from strings(value)


def load_json(path):
    try:
        return json.loads(read(path))
    except ValueError as e:
        fail(f"{path}: not JSON ({e})")


def scene_pictures(scene, anim_dir, names):
    """Pictures the scene file, its includes and the animations it plays name, in file order."""
    found, seen_files = [], set()

    def visit(path):
        if path in seen_files:
            return
        seen_files.add(path)
        doc = load_json(path)
        for text in strings(doc):
            if text in names and text not in found:
                found.append(text)
        if isinstance(doc, dict):
            for include in doc.get("include", []):
                visit(os.path.join(os.path.dirname(scene), include))
        for node in walk_dicts(doc):
            if isinstance(node.get("controller"), str):
                visit(os.path.join(anim_dir, node["controller"] + ".json"))

    visit(scene)
    return found


def walk_dicts(node):
    if isinstance(node, dict):
        yield node
        for value in node.values():
            yield from walk_dicts(value)
    elif isinstance(node, list):
        for value in node:
            yield from walk_dicts(value)


def first_screens(path, names):
    """The pictures first-screens.txt lists, scene by scene, each once."""
    order = []
    if os.path.isfile(path):
        for line in read(path).splitlines():
            if line.startswith("#"):
                continue
            for name in line.split()[1:]:
                if name in names and name not in order:
                    order.append(name)
    return order


def main():
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("--manifest", required=True, help="the desktop build's art/manifest.txt")
    p.add_argument("--baked", required=True, help="the desktop build's art folder (for its 1x pictures)")
    p.add_argument("--sprites", required=True, help="the SVG sources (assets/sprites)")
    p.add_argument("--out", required=True)
    p.add_argument("--only", nargs="+", metavar="NAME", help="these pictures only (the browser's floor program)")
    p.add_argument("--first", help="the scene the game opens with: its pictures are made first")
    p.add_argument("--anim-dir", help="the animations' folder (assets/anim), with --first")
    a = p.parse_args()
    if bool(a.first) != bool(a.anim_dir):
        fail("--first and --anim-dir go together")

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
    pack = {"pictures": pictures}
    if a.first:
        names = set(pictures)
        first = scene_pictures(a.first, a.anim_dir, names)
        # Next the other frames and panels of the opening's own pictures (cutscene_2 after
        # cutscene_1: the story shows them a few seconds in), then each scene's first screen.
        stems = {re.sub(r"_\d+$", "", n) for n in first}
        siblings = sorted(n for n in names if n not in first and re.sub(r"_\d+$", "", n) in stems)
        screens = first_screens(os.path.join(a.baked, "first-screens.txt"), names)
        later = siblings + [n for n in screens if n not in first and n not in siblings]
        pack["first"] = first
        pack["order"] = first + later + sorted(names - set(first) - set(later))
    text = json.dumps(pack, separators=(",", ":"), sort_keys=True)
    tmp = a.out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, a.out)


if __name__ == "__main__":
    main()
