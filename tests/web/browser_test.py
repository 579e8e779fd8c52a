#!/usr/bin/env python3
"""Plays the browser version in headless Chromium, as a phone would.

    browser_test.py SITE [--chromium PATH] [--keep DIR]

SITE is the folder tools/setup.sh web builds (skyhen.html and its files). The test serves it on
a loopback port (gzip-compressed, as a web server would), opens it in a phone-sized portrait
view with touch, with Chromium's animation-frame limit off as on a fast phone screen, and:
checks that Chromium finds the page installable; taps the start screen and checks that the
sound starts; taps through the opening and the menu to a run; holds the wing button (the
chicken hovers) and lets go (it rises); checks that the game runs 60 of its frames a second of
real time however many animation frames the browser calls; hides the page (the run pauses);
resumes with a mouse click; holds Space; reloads and checks that the best score survived; then
cuts the network and checks that the game comes up and plays from the service worker's cache;
then plays the saved-progress cases of storage_cases.py (two tabs, reloads, closed tabs). It measures what the page really fetched (bytes on the wire, compressed) in its first 10 s
and in all. It drives Chromium through the DevTools protocol on a pipe (no driver program), and
reads the game through the page's test hook (Module.probe).

Chromium is found as $SKYHEN_CHROMIUM, --chromium, or chromium / chromium-browser on PATH.
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import storage_cases

# What the page may fetch in its first 10 seconds, compressed (the start screen, the tap, the
# opening; this test taps on through the menu into a run within them), and the whole game: every
# file the service worker keeps (docs/web.md says what each piece costs).
FIRST_DOWNLOAD_CEILING = 1.5e6
WHOLE_GAME_CEILING = 3.0e6

VIBRATION_SWITCH = "Options/Options Panel/Frame/Vibration Row/Switch"
VIBRATION_KEY = "skyhen.input.vibration"

# A common phone in portrait: CSS pixels and device pixel ratio.
PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}


class Failure(Exception):
    pass


# ---- a static server on loopback --------------------------------------------------------------

class Sent:
    """What the server sent: (seconds since the log began, path, bytes of the body as sent)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.start = time.monotonic()
        self.items = []

    def add(self, path, size):
        with self.lock:
            self.items.append((time.monotonic() - self.start, path, size))

    def restart(self):
        with self.lock:
            self.start = time.monotonic()
            self.items = []

    def within(self, seconds=None):
        with self.lock:
            return [i for i in self.items if seconds is None or i[0] <= seconds]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".data": "application/octet-stream",
                             ".js": "text/javascript", ".svg": "image/svg+xml",
                             ".webmanifest": "application/manifest+json"})
    sent = None
    offline = False
    _gzipped = {}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load of the test is a cold one unless the test reloads on purpose.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        if type(self).offline:
            # The network is gone: nothing reaches the server.
            self.close_connection = True
            return
        path = self.translate_path(self.path)
        if not os.path.isfile(path) or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().do_GET()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            if type(self).sent:
                type(self).sent.add(self.path.split("?")[0], 0)
            return
        body = QuietHandler._gzipped.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
            QuietHandler._gzipped[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("ETag", tag)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        if type(self).sent:
            type(self).sent.add(self.path.split("?")[0], len(body))


def serve(folder, sent=None):
    handler_class = type("Handler", (QuietHandler,), {"sent": sent, "offline": False})
    handler = functools.partial(handler_class, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.handler_class = handler_class
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- Chromium on a DevTools pipe -------------------------------------------------------------

def find_chromium(given):
    for candidate in (given, os.environ.get("SKYHEN_CHROMIUM"), "chromium", "chromium-browser"):
        if candidate:
            path = shutil.which(candidate) or (candidate if os.path.isfile(candidate) else None)
            if path:
                return path
    raise Failure("Chromium was not found: install Debian's chromium package, or pass --chromium PATH")


class Browser:
    """Chromium with --remote-debugging-pipe: JSON messages separated by NUL bytes on fds 3 and 4."""

    def __init__(self, chromium, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--mute-audio", "--autoplay-policy=user-gesture-required",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
                # Animation frames as fast as the browser can draw them, as on a 90-144 Hz phone.
                "--disable-frame-rate-limit",
                "--remote-debugging-pipe", f"--user-data-dir={profile}", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root with its sandbox on

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=child_fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.console = []

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise Failure("Chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    err = self.proc.stderr.read().decode(errors="replace") if self.proc.poll() is not None else ""
                    raise Failure("Chromium closed its DevTools pipe" + (": " + err[-2000:] if err else ""))
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self._event(reply)

    def _event(self, message):
        method = message.get("method", "")
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            self.console.append(text)
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            what = details.get("exception", {}).get("description") or details.get("text", "")
            self.console.append("exception: " + what.splitlines()[0] if what else "exception")
        self.events.append(message)


class Page:
    def __init__(self, browser):
        self.b = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.target = target
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            self.send(f"{domain}.enable")
        self.send("Network.setCacheDisabled", {"cacheDisabled": False})
        self.send("Emulation.setDeviceMetricsOverride", PHONE)
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def send(self, method, params=None, timeout=30):
        return self.b.send(method, params, self.session, timeout)

    def js(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise Failure(f"page script failed: {expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait(self, expression, what, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.js(expression)
            except Failure as e:
                # While a page is being replaced there is briefly no page to ask.
                if "navigated or closed" not in str(e) and "context" not in str(e):
                    raise
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise Failure(f"timed out after {timeout} s waiting for {what}" + self.console_tail())

    def console_tail(self):
        lines = self.b.console[-15:]
        return ("; the page's last console lines:\n  " + "\n  ".join(lines)) if lines else ""

    def probe(self, query):
        q = json.dumps(query)
        text = self.js(f"Module.probe ? Module.probe({q}) : null")
        if text is None:
            return None
        value = json.loads(text)
        if isinstance(value, dict) and "error" in value:
            raise Failure(f"probe '{query}': {value['error']}")
        return value

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 8, "radiusY": 8, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.06)
        self.touch("touchEnd", x, y)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})
            time.sleep(0.05)

    def key(self, kind, key=" ", code="Space", keycode=32):
        self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                             "windowsVirtualKeyCode": keycode, "nativeVirtualKeyCode": keycode})

    def wait_for_control(self, path, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            point = self.control(path)
            if point:
                return point
            time.sleep(0.1)
        raise Failure(f"{path} did not come on screen within {timeout} s" + self.console_tail())

    def canvas_point(self, cx, cy):
        """A canvas point (700 x 1280, y up) in the page's CSS pixels."""
        box = self.js("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                      " return [r.left, r.top, r.width, r.height]; })()")
        left, top, width, height = box
        # The game letterboxes its canvas into the element; the element has the game's shape.
        scale = min(width / 700, height / 1280)
        ox = left + (width - 700 * scale) / 2
        oy = top + (height - 1280 * scale) / 2
        return ox + cx * scale, oy + (1280 - cy) * scale

    def control(self, path):
        """The page point at the centre of a control, or None when it is not on screen."""
        try:
            r = self.probe(f"rect {path}")
        except Failure:
            return None
        if not r or not r.get("active") or not r.get("interactable", True):
            return None
        return self.canvas_point(r["x"] + r["w"] / 2, r["y"] + r["h"] / 2)


# ---- the test --------------------------------------------------------------------------------

def load(page, url):
    page.b.console.clear()
    page.send("Page.navigate", {"url": url})
    page.wait("typeof Module !== 'undefined' && Module.readyAt", "the tap-to-start screen", 60)
    shown = page.js("getComputedStyle(document.getElementById('start')).display !== 'none'"
                    " && document.getElementById('status').textContent")
    if shown != "Tap to play":
        raise Failure(f"the start screen says {shown!r}, expected 'Tap to play'")


def start(page):
    x, y = page.js("(() => { const r = document.getElementById('start').getBoundingClientRect();"
                   " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    page.tap(x, y)
    page.wait("Module.firstFrameAt", "the game's first frame", 30)


def tap_through_to_a_run(page, timeout=90):
    """Taps whatever leads towards a run until the chicken is flying in the play scene."""
    order = {
        0: ["Canvas/Cut Scene"],
        1: ["Canvas/Skip Button", "Canvas/Tutorial Objects/Tutorial Next Button",
            "Canvas/Difficulty Select/Normal Button", "Canvas/Start Button"],
        2: ["Canvas/Tutorial/Tutorial Next Button"],
    }
    deadline = time.monotonic() + timeout
    taps = []
    while time.monotonic() < deadline:
        state = page.probe("dump @scene")
        scene = state["@scene"]
        tapped = False
        for path in order.get(scene, []):
            point = page.control(path)
            if point:
                page.tap(*point)
                taps.append(path)
                tapped = True
                break
        if scene == 2 and not tapped:
            # The count before a run: from its end the chicken falls, so look often.
            ready = page.probe("dump Countdown System/Countdown.ReadyTime")["Countdown System/Countdown.ReadyTime"]
            if ready <= 0 and page.control("Canvas/Jump Button"):
                return taps
            time.sleep(0.02)
            continue
        time.sleep(0.4)
    raise Failure(f"no run began within {timeout} s; taps so far: {taps}" + page.console_tail())


def chicken_y(page):
    return page.probe("dump Player Character/Transform.position")["Player Character/Transform.position"][1]


def key_press(page, key, code, keycode):
    page.key("keyDown", key, code, keycode)
    time.sleep(0.05)
    page.key("keyUp", key, code, keycode)


def fever_by_keys(page):
    """Fills the gauges with the O key, taps the Fever button that comes up; the vibration the page
    asked for as Fever started."""
    key_press(page, "o", "KeyO", 79)
    page.tap(*page.wait_for_control("Canvas/Fever Button", 5))
    page.wait("JSON.parse(Module.probe('dump Player Character/Player.FeverAble'))"
              "['Player Character/Player.FeverAble'] === true", "Fever to start after O and F", 5)
    return page.wait("(() => { const p = window.vibrations.find((v) => Array.isArray(v));"
                     " return p ? JSON.stringify(p) : ''; })()", "a vibration as Fever started", 5)


def site_size(folder):
    """The whole game: every file the service worker keeps, compressed as served."""
    with open(os.path.join(folder, "sw.js")) as f:
        text = f.read()
    names = []
    for key in ("CORE", "REST"):
        start = text.index(f"const {key} = ") + len(f"const {key} = ")
        names += json.loads(text[start:text.index(";", start)])
    total = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            total += len(gzip.compress(f.read(), 6))
    return names, total


def copy_site(folder):
    """The served files, and what tools/web/make_site.py makes the next build from."""
    names, _ = site_size(folder)
    to = tempfile.mkdtemp(prefix="skyhen-site-")
    for name in names + ["sw.js", "index.html", "skyhen.linked.html", "skyhen.js", "skyhen.wasm", "skyhen.data"]:
        os.makedirs(os.path.dirname(os.path.join(to, name)), exist_ok=True)
        shutil.copyfile(os.path.join(folder, name), os.path.join(to, name))
    return to


def next_build(folder):
    """Another build of the game in the served folder, as a deployment would leave it."""
    with open(os.path.join(folder, "skyhen.js"), "a") as f:
        f.write("\n// the next build\n")
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    subprocess.run([sys.executable, os.path.join(root, "tools", "web", "make_site.py"), "--dir", folder,
                    "--icon", os.path.join(root, "tools", "install", "skyhen.svg"),
                    "--rsvg", shutil.which("rsvg-convert") or "rsvg-convert",
                    "--sw", os.path.join(root, "tools", "web", "sw.js"), "--again"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "skyhen.html")) as f:
        return page_version(f.read())


def page_version(html):
    start = html.index('name="skyhen-version" content="') + len('name="skyhen-version" content="')
    return html[start:html.index('"', start)]


PAGE_VERSION = "document.querySelector('meta[name=skyhen-version]').content"
# The game's files this page fetched, by name.
PAGE_FILES = "performance.getEntriesByType('resource').map((e) => e.name.split('/').pop())"


def game_speed(page, seconds):
    """Game frames and the browser's animation frames, each a second of real time."""
    page.js("window.rafCount = 0; (function tick() { window.rafCount++; requestAnimationFrame(tick); })()")
    f0, r0 = page.probe("dump @scene")["frame"], page.js("window.rafCount")
    t0 = time.monotonic()
    time.sleep(seconds)
    f1, r1 = page.probe("dump @scene")["frame"], page.js("window.rafCount")
    span = time.monotonic() - t0
    return (f1 - f0) / span, (r1 - r0) / span


def wait_for_one_worker(browser, closed, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        targets = browser.send("Target.getTargets")["targetInfos"]
        workers = [t for t in targets if t["type"] == "service_worker"]
        if len(workers) == 1 and not any(t["targetId"] == closed for t in targets):
            return
        time.sleep(0.1)
    raise Failure(f"the old page's worker did not give way to the new one within {timeout} s")


def report(name, checks, failed):
    """Prints what a test saw and its verdict; the exit status."""
    for c in checks:
        print(f"{name}: {c}")
    if failed:
        print(f"{name}: FAILED: {failed}", file=sys.stderr)
        print(f"{name}: 0 passed, 1 failed")
        return 1
    print(f"{name}: 1 passed, 0 failed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--chromium")
    parser.add_argument("--keep", help="write screenshots into this folder")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "skyhen.html")):
        print(f"browser test: {site}/skyhen.html does not exist (build it with tools/setup.sh web)", file=sys.stderr)
        return 1

    chromium = find_chromium(args.chromium)
    sent = Sent()
    served = copy_site(site)
    server = serve(served, sent)
    url = f"http://127.0.0.1:{server.server_address[1]}/skyhen.html"
    profile = tempfile.mkdtemp(prefix="skyhen-chromium-")
    browser = None
    checks = []
    failed = None

    def shot(page, name):
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            data = page.send("Page.captureScreenshot", {"format": "png"})["data"]
            with open(os.path.join(args.keep, name), "wb") as f:
                f.write(base64.b64decode(data))

    try:
        browser = Browser(chromium, profile)
        page = Page(browser)

        sent.restart()
        load(page, url)
        ready_ms, art_ms = page.js("[Module.readyAt, Module.artFirstMs]")
        # Chromium's own verdict on installing the page as an app (manifest, icons, worker).
        page.wait("document.readyState === 'complete'", "the page to finish loading", 30)
        errors = page.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        checks.append(f"installable: {'yes' if not errors else errors}")
        if errors:
            raise Failure("Chromium finds the page not installable: " +
                          ", ".join(e.get("errorId", "?") for e in errors))
        shot(page, "1-start-screen.png")
        # The phone's vibrator, as the page sees it: every pattern asked for is kept.
        page.js("window.vibrations = []; navigator.vibrate = function (pattern) {"
                " window.vibrations.push(pattern); return true; }")
        start(page)
        first_ms = page.js("Module.firstFrameAt")
        started_ms = page.js("Module.startedAt")
        if art_ms is None:
            raise Failure("the page's pictures did not load: " + str(page.js("Module.artFailed")))
        checks.append(f"loaded: start screen after {ready_ms:.0f} ms (the opening's pictures made in {art_ms:.0f} ms), "
                      f"first frame {first_ms - started_ms:.0f} ms "
                      f"after the tap ({first_ms:.0f} ms from the start of navigation)")

        # The tap started the sound: the browser lets an audio context run only after a gesture.
        audio = page.wait("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'"
                          " && Module.SDL2.audioContext.sampleRate", "the sound to start after the tap", 10)
        checks.append(f"the tap started the sound ({audio} Hz)")

        # The start tap is the page's, not the game's: the opening plays on under it (a phone's
        # tap used to reach the game as a click and skip the story at once).
        time.sleep(1.5)
        scene = page.probe("dump @scene")["@scene"]
        if scene != 0:
            raise Failure(f"the start tap reached the game: scene {scene} 1.5 s after it, expected the opening (0)")
        checks.append("the start tap did not skip the opening")

        if page.js("Module.persistAskedAt !== undefined"):
            raise Failure("persistent storage was asked for before any run was played")
        taps = tap_through_to_a_run(page)
        checks.append(f"a run began after {len(taps)} taps ({', '.join(taps)})")
        all_art = page.wait("Module.artReadyMs || Module.artFailed", "every picture to be made", 30)
        checks.append(f"every picture was made {all_art:.0f} ms after the page began"
                      if isinstance(all_art, (int, float)) else f"the pictures failed: {all_art}")
        if not isinstance(all_art, (int, float)):
            raise Failure("the page's pictures did not load: " + str(all_art))
        awake = page.wait("Module.running === true ? String(!!Module.wakeLocked) : ''",
                          "the page to hear that a run is live", 5)
        checks.append(f"a live run keeps the screen awake (the lock granted: {awake})")
        shot(page, "2-run.png")

        jump = page.control("Canvas/Jump Button")
        if not jump:
            raise Failure("the wing button is not on screen")
        y0 = chicken_y(page)
        page.touch("touchStart", *jump)
        time.sleep(0.25)
        y1 = chicken_y(page)
        held = page.probe("dump Player Character/Player.Glide")["Player Character/Player.Glide"]
        shot(page, "3-hover.png")
        page.touch("touchEnd", *jump)
        time.sleep(0.3)
        y2 = chicken_y(page)
        checks.append(f"holding the wing button: the chicken hovered from y {y0:.2f} to {y1:.2f} (Glide {held}), "
                      f"and rose to {y2:.2f} when it was let go")
        if held is not True:
            raise Failure("holding the wing button did not make the chicken hover (Player.Glide stayed false)")
        if not y2 > y1 + 0.5:
            raise Failure(f"the chicken did not rise when the wing button was let go (y {y1:.2f} -> {y2:.2f})")

        # Hiding the page (another tab, the phone's home screen) pauses the run.
        page.js("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                " document.dispatchEvent(new Event('visibilitychange'))")
        paused = page.probe("dump Game Manager/PauseSystem.Paused")["Game Manager/PauseSystem.Paused"]
        page.js("delete document.hidden; document.dispatchEvent(new Event('visibilitychange'))")
        released = page.wait("Module.running === false ? 'released' : ''", "the wake lock to go in the pause menu", 5)
        checks.append(f"hiding the page paused the run: {paused}; the screen's wake lock: {released}")
        if paused is not True:
            raise Failure("hiding the page did not pause the run (PauseSystem.Paused stayed false)")

        # The mouse: a click on the pause menu's resume button resumes the run.
        resume = page.wait_for_control("Canvas/Pause Menu/Panel/Resume Button", 5)
        page.click(*resume)
        page.wait("JSON.parse(Module.probe('dump Game Manager/PauseSystem.Paused'))"
                  "['Game Manager/PauseSystem.Paused'] === false", "the run to resume after a click", 10)
        checks.append("a mouse click on the resume button resumed the run")

        # The keys: Space held is the wing button held.
        page.key("keyDown")
        time.sleep(0.2)
        gliding = page.probe("dump Player Character/Player.Glide")["Player Character/Player.Glide"]
        page.key("keyUp")
        checks.append(f"Space held: Glide {gliding}")
        if gliding is not True:
            raise Failure("holding Space did not make the chicken hover (Player.Glide stayed false)")

        # Held sideways the phone shows the game as a strip: the page asks for it upright, and
        # the run pauses under the message; upright again the message goes.
        turn = "getComputedStyle(document.getElementById('turn')).display"
        page.send("Emulation.setDeviceMetricsOverride", dict(PHONE, width=PHONE["height"], height=PHONE["width"],
                  screenOrientation={"type": "landscapePrimary", "angle": 90}))
        page.wait(f"{turn} === 'flex' ? 'shown' : ''", "the 'turn your phone' message in landscape", 5)
        shot(page, "3b-landscape.png")
        paused = page.wait("JSON.parse(Module.probe('dump Game Manager/PauseSystem.Paused'))"
                           "['Game Manager/PauseSystem.Paused'] === true ? 'yes' : ''", "the run to pause sideways", 5)
        page.send("Emulation.setDeviceMetricsOverride", PHONE)
        page.wait(f"{turn} === 'none' ? 'gone' : ''", "the message to go when upright", 5)
        checks.append(f"sideways: 'turn your phone' shown and the run paused ({paused}); upright: the message gone")
        resume = page.wait_for_control("Canvas/Pause Menu/Panel/Resume Button", 5)
        page.tap(*resume)
        page.wait("JSON.parse(Module.probe('dump Game Manager/PauseSystem.Paused'))"
                  "['Game Manager/PauseSystem.Paused'] === false", "the run to resume after the turn", 10)

        # A short vibration as Fever starts, where the phone has one (navigator.vibrate, wrapped
        # since the page loaded to hear what it asks of it).
        fever_pulse = fever_by_keys(page)
        checks.append(f"Fever (the O key, then a tap on the Fever button) asked for a vibration: {fever_pulse}")
        # The options' vibration switch turns it off: the fall that ends the run asks for none.
        page.tap(*page.wait_for_control("Canvas/Pause Button", 5))
        page.tap(*page.wait_for_control("Options/Options Button", 5))
        page.tap(*page.wait_for_control(VIBRATION_SWITCH, 5))
        page.wait(f"JSON.parse(Module.probe('dump @settings'))['@settings']['{VIBRATION_KEY}'] === 0 ? 'off' : ''",
                  "the vibration switch to turn vibration off", 5)
        shot(page, "3c-options.png")
        page.tap(*page.wait_for_control("Options/Options Panel/Frame/Back Button", 5))
        page.tap(*page.wait_for_control("Canvas/Pause Menu/Panel/Resume Button", 5))
        page.wait("JSON.parse(Module.probe('dump Game Manager/PauseSystem.Paused'))"
                  "['Game Manager/PauseSystem.Paused'] === false", "the run to resume after the options", 10)
        checks.append("the options panel offers the vibration switch (navigator.vibrate is there) and it turned it off")

        # With the frame limit off the browser calls the page as often as it can draw; the game
        # still runs 60 of its frames a second of real time.
        fps, raf = game_speed(page, 4)
        ratio, memory, backing, css = page.js("[Module.pixelRatio(), HEAP8.length, document.getElementById('canvas').width,"
                                              " document.getElementById('canvas').getBoundingClientRect().width]")
        steps = page.js("Module.sharpness.changes.map((c) => c[1].toFixed(2) + ' (' + c[2] + ')').join(', ')")
        checks.append(f"the play scene runs {fps:.1f} game frames a second at {raf:.0f} animation frames a second, "
                      f"drawn at {ratio:.2f} pixels per CSS pixel (the device has {PHONE['deviceScaleFactor']}; "
                      f"steps so far: {steps or 'none'}), in {memory / 2**20:.0f} MB of wasm memory")
        # The ratio the page chose is the one the game draws at: the canvas holds that many pixels.
        if abs(backing - css * ratio) > 2:
            raise Failure(f"the canvas holds {backing} pixels across for {css:.0f} CSS pixels at a ratio of {ratio:.3f}")
        if not 1 <= ratio <= PHONE["deviceScaleFactor"]:
            raise Failure(f"the page draws at {ratio:.3f} pixels per CSS pixel, outside 1 to the device's ratio")
        if not 56 <= fps <= 64:
            raise Failure(f"the game ran {fps:.1f} of its frames a second at {raf:.0f} animation frames a second "
                          "(expected 60)")

        # A best score is kept by the game as a run goes; wait until one is stored, then reload.
        best = page.wait("(() => { const t = JSON.parse(Module.probe('dump @settings'))['@settings'] || {};"
                         " return t['High Score'] > 0 ? t['High Score'] : 0; })()", "a stored best score", 60)
        # Left alone the chicken falls and the run ends: then, not before, the page asks the
        # browser to keep its storage.
        page.wait("Module.persistAskedAt !== undefined", "persistent storage asked for after the run ended", 60)
        checks.append("persistent storage was asked for once the run ended, not before")
        time.sleep(0.5)
        after_off = page.js("window.vibrations.slice(1)")
        checks.append(f"with vibration off the fall that ended the run asked for none ({after_off})")
        if after_off:
            raise Failure(f"with vibration off the page still asked for vibrations: {after_off}")

        first = sent.within(10)
        first_bytes = sum(size for _, _, size in first)
        checks.append(f"the first 10 s fetched {first_bytes / 1e6:.2f} MB compressed in {len(first)} files: " +
                      ", ".join(f"{path.lstrip('/')} {size / 1e3:.0f} kB" for _, path, size in first))

        # The service worker: registered once the game has run a while, it caches the build.
        page.wait("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'"
                  " && Module.worker && Module.worker.active ? 'yes' : ''", "the service worker to take over", 60)
        cached = page.js("caches.keys().then(async (keys) => { let n = 0; for (const k of keys)"
                         " n += (await (await caches.open(k)).keys()).length; return [keys, n]; })")
        checks.append(f"the service worker keeps {cached[1]} files in {cached[0]}")

        page.wait("Module.dataSaved()", "the data folder to be written to IndexedDB", 10)
        page.js("window.beforeReload = true")
        page.send("Page.reload", {"ignoreCache": False})
        page.wait("!window.beforeReload && typeof Module !== 'undefined' && Module.readyAt",
                  "the page after the reload", 60)
        start(page)
        after = page.probe("dump @settings")["@settings"].get("High Score", 0)
        checks.append(f"reload: best score {best} before, {after} after")
        shot(page, "4-after-reload.png")
        if after < best:
            raise Failure(f"the best score did not survive the reload ({best} before, {after} after)")

        # No network: the game comes up from the cache and plays.
        server.handler_class.offline = True
        page.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        page.js("window.beforeReload = true")
        page.send("Page.reload", {"ignoreCache": False})
        page.wait("!window.beforeReload && typeof Module !== 'undefined' && Module.readyAt",
                  "the page to come up with the network off", 60)
        start(page)
        f0 = page.probe("dump @scene")["frame"]
        time.sleep(1)
        f1 = page.probe("dump @scene")["frame"]
        shot(page, "5-offline.png")
        checks.append(f"offline: the page came up and the game ran {f1 - f0} frames in a second")
        if f1 - f0 < 30:
            raise Failure(f"with the network off the game ran {f1 - f0} frames in a second")
        page.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        server.handler_class.offline = False

        # An update: the next build is fetched whole in the background while this one plays on,
        # and used from the next start; no page ever holds files of both.
        old = page.js(PAGE_VERSION)
        new = next_build(served)
        page.js("window.beforeReload = true")
        page.send("Page.reload", {"ignoreCache": False})
        page.wait("!window.beforeReload && typeof Module !== 'undefined' && Module.readyAt",
                  "the page after the next build was put up", 60)
        again = page.js(PAGE_VERSION)
        page.wait(f"navigator.serviceWorker.getRegistration().then((r) => r && r.waiting ? caches.has('skyhen-{new}')"
                  " : false)", "the next build to be fetched whole in the background", 60)
        fetched = page.js(PAGE_FILES)
        js_new = page.js(f"caches.open('skyhen-{new}').then((c) => c.keys()).then((k) => k.length)")
        checks.append(f"update: the page stayed at version {again} (was {old}) while {new} was fetched whole "
                      f"({js_new} files) and waits for the next start")
        if again != old:
            raise Failure(f"a reload during an update changed the running version from {old} to {again}")
        with open(os.path.join(served, "skyhen.html")) as f:
            new_files = set(json.loads(f.read().split("var SKYHEN_FILES = ", 1)[1].split(";", 1)[0]).values())
        with open(os.path.join(site, "skyhen.html")) as f:
            old_files = set(json.loads(f.read().split("var SKYHEN_FILES = ", 1)[1].split(";", 1)[0]).values())
        mixed = [n for n in fetched if n in new_files - old_files]
        if mixed:
            raise Failure(f"a page of version {old} fetched files of version {new}: {mixed}")
        # The next start: no page of the old version is open any more. A page opened while the
        # old one is still closing would be that version's client again, so wait until it is gone
        # and the old worker has given way to the new (one worker left).
        browser.send("Target.closeTarget", {"targetId": page.target})
        wait_for_one_worker(browser, page.target, 30)
        page = Page(browser)
        load(page, url)
        newest = page.js(PAGE_VERSION)
        fetched = page.js(PAGE_FILES)
        checks.append(f"the next start runs version {newest}")
        if newest != new:
            raise Failure(f"the next start ran version {newest}, not the new {new}")
        mixed = [n for n in fetched if n in old_files - new_files]
        if mixed:
            raise Failure(f"a page of version {new} fetched files of version {old}: {mixed}")

        # The game names every missing or broken file it meets on its error output (the page's
        # console): a page missing part of its content plays on, so look.
        faults = [line for line in browser.console if line.startswith("skyhen:") and "drawing at" not in line]
        if faults:
            raise Failure("the game reported faults:\n  " + "\n  ".join(faults[:10]))

        names, whole = site_size(site)
        checks.append(f"the whole game is {whole / 1e6:.2f} MB compressed ({len(names)} files)")
        if first_bytes > FIRST_DOWNLOAD_CEILING:
            raise Failure(f"the first 10 s fetched {first_bytes / 1e6:.2f} MB, more than the "
                          f"{FIRST_DOWNLOAD_CEILING / 1e6:.1f} MB it may")
        if whole > WHOLE_GAME_CEILING:
            raise Failure(f"the whole game is {whole / 1e6:.2f} MB compressed, more than the "
                          f"{WHOLE_GAME_CEILING / 1e6:.1f} MB it may")
        # Saved progress: two tabs, a reload right after a best score, a tab closed mid-run, ...
        failure = storage_cases.run(sys.modules[__name__], chromium, url, checks)
        if failure:
            raise Failure(failure)
    except Failure as e:
        failed = str(e)
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(served, ignore_errors=True)

    return report("browser test", checks, failed)


if __name__ == "__main__":
    sys.exit(main())
