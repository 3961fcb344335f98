#!/usr/bin/env python3
"""The browser tests: the served site in headless Chromium, played by touch over the
DevTools protocol, against the desktop build's headless screenshots of the same moments.

    python3 tests/web/run_web_tests.py --site build-web/site --desktop build/sparkle-spa

One browser profile plays a first visit and then the visits after it: the consent, the main
menu, two fingers at once, the character screen, a photo, a grown-up saving it from the album
behind the gate (a download, or the share sheet), the first step of the face treatment by
dragging, the back button, a hidden tab; a reload (the consent remembered, the settings kept);
the browser's reduced motion (the game's calm motion follows it);
a damaged store (the defaults, the bad file kept aside); and the network gone (the service
worker starts the game). Every console
error fails the run. Screenshots and logs stay in build-web/test-web/.
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
import gate_digits  # noqa: E402
import pictures  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
W, H = 1280, 720
# The same moments on the desktop: a tap, then a screenshot once the screen has settled.
DESKTOP_SCRIPT = """
at 1.5 screenshot consent
at 2 press 640 585
at 2.1 release 640 585
at 4 screenshot menu
at 4.5 press 640 510
at 4.6 release 640 510
at 6.5 screenshot character
at 7 quit
"""
# Layout the same, text and anti-aliasing may differ: mean difference of 32 x 18 blocks.
MAX_BLOCK_DIFFERENCE = 12.0

# The album on the character screen: its button, its first cell, the save button of a photo
# shown large, its cross; the grown-ups' gate's keys and tick (1280 x 720 view pixels).
ALBUM, FIRST_CELL, SAVE, ALBUM_CROSS = (1060, 90), (340, 243), (1040, 510), (1110, 70)
GATE_TICK = (640, 575)


def gate_key(digit):
    column = 4 if digit == 0 else (digit - 1) % 5
    row = 1 if digit == 0 or digit > 5 else 0
    return 380 + 130 * column, 340 + 112 * row


# The page's side of a save: the anchor's click (a download) and the share sheet are recorded
# instead of done, with the bytes the page handed over; the entropy is fixed while the gate
# opens, so that the test knows its digits.
PAGE_HOOKS = """(function(){
  window.spaHanded = [];
  function keep(kind, name, blob) {
    var entry = {kind: kind, name: name, size: -1, png: false};
    window.spaHanded.push(entry);
    blob.arrayBuffer().then(function (b) {
      var u = new Uint8Array(b);
      entry.size = u.length;
      entry.png = u[0] === 0x89 && u[1] === 0x50 && u[2] === 0x4e && u[3] === 0x47;
    });
  }
  HTMLAnchorElement.prototype.click = function () {
    var name = this.download, href = this.href;
    fetch(href).then(function (r) { return r.blob(); }).then(function (b) { keep('download:' + href.slice(0, 5), name, b); });
  };
  window.spaShareSheet = function (on) {
    navigator.canShare = function (d) { return on && !!(d && d.files && d.files.length); };
    navigator.share = function (d) { keep('share', d.files[0].name, d.files[0]); return Promise.resolve(); };
  };
  window.spaShareSheet(false);
  var realRandom = crypto.getRandomValues.bind(crypto);
  window.spaFixedEntropy = function (on) {
    crypto.getRandomValues = on ? function (a) { a.fill(0); return a; } : realRandom;
  };
  return 1;
})()"""


# IndexedDB as the game's store keeps it (IDBFS: database "/data", object store "FILE_DATA",
# one entry per path with its timestamp, mode and contents), for a page of the site on which
# no game runs.
STORE_HELPERS = """(function(){
  function withStore(fn) {
    return new Promise(function (ok, fail) {
      var open = indexedDB.open('/data');
      open.onerror = function () { fail(String(open.error)); };
      open.onsuccess = function () {
        var db = open.result, out = {};
        var tx = db.transaction(['FILE_DATA'], 'readwrite');
        fn(tx.objectStore('FILE_DATA'), out);
        tx.oncomplete = function () { db.close(); ok(out.value === undefined ? null : out.value); };
        tx.onerror = function () { db.close(); fail(String(tx.error)); };
      };
    });
  }
  window.spaStoredEntry = function (path) {
    return withStore(function (store, out) {
      var q = store.get(path);
      q.onsuccess = function () {
        var e = q.result;
        out.value = e && e.contents ? JSON.stringify({t: e.timestamp.getTime(), text: new TextDecoder().decode(e.contents)}) : null;
      };
    });
  };
  window.spaDamageEntry = function (path, text) {
    return withStore(function (store, out) {
      var q = store.get(path);
      q.onsuccess = function () {
        var e = q.result;
        store.put({timestamp: new Date(), mode: e.mode, contents: new TextEncoder().encode(text)}, path);
        out.value = 1;
      };
    });
  };
  return 1;
})()"""
DAMAGED_SETTINGS = '{"isGDPRInit": 1, broken'

# Puts entries into the store as the game's store keeps them (folders with their mode only),
# and lists it: every path with its kind, size and a checksum of its contents.
STORE_SEED = """(function(){
  function open(fn) {
    return new Promise(function (ok, fail) {
      var q = indexedDB.open('/data', 21);
      q.onupgradeneeded = function () {
        var s = q.result.createObjectStore('FILE_DATA');
        s.createIndex('timestamp', 'timestamp', {unique: false});
      };
      q.onerror = function () { fail(String(q.error)); };
      q.onsuccess = function () {
        var db = q.result, out = {};
        var tx = db.transaction(['FILE_DATA'], 'readwrite');
        fn(tx.objectStore('FILE_DATA'), out);
        tx.oncomplete = function () { db.close(); ok(out.value === undefined ? null : out.value); };
        tx.onerror = function () { db.close(); fail(String(tx.error)); };
      };
    });
  }
  window.spaSeedStore = function (entries) {
    return open(function (store) {
      store.clear();
      var when = new Date(Date.now() - 60000);
      entries.forEach(function (e) {
        if (e.dir) { store.put({timestamp: when, mode: 16877}, e.path); return; }
        var bytes = e.text !== undefined ? new TextEncoder().encode(e.text)
                                         : Uint8Array.from(atob(e.base64), function (c) { return c.charCodeAt(0); });
        store.put({timestamp: when, mode: 33188, contents: bytes}, e.path);
      });
    });
  };
  window.spaListStore = function () {
    return open(function (store, out) {
      var list = {};
      out.value = list;
      var c = store.openCursor();
      c.onsuccess = function () {
        var cur = c.result;
        if (!cur) return;
        var v = cur.value, entry = {dir: !v.contents, t: v.timestamp && v.timestamp.getTime()};
        if (v.contents) {
          var b = new Uint8Array(v.contents), sum = 0;
          for (var i = 0; i < b.length; i++) sum = (sum * 31 + b[i]) >>> 0;
          entry.size = b.length;
          entry.sum = sum;
          if (/\.json$/.test(cur.key)) entry.text = new TextDecoder().decode(b);
        }
        list[cur.key] = entry;
        cur.continue();
      };
    });
  };
  return 1;
})()"""
PHOTOS_STORED = 8


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(site, port, isolation=True):
    command = [sys.executable, os.path.join(ROOT, "tools", "web", "serve.py"), site, "--port", str(port)]
    if not isolation:
        command.append("--without-isolation")
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    line = proc.stdout.readline().decode()
    if "serve:" not in line:
        proc.kill()
        raise Failure("the server did not start: " + line)
    return proc


def desktop_shots(desktop, out):
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "moments.txt")
        with open(script, "w") as f:
            f.write(DESKTOP_SCRIPT)
        r = subprocess.run([desktop, "--headless", "--no-ads", "--script", script, "--screenshots", out,
                            "--data-dir", os.path.join(data, "data")], capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            raise Failure("the desktop run failed:\n" + r.stderr[-2000:])


class Run:
    def __init__(self, url, out, desktop_dir):
        self.url, self.out, self.desktop_dir = url, out, desktop_dir
        self.browser = Browser(W, H)
        self.checks = []
        self.errors_seen = 0

    def check(self, ok, what):
        self.checks.append((ok, what))
        print(("ok   " if ok else "FAIL ") + what, flush=True)

    def log_has(self, text):
        return any(text in t for _, t in self.browser.console)

    def log_count(self, text):
        return sum(text in t for _, t in self.browser.console)

    def wait_log(self, text, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.log_has(text):
                return True
            self.browser.pump(0.1)
        return False

    def console_errors(self):
        errors = [t for level, t in self.browser.console if level == "error"]
        new = errors[self.errors_seen:]
        self.errors_seen = len(errors)
        return new

    def no_console_error(self, when):
        new = self.console_errors()
        self.check(not new, f"no console error {when}" + ("".join("\n       " + e[:300] for e in new[:5])))

    def load(self, what):
        self.browser.console.clear()
        self.errors_seen = 0
        self.browser.goto(self.url)
        started = True
        try:
            self.browser.wait_for("window.spaStarted === true", 90)
        except TimeoutError:
            started = False
        self.check(started, f"{what}: the game starts")
        if not started:
            raise Failure("the game did not start")
        ready = self.wait_log("more sprites ready", 90) or self.wait_log("sprites ready", 1)
        self.check(ready, f"{what}: every picture ready")

    def tap(self, x, y, hold=0.1):
        self.browser.touch("touchStart", [(x, y, 0)])
        self.browser.pump(hold)
        self.browser.touch("touchEnd", [])

    def drag(self, points, step=1 / 30):
        x, y = points[0]
        self.browser.touch("touchStart", [(x, y, 0)])
        for x, y in points[1:]:
            self.browser.pump(step)
            self.browser.touch("touchMove", [(x, y, 0)])
        self.browser.pump(step)
        self.browser.touch("touchEnd", [])

    def shot(self, name):
        path = os.path.join(self.out, name + ".png")
        self.browser.screenshot(path)
        return path

    def matches_desktop(self, name):
        web = pictures.read_png(self.shot(name))
        desk = pictures.read_png(os.path.join(self.desktop_dir, name + ".png"))
        d = pictures.block_difference(web, desk, 32, 18)
        self.check(d <= MAX_BLOCK_DIFFERENCE, f"'{name}' looks as on the desktop (block difference {d:.1f})")

    def stored(self, path):
        return self.browser.eval(f"(function(){{try{{return FS.readFile({path!r},{{encoding:'utf8'}});}}catch(e){{return null;}}}})()")


def run(args):
    out = os.path.join(ROOT, "build-web", "test-web")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    desktop_dir = os.path.join(out, "desktop")
    desktop_shots(args.desktop, desktop_dir)
    port = free_port()
    server = start_server(args.site, port)
    r = Run(f"http://127.0.0.1:{port}/", out, desktop_dir)
    b = r.browser
    try:
        # A first visit.
        r.load("first visit")
        b.pump(1.0)
        r.matches_desktop("consent")
        r.check(b.eval("window.crossOriginIsolated") is True, "the page is cross-origin isolated (wasm threads)")
        r.check(r.wait_log("store: lasting storage", 5), "the store asks the browser to keep it (navigator.storage.persist)")
        r.tap(640, 585)  # OK
        b.pump(2.0)
        r.check(b.eval("document.fullscreenElement !== null"), "the first touch asks for full screen")
        r.matches_desktop("menu")
        settings = r.stored("/data/settings.json") or ""
        r.check('"isGDPRInit"' in settings, "the consent is written to the browser's store")

        uncancelable_touches(r)

        # Two fingers: the first on Play, the second on the rate-us star. Only the first acts.
        b.touch("touchStart", [(640, 510, 0)])
        b.pump(0.05)
        b.touch("touchStart", [(640, 510, 0), (100, 630, 1)])
        b.pump(0.1)
        b.touch("touchEnd", [(100, 630, 1)])
        b.pump(0.05)
        b.touch("touchEnd", [])
        b.pump(2.0)
        r.matches_desktop("character")  # no gate over it: the star's finger did nothing

        # A photo on the character screen: the camera at the top right.
        r.tap(1200, 90)
        r.check(r.wait_log("photo /data/Sparkle Spa/Photo", 10), "a photo is taken")
        b.pump(1.5)
        names = b.eval("FS.readdir('/data/Sparkle Spa').filter(function(n){return /^Photo\\d+\\.png$/.test(n);})") or []
        r.check(len(names) >= 1, f"the photo is in the browser's store ({names})")

        # A grown-up saves it: the album, the photo large, its save button, the gate.
        b.eval(PAGE_HOOKS)
        r.tap(*ALBUM)
        b.pump(0.8)
        r.tap(*FIRST_CELL)
        b.pump(0.8)
        r.shot("album-photo")
        photo = sorted(names, key=lambda n: int(n[5:-4]))[0]
        photo_size = b.eval(f"FS.stat('/data/Sparkle Spa/{photo}').size")
        wanted = "Sparkle Spa " + photo[5:]

        def save(answer, share_sheet):
            b.eval(f"spaShareSheet({'true' if share_sheet else 'false'}); spaFixedEntropy(true); 1")
            before = b.eval("spaHanded.length")
            gates = r.log_count("gate: shown")
            exports = r.log_count("album: photo handed out")
            r.tap(*SAVE)
            deadline = time.time() + 5
            while r.log_count("gate: shown") == gates and time.time() < deadline:
                b.pump(0.1)
            shown = r.log_count("gate: shown") > gates
            b.eval("spaFixedEntropy(false); 1")
            b.pump(0.5)
            for x, y in answer:
                r.tap(x, y)
                b.pump(0.3)
            b.pump(1.5)
            logged = r.log_count("album: photo handed out") - exports
            return shown, logged, (b.eval("JSON.stringify(spaHanded.slice(%d))" % before) or "[]")

        shown, logged, handed = save([GATE_TICK] * 3, False)  # three wrong answers: the gate closes
        r.check(shown and json.loads(handed) == [] and logged == 0,
                f"a wrong answer at the gate hands nothing out ({handed})")
        right = [gate_key(d) for d in gate_digits.digits(0)] + [GATE_TICK]
        shown, logged, handed = save(right, False)
        r.shot("album-after-save")
        got = json.loads(handed)
        r.check(shown and logged == 1 and len(got) == 1 and got[0]["kind"] == "download:blob:" and got[0]["name"] == wanted
                and got[0]["png"] and got[0]["size"] == photo_size,
                f"the right answer downloads the photo as '{wanted}' ({handed})")
        shown, logged, handed = save(right, True)
        got = json.loads(handed)
        r.check(shown and logged == 1 and len(got) == 1 and got[0]["kind"] == "share" and got[0]["name"] == wanted
                and got[0]["png"] and got[0]["size"] == photo_size,
                f"with a share sheet for files the photo goes there instead ({handed})")
        r.tap(*ALBUM_CROSS)  # the photo, then the album, closed
        b.pump(0.5)
        r.tap(*ALBUM_CROSS)
        b.pump(0.8)

        # The face treatment: its first step by dragging the lip balm onto the lips.
        r.tap(940, 400)  # play
        b.pump(1.5)
        r.tap(900, 80)  # a tap anywhere: the first tool wiggles
        b.pump(1.0)
        path = [(1110, 160)] + [(1110 + (500 - 1110) * i // 4, 160 + (628 - 160) * i // 4) for i in range(1, 5)]
        path += [(500 + (8 if i % 2 else -8), 628) for i in range(int(3.5 * 30))]
        r.drag(path)
        b.pump(1.0)
        r.check(r.wait_log("DarkCircleStick", 5) or r.log_has("selectedTreatmentMode"), "the lip balm step is done")
        r.shot("face-after-lip-balm")

        # The browser's back button is the game's back key: the page stays.
        before = b.eval("location.href")
        b.eval("history.back()")
        b.pump(1.5)
        r.check(b.eval("location.href") == before and b.eval("window.spaStarted === true"), "back stays on the page")
        r.shot("after-back")

        # A hidden tab pauses the game through the background path; back again it resumes.
        b.eval("Module._spa_web_hidden(1)")
        b.pump(0.3)
        r.check(r.log_has("app: in the background, paused"), "a hidden tab pauses the game")
        b.eval("Module._spa_web_hidden(0)")
        b.pump(0.3)
        r.check(r.log_has("app: back in the foreground"), "and it resumes when shown")
        r.no_console_error("on the first visit")
        r.check(not r.log_has("syncfs"), "no write-back while the store is read (no 'FS.syncfs operations in flight')")

        # A later visit: the consent remembered, the settings kept.
        r.wait_log("", 0)
        b.pump(1.0)  # the last write-back lands
        r.load("reload")
        b.pump(1.5)
        r.check(r.stored("/data/settings.json") == settings or '"isGDPRInit"' in (r.stored("/data/settings.json") or ""),
                "the settings are kept")
        r.matches_desktop("menu")  # straight to the main menu: no consent popup
        r.no_console_error("after the reload")
        r.check(not r.log_has("syncfs") and not r.log_has("store: lasting storage"),
                "no write-back while the store is read, and the keep-it question is not asked again")
        r.check(not r.log_has("motion: calm"), "without the browser's reduced motion the game moves as ever")

        # The browser asks for reduced motion: the game's calm motion follows it, and the main
        # menu at rest is the same picture from one moment to the next.
        b.send("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        r.load("reduced motion")
        b.pump(3.0)
        r.check(r.log_has("motion: calm, as the device asks"), "reduced motion: the game's motion is calm")
        first, second = pictures.read_png(r.shot("calm-menu-a")), None
        b.pump(0.4)
        second = pictures.read_png(r.shot("calm-menu-b"))
        still = pictures.block_difference(first, second, 32, 18)
        r.check(still < 0.05, f"reduced motion: nothing on the main menu moves at rest (block difference {still:.2f})")
        r.no_console_error("with reduced motion")
        b.send("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "no-preference"}])

        # A damaged store: the settings file in IndexedDB no longer JSON. The game takes the
        # defaults (the consent asked again) and keeps the bad file aside, as on the desktop.
        # The damage is done where no game runs: a running game's files are its own copy of the
        # store, and its next write-back (its save as the page closes among them) puts that
        # copy back over whatever another page wrote. So the game's page goes first (to another
        # page of the site), its last write-back is let land, and then the store is damaged.
        b.eval(STORE_HELPERS)
        before = b.eval("spaStoredEntry('/data/settings.json')")
        b.goto(r.url + "icons/icon-192.png")
        b.wait_for("document.readyState === 'complete' && !window.Module", 30)
        b.eval(STORE_HELPERS)
        last, still_since, deadline = None, time.time(), time.time() + 20
        while time.time() < deadline and time.time() - still_since < 1.5:
            entry = b.eval("spaStoredEntry('/data/settings.json')")
            if entry != last:
                last, still_since = entry, time.time()
            b.pump(0.25)
        r.check(last is not None and '"isGDPRInit"' in json.loads(last)["text"],
                "the settings are in IndexedDB once the game's page is gone")
        landed = before is not None and last is not None and json.loads(last)["t"] > json.loads(before)["t"]
        r.check(landed, "the game's save as its page closed is in IndexedDB (a newer entry than before it left)")
        b.eval(f"spaDamageEntry('/data/settings.json', {DAMAGED_SETTINGS!r})")
        b.pump(1.0)
        entry = b.eval("spaStoredEntry('/data/settings.json')")
        r.check(entry is not None and json.loads(entry)["text"] == DAMAGED_SETTINGS,
                "the damage stays in the store while no game runs")
        r.load("damaged store")
        b.pump(1.0)
        r.matches_desktop("consent")
        r.check(r.stored("/data/settings.json.corrupt") == DAMAGED_SETTINGS, "the damaged file is kept aside")
        r.check(any(level == "warning" and "settings file" in t for level, t in b.console), "with one warning")
        r.no_console_error("with the damaged store")

        # The network gone: the service worker starts the game from its copies.
        server.terminate()
        server.wait(10)
        r.load("offline")
        r.no_console_error("offline")
    finally:
        b.close()
        if server.poll() is None:
            server.terminate()
            server.wait(10)
    r.checks += zoom_and_page_facts(args.site, out, desktop_dir)
    r.checks += host_without_isolation(args.site, out, desktop_dir)
    r.checks += without_shared_memory(args.site, out, desktop_dir)
    r.checks += kills_at_start(args.site, args.desktop, out, desktop_dir)
    failed = [w for ok, w in r.checks if not ok]
    print(f"web tests: {len(r.checks) - len(failed)} of {len(r.checks)} checks passed; screenshots in {out}")
    return 1 if failed else 0


# Touches on the canvas as the browser sends them when it will not let them be cancelled (a
# second finger while it still weighs a gesture, a tap while a frame runs long), among ordinary
# ones: whether each came out cancelled. Places on the main menu where a tap does nothing.
UNCANCELABLE_BURST = """(function(){
  var c = document.getElementById('canvas'), out = [];
  var spots = [[300, 380], [980, 380], [640, 330], [400, 660]];
  function touch(id) { var p = spots[id % spots.length];
    return new Touch({identifier: 40 + id, target: c, clientX: p[0], clientY: p[1], radiusX: 2, radiusY: 2, force: 1}); }
  function send(type, cancelable, down, changed) {
    var e = new TouchEvent(type, {bubbles: true, cancelable: cancelable, composed: true,
      touches: down, targetTouches: down, changedTouches: changed});
    c.dispatchEvent(e);
    out.push({type: type, cancelable: cancelable, cancelled: e.defaultPrevented});
  }
  for (var i = 0; i < 12; i++) {
    var a = touch(i), b = touch(i + 1), cancelable = i % 3 === 0;
    send('touchstart', cancelable, [a], [a]);
    send('touchstart', false, [a, b], [b]);   // a second finger
    send('touchmove', false, [a, b], [a, b]);
    send('touchend', false, [a], [b]);
    send('touchend', cancelable, [], [a]);
  }
  return JSON.stringify(out);
})()"""


def uncancelable_touches(r):
    """A burst of fast taps and second fingers, real ones and ones the browser would not let be
    cancelled: the game's listeners never try to cancel those (the browser reports every such
    try as a console error), and still cancel every touch that can be."""
    b = r.browser
    r.no_console_error("before the burst of touches")
    spots = [(300, 380), (980, 380), (640, 330), (400, 660)]
    for i in range(16):  # fast taps with a second finger coming and going, no pause between
        x, y = spots[i % 4]
        u, v = spots[(i + 1) % 4]
        b.touch("touchStart", [(x, y, 0)])
        b.touch("touchStart", [(x, y, 0), (u, v, 1)])
        b.touch("touchEnd", [(x, y, 0)])
        b.touch("touchEnd", [])
    sent = json.loads(b.eval(UNCANCELABLE_BURST))
    b.pump(1.0)
    uncancelable = [e for e in sent if not e["cancelable"]]
    wrong = [e for e in sent if e["cancelled"] != e["cancelable"]]
    r.check(len(uncancelable) > 40 and not wrong,
            f"{len(sent)} touches sent: the {len(sent) - len(uncancelable)} cancelable ones cancelled, "
            f"the others left alone ({wrong[:3]})")
    r.no_console_error("after a burst of fast taps and second fingers, real and uncancelable")


def pinch(b, x, y):
    """Two fingers moving apart over 0.3 s; returns the page's zoom after it."""
    b.touch("touchStart", [(x - 20, y, 0), (x + 20, y, 1)])
    for i in range(1, 20):
        b.pump(0.016)
        b.touch("touchMove", [(x - 20 - 8 * i, y, 0), (x + 20 + 8 * i, y, 1)])
    b.touch("touchEnd", [])
    b.pump(0.5)
    return b.eval("visualViewport.scale")


def zoom_and_page_facts(site, out, desktop_dir):
    """On a phone (844 x 390 at 2x, touch): the page does not switch zoom off, yet a pinch on
    the game zooms nothing (the canvas takes every touch); the page has a description and the
    manifest an id (installing)."""
    port = free_port()
    server = start_server(site, port)
    r = Run(f"http://127.0.0.1:{port}/", out, desktop_dir)
    b = r.browser
    b.size(844, 390, 2, mobile=True)
    try:
        # A page of the site where a pinch reaches the page itself: the cover (no game, as in a
        # browser without shared memory), its own touch-action: none taken off.
        b.add_init_script("Object.defineProperty(window, 'SharedArrayBuffer', {get: function () { return undefined; },"
                          " set: function () {}, configurable: false});")
        b.goto(r.url)
        b.wait_for("!!window.spaCannot", 30)
        facts = json.loads(b.eval("""fetch('manifest.webmanifest').then(function (m) { return m.json(); }).then(function (m) {
          var d = document.querySelector('meta[name=description]');
          return JSON.stringify({viewport: document.querySelector('meta[name=viewport]').content,
                                 description: d ? d.content : '', id: m.id || null}); })"""))
        r.check(len(facts["description"]) >= 50 and facts["id"], f"a description and the manifest's id ({facts})")
        b.eval("document.documentElement.style.touchAction = document.body.style.touchAction = 'auto'; 1")
        zoom = pinch(b, 420, 200)
        r.check(zoom > 1.5, f"zoom is not switched off: a pinch where the page lets it through zooms ({zoom}x; "
                f"{facts['viewport']})")
        b.close()
        b = r.browser = Browser(W, H)
        b.size(844, 390, 2, mobile=True)
        r.load("a phone")
        b.pump(0.5)
        zoom = pinch(b, 420, 200)
        action = b.eval("getComputedStyle(document.getElementById('canvas')).touchAction")
        r.check(zoom == 1 and action == "none", f"a pinch on the game zooms nothing ({zoom}x, touch-action {action})")
        r.no_console_error("on a phone")
    except Failure as e:
        r.check(False, str(e))
    finally:
        b.close()
        server.terminate()
        server.wait(10)
    return r.checks


def host_without_isolation(site, out, desktop_dir):
    """A static host that cannot send the isolation headers: the service worker adds them, the
    page reloads once, and the game starts isolated without a failed start before it."""
    port = free_port()
    server = start_server(site, port, isolation=False)
    r = Run(f"http://127.0.0.1:{port}/", out, desktop_dir)
    b = r.browser
    try:
        r.load("a host without the isolation headers")
        r.check(b.eval("window.crossOriginIsolated") is True, "the service worker's headers isolate the page")
        r.check(b.eval("sessionStorage.getItem('spaIsolating')") == "1", "after one reload")
        b.pump(1.0)
        r.matches_desktop("consent")
        # The back button after that reload: the game's back key, on the same page (the reload
        # replaced its history entry, so no page from before it is behind the guard).
        b.eval("window.spaSamePage = 1")
        for press in (1, 2):
            b.eval("history.back()")
            b.pump(1.5)
            same = b.eval("window.spaSamePage === 1 && window.spaStarted === true && window.crossOriginIsolated === true")
            r.check(same is True, f"the back button after the reload stays on the game (press {press})")
        r.check(b.eval("history.length") <= 3, f"the reload added no history entry ({b.eval('history.length')} entries: "
                "the blank tab, the game, its guard)")
        r.no_console_error("on a host without the isolation headers")
    except Failure as e:
        r.check(False, str(e))
    finally:
        b.close()
        server.terminate()
        server.wait(10)
    return r.checks


def without_shared_memory(site, out, desktop_dir):
    """A browser without shared memory (here: SharedArrayBuffer removed before the page runs;
    posting shared memory refused; a page that cannot be isolated at all): the page never loads
    the game, and shows the cover with its one line instead of a loading bar that never ends. A
    load that fails later (the wasm refused) shows the cover too, with its own line."""
    checks = []
    cases = [
        # (The browser puts SharedArrayBuffer on an isolated page after the init script runs:
        # a property it cannot replace keeps it away.)
        ("no SharedArrayBuffer", True, "Object.defineProperty(window, 'SharedArrayBuffer', "
         "{get: function () { return undefined; }, set: function () {}, configurable: false});", "no SharedArrayBuffer"),
        ("shared memory not posted to a worker", True,
         "(function () { var post = Worker.prototype.postMessage; Worker.prototype.postMessage = function (m) {"
         " if (m instanceof WebAssembly.Memory) throw new DOMException('SharedArrayBuffer transfer requires"
         " self.crossOriginIsolated', 'DataCloneError'); return post.apply(this, arguments); }; })();", "DataCloneError"),
        ("never isolated (no isolation headers, no service worker)", False,
         "delete Navigator.prototype.serviceWorker;", "not cross-origin isolated"),
        # A load that fails after the check (here the wasm refused): the same cover, its own line.
        ("the wasm refused", True,
         "WebAssembly.instantiateStreaming = WebAssembly.instantiate = function () {"
         " return Promise.reject(new Error('refused by the test')); };", "refused by the test"),
    ]
    for name, isolation, script, why in cases:
        line = "Sparkle Spa could not start." if name == "the wasm refused" else "This browser cannot play Sparkle Spa."
        port = free_port()
        server = start_server(site, port, isolation=isolation)
        r = Run(f"http://127.0.0.1:{port}/", out, desktop_dir)
        b = r.browser
        try:
            b.add_init_script(script)
            b.goto(r.url)
            shown = True
            try:
                b.wait_for("!!window.spaCannot", 30)
            except TimeoutError:
                shown = False
            b.pump(0.5)
            r.shot("cannot-" + "-".join(name.split(" ")[:2]).lower())
            state = b.eval("JSON.stringify({why: window.spaCannot || null, "
                           "cover: getComputedStyle(document.getElementById('cannot')).display, "
                           "bar: getComputedStyle(document.getElementById('loading')).display, "
                           "line: document.getElementById('cannot-line').textContent, "
                           "picture: document.querySelector('#cannot img').naturalWidth > 0, "
                           "game: !!document.querySelector('script[src=\"sparkle-spa.js\"]')})")
            st = json.loads(state)
            r.check(shown and why in (st["why"] or "") and st["cover"] == "flex" and st["bar"] == "none"
                    and st["line"] == line and st["picture"] and st["game"] == (name == "the wasm refused"),
                    f"{name}: the cover with its picture and line, no loading bar ({state})")
            if name == "the wasm refused":
                errors = r.console_errors()
                r.check(any("the game could not start" in e for e in errors), f"({name}) the reason in the console ({errors[:3]})")
            else:
                r.no_console_error(f"({name})")
        finally:
            b.close()
            server.terminate()
            server.wait(10)
        checks += r.checks
    return checks


def kills_at_start(site, desktop, out, desktop_dir):
    """The tab killed (closed, or its renderer crashed) at many moments of the first two
    seconds of a start, with a family's store in IndexedDB (the settings after the consent, 8
    photos): after each kill every photo and every setting is still there."""
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "consent.txt")
        with open(script, "w") as f:
            f.write("at 2 press 640 585\nat 2.1 release 640 585\nat 3 quit\n")
        subprocess.run([desktop, "--headless", "--no-ads", "--script", script, "--data-dir", data],
                       capture_output=True, text=True, timeout=300, check=True)
        with open(os.path.join(data, "settings.json")) as f:
            settings_text = f.read()
    settings = json.loads(settings_text)
    with open(os.path.join(site, "icons", "icon-512.png"), "rb") as f:
        photo = f.read()
    import base64
    photos = {f"/data/Sparkle Spa/Photo{i}.png": photo + bytes([i]) * i for i in range(1, PHOTOS_STORED + 1)}
    entries = [{"path": "/data/Sparkle Spa", "dir": True}, {"path": "/data/settings.json", "text": settings_text}]
    entries += [{"path": p, "base64": base64.b64encode(b).decode()} for p, b in photos.items()]

    port = free_port()
    server = start_server(site, port)
    url = f"http://127.0.0.1:{port}/"
    r = Run(url, out, desktop_dir)
    b = r.browser
    try:
        # The checking page: one of the site's on which no game runs.
        b.goto(url + "icons/icon-192.png")
        b.wait_for("document.readyState === 'complete'", 30)
        b.eval(STORE_SEED)

        def lost():
            listing = b.eval("spaListStore()") or {}
            missing = []
            for path, data in photos.items():
                e = listing.get(path)
                if not e or e.get("size") != len(data):
                    missing.append(path.rsplit("/", 1)[1])
            e = listing.get("/data/settings.json")
            try:
                now = json.loads(e["text"]) if e else {}
            except ValueError:
                now = {}
            missing += [f"setting {k}" for k, v in settings.items() if now.get(k) != v]
            return missing

        # One start left alone: when its store is read (the moments below must cover it).
        b.eval(f"spaSeedStore({json.dumps(entries)})")
        tab = b.open_tab(url)
        deadline = time.time() + 90
        while time.time() < deadline and not b.tab_eval(tab, "window.spaStarted === true"):
            time.sleep(0.2)
        read = b.tab_eval(tab, "JSON.stringify(['spa-store-read', 'spa-store-ready'].map(function (n) {"
                               " var m = performance.getEntriesByName(n)[0]; return m ? Math.round(m.startTime) : null; }))")
        b.close_tab(tab)
        read = json.loads(read or "[null, null]")
        end = max(2.0, (read[1] or 0) / 1000 + 0.5)
        moments = [round(end * i / 24, 2) for i in range(1, 25)]
        if read[0] is not None and read[1] is not None:  # and closer together while it is read
            first, last = read[0] / 1000 - 0.1, read[1] / 1000 + 0.3
            moments = sorted(moments + [round(first + (last - first) * i / 7, 2) for i in range(8)])
        print(f"     (the store is read {read[0]} to {read[1]} ms after a start; kills at {moments[0]} to {moments[-1]} s)")
        failures = []
        for i, at in enumerate(moments):
            b.eval(f"spaSeedStore({json.dumps(entries)})")
            tab = b.open_tab(url)
            time.sleep(at)
            how = "crash" if i % 2 else "close"
            if how == "crash":
                b.crash_tab(tab)
            else:
                b.close_tab(tab)
            time.sleep(0.3)
            gone = lost()
            if gone:
                failures.append(f"{how} at {at} s: {', '.join(gone)}")
        r.check(not failures, f"{len(moments)} kills in the first {end:.1f} s of a start: every photo and setting kept"
                + "".join("\n       lost after a " + f for f in failures))

        # The saves as the page is hidden and as it closes: in IndexedDB before the tab is gone.
        hide = ("Object.defineProperty(document, 'visibilityState', {get: function () { return 'hidden'; }, configurable: true});"
                "Object.defineProperty(document, 'hidden', {get: function () { return true; }, configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange')); 1")
        for how in ("hidden, then its renderer crashed", "closed"):
            b.eval(f"spaSeedStore({json.dumps(entries)})")
            tab = b.open_tab(url)
            deadline = time.time() + 90
            while time.time() < deadline and not b.tab_eval(tab, "window.spaStarted === true"):
                time.sleep(0.2)
            time.sleep(1.5)  # its start-up writes have landed
            before = (b.eval("spaListStore()") or {}).get("/data/settings.json", {}).get("t")
            if how == "closed":
                b.close_tab(tab)
            else:
                b.tab_eval(tab, hide)
                b.crash_tab(tab)
            time.sleep(0.5)
            after = (b.eval("spaListStore()") or {}).get("/data/settings.json", {}).get("t")
            r.check(before is not None and after is not None and after > before and not lost(),
                    f"a tab {how}: its save is in IndexedDB (settings entry of {before} then {after})")
    finally:
        b.close()
        server.terminate()
        server.wait(10)
    return r.checks


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--desktop", required=True)
    p.add_argument("--only", choices=["phone", "isolation", "shared-memory", "kills"],
                   help="one part alone (a quicker loop while working on it)")
    args = p.parse_args()
    try:
        if args.only:
            out = os.path.join(ROOT, "build-web", "test-web")
            os.makedirs(out, exist_ok=True)
            desktop_dir = os.path.join(out, "desktop")
            if args.only == "isolation":
                desktop_shots(args.desktop, desktop_dir)
            part = {"phone": lambda: zoom_and_page_facts(args.site, out, desktop_dir),
                    "isolation": lambda: host_without_isolation(args.site, out, desktop_dir),
                    "shared-memory": lambda: without_shared_memory(args.site, out, desktop_dir),
                    "kills": lambda: kills_at_start(args.site, args.desktop, out, desktop_dir)}[args.only]
            checks = part()
            sys.exit(1 if any(not ok for ok, _ in checks) else 0)
        sys.exit(run(args))
    except Failure as e:
        print("FAIL " + str(e))
        sys.exit(1)


if __name__ == "__main__":
    main()
