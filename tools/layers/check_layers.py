#!/usr/bin/env python3
"""The layer rule, read from what the compiler saw.

Game code may include the platform's interface (platform/*.h), the game's own folders, the
standard library and nlohmann/json, and nothing else. The include root (SKYHEN_GAME_ROOT) keeps
most mistakes from building, but not all: a file's own folder is searched first, so
"../platform/core/engine.h" builds, and so does any system header such as <SDL2/SDL.h>. This
reads the dependency files the compiler wrote for every game source and names each header it
read that the rule does not allow.

The standard library is what a probe file that includes every standard header reads with the
same compiler and flags (its dependency file is given with --std-probe), so the C library
headers the standard ones pull in are allowed, and /usr/include/SDL2 or sqlite3.h are not.

  check_layers.py --source SRC --build BUILD
      reads BUILD/CMakeFiles/skyhen_game.dir/**/*.d and the probe's in
      BUILD/CMakeFiles/skyhen_std_probe.dir (--depfiles and --std-probe name others)

Exit status 0: every header allowed; 1: the rule is broken (each header is named, with the
source that read it); 2: the dependency files could not be read.
"""
import argparse
import os
import sys

GAME_DIRS = ["run", "player", "hazards", "pickups", "scenery", "menus", "achievements"]


def read_depfile(path):
    """The files a make-style dependency file lists: (target, [prerequisites])."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    text = text.replace("\\\n", " ")
    entries = []
    for line in text.splitlines():
        if ":" not in line or line.startswith("\t"):
            continue
        # "target: a b c"; a target holds no unescaped ": " (paths with spaces are escaped).
        target, _, rest = line.partition(": ")
        if not rest and line.endswith(":"):
            target, rest = line[:-1], ""
        words, word, escaped = [], "", False
        for ch in rest:
            if escaped:
                word += ch
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch.isspace():
                if word:
                    words.append(word)
                word = ""
            else:
                word += ch
        if word:
            words.append(word)
        entries.append((target.strip(), words))
    return entries


def resolve(path, base):
    # The compiler writes paths as it found them ("run/../platform/core/x.h", the include
    # root's links): what counts is the file it really read.
    if not os.path.isabs(path):
        path = os.path.join(base, path)
    return os.path.realpath(path)


class Rule:
    def __init__(self, source, game_dirs, std_files):
        self.source = os.path.realpath(source)
        self.platform = os.path.join(self.source, "platform")
        self.game = [os.path.join(self.source, d) for d in game_dirs]
        self.std = std_files

    def allows(self, real):
        if os.path.dirname(real) == self.platform and real.endswith(".h"):
            return True
        if any(real.startswith(g + os.sep) for g in self.game):
            return True
        if real in self.std:
            return True
        parts = real.split(os.sep)
        # nlohmann/json, wherever the compiler found it (its headers include only standard ones).
        return "nlohmann" in parts[:-1] and parts[-1].endswith(".hpp")

    def what(self, real):
        if real.startswith(self.source + os.sep):
            return os.path.relpath(real, self.source)
        return real


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True, help="the source tree")
    ap.add_argument("--build", required=True, help="the build folder (relative paths in dependency files start there)")
    ap.add_argument("--depfiles", help="folder of the game's dependency files, searched below")
    ap.add_argument("--std-probe", help="dependency file (or object file) of a source that includes every standard header")
    ap.add_argument("--game-dirs", default=",".join(GAME_DIRS), help="the game's folders, comma-separated")
    args = ap.parse_args(argv)
    build = os.path.abspath(args.build)
    args.depfiles = args.depfiles or os.path.join(build, "CMakeFiles", "skyhen_game.dir")
    args.std_probe = args.std_probe or os.path.join(
        build, "CMakeFiles", "skyhen_std_probe.dir", "tools", "layers", "std_headers.cpp.o.d")
    if args.std_probe.endswith(".o"):  # the probe's object file: its dependency file is beside it
        args.std_probe += ".d"

    std_files = set()
    if args.std_probe:  # an empty name: no standard library at all (for tests of the rule)
        try:
            for _, deps in read_depfile(args.std_probe):
                std_files.update(resolve(d, build) for d in deps[1:])  # the probe's own source is not one
        except OSError as e:
            print(f"check_layers: {args.std_probe}: cannot be read ({e.strerror})", file=sys.stderr)
            return 2

    depfiles = []
    for root, _, files in os.walk(args.depfiles):
        depfiles += [os.path.join(root, f) for f in files if f.endswith(".d")]
    if not depfiles:
        print(f"check_layers: no dependency files (*.d) under {args.depfiles}: build the game first "
              "(with a Makefile generator, which keeps them)", file=sys.stderr)
        return 2

    rule = Rule(args.source, [d for d in args.game_dirs.split(",") if d], std_files)
    broken = {}
    for d in sorted(depfiles):
        try:
            entries = read_depfile(d)
        except OSError as e:
            print(f"check_layers: {d}: cannot be read ({e.strerror})", file=sys.stderr)
            return 2
        for _, deps in entries:
            if not deps:
                continue
            src = resolve(deps[0], build)
            if not os.path.exists(src):
                continue  # left from a source that is gone
            for dep in deps[1:]:
                real = resolve(dep, build)
                if not rule.allows(real):
                    broken.setdefault(rule.what(src), []).append((dep, rule.what(real)))
    if broken:
        print("The layer rule: game code includes platform/*.h, the game's own folders, the standard "
              "library and nlohmann/json only.", file=sys.stderr)
        for src in sorted(broken):
            # The compiler lists headers in the order it met them: the first one the rule refuses
            # is the one the source (or an allowed header) included; the rest come with it.
            written, real = broken[src][0]
            shown = real if os.path.normpath(written) == real else f"{real} (as {written})"
            more = len({r for _, r in broken[src]}) - 1
            print(f"  {src}: {shown}" + (f", and {more} more headers it brings" if more else ""), file=sys.stderr)
        return 1
    print(f"check_layers: {len(depfiles)} game sources read only what the layer rule allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
