#!/usr/bin/env python3
"""Writes the contact sheets a person looks at to check the six characters: for each character,
one picture with every screen and every treatment step (the tour, played as her), and one with
every worn hat, pair of glasses and beard style (the character screen and the face treatment,
at 16:9, and the tallest and widest items at 4:3 and 21:9).

    tools/docs/make_contact_sheets.py                    # all six, into docs/contact-sheets/
    tools/docs/make_contact_sheets.py --characters 2 5   # only those
    tools/docs/make_contact_sheets.py --out /tmp/sheets --game build/sparkle-spa

It plays the built game headless (SDL_VIDEODRIVER=dummy, --headless --no-ads --script ...
--screenshots ...) with a data folder whose stored settings choose the character and what she
wears, then tiles the screenshots with their names. It needs Pillow (Debian: python3-pil) and a
built game (./spa test builds build/sparkle-spa). It is for people, not part of ./spa test.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("make_contact_sheets: Pillow is missing (sudo apt-get install python3-pil; run with /usr/bin/python3)")

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOUR = ROOT / "tests" / "e2e" / "tour.txt"
HATS, GLASSES, BEARDS = 9, 9, 14
THUMB = (320, 180)
COLUMNS = 8
LABEL = 22
BODY_HEAD = (360, 40, 660, 310)  # the body spa's head at 16:9
BUST = (120, 0, 700, 720)  # the character screen's bust, down to the rug


def play(game, script_text, settings, size, workdir):
    """Plays one script headless with those stored settings; returns the screenshot folder."""
    data = workdir / "data"
    shots = workdir / "shots"
    data.mkdir(parents=True, exist_ok=True)
    shots.mkdir(parents=True, exist_ok=True)
    (data / "settings.json").write_text(json.dumps(settings))
    (workdir / "script.txt").write_text(script_text)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([str(game), "--headless", "--no-ads", "--seed", "4", "--size", size, "--data-dir", str(data),
                          "--script", str(workdir / "script.txt"), "--screenshots", str(shots)],
                         env=env, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"{workdir}: the game ended with {run.returncode}:\n{run.stderr[-2000:]}")
    errors = [line for line in run.stderr.splitlines() if line.startswith("[error]")]
    if errors:
        print(f"make_contact_sheets: {workdir.name}: " + "; ".join(errors[:3]), file=sys.stderr)
    return shots


def tour_frames():
    """The tour's frames worth a look: each screen as it starts, and each treatment step before
    its tool is taken, halfway through and after it is let go."""
    lines = TOUR.read_text().splitlines()
    shots = {}
    picks, releases = [], []
    for line in lines:
        m = re.match(r"at ([0-9.]+) (\w+) (.*)", line)
        if not m:
            continue
        t, action, rest = float(m.group(1)), m.group(2), m.group(3)
        if action == "screenshot" and rest.startswith("tour-"):
            shots[round(t * 2) / 2] = rest
        elif action == "press" and rest.startswith("right-"):
            picks.append(t)
        elif action == "release" and picks and len(releases) < len(picks):
            releases.append(t)
    wanted = [(0.5, "consent"), (1.5, "main menu"), (2.5, "character"), (4.0, "face treatment")]
    screens = ["face treatment", "face spa", "leg spa", "body spa"]
    for i, (pick, let_go) in enumerate(zip(picks, releases)):
        where, step = screens[min(i // 4, 3)], i % 4 + 1
        wanted += [(pick - 0.5, f"{where} {step}: before"), ((pick + let_go) / 2, f"{where} {step}: during"),
                   (let_go + (1.5 if step < 4 else 0.5), f"{where} {step}: after")]  # the last before Next
    last = max(shots)
    wanted += [(last - 3.0, "character again"), (last, "finale")]
    picked = []
    for t, label in wanted:
        key = min(shots, key=lambda s: abs(s - t))
        picked.append((shots[key], label))
    return picked


def worn_runs():
    """One run per worn set: item k of every kind at once (hats and glasses stop at their count)."""
    script = ("at 1 press 640 585\nat 1.1 release 640 585\nat 2 press 640 510\nat 2.1 release 640 510\n"
              "at 3.5 screenshot character\nat 4 press 940 400\nat 4.1 release 940 400\n"
              "at 5.5 screenshot face\nat 5.6 quit\n")
    runs = []
    for k in range(1, BEARDS + 1):
        worn = {"Hat": k if k <= HATS else 0, "Glasses": k if k <= GLASSES else 0, "BeardStyle": k}
        label = f"hat {worn['Hat']} glasses {worn['Glasses']} beard {k}"
        runs.append((f"worn-{k}", worn, "1280x720", script, label))
    for k, size in [(2, "960x720"), (2, "1680x720"), (3, "960x720"), (3, "1680x720")]:
        worn = {"Hat": k, "Glasses": k, "BeardStyle": 6}
        runs.append((f"worn-{k}-{size}", worn, size, script, f"hat {k} glasses {k} beard 6, {size}"))
    return runs


def font():
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",):
        if pathlib.Path(path).exists():
            return ImageFont.truetype(path, 16)
    return ImageFont.load_default()


def sheet(tiles, title, out):
    """Tiles (picture path, label) pairs, each fitted in THUMB, under a title line."""
    rows = (len(tiles) + COLUMNS - 1) // COLUMNS
    w, h = THUMB
    picture = Image.new("RGB", (COLUMNS * (w + 8) + 8, 40 + rows * (h + LABEL + 8)), "#FFFFFF")
    draw = ImageDraw.Draw(picture)
    f = font()
    draw.text((10, 10), title, fill="#5B3A5E", font=f)
    for i, (path, label, *box) in enumerate(tiles):
        x = 8 + (i % COLUMNS) * (w + 8)
        y = 40 + (i // COLUMNS) * (h + LABEL + 8)
        if path.exists():
            shot = Image.open(path).convert("RGB")
            if box:  # a close-up: that part of the screen, as large as the cell holds
                shot = shot.crop(box[0])
                scale = min(w / shot.width, h / shot.height)
                shot = shot.resize((int(shot.width * scale), int(shot.height * scale)), Image.LANCZOS)
            shot.thumbnail(THUMB)
            picture.paste(shot, (x + (w - shot.width) // 2, y + (h - shot.height) // 2))
        else:
            draw.rectangle([x, y, x + w, y + h], outline="#E86A6A", width=3)
        draw.text((x + 2, y + h + 3), label, fill="#5B3A5E", font=f)
    out.parent.mkdir(parents=True, exist_ok=True)
    # 256 colours: the flat cartoon colours survive, and the committed sheets stay small
    picture.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(out, optimize=True)
    print(f"make_contact_sheets: {out.relative_to(ROOT) if out.is_relative_to(ROOT) else out}")


def character_sheets(game, n, out, temp):
    base = temp / f"character{n}"
    shots = play(game, TOUR.read_text(), {"Character": n}, "1280x720", base / "tour")
    frames = tour_frames()
    tiles = [(shots / f"{name}.png", label) for name, label in frames]
    # close-ups of what the small frames hide: the body spa's face, the character screen's bust
    for name, label in frames:
        if label in ("body spa 1: before", "body spa 4: after"):
            tiles.append((shots / f"{name}.png", label + ", close", BODY_HEAD))
        if label == "character":
            tiles.append((shots / f"{name}.png", "character, close", BUST))
    sheet(tiles, f"Character{n}: every screen and treatment step (tests/e2e/tour.txt, 16:9)",
          out / f"character{n}-screens.png")
    worn_tiles = []
    for name, worn, size, script, label in worn_runs():
        folder = play(game, script, {"Character": n, **worn}, size, base / name)
        worn_tiles += [(folder / "character.png", label), (folder / "face.png", label + ", face")]
    sheet(worn_tiles, f"Character{n}: every hat, pair of glasses and beard style (character screen, face treatment)",
          out / f"character{n}-worn.png")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=str(ROOT / "build" / "sparkle-spa"))
    parser.add_argument("--out", default=str(ROOT / "docs" / "contact-sheets"))
    parser.add_argument("--characters", type=int, nargs="*", default=[1, 2, 3, 4, 5, 6])
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--keep", help="keep the screenshots in this folder")
    args = parser.parse_args()
    game = pathlib.Path(args.game)
    if not game.exists():
        sys.exit(f"make_contact_sheets: no game at {game}; build it first (./spa test)")
    with tempfile.TemporaryDirectory(prefix="contact-sheets-") as temp:
        if args.keep:
            temp = args.keep
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            jobs = [pool.submit(character_sheets, game, n, pathlib.Path(args.out).resolve(), pathlib.Path(temp))
                    for n in args.characters]
            for job in jobs:
                job.result()


if __name__ == "__main__":
    main()
