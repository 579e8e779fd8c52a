#!/usr/bin/env python3
"""Measures the generated clips (WAV effects, Ogg Vorbis tunes, as decoded): sox stats (peak,
RMS, clipping) and, for the loops, the jump at the seam compared with the largest step inside
the clip. Prints a Markdown table. Usage: measure.py <sounds dir>"""
import array
import os
import subprocess
import sys

# Loops and their bar length in samples (4/4 at the tune's tempo); glide loops every 1/12 s.
LOOPS = {"glide": 44100 // 6, "music_easy": 44100 * 60 * 4 // 120, "music_normal": 44100 * 60 * 4 // 135,
         "music_hard": 44100 * 60 * 4 // 150, "music_fever": 44100 * 60 * 4 // 168,
         "music_gameover_1": 44100 * 60 * 4 // 90, "music_gameover_2": 44100 * 60 * 4 // 90,
         "music_clear": 44100 * 60 * 4 // 126, "music_menu": 44100 * 60 * 4 // 105,
         "music_opening": 44100 * 60 * 4 // 100}


def stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    d = {}
    for line in out.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            d[parts[0].strip()] = parts[1]
    return d


# The loop is measured played twice over, through the same low-pass everywhere: a lossy codec
# rounds the sharpest edges of onsets inside the clip but cannot round the seam, which only
# exists when the clip repeats, so both are compared as they sound, under 10 kHz.
WINDOW = 8


def largest_step(xs):
    return max(abs(xs[i] - xs[i - 1]) for i in range(1, len(xs)))


def seam(path, bar):
    """Step across the loop point and the largest step at any other bar start.

    A bar starts with the same kind of onsets (drums, new notes) as the loop
    start, so a seam that is no bigger than those is inaudible as a click."""
    raw = subprocess.run(["sox", path, "-t", "s16", "-c", "1", "-"], capture_output=True, check=True).stdout
    data = array.array("h", raw)
    n = len(data)
    twice = subprocess.run(["sox", path, path, "-t", "s16", "-c", "1", "-", "lowpass", "10000"],
                           capture_output=True, check=True).stdout
    heard = array.array("h", twice)
    jump = largest_step(heard[n - WINDOW:n + WINDOW])
    others = [largest_step(heard[i - WINDOW:i + WINDOW]) for i in range(bar, n, bar)] if bar else [0]
    whole = bar == 0 or n % bar == 0
    return data[0], data[-1], jump, max(others), whole


def main():
    d = sys.argv[1]
    print("| Clip | Length s | Peak dBFS | RMS dBFS | Clipped | First / last sample | Seam step (largest step at other bar starts) |")
    print("|---|---|---|---|---|---|---|")
    bad = 0
    for f in sorted(os.listdir(d)):
        if not f.endswith((".wav", ".ogg")):
            continue
        name = f[:-4]
        p = os.path.join(d, f)
        s = stats(p)
        loop = name in LOOPS
        first, last, jump, ref, whole = seam(p, LOOPS.get(name, 0))
        clipped = int(float(s["Pk lev dB"]) >= -0.01)
        seam_txt = "%d (%d)" % (jump, ref) if loop else "one-shot"
        # A tenth of slack (under 1 dB) for the codec, which rounds bar starts a little more than
        # the seam's: the seam of the lossless original is within it.
        if loop and (not whole or jump > max(ref * 1.1, 400)):
            seam_txt += " NOT A WHOLE NUMBER OF BARS" if not whole else " CLICK"
            bad += 1
        if float(s["RMS lev dB"]) < -60 or clipped:
            bad += 1
        print("| %s | %s | %s | %s | %s | %d / %d | %s |" % (name, s["Length s"], s["Pk lev dB"], s["RMS lev dB"],
                                                          "yes" if clipped else "no", first, last, seam_txt))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
