#!/usr/bin/env python3
"""Compares the tunes at several Vorbis qualities with the lossless originals: size, bitrate,
the coding noise against the music (whole band and above 6 kHz, where the square and pulse
leads keep their edge) and the step across each loop's seam. Prints a Markdown table.

Usage: compare_quality.py SFXGEN WORKDIR [Q ...]   (default qualities -0.1 0 0.2 0.3 0.4 0.5)"""
import array
import math
import os
import subprocess
import sys

TUNES = ["music_easy", "music_normal", "music_hard", "music_fever", "music_gameover_1", "music_gameover_2",
         "music_clear", "music_menu", "music_opening"]
RATE = 44100


def pcm(path, *effects):
    out = subprocess.run(["sox", path, "-t", "s16", "-c", "1", "-", *effects], capture_output=True, check=True).stdout
    return array.array("h", out)


def rms(xs):
    return math.sqrt(sum(x * x for x in xs) / max(1, len(xs)))


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def noise_db(ref, dec):
    """Coding noise against the signal, dB (more negative is cleaner)."""
    n = min(len(ref), len(dec))
    return db(rms([dec[i] - ref[i] for i in range(n)]) / max(1e-9, rms(ref[:n])))


def main():
    sfxgen, work = sys.argv[1], sys.argv[2]
    qualities = sys.argv[3:] or ["-0.1", "0", "0.2", "0.3", "0.4", "0.5"]
    ref_dir = os.path.join(work, "wav")
    subprocess.run([sfxgen, "--tunes-as-wav", ref_dir], check=True)
    refs = {t: pcm(os.path.join(ref_dir, t + ".wav")) for t in TUNES}
    refs_hi = {t: pcm(os.path.join(ref_dir, t + ".wav"), "highpass", "6000") for t in TUNES}
    seconds = sum(len(r) for r in refs.values()) / RATE
    ref_seam = max(abs(r[0] - r[-1]) for r in refs.values())
    ref_top = {t: rms(pcm(os.path.join(ref_dir, t + ".wav"), "highpass", "12000")) for t in TUNES}
    print("| quality | tunes, bytes | kbit/s | noise, worst tune dB | noise above 6 kHz, worst dB "
          "| level above 12 kHz kept, worst dB | worst seam step (lossless %d) |" % ref_seam)
    print("|---|---|---|---|---|---|---|")
    for q in qualities:
        d = os.path.join(work, "q" + q)
        subprocess.run([sfxgen, "--tune-quality", q, d], check=True)
        size, worst, worst_hi, seam, top = 0, -200.0, -200.0, 0, 0.0
        for t in TUNES:
            f = os.path.join(d, t + ".ogg")
            size += os.path.getsize(f)
            dec = pcm(f)
            if len(dec) != len(refs[t]):
                print("%s: %d samples decoded, %d made" % (t, len(dec), len(refs[t])), file=sys.stderr)
                sys.exit(1)
            worst = max(worst, noise_db(refs[t], dec))
            worst_hi = max(worst_hi, noise_db(refs_hi[t], pcm(f, "highpass", "6000")))
            seam = max(seam, abs(dec[0] - dec[-1]))
            top = min(top, db(rms(pcm(f, "highpass", "12000")) / max(1e-9, ref_top[t])))
        print("| %s | %d | %.0f | %.1f | %.1f | %.1f | %d |" % (q, size, size * 8 / seconds / 1000, worst, worst_hi,
                                                               top, seam))


if __name__ == "__main__":
    main()
