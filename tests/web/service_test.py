#!/usr/bin/env python3
"""The browser version as a client of the online games service, in headless Chromium.

    service_test.py SITE (--service URL | --start-service COMMAND) [--chromium PATH] [--keep DIR]

The page is served on one loopback port and the service listens on another, so every request
the game makes is cross-origin and goes through fetch() with CORS. The test opens
skyhen.html?service=URL, taps through to the menu and opens the leaderboard (the account made on
the first contact, the board and the player's place come back through fetch), then plays a run
and leaves the chicken to fall: the run was issued by the service, its recording goes there when
it is lost, the service replays it, and the result screen shows its place on the board. With a
real service it checks that the board's score for the player is the score the browser played.

--start-service runs COMMAND (a shell command line) that starts a service and prints its base
address (the first http:// or https:// address on a line of its output); the test stops it at
the end. In COMMAND, {origin} stands for the page's origin (for the service's CORS) and {data}
for a fresh folder the test removes afterwards. With --service, the service is already running
at URL. The page and the Chromium driving it are those of
browser_test.py beside this file.
"""
import argparse
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402  (the page, Chromium and the taps)


def service_get(base, path, token=None, timeout=5):
    req = urllib.request.Request(base + path)
    if token:
        req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req, timeout=timeout) as r:
        return json.loads(r.read() or b"null")


def start_service(command):
    """Runs COMMAND in a session of its own; the first address it prints is the service's."""
    proc = subprocess.Popen(command, shell=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True, text=True)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        line = proc.stdout.readline()
        if not line:
            if proc.poll() is not None:
                raise bt.Failure(f"the service command ended ({proc.returncode}) without an address: {command}")
            continue
        found = re.search(r"https?://[^\s]+", line)
        if found:
            return proc, found.group(0).rstrip("/")
    raise bt.Failure(f"the service command printed no address within 120 s: {command}")


def stop_service(proc):
    if proc and proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def text_of(page, path):
    return page.probe(f"dump {path}/Text.text")[f"{path}/Text.text"]


def tap_to_the_menu(page, timeout=60):
    """Taps through the opening to the menu at rest (its SCORES button on screen)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        point = page.control("Canvas/Scores Button")
        if point:
            return point
        for path in ("Canvas/Cut Scene", "Canvas/Skip Button"):
            p = page.control(path)
            if p:
                page.tap(*p)
                break
        time.sleep(0.3)
    raise bt.Failure(f"the menu's SCORES button did not come on screen within {timeout} s" + page.console_tail())


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("site")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--service", help="base address of a running service")
    group.add_argument("--start-service", help="shell command that starts a service and prints its address")
    parser.add_argument("--real", action="store_true",
                        help="the service replays runs itself: check its score against the browser's")
    parser.add_argument("--chromium")
    parser.add_argument("--keep", help="write screenshots into this folder")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "skyhen.html")):
        print(f"service test: {site}/skyhen.html does not exist (build it with tools/setup.sh web)", file=sys.stderr)
        return 1

    checks = []
    failed = None
    service_proc = None
    browser = None
    server = None
    profile = tempfile.mkdtemp(prefix="skyhen-chromium-")

    def shot(page, name):
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            data = page.send("Page.captureScreenshot", {"format": "png"})["data"]
            with open(os.path.join(args.keep, name), "wb") as f:
                f.write(base64.b64decode(data))

    service_data = tempfile.mkdtemp(prefix="skyhen-service-")
    try:
        server = bt.serve(site)
        page_origin = f"http://127.0.0.1:{server.server_address[1]}"
        if args.start_service:
            command = args.start_service.replace("{origin}", page_origin).replace("{data}", service_data)
            service_proc, service = start_service(command)
        else:
            service = args.service.rstrip("/")
        service_get(service, "/v1/health")
        if page_origin == service:
            raise bt.Failure("the page and the service share an origin: the test would not exercise CORS")
        url = f"{page_origin}/skyhen.html?service={urllib.request.quote(service, safe=':/')}"
        browser = bt.Browser(bt.find_chromium(args.chromium), profile)
        page = bt.Page(browser)
        bt.load(page, url)
        bt.start(page)

        # The leaderboard: the account, the board and the player's place, all through fetch.
        scores = tap_to_the_menu(page)
        page.tap(*scores)
        page.wait("(() => { const t = JSON.parse(Module.probe('dump Leaderboard Status/Text.text'))"
                  "['Leaderboard Status/Text.text']; return t !== 'Loading...'; })()",
                  "the leaderboard to come back from the service", 30)
        you = text_of(page, "Leaderboard You")
        status = text_of(page, "Leaderboard Status")
        checks.append(f"the leaderboard came from {service} across origins: {you!r} {status!r}")
        if status.startswith("Can't reach"):
            raise bt.Failure(f"the leaderboard could not reach the service: {status}")
        shot(page, "1-leaderboard.png")
        back = page.wait_for_control("Leaderboard/Leaderboard Panel/Leaderboard Back Button", 5)
        page.tap(*back)

        # A run on an issued ticket: one tap takes the chicken off its start cloud, and left
        # alone after it, it falls and the run is lost.
        taps = bt.tap_through_to_a_run(page)
        checks.append(f"a run began after {len(taps)} taps")
        jump = page.wait_for_control("Canvas/Jump Button", 5)
        page.tap(*jump)
        page.wait("JSON.parse(Module.probe('dump Game Manager/GameManeger.PlayerDead'))"
                  "['Game Manager/GameManeger.PlayerDead']", "the run to be lost", 60)
        score = page.probe("dump Game Manager/GameManeger.Score")["Game Manager/GameManeger.Score"]
        verdict = page.wait("(() => { const t = JSON.parse(Module.probe('dump Game Over Verdict/Text.text'))"
                            "['Game Over Verdict/Text.text']; return t && (t.startsWith('#') || t.startsWith('Not')) && t; })()",
                            "the result screen to say what the service made of the run", 90)
        shot(page, "2-result.png")
        checks.append(f"the run of {score} points: {verdict!r}")
        if not verdict.startswith("#"):
            raise bt.Failure(f"the run was not verified: {verdict}")

        if args.real:
            board = service_get(service, "/v1/boards/main?limit=100")
            scores_on_board = [e.get("score") for e in board.get("entries", [])]
            checks.append(f"the service's board holds {scores_on_board[:10]}")
            if score not in scores_on_board:
                raise bt.Failure(f"the browser's score {score} is not on the service's board {scores_on_board[:20]}")

        faults = [line for line in browser.console if line.startswith("skyhen:") and "drawing at" not in line
                  and "games service" not in line]
        if faults:
            raise bt.Failure("the game reported faults:\n  " + "\n  ".join(faults[:10]))
    except (bt.Failure, OSError, ValueError) as e:
        failed = str(e)
    finally:
        if browser:
            browser.close()
        if server:
            server.shutdown()
        stop_service(service_proc)
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(service_data, ignore_errors=True)

    return bt.report("service test", checks, failed)


if __name__ == "__main__":
    sys.exit(main())
