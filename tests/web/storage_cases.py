"""Saved progress in the browser: the cases that lost or lowered it before.

    run(helpers, chromium, url, checks) -> None, or the first failure's message

`helpers` is tests/web/browser_test.py (its Browser, Page and the steps that load the page, tap
start and reach a run). Each case starts a Chromium of its own on a fresh profile, so none leans
on another's progress:

- two tabs: the second one says it is paused while the first plays, writes nothing, and takes
  over with the first one's best score when that tab closes; with the Web Locks API and with
  the BroadcastChannel election the page falls back on where it has none;
- a reload right after a best score keeps it, three times over;
- a tab closed mid-run keeps the jumps of that run;
- a database the browser lost is rebuilt from the second copy in localStorage, and writes that
  IndexedDB refused are made good from it at the next start;
- after a read that failed, the page writes nothing over what it could not read;
- the progress an earlier version of the page left (IDBFS's records, the values in the log) is
  read, and the log folded in.
"""
import json
import os
import shutil
import sqlite3
import tempfile
import time

SETTINGS = "dump @settings"
MIRROR_KEY = "skyhen-progress"
# The tutorial seen, written as the page's second copy: a run starts without the lesson.
SEEN_TUTORIAL = json.dumps({"v": 1, "generation": 1, "lines": "S 1 TutorialTime\n"})
# The page as a browser without the Web Locks API (an address that is not a secure origin).
NO_WEB_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined, configurable: true});"
# IndexedDB failing the page's first open, as on a full disk under the browser's profile, and
# working again after (the disk has room again).
NO_INDEXEDDB = ("(() => { const open = IDBFactory.prototype.open; let refused = false;"
                " IDBFactory.prototype.open = function (...args) { if (refused) return open.apply(this, args);"
                " refused = true; const r = {}; setTimeout(() => {"
                " r.error = new DOMException('the disk is full', 'UnknownError');"
                " r.onerror && r.onerror({preventDefault() {}}); }, 0); return r; }; })();")


class Case:
    """One Chromium with a fresh profile; closed, and its profile removed, at the end."""

    def __init__(self, helpers, chromium):
        self.h = helpers
        self.profile = tempfile.mkdtemp(prefix="skyhen-storage-")
        self.browser = helpers.Browser(chromium, self.profile)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.browser.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def page(self, before_scripts=""):
        page = self.h.Page(self.browser)
        if before_scripts:
            page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_scripts})
        return page


def stored(page):
    return page.probe(SETTINGS)["@settings"]


def saved_in_indexeddb(page):
    """The settings.db record as IndexedDB holds it: its size, its generation and a checksum of
    its bytes (None when there is none)."""
    return page.js("new Promise(done => { const q = indexedDB.open('/data', 21);"
                   " q.onsuccess = () => { const t = q.result.transaction('FILE_DATA');"
                   " const g = t.objectStore('FILE_DATA').get('/data/settings.db');"
                   " g.onsuccess = () => { const e = g.result; q.result.close();"
                   " done(e ? {bytes: e.contents.length, generation: e.skyhenGeneration || 0,"
                   " sum: e.contents.reduce((a, b) => (a * 31 + b) | 0, 0)} : null); }; };"
                   " q.onerror = () => done('cannot open'); })")


def same_origin(case, url):
    """A page of the game's origin that is not the game: for localStorage and IndexedDB."""
    page = case.page()
    page.send("Page.navigate", {"url": url.rsplit("/", 1)[0] + "/skyhen.svg"})
    page.wait("document.readyState === 'complete'", "a page of the game's origin", 30)
    return page


def wait_for_best(page, above, timeout=60):
    return page.wait(f"(() => {{ const t = JSON.parse(Module.probe('{SETTINGS}'))['@settings'] || {{}};"
                     f" return t['High Score'] > {above} ? t['High Score'] : 0; }})()",
                     f"a stored best score above {above}", timeout)


def open_game(case, url, before_scripts="", seed_tutorial=True):
    """A tab on the game, started and ready to play: the tap-to-start screen, then the tap."""
    if seed_tutorial:
        other = same_origin(case, url)
        other.js(f"localStorage.getItem('{MIRROR_KEY}') || localStorage.setItem('{MIRROR_KEY}', {json.dumps(SEEN_TUTORIAL)})")
        other.send("Page.close")
    page = case.page(before_scripts)
    case.h.load(page, url)
    case.h.start(page)
    return page


def play_a_run(case, url):
    """A tab that played a run until its best score was stored and written to IndexedDB."""
    page = open_game(case, url)
    case.h.tap_through_to_a_run(page)
    best = wait_for_best(page, 0)
    page.wait("Module.dataSaved()", "the data folder to be written to IndexedDB", 10)
    return page, best


def saved_progress(case, url):
    """What the origin keeps, read from a page that is not the game: IndexedDB's settings.db
    record and the second copy in localStorage."""
    page = same_origin(case, url)
    saved = saved_in_indexeddb(page), page.js(f"localStorage.getItem('{MIRROR_KEY}')")
    page.send("Page.close")
    return saved


def two_tabs(case, url, checks, label):
    # Both tabs of one origin have the same means: both without Web Locks, or both with.
    means = NO_WEB_LOCKS if label == "BroadcastChannel" else ""
    first = open_game(case, url, means)
    case.h.tap_through_to_a_run(first)
    best = wait_for_best(first, 20)

    second = case.page(means)
    case.browser.console.clear()
    second.send("Page.navigate", {"url": url})
    said = second.wait("(() => { const s = document.getElementById('status');"
                       " return s && /another tab/.test(s.textContent) && s.textContent; })()",
                       "the second tab to say the game is open in another tab", 30)
    time.sleep(1.5)
    if second.js("typeof Module !== 'undefined' && !!Module.readyAt"):
        return f"{label}: the second tab offered a game while the first one played"
    if second.js(f"localStorage.getItem('{MIRROR_KEY}')") != first.js(f"localStorage.getItem('{MIRROR_KEY}')"):
        return f"{label}: the tabs disagree on the second copy"

    # The first tab plays on; then it is closed.
    time.sleep(1)
    best = stored(first).get("High Score", 0)
    first.send("Page.close")
    second.wait("typeof Module !== 'undefined' && Module.readyAt", "the second tab to take over", 30)
    case.h.start(second)
    after = stored(second).get("High Score", 0)
    checks.append(f"two tabs ({label}): the second said {said!r} and waited; when the first closed with best "
                  f"{best}, it took over with {after}")
    if after < best:
        return f"{label}: the second tab took over with best {after}, lower than the first tab's {best}"
    return None


def reload_right_after_best(case, url, checks):
    page = open_game(case, url)
    kept = []
    for attempt in range(3):
        case.h.tap_through_to_a_run(page)
        floor = wait_for_best(page, 0)
        # The reload goes in the animation frame right after the one that stored a new best;
        # the best it reloads on is kept in sessionStorage, which outlives the reload.
        page.js(f"sessionStorage.removeItem('best'); (function look() {{"
                f" const t = JSON.parse(Module.probe('{SETTINGS}'))['@settings'];"
                f" if (t['High Score'] > {floor}) {{ sessionStorage.setItem('best', t['High Score']);"
                f" location.reload(); return; }} requestAnimationFrame(look); }})()")
        page.wait("sessionStorage.getItem('best') && typeof Module !== 'undefined' && Module.readyAt"
                  " && !Module.firstFrameAt", "the page after the reload", 60)
        best = int(page.js("sessionStorage.getItem('best')"))
        case.h.start(page)
        after = stored(page).get("High Score", 0)
        kept.append(f"{best} -> {after}")
        if after < best:
            return f"a reload right after a best score lost it ({best} before, {after} after, attempt {attempt + 1})"
    checks.append("a reload in the frame after a new best kept it, 3 of 3: " + ", ".join(kept))
    return None


def tab_closed_mid_run(case, url, checks):
    page = open_game(case, url)
    case.h.tap_through_to_a_run(page)
    before = stored(page).get("JumpCountA", 0)
    for _ in range(6):
        page.key("keyDown")
        time.sleep(0.12)
        page.key("keyUp")
        time.sleep(0.25)
    counted = page.probe("dump Achievement Counter/AchievementCounter.PlayerJumpCount")[
        "Achievement Counter/AchievementCounter.PlayerJumpCount"]
    if counted <= before:
        return f"the run counted no jumps ({before} stored, {counted} counted)"
    page.send("Page.close")
    again = open_game(case, url, seed_tutorial=False)
    after = stored(again).get("JumpCountA", 0)
    checks.append(f"a tab closed mid-run: {counted - before} jumps in the run, stored jumps {before} -> {after}")
    if after < counted:
        return f"a tab closed mid-run lost its jumps ({counted} counted, {after} stored after)"
    return None


def lost_database(case, url, checks):
    page, best = play_a_run(case, url)
    # IndexedDB refuses the writes from here on: the second copy still takes them.
    page.js("IDBObjectStore.prototype.put = function () { throw new DOMException('the disk is full', 'QuotaExceededError'); }")
    best = wait_for_best(page, best)
    page.send("Page.close")

    again = open_game(case, url, seed_tutorial=False)
    refused = stored(again).get("High Score", 0)
    said = [line for line in case.browser.console if "second copy" in line]
    again.send("Page.close")

    # The database itself gone, as the browser may drop it when its disk fills up.
    blank = same_origin(case, url)
    gone = blank.js("new Promise(done => { const d = indexedDB.deleteDatabase('/data');"
                    " d.onsuccess = () => done('deleted'); d.onerror = () => done('failed');"
                    " d.onblocked = () => done('blocked'); })")
    blank.send("Page.close")
    rebuilt_page = open_game(case, url, seed_tutorial=False)
    rebuilt = stored(rebuilt_page).get("High Score", 0)
    checks.append(f"IndexedDB refusing writes: best {best} kept as {refused} from the second copy ({len(said)} line); "
                  f"the database {gone}: rebuilt with best {rebuilt}")
    if refused < best:
        return f"writes IndexedDB refused were lost ({best} before, {refused} after)"
    if gone != "deleted":
        return f"could not delete the database to lose it ({gone})"
    if rebuilt < best:
        return f"a lost database was not rebuilt from the second copy ({best} before, {rebuilt} after)"
    return None


def failed_read(case, url, checks):
    page, best = play_a_run(case, url)
    page.send("Page.close")
    saved, copy = saved_progress(case, url)

    blind = case.page(NO_INDEXEDDB)
    case.h.load(blind, url)
    hint = blind.js("document.getElementById('hint').textContent")
    case.h.start(blind)
    case.h.tap_through_to_a_run(blind)
    played = wait_for_best(blind, 0)
    blind.send("Page.close")

    saved_after, copy_after = saved_progress(case, url)
    checks.append(f"a failed read: the page said {hint!r}, played to {played}, and left IndexedDB "
                  f"({'unchanged' if saved_after == saved else 'CHANGED'}) and the second copy "
                  f"({'unchanged' if copy_after == copy else 'CHANGED'}) as they were; best {best} stays")
    if not saved or saved == "cannot open":
        return f"nothing was saved before the failed read ({saved})"
    if saved_after != saved or copy_after != copy:
        return "after a failed read the page wrote over the saved progress"
    if "could not be read" not in hint:
        return f"after a failed read the start screen said {hint!r}"
    return None


def earlier_page(case, url, checks):
    # The store with its log, as the page before this one left them: in IDBFS's records (some of
    # them with their bytes in an Int8Array), the values still in the log.
    folder = tempfile.mkdtemp(prefix="skyhen-earlier-")
    try:
        db = sqlite3.connect(os.path.join(folder, "settings.db"))
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        db.execute("INSERT INTO settings VALUES('High Score', 4321), ('TutorialTime', 1), ('JumpCountA', 77)")
        db.commit()
        files = {}
        for name in ("settings.db", "settings.db-wal"):
            with open(os.path.join(folder, name), "rb") as f:
                files["/data/" + name] = list(f.read())
        db.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if not files["/data/settings.db-wal"]:
        return "could not make a store whose values are in its log"
    other = same_origin(case, url)
    put = other.js("new Promise(done => { const q = indexedDB.open('/data', 21);"
                   " q.onupgradeneeded = () => q.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');"
                   " q.onsuccess = () => { const t = q.result.transaction('FILE_DATA', 'readwrite');"
                   f" const files = {json.dumps(files)};"
                   " for (const p in files) t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,"
                   " contents: Int8Array.from(files[p])}, p);"
                   " t.oncomplete = () => { q.result.close(); done('put'); }; t.onabort = () => done('refused'); }; })")
    other.send("Page.close")
    page = open_game(case, url, seed_tutorial=False)
    values = stored(page)
    page.wait("Module.dataSaved()", "the data folder to be written to IndexedDB", 10)
    records = page.js("new Promise(done => { const q = indexedDB.open('/data', 21); q.onsuccess = () => {"
                      " const k = q.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();"
                      " k.onsuccess = () => { q.result.close(); done(k.result); }; }; })")
    checks.append(f"an earlier page's progress ({put}, its values in the log): read as {values}; "
                  f"IndexedDB now holds {records}")
    if values.get("High Score") != 4321 or values.get("JumpCountA") != 77:
        return f"an earlier page's progress was not read ({values})"
    if "/data/settings.db-wal" in records:
        return "the earlier page's log was left in IndexedDB after it was folded in"
    return None


def run(helpers, chromium, url, checks):
    cases = [
        ("two tabs, Web Locks", lambda c: two_tabs(c, url, checks, "Web Locks")),
        ("two tabs, BroadcastChannel", lambda c: two_tabs(c, url, checks, "BroadcastChannel")),
        ("a reload right after a best score", lambda c: reload_right_after_best(c, url, checks)),
        ("a tab closed mid-run", lambda c: tab_closed_mid_run(c, url, checks)),
        ("a lost database", lambda c: lost_database(c, url, checks)),
        ("a failed read", lambda c: failed_read(c, url, checks)),
        ("an earlier page's progress", lambda c: earlier_page(c, url, checks)),
    ]
    for name, case in cases:
        with Case(helpers, chromium) as c:
            try:
                failure = case(c)
            except helpers.Failure as e:
                failure = str(e)
            if failure:
                return f"saved progress, {name}: {failure}"
    return None


if __name__ == "__main__":
    # These cases alone: storage_cases.py SITE (browser_test.py SITE runs them with the rest).
    import sys

    import browser_test

    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    server = browser_test.serve(site)
    found = []
    try:
        failure = run(browser_test, browser_test.find_chromium(None),
                      f"http://127.0.0.1:{server.server_address[1]}/skyhen.html", found)
    finally:
        server.shutdown()
    for line in found:
        print("storage cases: " + line)
    print("storage cases: " + ("FAILED: " + failure if failure else "all passed"))
    sys.exit(1 if failure else 0)
