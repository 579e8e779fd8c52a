#!/usr/bin/env python3
"""Measures Skyhen's mix as a player hears it.

Each state is played in the real game: a window on SDL's dummy video driver (no display
needed), its sound written by SDL's disk audio driver, input from a recorded-session script
(plus the autoplay pilot where a state needs flying). The mixed output is then read back and
measured: peak, RMS over the state, the loudest 400 ms, and how many samples reach full scale.
Two extra sessions play the same hover with only the effects and with only the music, to set
the hover against the tune under it. Every session's peak resident memory is reported too,
and one session with no sound device gives what the sound costs in memory.

Usage: tools/measure_mix.py [--game build/skyhen] [--quick] [--check] [--keep DIR]
  --quick  only the Fever and hover sessions (the loudest pile-up and the softest sound)
  --check  exit 1 when a sample reaches full scale or the hover is not 10 dB under the music
Sessions run in real time (about two minutes in all, half a minute with --quick)."""
import argparse
import array
import math
import os
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

RATE = 44100
FULL_SCALE = 32767

# name: scene, seconds played, the measured span (seconds), autoplay, script lines, settings.
# Frame numbers in the lines are at 60 frames a second from the start of the session.
TUTORIAL_DONE = {"TutorialTime": 1}
STATES = {
    "opening": dict(scene=0, seconds=9, span=(0.5, 9), lines=[]),
    "menu": dict(scene=1, seconds=14, span=(3, 14), lines=[]),
    # The Easy stage with the pilot flying: the tune, hovers, jumps, pick-ups and a hit or two.
    "run": dict(scene=2, seconds=24, span=(4, 24), autoplay=True, settings=TUTORIAL_DONE, lines=[]),
    # O fills the gauges, F sets off Fever: the ready fanfare, the Fever start and tune, and the
    # pilot's Fever jumps, over the pick-ups of the tripled scroll.
    "fever": dict(scene=2, seconds=20, span=(9.8, 17.5), autoplay=True, settings=TUTORIAL_DONE,
                  lines=["600 key O", "610 key F"]),
    # Left alone the chicken drops and the run is lost: the hit, then the game-over tunes.
    "result": dict(scene=2, seconds=22, span=(9, 22), settings=TUTORIAL_DONE, lines=[]),
}

# The hover held for ten seconds (O keeps the stamina full), played twice: effects alone, then
# music alone, with everything else the same.
HOVER_LINES = ["200 press Canvas/Jump Button"] + ["%d key O" % f for f in range(240, 900, 60)] + \
              ["900 release Canvas/Jump Button"]
HOVER_SPAN = (5, 14)
HOVERS = {
    "hover (effects only)": dict(scene=2, seconds=15, span=HOVER_SPAN, lines=HOVER_LINES,
                                 settings=dict(TUTORIAL_DONE, **{"skyhen.audio.music": 0})),
    "music under the hover": dict(scene=2, seconds=15, span=HOVER_SPAN, lines=HOVER_LINES,
                                  settings=dict(TUTORIAL_DONE, **{"skyhen.audio.effects": 0})),
}


def seed_settings(data_dir, values):
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    for k, v in values.items():
        db.execute("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)", (k, v))
    db.commit()
    db.close()


def play(game, work, name, state, sound=True):
    """Runs one session; returns (raw sound file, peak resident memory in MB, stderr)."""
    tag = "".join(c if c.isalnum() else "_" for c in name) + ("" if sound else "_silent")
    data_dir = os.path.join(work, tag + "_data")
    seed_settings(data_dir, state.get("settings", {}))
    script = os.path.join(work, tag + ".txt")
    frames = int(state["seconds"] * 60)
    with open(script, "w") as f:
        f.write("# skyhen recording seed=1 scene=%d\n" % state["scene"])
        for line in state["lines"]:
            f.write(line + "\n")
        f.write("%d quit\n" % frames)
    raw = os.path.join(work, tag + ".raw")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="disk" if sound else "none",
               SDL_DISKAUDIOFILE=raw)
    cmd = [game, "--scene", str(state["scene"]), "--replay", script, "--data-dir", data_dir]
    if state.get("autoplay"):
        cmd.append("--autoplay")
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit("measure_mix: %s: the game stopped with status %d:\n%s" % (name, proc.returncode, err))
    return raw, usage.ru_maxrss / 1024.0, err


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def measure(raw, span):
    """Peak, RMS, loudest 400 ms (dBFS) and full-scale samples of the span of a stereo file."""
    data = array.array("h")
    with open(raw, "rb") as f:
        data.frombytes(f.read())
    if sys.byteorder == "big":
        data.byteswap()
    start = int(span[0] * RATE) * 2
    end = min(len(data), int(span[1] * RATE) * 2)
    part = data[start:end]
    if len(part) < RATE:
        raise SystemExit("measure_mix: %s: only %.1f s of sound was written" % (raw, len(data) / 2 / RATE))
    peak = max(max(part), -min(part))
    full = sum(1 for s in part if s >= FULL_SCALE or s <= -FULL_SCALE)
    total = 0.0
    block = int(0.4 * RATE) * 2
    loudest = 0.0
    blocks = []
    for i in range(0, len(part) - block + 1, block):
        e = sum(s * s for s in part[i:i + block])
        total += e
        blocks.append(e / block)
        loudest = max(loudest, e / block)
    rest = part[len(blocks) * block:]
    total += sum(s * s for s in rest)
    rms = math.sqrt(total / len(part)) / 32768.0
    blocks.sort()
    median = math.sqrt(blocks[len(blocks) // 2]) / 32768.0 if blocks else 0.0
    return dict(peak=db(peak / 32768.0), rms=db(rms), loudest=db(math.sqrt(loudest) / 32768.0),
                median=db(median), full=full, seconds=len(part) / 2 / RATE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--game", default=os.path.join(here, "..", "build", "skyhen"))
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--keep", help="keep the recordings in this folder")
    ap.add_argument("--jobs", type=int, default=3, help="sessions played at once (default 3)")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        raise SystemExit("measure_mix: --game: no program at %s (build first)" % a.game)
    work = a.keep or tempfile.mkdtemp(prefix="skyhen-mix-")
    os.makedirs(work, exist_ok=True)

    states = {k: v for k, v in STATES.items() if not a.quick or k == "fever"}
    sessions = [(n, s, True) for n, s in states.items()] + [(n, s, True) for n, s in HOVERS.items()]
    if not a.quick:
        sessions.append(("fever", STATES["fever"], False))
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        runs = list(pool.map(lambda x: (x, play(a.game, work, *x)), sessions))

    bad = []
    print("| State | Seconds measured | Peak dBFS | RMS dBFS | Loudest 400 ms dBFS | Full-scale samples | Peak memory MB |")
    print("|---|---|---|---|---|---|---|")
    results = {}
    silent_mb = None
    for (name, state, sound), (raw, mb, _) in runs:
        if not sound:
            silent_mb = mb
            continue
        m = measure(raw, state["span"])
        results[name] = (m, mb)
        if name in HOVERS:
            continue
        print("| %s | %.1f | %.1f | %.1f | %.1f | %d | %.1f |" % (name, m["seconds"], m["peak"], m["rms"],
                                                               m["loudest"], m["full"], mb))
        if m["full"]:
            bad.append("%s: %d samples at full scale" % (name, m["full"]))
    hover, _ = results["hover (effects only)"]
    music, _ = results["music under the hover"]
    print()
    print("| Hover against the music (median of 400 ms blocks) | dBFS |")
    print("|---|---|")
    print("| hover, effects alone | %.1f |" % hover["median"])
    print("| the tune under it, music alone | %.1f |" % music["median"])
    print("| hover under the music by | %.1f dB |" % (music["median"] - hover["median"]))
    if music["median"] - hover["median"] < 10:
        bad.append("the hover is only %.1f dB under the music" % (music["median"] - hover["median"]))
    if silent_mb is not None:
        print()
        print("Peak memory of the Fever session: %.1f MB with sound, %.1f MB with no sound device; "
              "sound costs %.1f MB." % (results["fever"][1], silent_mb, results["fever"][1] - silent_mb))
    if not a.keep:
        for f in os.listdir(work):
            p = os.path.join(work, f)
            if os.path.isdir(p):
                for g in os.listdir(p):
                    os.remove(os.path.join(p, g))
                os.rmdir(p)
            else:
                os.remove(p)
        os.rmdir(work)
    for b in bad:
        print("measure_mix: " + b, file=sys.stderr)
    sys.exit(1 if a.check and bad else 0)


if __name__ == "__main__":
    main()
