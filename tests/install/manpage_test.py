#!/usr/bin/env python3
"""The manual page lists exactly the options and keys that `skyhen --help` prints.

    manpage_test.py SKYHEN MANPAGE

Options are compared with their value names (`--seed N`), keys by their labels (`Space, Up or W`),
so a flag or key added to the program without a word in the manual, or left in the manual after
it went, fails here with the difference.
"""
import re
import subprocess
import sys


def help_entries(text):
    options, keys = set(), set()
    section = None
    for line in text.splitlines():
        if line.rstrip() in ("Options:", "Keys:", "Gamepad:"):
            section = line.rstrip()[:-1]
            continue
        if not line.startswith("  ") or not line.strip():
            continue
        label = re.split(r"\s{2,}", line.strip())[0]
        if section == "Options":
            options.add(label.replace(",", ", "))
        elif section in ("Keys", "Gamepad"):
            keys.add((section, label))
    return options, keys


def roff_text(line):
    """The words of one .B/.BI/.BR line as they print."""
    macro, _, rest = line.partition(" ")
    parts = re.findall(r'"([^"]*)"|(\S+)', rest)
    words = [a if a else b for a, b in parts]
    text = "".join(words) if macro in (".BI", ".BR", ".IR") else " ".join(words)
    text = text.replace("\\-", "-").replace("\\(aq", "'").replace("\\fI", "").replace("\\fR", "")
    return text.strip()


def man_entries(text):
    options, keys = set(), set()
    lines = text.splitlines()
    section = None
    for i, line in enumerate(lines):
        if line.startswith(".SH ") or line.startswith(".SS "):
            name = line[4:].strip().strip('"')
            section = {"OPTIONS": "Options", "KEYS": "Keys", "Gamepad": "Gamepad"}.get(name)
            continue
        if line == ".TP" and section and i + 1 < len(lines):
            label = roff_text(lines[i + 1])
            if section == "Options":
                options.add(label)
            else:
                keys.add((section, label))
    return options, keys


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, manpage = sys.argv[1:]
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    with open(manpage, encoding="utf-8") as f:
        man = f.read()
    h_opts, h_keys = help_entries(out)
    m_opts, m_keys = man_entries(man)
    if not h_opts or not h_keys:
        print(f"{program} --help printed no options or no keys: the parser no longer fits it", file=sys.stderr)
        return 1
    failed = False
    for what, h, m in (("option", h_opts, m_opts), ("key", h_keys, m_keys)):
        for missing in sorted(h - m, key=str):
            print(f"{manpage}: {what} {missing} is in --help but not in the manual", file=sys.stderr)
            failed = True
        for extra in sorted(m - h, key=str):
            print(f"{manpage}: {what} {extra} is in the manual but not in --help", file=sys.stderr)
            failed = True
    if failed:
        return 1
    print(f"{len(h_opts)} options and {len(h_keys)} keys agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
