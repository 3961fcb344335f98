#!/usr/bin/env python3
"""How soon the browser build is playable: the served site in headless Chromium as a phone
(touch, mobile viewport), timed from the navigation to the first frame, to the main menu and
to the moment Play works (the character screen after a tap on Play; the tap is tried every
0.2 s from the main menu on). Not a test: a measuring run for docs/web.md.

    python3 tests/web/load_times.py --site build-web/site [--size 844x390] [--scale 2]
        [--throttle 4] [--network slow4g] [--runs 3]

Each run is a fresh profile whose store already holds the settings after the consent (as the
desktop game writes them), so every file comes over the (emulated) network as on a first
visit, and the main menu shows without the consent over it. The CPU is slowed with Emulation.setCPUThrottlingRate, the network with
Network.emulateNetworkConditions (slow4g: 150 ms, 1.6 Mbit/s down, 750 kbit/s up).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from run_web_tests import STORE_SEED, free_port, start_server  # noqa: E402

NETWORKS = {
    "none": None,
    "slow4g": {"latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8},
    "fast4g": {"latency": 40, "downloadThroughput": 9e6 / 8, "uploadThroughput": 1.5e6 / 8},
}
MAIN_MENU, CHARACTER = "screen: MainMenu", "screen: Character"


def console_times(b, origin):
    """Every console line with its time after the navigation, in seconds."""
    out = []
    for m in b.events:
        if m.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", "")) for a in m["params"].get("args", []))
            out.append(((m["params"]["timestamp"] - origin) / 1000, text))
    return out


def first_time(lines, text):
    return next((t for t, line in lines if text in line), None)


def wait_line(b, text, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if any(text in " ".join(str(a.get("value", "")) for a in m["params"].get("args", []))
               for m in b.events if m.get("method") == "Runtime.consoleAPICalled"):
            return True
        b.pump(0.05)
    return False


def tap(b, x, y):
    b.touch("touchStart", [(x, y, 0)])
    b.pump(0.05)
    b.touch("touchEnd", [])


def consented_settings(desktop):
    """The settings file as the desktop game writes it once the consent is given."""
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "consent.txt")
        with open(script, "w") as f:
            f.write("at 2 press 640 585\nat 2.1 release 640 585\nat 3 quit\n")
        subprocess.run([desktop, "--headless", "--no-ads", "--script", script, "--data-dir", data],
                       capture_output=True, text=True, timeout=300, check=True)
        with open(os.path.join(data, "settings.json")) as f:
            return f.read()


def run_once(url, settings, width, height, scale, throttle, network):
    b = Browser(width, height, scale, mobile=True)
    s = min(width / 1280, height / 720)
    ox, oy = (width - 1280 * s) / 2, (height - 720 * s) / 2

    def at(x, y):
        return ox + x * s, oy + y * s

    try:
        # A fresh profile whose store holds the settings after the consent (put into IndexedDB
        # from a page of the site on which no game runs): every file comes over the network, and
        # the main menu shows without the consent over it.
        b.goto(url + "icons/icon-192.png")
        b.wait_for("document.readyState === 'complete'", 30)
        b.eval(STORE_SEED)
        b.eval(f"spaSeedStore({json.dumps([{'path': '/data/settings.json', 'text': settings}])})")
        # The service worker is kept off the measured page: its install fetches every file
        # outside the page's emulated network, and the browser hands the page those very
        # downloads (one HTTP cache entry), so the page's throttling would not count them.
        b.add_init_script("delete Navigator.prototype.serviceWorker;")
        b.send("Emulation.setCPUThrottlingRate", rate=throttle)
        if NETWORKS[network]:
            b.send("Network.emulateNetworkConditions", offline=False, **NETWORKS[network])
        b.events.clear()
        b.goto(url)
        b.wait_for("typeof performance !== 'undefined' && location.pathname === '/'", 30)
        if not wait_line(b, MAIN_MENU, 180):
            raise RuntimeError("no main menu")
        deadline = time.time() + 60
        while time.time() < deadline and not wait_line(b, CHARACTER, 0.2):
            tap(b, *at(640, 510))
        nav_origin = b.eval("performance.timeOrigin")
        lines = console_times(b, nav_origin)
        # What came over the network: the responses' encoded bytes, not those from a cache.
        cached = {m["params"]["requestId"] for m in b.events if m.get("method") == "Network.responseReceived"
                  and (m["params"]["response"].get("fromServiceWorker") or m["params"]["response"].get("fromDiskCache"))}
        received = sum(m["params"].get("encodedDataLength", 0) for m in b.events
                       if m.get("method") == "Network.loadingFinished" and m["params"]["requestId"] not in cached)
        drawn = next((line for _, line in lines if "more sprites ready in" in line), "")
        return {"first_frame_s": first_time(lines, "app: first frame presented"),
                "rasterising_ms": int(drawn.split(" ms")[0].rsplit(" ", 1)[1]) if drawn else None,
                "main_menu_s": first_time(lines, MAIN_MENU), "play_works_s": first_time(lines, CHARACTER),
                "received_mb": round(received / 1e6, 2)}
    finally:
        b.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", default="build-web/site")
    p.add_argument("--size", default="844x390")
    p.add_argument("--scale", type=float, default=2)
    p.add_argument("--throttle", type=float, default=1)
    p.add_argument("--network", choices=sorted(NETWORKS), default="none")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--desktop", default="build/sparkle-spa", help="the desktop game (it writes the settings)")
    a = p.parse_args()
    w, h = (int(v) for v in a.size.split("x"))
    settings = consented_settings(a.desktop)
    port = free_port()
    server = start_server(a.site, port)
    try:
        results = []
        for _ in range(a.runs):
            r = run_once(f"http://127.0.0.1:{port}/", settings, w, h, a.scale, a.throttle, a.network)
            results.append(r)
            print(json.dumps(r), flush=True)
        for key in ("first_frame_s", "main_menu_s", "play_works_s"):
            values = sorted(r[key] for r in results if r[key] is not None)
            if values:
                print(f"{key}: median {values[len(values) // 2]:.2f} (of {', '.join(f'{v:.2f}' for v in values)})")
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
