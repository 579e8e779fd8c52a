#!/usr/bin/env python3
"""Makes the installable site from what emcc linked.

    make_site.py --dir BUILD-WEB --icon SVG --rsvg rsvg-convert --sw tools/web/sw.js
                 [--file NAME=PATH ...] [--later DIR --later-root PATH] [--again]

emcc writes skyhen.html, skyhen.js, skyhen.wasm and skyhen.data. This step gives every file
whose content can change a name with its content's hash in it (skyhen.<hash>.wasm, ...), so a
browser or the service worker never holds a file of one build under the name of another; writes
the page (skyhen.html and index.html) pointing at those names, the web app manifest, the icons
(made from our own SVG), and the service worker, which carries the build's version and the list
of its files. Files of earlier builds are removed.

--file NAME=PATH adds a file the page fetches at the start under the name NAME (the art).
--later DIR: the files under DIR are not fetched at the start: the page fetches each when the
game first asks for it (platform/sdl/later_files.h) and puts it at the same relative path under
--later-root in the game's file system. --again keeps the files of both kinds that the page
made before names (a build of which only the program changed).
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

THEME = "#1b2a44"
BACKGROUND = "#1b2a44"
ICON_FILL = "#7CC8FF"  # the sky of the icon, behind a maskable icon's safe zone
HASHED = re.compile(r"^[a-z0-9_-]+\.[0-9a-f]{12}\.[a-z0-9]+$")
LATER_DIR = "files"  # where the hashed later files go, beside the page


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def fail(message):
    print(f"make_site: {message}", file=sys.stderr)
    sys.exit(1)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    os.replace(tmp, path)


def icons(svg_path, rsvg, out_dir):
    """The icons the manifest and the iPhone home screen ask for, from the game's own SVG."""
    os.makedirs(out_dir, exist_ok=True)
    svg = read(svg_path).decode()
    root = re.search(r"<svg\b[^>]*>", svg)
    if not root or "viewBox" not in root.group(0):
        fail(f"{svg_path}: expected an <svg> element with a viewBox")
    view_box = re.search(r'viewBox="([^"]+)"', root.group(0)).group(1)
    inner = svg[root.end():svg.rindex("</svg>")]
    # A maskable icon fills its square; the launcher cuts it to a circle or a squircle that
    # keeps the middle 80 %: the chicken goes inside that, and the icon's rounded frame becomes
    # the whole square's sky.
    frame = re.search(r'<rect\b[^>]*\brx="[^"]+"[^>]*/>', inner)
    fill = ICON_FILL
    if frame:
        fill = (re.search(r'fill="([^"]+)"', frame.group(0)) or re.search("(.*)", ICON_FILL)).group(1)
        inner = inner.replace(frame.group(0), "", 1)
    full_bleed = (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
                  f'<rect width="256" height="256" fill="{fill}"/>'
                  f'<svg x="23" y="23" width="210" height="210" viewBox="{view_box}">{inner}</svg></svg>')
    full_bleed_path = os.path.join(out_dir, "maskable.svg.tmp")
    write(full_bleed_path, full_bleed)
    made = []
    # (file, source, size): the transparent rounded icon for browsers, the full-bleed one where
    # the system masks it (Android) or puts it on black (the iPhone home screen).
    for name, source, size in (("icon-192.png", svg_path, 192), ("icon-512.png", svg_path, 512),
                               ("maskable-512.png", full_bleed_path, 512), ("apple-touch-icon.png", full_bleed_path, 180)):
        out = os.path.join(out_dir, name)
        try:
            subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", out, source], check=True)
        except (OSError, subprocess.CalledProcessError) as e:
            fail(f"{rsvg} could not draw {source} at {size} px: {e}")
        made.append(f"icons/{name}")
    os.remove(full_bleed_path)
    shutil.copyfile(svg_path, os.path.join(out_dir, "skyhen.svg"))
    made.append("icons/skyhen.svg")
    return made


def main():
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("--dir", required=True, help="the folder emcc linked into")
    p.add_argument("--icon", required=True, help="the game's icon as SVG")
    p.add_argument("--rsvg", required=True, help="rsvg-convert")
    p.add_argument("--sw", required=True, help="the service worker's source")
    p.add_argument("--file", action="append", default=[], metavar="NAME=PATH",
                   help="a file the page fetches at the start, known to it as NAME")
    p.add_argument("--later", help="a folder of files the page fetches when the game first asks for them")
    p.add_argument("--later-root", help="where those files go in the game's file system")
    p.add_argument("--again", action="store_true", help="keep the other files the page made before names")
    a = p.parse_args()
    d = a.dir
    if bool(a.later) != bool(a.later_root):
        fail("--later and --later-root go together")
    if a.again and (a.later or a.file):
        fail("--again keeps the files the page made before names: --file and --later exclude it")

    # emcc's page, kept aside the first time this step sees it: the step may run again on it.
    linked = os.path.join(d, "skyhen.linked.html")
    page = read(os.path.join(d, "skyhen.html")).decode()
    if 'src="skyhen.js"' in page:
        write(linked, page)
    else:
        page = read(linked).decode()
    if 'src="skyhen.js"' not in page:
        fail(f"{linked}: expected emcc's script tag for skyhen.js")

    # The versioned files: content-hashed names, written once.
    def hashed_copy(source, name, folder=""):
        data = read(source)
        stem, ext = name.rsplit(".", 1)
        hashed = f"{stem}.{digest(data)}.{ext}"
        target = os.path.join(d, folder, hashed)
        if not os.path.exists(target):
            os.makedirs(os.path.dirname(target), exist_ok=True)
            write(target, data)
        return f"{folder}/{hashed}" if folder else hashed

    renamed = {}
    for name in ["skyhen.js", "skyhen.wasm", "skyhen.data"]:
        renamed[name] = hashed_copy(os.path.join(d, name), name)
    for item in a.file:
        name, _, source = item.partition("=")
        if not name or not source:
            fail(f"--file {item}: expected NAME=PATH")
        renamed[name] = hashed_copy(source, os.path.basename(source))
    later = {}
    if a.again:
        before = read(os.path.join(d, "skyhen.html")).decode()
        tables = [re.search(r"var %s = (.*);\n" % name, before) for name in ("SKYHEN_FILES", "SKYHEN_LATER")]
        if not all(tables):
            fail(f"{d}/skyhen.html: expected the tables of a page this step made")
        for name, hashed in json.loads(tables[0].group(1)).items():
            renamed.setdefault(name, hashed)
        later = json.loads(tables[1].group(1))
    core = list(renamed.values())
    if a.later:
        if not os.path.isdir(a.later):
            fail(f"{a.later}: expected the folder of the files fetched later")
        for top, _, files in os.walk(a.later):
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(top, f), a.later).replace(os.sep, "/")
                later[rel] = {"url": hashed_copy(os.path.join(top, f), f, LATER_DIR),
                              "path": a.later_root.rstrip("/") + "/" + rel}
    rest = sorted(entry["url"] for entry in later.values())
    keep = set(core) | set(rest)
    for folder in ("", LATER_DIR):
        if os.path.isdir(os.path.join(d, folder)):
            for name in os.listdir(os.path.join(d, folder)):
                path = f"{folder}/{name}" if folder else name
                if HASHED.match(name) and path not in keep:
                    os.remove(os.path.join(d, path))

    made_icons = icons(a.icon, a.rsvg, os.path.join(d, "icons"))
    manifest = {
        "id": "./",
        "name": "Skyhen",
        "short_name": "Skyhen",
        "description": "A one-button arcade game: a chicken flies through a scrolling city.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "categories": ["games"],
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icons/maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
            {"src": "icons/skyhen.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any"},
        ],
    }
    manifest_text = json.dumps(manifest, indent=2) + "\n"

    # The build's version: everything the page may fetch, by content.
    version_source = "".join(sorted(keep)) + page + manifest_text
    for icon in made_icons:
        version_source += digest(read(os.path.join(d, icon)))
    version = digest(version_source.encode())

    # The page: the hashed script, and the table the loader finds the other files by.
    table = json.dumps(renamed, sort_keys=True)
    boot = (f'<meta name="skyhen-version" content="{version}">\n'
            "<script>\n"
            f"var SKYHEN_VERSION = {json.dumps(version)};\n"
            f"var SKYHEN_FILES = {table};\n"
            f"var SKYHEN_LATER = {json.dumps(later, sort_keys=True)};\n"
            "// The loader asks for its files by their plain names: these are the build's own.\n"
            "var Module = { locateFile: function (path, prefix) { return (prefix || '') + (SKYHEN_FILES[path] || path); } };\n"
            "</script>\n")
    page = page.replace('src="skyhen.js"', f'src="{renamed["skyhen.js"]}"', 1)
    page = page.replace("</head>", boot + "</head>", 1)
    write(os.path.join(d, "skyhen.webmanifest"), manifest_text)

    sw = read(a.sw).decode()
    for key, value in (("@VERSION@", json.dumps(version)),
                       ("@CORE@", json.dumps(["skyhen.html", "skyhen.webmanifest"] + made_icons + core)),
                       ("@REST@", json.dumps(rest))):
        if key not in sw:
            fail(f"{a.sw}: expected {key} in the service worker's source")
        sw = sw.replace(key, value)
    write(os.path.join(d, "sw.js"), sw)
    # Written last, so a page never names files that are not there yet.
    write(os.path.join(d, "skyhen.site.html"), page)
    os.replace(os.path.join(d, "skyhen.site.html"), os.path.join(d, "index.html"))
    shutil.copyfile(os.path.join(d, "index.html"), os.path.join(d, "skyhen.page.tmp"))
    os.replace(os.path.join(d, "skyhen.page.tmp"), os.path.join(d, "skyhen.html"))
    print(f"make_site: version {version}: {', '.join(sorted(keep))}")


if __name__ == "__main__":
    main()
