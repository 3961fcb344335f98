#!/usr/bin/env python3
"""The browser build's targets, measured against the served site in headless Chromium with
the CPU slowed 4x (DevTools' CPU throttling, as for a mid-range phone).

    python3 bench/web/web_bench.py --site build-web/site [--sizes 1280x720,2340x1080] [--throttle 4]

For each size: a first visit in a fresh profile and a later visit in the same profile. It
prints, per visit: bytes downloaded as served (compressed), navigation to the first frame,
navigation to every picture ready (the loading screen's wait; a later visit goes on to the
main menu by itself), then steady frames (intervals between animation frames over 4 s on the
consent or main menu, the character screen and the face treatment: p50, p99, the longest)
and the wasm memory plus the JavaScript heap at the end.
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from cdp import Browser  # noqa: E402
from run_web_tests import free_port, start_server  # noqa: E402

FRAMES_JS = """
new Promise(function (done) {
  var last = 0, gaps = [], end = performance.now() + %d;
  function tick(t) {
    if (last) gaps.push(t - last);
    last = t;
    if (t < end) requestAnimationFrame(tick); else done(gaps);
  }
  requestAnimationFrame(tick);
})
"""


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))] if s else float("nan")


def console_time(b, text):
    for m in b.events:
        if m.get("method") == "Runtime.consoleAPICalled":
            args = m["params"].get("args", [])
            if any(text in str(a.get("value", "")) for a in args):
                return m["params"]["timestamp"]
    return None


def wait_console(b, text, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        t = console_time(b, text)
        if t is not None:
            return t
        b.pump(0.1)
    return None


def visit(b, url, first):
    b.events.clear()
    b.console.clear()
    sizes = {}
    b.goto(url)
    first_frame = wait_console(b, "app: first frame presented", 120)
    ready = wait_console(b, "more sprites ready", 120)
    origin = b.eval("performance.timeOrigin")
    for m in b.events:
        if m.get("method") == "Network.loadingFinished":
            sizes[m["params"]["requestId"]] = m["params"]["encodedDataLength"]
    b.pump(1.0)
    for m in b.events:
        if m.get("method") == "Network.loadingFinished":
            sizes[m["params"]["requestId"]] = m["params"]["encodedDataLength"]
    return {
        "downloaded_mb": sum(sizes.values()) / 1e6,
        "first_frame_ms": (first_frame - origin) if first_frame else None,
        "pictures_ready_ms": (ready - origin) if ready else None,
    }


def frames(b, seconds=4):
    gaps = b.eval(FRAMES_JS % (seconds * 1000), timeout=seconds * 10 + 30)
    return {"p50_ms": pct(gaps, 50), "p99_ms": pct(gaps, 99), "max_ms": max(gaps) if gaps else None, "frames": len(gaps)}


def tap(b, x, y):
    b.touch("touchStart", [(x, y, 0)])
    b.pump(0.1)
    b.touch("touchEnd", [])


def memory(b):
    return b.eval("""(function(){
      var wasm = (typeof wasmMemory !== 'undefined' ? wasmMemory : Module.wasmMemory);
      var w = wasm ? wasm.buffer.byteLength : (Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0);
      var js = performance.memory ? performance.memory.usedJSHeapSize : 0;
      return {wasm_mb: w / 1048576, js_heap_mb: js / 1048576};
    })()""")


def bench(url, width, height, throttle):
    b = Browser(width, height)
    try:
        b.send("Emulation.setCPUThrottlingRate", rate=throttle)
        b.send("Network.setCacheDisabled", cacheDisabled=False)
        out = {"size": f"{width}x{height}", "throttle": throttle}
        out["first"] = visit(b, url, True)
        sx, sy = width / 1280, height / 720
        s = min(sx, sy)
        ox, oy = (width - 1280 * s) / 2, (height - 720 * s) / 2

        def at(x, y):
            return ox + x * s, oy + y * s

        out["first"]["frames_consent"] = frames(b)
        tap(b, *at(640, 585))
        b.pump(2)
        out["first"]["frames_menu"] = frames(b)
        tap(b, *at(640, 510))
        b.pump(2)
        out["first"]["frames_character"] = frames(b)
        tap(b, *at(940, 400))
        b.pump(2)
        out["first"]["frames_face"] = frames(b)
        out["first"]["memory"] = memory(b)
        b.pump(1)
        out["later"] = visit(b, url, False)
        b.pump(2)
        out["later"]["frames_menu"] = frames(b)
        out["later"]["memory"] = memory(b)
        return out
    finally:
        b.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", default="build-web/site")
    p.add_argument("--sizes", default="1280x720,2340x1080")
    p.add_argument("--throttle", type=float, default=4)
    a = p.parse_args()
    port = free_port()
    server = start_server(a.site, port)
    try:
        for size in a.sizes.split(","):
            w, h = (int(v) for v in size.split("x"))
            print(json.dumps(bench(f"http://127.0.0.1:{port}/", w, h, a.throttle), indent=1), flush=True)
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
