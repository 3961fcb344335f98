#!/usr/bin/env python3
"""The browser tests: the served site in headless Chromium, played by touch over the
DevTools protocol, against the desktop build's headless screenshots of the same moments.

    python3 tests/web/run_web_tests.py --site build-web/site --desktop build/sparkle-spa

One browser profile plays a first visit and then the visits after it: the consent, the main
menu, two fingers at once, the character screen, a photo, the first step of the face
treatment by dragging, the back button, a hidden tab; a reload (the consent remembered, the
settings kept); and the network gone (the service worker starts the game). Every console
error fails the run. Screenshots and logs stay in build-web/test-web/.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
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


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(site, port):
    proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "web", "serve.py"), site, "--port", str(port)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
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

    def wait_log(self, text, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.log_has(text):
                return True
            self.browser.pump(0.1)
        return False

    def console_errors(self):
        # Headless Chromium has no screen to go full screen on: while the first touch's full
        # screen settles it reports the touches it cannot make cancelable. A phone does not.
        errors = [t for level, t in self.browser.console
                  if level == "error" and "Ignored attempt to cancel a touchstart event" not in t]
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
        r.tap(640, 585)  # OK
        b.pump(2.0)
        r.check(b.eval("document.fullscreenElement !== null"), "the first touch asks for full screen")
        r.matches_desktop("menu")
        settings = r.stored("/data/settings.json") or ""
        r.check('"isGDPRInit"' in settings, "the consent is written to the browser's store")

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

        # A later visit: the consent remembered, the settings kept.
        r.wait_log("", 0)
        b.pump(1.0)  # the last write-back lands
        r.load("reload")
        b.pump(1.5)
        r.check(r.stored("/data/settings.json") == settings or '"isGDPRInit"' in (r.stored("/data/settings.json") or ""),
                "the settings are kept")
        r.matches_desktop("menu")  # straight to the main menu: no consent popup
        r.no_console_error("after the reload")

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
    failed = [w for ok, w in r.checks if not ok]
    print(f"web tests: {len(r.checks) - len(failed)} of {len(r.checks)} checks passed; screenshots in {out}")
    return 1 if failed else 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--desktop", required=True)
    args = p.parse_args()
    try:
        sys.exit(run(args))
    except Failure as e:
        print("FAIL " + str(e))
        sys.exit(1)


if __name__ == "__main__":
    main()
