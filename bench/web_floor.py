#!/usr/bin/env python3
"""The browser version against the browser floor program, side by side in one headless Chromium.

    bench/web_floor.py BUILD-WEB [--rounds N] [--seconds S] [--ratios 1,2.625]

BUILD-WEB is the folder tools/setup.sh web builds: the game's page, and floor/ beside it (the
floor: bench/web_floor.cpp, SDL2 alone drawing 40 of the game's pictures). Each round loads the
floor and then the game, each in a fresh Chromium (a cold start: nothing cached) in the phone
view the browser test uses, at each pixel ratio asked for, held there (the game's own steps
are turned off). The floor is measured from its first frame, the game in the play scene once a
run has begun. For each it reports what the page fetched in its first 10 s (compressed, as
served; the game's service worker fetches the whole game after that), the wasm
memory once it has drawn for S seconds, and the animation frames of those S seconds with the
frame limit off: their rate and the median and 95th-percentile time between them. Medians of
the rounds; the load average before and after, since the machine is shared.
"""
import argparse
import json
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as bt  # noqa: E402  (the test's server, Chromium driver and taps)

# Animation frames and their times, from the page itself.
WATCH = ("window.frameTimes = []; (function tick(t) { window.frameTimes.push(t);"
         " requestAnimationFrame(tick); })(performance.now())")


def frames(page, seconds):
    page.js(WATCH)
    time.sleep(seconds)
    times = page.js("window.frameTimes.splice(0)")
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    if len(gaps) < 2:
        raise bt.Failure(f"only {len(times)} animation frames in {seconds} s")
    return {"fps": 1000 * len(gaps) / (times[-1] - times[0]), "median": statistics.median(gaps),
            "p95": gaps[int(0.95 * (len(gaps) - 1))]}


def session(chromium, url, ratio, sent, measure):
    profile = tempfile.mkdtemp(prefix="skyhen-bench-")
    browser = bt.Browser(chromium, profile)
    try:
        page = bt.Page(browser)
        page.send("Emulation.setDeviceMetricsOverride", dict(bt.PHONE, deviceScaleFactor=ratio))
        sent.restart()
        page.send("Page.navigate", {"url": url})
        return measure(page)
    finally:
        browser.close()


def floor(seconds):
    def measure(page):
        page.wait("typeof Module !== 'undefined' && (Module.floorFrames > 0 || Module.floorFailed)",
                  "the floor's first frame", 60)
        failed = page.js("Module.floorFailed || ''")
        if failed:
            raise bt.Failure("the floor program failed: " + failed)
        result = frames(page, seconds)
        result["heap"] = page.js("HEAP8.length")
        result["pictures"] = page.js("Module.floorPictures")
        return result
    return measure


def game(seconds):
    def measure(page):
        page.wait("typeof Module !== 'undefined' && Module.readyAt", "the tap-to-start screen", 60)
        page.js("Module.sharpness.frame = function () { return null; }")  # held at the view's ratio
        bt.start(page)
        bt.tap_through_to_a_run(page)
        result = frames(page, seconds)
        result["heap"] = page.js("HEAP8.length")
        result["ratio"] = page.js("Module.pixelRatio()")
        return result
    return measure


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("site")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--seconds", type=float, default=5)
    p.add_argument("--ratios", default="1,2.625", help="device pixel ratios, comma-separated")
    p.add_argument("--chromium")
    a = p.parse_args()
    site = os.path.abspath(a.site)
    for need in ("skyhen.html", "floor/skyhen-floor.html"):
        if not os.path.isfile(os.path.join(site, need)):
            print(f"web_floor: {site}/{need} does not exist (build it with tools/setup.sh web)", file=sys.stderr)
            return 1
    ratios = [float(r) for r in a.ratios.split(",")]
    chromium = bt.find_chromium(a.chromium)
    sent = bt.Sent()
    server = bt.serve(site, sent)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    before = load_average()
    results = {}
    try:
        for _ in range(a.rounds):
            for ratio in ratios:
                for name, url, measure in (("floor", base + "/floor/skyhen-floor.html", floor(a.seconds)),
                                           ("game", base + "/skyhen.html", game(a.seconds))):
                    r = session(chromium, url, ratio, sent, measure)
                    r["download"] = sum(size for _, _, size in sent.within(10))
                    results.setdefault((name, ratio), []).append(r)
    except bt.Failure as e:
        print(f"web_floor: {e}", file=sys.stderr)
        return 1
    finally:
        server.shutdown()
    after = load_average()

    def med(name, ratio, key):
        return statistics.median(r[key] for r in results[(name, ratio)])

    print(f"load average {before} before, {after} after; {a.rounds} rounds, {a.seconds:g} s of frames each")
    print("| pixel ratio | measure | floor | game | game / floor |")
    print("|---|---|---|---|---|")
    for ratio in ratios:
        rows = [("fetched in the first 10 s (compressed)", "download", 1e6, "MB"), ("wasm memory", "heap", 2 ** 20, "MB"),
                ("animation frames a second", "fps", 1, ""), ("frame time, median", "median", 1, "ms"),
                ("frame time, 95th percentile", "p95", 1, "ms")]
        for label, key, unit, suffix in rows:
            f, g = med("floor", ratio, key) / unit, med("game", ratio, key) / unit
            print(f"| {ratio:g} | {label} | {f:.2f} {suffix} | {g:.2f} {suffix} | {g / f:.2f}x |")
    print(json.dumps({f"{n}@{r:g}": v for (n, r), v in results.items()}), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
