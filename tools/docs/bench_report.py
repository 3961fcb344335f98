#!/usr/bin/env python3
"""The game's own figures for docs/benchmarks.md: the full tour headless on the software
renderer at every screen size (4:3 tablet, 720p, 1080p, a 19.5:9 phone, a 16:10 tablet) with its
frame statistics, the whole run's and each screen's, start-up (cold and with
the picture cache warm), binary and asset sizes, and the cost tables and plots from
platform_bench. Prints every figure and rewrites the part of docs/benchmarks.md between the
"bench:begin" and "bench:end" markers.

    tools/docs/bench_report.py BUILD_DIR [--tour SCRIPT] [--starts N] [--sizes WxH,WxH,...]

The tour is the end-to-end test's whole-game script, tests/e2e/tour.txt, played from a copy
without its screenshot lines: a screenshot is the test's tool, not the game's.

Run by ./spa bench after the benchmark programs. Needs gnuplot for the plots (apt-get
install gnuplot-nox); without it the tables are still written and the plots are left alone.
"""

import argparse
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOC = os.path.join(ROOT, "docs", "benchmarks.md")
BEGIN, END = "<!-- bench:begin -->", "<!-- bench:end -->"
PARTS = ["frame", "update", "components", "sequences", "tweens", "physics", "particles", "drawing", "presenting"]


def run_game(binary, data_dir, args):
    """One headless run with --stats-json; the parsed statistics."""
    stats = os.path.join(data_dir, "stats.json")
    cmd = [binary, "--headless", "--data-dir", data_dir, "--stats-json", stats] + args
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("bench_report: %s failed (%d):\n%s" % (" ".join(cmd), done.returncode, done.stderr[-2000:]))
    with open(stats) as f:
        result = json.load(f)
    result["log"] = done.stderr
    return result


def consent_given(data_dir):
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, "settings.json"), "w") as f:
        f.write('{"isGDPRInit": 1}\n')


TOUR = os.path.join(ROOT, "tests", "e2e", "tour.txt")


def without_screenshots(script, copy):
    """The script written to copy without its screenshot actions; how many were dropped."""
    dropped = 0
    with open(script) as src, open(copy, "w") as dst:
        for line in src:
            words = line.split("#", 1)[0].split()
            action = words[2:3] if words[:1] == ["at"] else words[:1]  # "at T ACTION ..." or "ACTION ..."
            if action == ["screenshot"]:
                dropped += 1
                continue
            dst.write(line)
    return dropped


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    distro = platform.system()
    try:
        with open("/etc/os-release") as f:
            for line in f:
                if line.startswith("PRETTY_NAME="):
                    distro = line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else 0
    return "%s, %s, %d cores seen (load %.1f when it began), kernel %s" % (
        distro, model, os.cpu_count() or 0, load, platform.release())


def folder_bytes(path):
    total = 0
    for dirpath, _, files in os.walk(path):
        for name in files:
            total += os.path.getsize(os.path.join(dirpath, name))
    return total


# What a phone's package carries besides the game: SDL and its helpers, the C++ runtime, the
# picture cache's codec. The system's own libraries (libc, libm, the GPU drivers) are the phone's.
SHIPPED = ("libSDL2", "libstdc++", "libgcc_s", "libzstd")


def shipped_libraries(binary):
    """(name, stripped bytes) of each shared library the binary links that a package ships."""
    done = subprocess.run(["ldd", binary], stdout=subprocess.PIPE, text=True, check=True)
    libs = []
    for line in done.stdout.splitlines():
        parts = line.split("=>")
        if len(parts) != 2:
            continue
        name = parts[0].strip()
        path = parts[1].split("(")[0].strip()
        if name.startswith(SHIPPED) and os.path.isfile(path):
            copy = os.path.join(tempfile.mkdtemp(prefix="spa-lib-"), name)
            shutil.copy(path, copy)
            subprocess.run(["strip", copy], check=False, stderr=subprocess.DEVNULL)
            libs.append((name, os.path.getsize(copy)))
            shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
    return libs


def mb(n):
    return n / (1024.0 * 1024.0)


def fmt(x, digits=2):
    return ("%." + str(digits) + "f") % x


def plot(script, png):
    if not shutil.which("gnuplot"):
        print("bench_report: no gnuplot; %s left as it was" % png)
        return False
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--tour", default=TOUR, help="script of the full tour (default: tests/e2e/tour.txt)")
    parser.add_argument("--starts", type=int, default=5, help="start-up runs of each kind (median)")
    parser.add_argument("--sizes", default="1024x768,1280x720,1920x1080,2340x1080,2560x1600",
                        help="view sizes the tour is played at, comma-separated")
    args = parser.parse_args()
    binary = os.path.join(args.build, "sparkle-spa")
    bench = os.path.join(args.build, "bench", "platform_bench")
    tour = args.tour
    if not os.path.isfile(tour):
        sys.exit("bench_report: no tour script at %s" % tour)
    work = tempfile.mkdtemp(prefix="spa-bench-")
    lines = []
    out = lines.append
    try:
        when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
        out("Measured %s by `./spa bench` (Release build) on %s." % (when, machine()))
        out("")

        # ---- The full tour, at every screen shape ------------------------------------------
        tour_rel = os.path.relpath(tour, ROOT)
        played = os.path.join(work, "tour.txt")
        shots = without_screenshots(tour, played)
        tours = []
        for size in args.sizes.split(","):
            d = os.path.join(work, "tour-" + size)
            t = run_game(binary, d, ["--no-ads", "--seed", "3", "--size", size, "--script", played])
            t["size"] = size
            t["cacheMb"] = mb(folder_bytes(os.path.join(d, "pictures")))
            tours.append(t)
            print("bench_report: tour at %s: %d frames, p99 %.2f ms, max %.1f ms, %d slow, peak %.1f MB" % (
                size, t["frames"], t["ms"]["frame"]["p99"], t["ms"]["frame"]["max"], t["slowFrames"], t["peakMemoryMb"]))
        out("### The full tour")
        out("")
        out("`sparkle-spa --headless --no-ads --seed 3 --size WxH --script TOUR --stats-json FILE`, TOUR being `%s`"
            " without its %d screenshot lines (software renderer, a fresh data folder: the consent popup, every"
            " screen the script visits, the picture cache cold; without adverts, which the script does not"
            " close), at each size in turn: %d frames each." % (tour_rel, shots, tours[0]["frames"]))
        t0 = tours[0]
        steps = [l.split(">> ", 1)[1] for l in t0["log"].splitlines() if "GameManager >> " in l and
                 l.split(">> ", 1)[1] not in ("", "created", "enabled", "started")]
        out("Screens it went through: %s; treatment steps logged: %s." % (
            ", ".join(s["name"] for s in t0.get("screens", [])) or "none", ", ".join(steps) or "none"))
        out("")

        def played_screens(t):
            # The screens of the game itself: not the loading screen, nor the game scene's build.
            return [s for s in t.get("screens", []) if s["name"] not in ("Loading", "Game")]

        out("| size | frame p50 | frame p99 | frame max | worst screen opening | slow frames (over 16.7 ms) |"
            " frozen (over 700 ms) | peak memory | game's heap (most) | game's pixels (most) | pictures at once (most) |"
            " read ahead (most) | picture cache | rasterised in play |")
        out("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
        for t in tours:
            f = t["ms"]["frame"]
            opening = max(played_screens(t), key=lambda s: s["ms"]["frame"]["max"], default=None)
            out("| %s | %s | %s | %s | %s | %d | %d | %.1f MB | %.1f MB | %.1f MB | %.1f MB | %.1f MB | %.1f MB | %d |" % (
                t["size"].replace("x", " x "), fmt(f["p50"], 3), fmt(f["p99"], 3), fmt(f["max"], 1),
                "%s ms (%s)" % (fmt(opening["ms"]["frame"]["max"], 1), opening["name"]) if opening else "-",
                t["slowFrames"], t["frozenFrames"], t["peakMemoryMb"], t.get("peakHeapMb", 0), t.get("peakPixelMb", 0),
                t["peakPictureMb"], t.get("peakPrefetchMb", 0),
                t["cacheMb"], t["rasterisedAfterLoading"]))
        out("| target (2340 x 1080, 2560 x 1600) | | 8 ms | 33 ms | 33 ms | 2 | 0 | 128 MB (64 MB at 1280 x 720) | | | | |"
            " 60 MB (20 MB at 1280 x 720) | 0 |")
        out("")
        out("A screen's largest frame is its opening (the frame that built it and drew it whole). \"pictures at"
            " once\" is the pixels of the pictures in memory for drawing, \"read ahead\" those read for the screen"
            " that may come next and not yet shown; \"peak memory\" is the whole process's resident peak, the"
            " game's heap the most of the C/C++ heap in use (glibc's count, every 30 frames) and its pixels the most"
            " the drawer held (pictures, read ahead, the kept frame, scaled copies, texts), part of that heap.")
        out("")
        out("By screen, at each size: frame p99 / frame max in ms (the max is the opening). \"Loading\" is the"
            " loading screen, \"Game\" the frame that built the game scene, before its first screen.")
        out("")
        names = [s["name"] for s in t0.get("screens", [])]
        out("| screen | " + " | ".join(t["size"].replace("x", " x ") for t in tours) + " |")
        out("|---|" + "---|" * len(tours))
        for name in names:
            cells = []
            for t in tours:
                s = next((s for s in t.get("screens", []) if s["name"] == name), None)
                cells.append("%s / %s" % (fmt(s["ms"]["frame"]["p99"], 2), fmt(s["ms"]["frame"]["max"], 1)) if s else "-")
            out("| %s | %s |" % (name, " | ".join(cells)))
        out("")
        t = next((t for t in tours if t["size"] == "1280x720"), t0)
        ms = t["ms"]
        out("At %s, by part of the frame:" % t["size"].replace("x", " x "))
        out("")
        out("| ms per frame | p50 | p95 | p99 | max |")
        out("|---|---|---|---|---|")
        for part in PARTS:
            p = ms[part]
            out("| %s | %s | %s | %s | %s |" % (part, fmt(p["p50"], 3), fmt(p["p95"], 3), fmt(p["p99"], 3),
                                                fmt(p["max"], 3)))
        out("")
        screens = t.get("screens", [])
        played = [s for s in screens if s["frames"] > s["openings"]]
        if played:
            busiest = max(played, key=lambda s: s["ms"]["steadyUpdate"]["p99"])
            slowest = max(screens, key=lambda s: s["ms"]["openingUpdate"]["max"])
            out("Busiest screen by steady update: %s, p99 %s ms (max %s ms; target 0.1 ms); the dearest opening"
                " update: %s, %s ms." % (
                    busiest["name"], fmt(busiest["ms"]["steadyUpdate"]["p99"], 3),
                    fmt(busiest["ms"]["steadyUpdate"]["max"], 3), slowest["name"],
                    fmt(slowest["ms"]["openingUpdate"]["max"], 3)))
            out("")

        # ---- Start-up ------------------------------------------------------------------------
        cold, warm = [], []
        for i in range(args.starts):
            d = os.path.join(work, "start%d" % i)
            consent_given(d)
            cold.append(run_game(binary, d, ["--frames", "30"]))
            warm.append(run_game(binary, d, ["--frames", "30"]))

        def med(runs, key):
            return statistics.median(r[key] for r in runs)

        out("### Start-up")
        out("")
        out("`sparkle-spa --headless --frames 30 --stats-json FILE` with consent given, median of %d runs each;"
            " times from the process start. Cold: a fresh data folder (every picture rasterised); warm: the"
            " same folder again (pictures read from the cache next to the settings)." % args.starts)
        out("")
        out("| | first frame | the wait after it for every picture | every picture ready | main menu on screen |"
            " pictures (from the cache) |")
        out("|---|---|---|---|---|---|")
        for name, runs in (("cold", cold), ("warm", warm)):
            out("| %s | %s ms | %s ms | %s ms | %s ms | %d (%d) |" % (
                name, fmt(med(runs, "firstFrameMs"), 1), fmt(med(runs, "firstFrameWaitMs"), 1),
                fmt(med(runs, "picturesReadyMs"), 1), fmt(med(runs, "pastLoadingMs"), 1), runs[0]["pictures"],
                runs[0]["picturesFromCache"]))
        out("")

        # ---- Sizes -----------------------------------------------------------------------------
        binary_bytes = os.path.getsize(binary)
        stripped = os.path.join(work, "sparkle-spa.stripped")
        shutil.copy(binary, stripped)
        subprocess.run(["strip", stripped], check=True)
        stripped_bytes = os.path.getsize(stripped)
        asset_bytes = folder_bytes(os.path.join(ROOT, "assets"))
        cache_bytes = folder_bytes(os.path.join(work, "start0", "pictures"))
        libs = shipped_libraries(binary)
        lib_bytes = sum(size for _, size in libs)
        out("### Sizes")
        out("")
        out("Binary %.2f MB stripped (%.1f MB as built, with debug symbols); assets %.2f MB; together %.2f MB."
            " The picture cache a start leaves on the device: %.1f MB (1280 x 720)." % (
                mb(stripped_bytes), mb(binary_bytes), mb(asset_bytes), mb(stripped_bytes + asset_bytes), mb(cache_bytes)))
        out("")
        out("As a phone's package ships it, with the libraries it brings along (%s: %.2f MB, Debian's builds, as"
            " found by `ldd`): %.2f MB (target 12 MB)." % (
                ", ".join("%s %.2f MB" % (name, mb(size)) for name, size in libs), mb(lib_bytes),
                mb(stripped_bytes + asset_bytes + lib_bytes)))
        out("")

        # ---- Cost as the work grows --------------------------------------------------------------
        scaling = os.path.join(work, "scaling.json")
        subprocess.run([bench, "--benchmark_filter=FrameSprites|SvgFilesReady", "--benchmark_format=json",
                        "--benchmark_out=" + scaling, "--benchmark_out_format=json"],
                       stdout=subprocess.DEVNULL, check=True, env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
        with open(scaling) as f:
            results = json.load(f)["benchmarks"]
        sprites = [r for r in results if r["name"].startswith("BM_FrameSprites")]
        files = [r for r in results if r["name"].startswith("BM_SvgFilesReady")]
        out("### Frame time against sprites on screen")
        out("")
        out("`platform_bench --benchmark_filter=FrameSprites`: the software renderer, the game's pictures in boxes"
            " of 48 to 96 pixels over a full-screen background, a third see-through, one in seven mirrored; the"
            " engine's frame (world frame, draw list, drawing, present, every frame drawn whole) against two bare"
            " SDL programs drawing the same sprites, the three in turn in one loop; medians. The fair one (the"
            " yardstick, target: the engine at most 1.0 times as long) rasterises each picture once at the size"
            " it is drawn at, keeps its textures in the frame's format, draws them with SDL_RenderCopy, faded"
            " ones by alpha modulation, and copies the opaque background; the other keeps each picture at its"
            " natural size and scales it with filtering on every frame, blending the background too.")
        out("")
        out("| sprites | engine | bare SDL | engine / bare | bare SDL, scaling every frame | engine / that |")
        out("|---|---|---|---|---|---|")
        with open(os.path.join(work, "sprites.dat"), "w") as dat:
            for r in sprites:
                out("| %d | %s ms | %s ms | %s | %s ms | %s |" % (
                    r["sprites"], fmt(r["engine_ms"]), fmt(r["bare_ms"]), fmt(r["ratio"]),
                    fmt(r.get("scaled_bare_ms", 0)), fmt(r.get("ratio_scaled", 0))))
                dat.write("%d %f %f %f\n" % (r["sprites"], r["engine_ms"], r["bare_ms"], r.get("scaled_bare_ms", 0)))
        out("")
        out("![Frame time against sprites](bench-sprites.png)")
        out("")
        out("### Pictures ready against SVG files")
        out("")
        out("`platform_bench --benchmark_filter=SvgFilesReady`: copies of the game's SVGs at their natural size,"
            " a loading screen of 6 of them; mean of 3 runs each. Everything before the first frame on 8 workers"
            " (the old way); the loading screen's pictures first and the rest on 8 background workers (first"
            " frame, then all ready); the same with the disk cache filled by an earlier start; bare SDL"
            " rasterising and uploading each file in turn.")
        out("")
        out("| SVG files | all before the first frame | first frame (background) | all ready (background) |"
            " first frame (cache warm) | all ready (cache warm) | bare SDL, one by one |")
        out("|---|---|---|---|---|---|---|")
        with open(os.path.join(work, "files.dat"), "w") as dat:
            for r in files:
                out("| %d | %s ms | %s ms | %s ms | %s ms | %s ms | %s ms |" % (
                    r["svg_files"], fmt(r["all_before_first_frame_ms"], 1), fmt(r["first_frame_ms"], 1),
                    fmt(r["all_in_background_ms"], 1), fmt(r["cached_first_frame_ms"], 1), fmt(r["cached_all_ms"], 1),
                    fmt(r["bare_serial_ms"], 1)))
                dat.write("%d %f %f %f %f %f %f\n" % (
                    r["svg_files"], r["all_before_first_frame_ms"], r["first_frame_ms"], r["all_in_background_ms"],
                    r["cached_first_frame_ms"], r["cached_all_ms"], r["bare_serial_ms"]))
        out("")
        out("![Start time against SVG files](bench-svg-files.png)")
        out("")

        common = 'set terminal pngcairo size 800,480 font "DejaVu Sans,11"\nset grid\nset key top left\n'
        plot(common + 'set output "%s"\nset title "Frame time against sprites on screen (software renderer)"\n'
             'set logscale xy\nset xlabel "sprites"\nset ylabel "ms per frame"\n'
             'plot "%s" using 1:2 with linespoints lw 2 title "engine", "" using 1:3 with linespoints lw 2 dt 2 title "bare SDL",'
             ' "" using 1:4 with linespoints lw 2 dt 3 title "bare SDL, scaling every frame"\n'
             % (os.path.join(ROOT, "docs", "bench-sprites.png"), os.path.join(work, "sprites.dat")),
             "docs/bench-sprites.png")
        plot(common + 'set output "%s"\nset title "Pictures ready against SVG files"\n'
             'set xlabel "SVG files"\nset ylabel "ms"\n'
             'plot "%s" using 1:2 with linespoints lw 2 title "all before the first frame", '
             '"" using 1:3 with linespoints lw 2 title "first frame (background)", '
             '"" using 1:4 with linespoints lw 2 title "all ready (background)", '
             '"" using 1:6 with linespoints lw 2 title "all ready (cache warm)", '
             '"" using 1:7 with linespoints lw 2 dt 2 title "bare SDL, one by one"\n'
             % (os.path.join(ROOT, "docs", "bench-svg-files.png"), os.path.join(work, "files.dat")),
             "docs/bench-svg-files.png")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    with open(DOC) as f:
        doc = f.read()
    section = BEGIN + "\n" + "\n".join(lines).rstrip() + "\n" + END
    if BEGIN in doc and END in doc:
        doc = doc[:doc.index(BEGIN)] + section + doc[doc.index(END) + len(END):]
    else:
        doc = doc.rstrip() + "\n\n## The game, headless on the software renderer\n\n" + section + "\n"
    with open(DOC, "w") as f:
        f.write(doc)
    print("\n".join(lines))
    print("bench_report: wrote %s" % os.path.relpath(DOC, ROOT))


if __name__ == "__main__":
    main()
