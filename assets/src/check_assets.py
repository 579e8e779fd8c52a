#!/usr/bin/env python3
"""Checks the art: every catalogued sprite exists and renders, SVGs keep to the
plain subset, and every animation frame names an existing sprite.
Run: python3 assets/src/check_assets.py   (needs rsvg-convert)"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ALLOWED = {"svg", "defs", "g", "path", "rect", "circle", "ellipse", "polygon", "linearGradient",
           "radialGradient", "stop"}
problems = []


def catalog_names():
    names = set()
    text = open(os.path.join(ROOT, "CATALOG.md")).read()
    text = text.split("## Animation sets")[0]
    for line in text.splitlines():
        if not line.startswith("| ") or line.startswith("| Sprite") or line.startswith("|---"):
            continue
        cell = line.split("|")[1]
        for part in cell.split(","):
            part = part.strip()
            m = re.match(r"^([a-z_]+?)(\d+)([a-z_]*) \.\. \1(\d+)\3$", part)
            if m:
                for i in range(int(m.group(2)), int(m.group(4)) + 1):
                    names.add("%s%d%s" % (m.group(1), i, m.group(3)))
            elif re.match(r"^[a-z0-9_]+$", part):
                names.add(part)
            else:
                problems.append("catalog entry not understood: %r" % part)
    return names


sprites = {os.path.basename(p)[:-4]: p for p in glob.glob(os.path.join(ROOT, "sprites", "*.svg"))}
for n in sorted(catalog_names()):
    if n not in sprites:
        problems.append("catalogued sprite missing: " + n)

tmp = tempfile.mkdtemp()
for name, p in sorted(sprites.items()):
    try:
        root = ET.parse(p).getroot()
    except ET.ParseError as e:
        problems.append("%s: bad XML: %s" % (name, e))
        continue
    vb = root.get("viewBox", "").split()
    if len(vb) != 4 or vb[2] != root.get("width") or vb[3] != root.get("height"):
        problems.append("%s: viewBox does not match width/height" % name)
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        if tag not in ALLOWED:
            problems.append("%s: uses <%s>" % (name, tag))
        for k, v in el.attrib.items():
            if "href" in k or ("url(" in v and not v.startswith("url(#")):
                problems.append("%s: external reference %s" % (name, v))
    r = subprocess.run(["rsvg-convert", p, "-o", os.path.join(tmp, name + ".png")],
                       capture_output=True, text=True)
    if r.returncode != 0:
        problems.append("%s: rsvg-convert failed: %s" % (name, r.stderr.strip()))

for p in sorted(glob.glob(os.path.join(ROOT, "anim", "*.json"))):
    data = json.load(open(p))
    set_name = os.path.basename(p)
    if data.get("default") not in data.get("states", {}):
        problems.append("%s: default state missing" % set_name)
    for sn, s in data["states"].items():
        for fr in s.get("frames", []):
            if fr not in sprites:
                problems.append("%s/%s: frame %s has no sprite" % (set_name, sn, fr))
        if s.get("next") and s["next"] not in data["states"]:
            problems.append("%s/%s: next state %s missing" % (set_name, sn, s["next"]))
    for t, sn in data.get("triggers", {}).items():
        if sn not in data["states"]:
            problems.append("%s: trigger %s names missing state" % (set_name, t))

print("%d sprites, %d problems" % (len(sprites), len(problems)))
for pr in problems:
    print("  " + pr)
sys.exit(1 if problems else 0)
