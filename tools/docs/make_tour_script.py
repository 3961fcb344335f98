#!/usr/bin/env python3
"""Writes tests/e2e/tour.txt: one scripted run of the whole game by the pointer, from the
consent popup and the main menu through every treatment and back to the character screen,
with a screenshot every half second (tour-NNN.png) for tools/docs/make_tour_gif.sh. It is played
with --no-ads, so that no advert stands in the way.

Positions are reference pixels of the 1280 x 720 view, origin top left, read off screenshots;
the tray's tools, which hold to the right edge, are pressed from that edge ("right-170") so that
the same tour plays at every screen shape.
Run it again whenever a screen's layout changes:  python3 tools/docs/make_tour_script.py
"""
import pathlib

events = []  # (time, order, action)
t = 0.0


def at(time, action):
    events.append((round(time, 3), len(events), action))


def tap(time, x, y):
    at(time, f"press {x} {y}")
    at(time + 0.1, f"release {x} {y}")


def rub(start, tool, spots, seconds, stroke=0):
    """Takes a tool from the tray, brings it over in a few moves, rubs each spot for `seconds`
    (up and down by `stroke` px) and lets go; returns the time it was let go."""
    fx, fy = tool
    at(start, f"press {edge_x(fx)} {fy}")
    now = start
    x, y = fx, fy
    for sx, sy in spots:
        for i in range(1, 5):
            now += 0.05
            at(now, f"move {x + (sx - x) * i // 4} {y + (sy - y) * i // 4}")
        x, y = sx, sy
        for i in range(int(seconds * 30)):
            now += 1 / 30
            at(now, f"move {sx + (8 if i % 2 else -8)} {sy + (stroke if i % 4 < 2 else -stroke)}")
    now += 0.05
    sx, sy = spots[-1]
    at(now, f"release {sx} {sy}")
    return now


ROOT = pathlib.Path(__file__).resolve().parents[2]


TRAY = [(1110, 160), (1110, 300), (1110, 440), (1110, 580)]  # the four slots, top to bottom


def edge_x(x):
    """The tray holds to the right edge: its press is written from that edge ("right-170"), so the
    tour picks the tool up at every shape. The moves after it are on the safe area."""
    return f"right-{1280 - x}" if x >= 1100 else str(x)
NEXT = (890, 600)  # the treatment screens' Next button

# The shell: consent, the main menu's play, the character screen's play.
tap(1.0, 640, 585)
tap(2.0, 640, 510)
tap(3.0, 940, 400)

# The face treatment: each tool's tip is held above the finger. After each step the next tool
# waits for the full bar to drain (about 2.3 s after the release).
t = 4.5
tap(t, 900, 80)  # a tap anywhere: the first tool wiggles
t += 1.0
t = rub(t, TRAY[0], [(500, 628)], 2.4) + 2.0
t = rub(t, TRAY[1], [(410, 538), (590, 538)], 1.2) + 2.0  # under each eye
t = rub(t, TRAY[2], [(409, 311), (489, 286), (569, 311)], 1.1) + 2.0
t = rub(t, TRAY[3], [(630, 528)], 2.4) + 1.0
tap(t, *NEXT)

# The face spa: every stray hair plucked, every pimple taken, the mask brushed on (it fades by
# itself), the nose strip put on, then the clock runs down before Next shows. The tweezers and
# the pimple remover are held below their tips (51 and 31 px), the brush 60 px.
t += 1.5
HAIRS = [(378, 306), (402, 294), (430, 296), (452, 330), (548, 330), (570, 296), (598, 294), (622, 306)]
PIMPLES = [(424, 260), (482, 242), (546, 248), (598, 274), (346, 452),
           (332, 522), (654, 450), (670, 518), (388, 595), (612, 595)]
t += 0.5
tap(t, 900, 80)
t += 1.0
t = rub(t, TRAY[0], [(x, y + 51) for x, y in HAIRS], 0.3) + 2.0
t = rub(t, TRAY[1], [(x, y + 31) for x, y in PIMPLES], 0.25) + 2.0
t = rub(t, TRAY[2], [(500, 470)], 2.6) + 2.5
t = rub(t, TRAY[3], [(500, 480)], 0.6) + 7.0
tap(t, *NEXT)

# The leg spa: her right leg at x 295, her left at x 505; each tool is held that far above its
# working end. The strips come off when the strip tool is let go, the cream fades by itself.
t += 1.5
LEGS = (295, 505)
t += 0.5
tap(t, 900, 80)
t += 1.0
t = rub(t, TRAY[0], [(x, 470) for x in LEGS], 1.4, stroke=30) + 2.0
t = rub(t, TRAY[1], [(x, 460) for x in LEGS], 1.4, stroke=30) + 2.0
t = rub(t, TRAY[2], [(x, 410) for x in LEGS], 0.4, stroke=30) + 6.5
t = rub(t, TRAY[3], [(x, 475) for x in LEGS], 1.4, stroke=30) + 6.5
tap(t, *NEXT)

# The body spa: mask, towel, four stones, oil, then the massage by holding the hands.
t += 1.5
at(t, "screenshot bodyspa-start")
tap(t + 0.2, 900, 80)
t += 1.0
t = rub(t, TRAY[0], [(500, 460)], 2.4) + 2.0  # the brush's bristles are 70 px above the finger
t = rub(t, TRAY[1], [(500, 380)], 2.4) + 2.0  # the towel's edge 30 px below it
t = rub(t, TRAY[2], [(435, 330), (565, 330), (435, 450), (565, 450)], 0.3) + 2.6  # the stones, then they go
t = rub(t, TRAY[3], [(540, 380)], 0.4) + 2.4  # the bottle's spout is below left of the finger; the hands come down
at(t, "press 500 390")
for i in range(16):
    t += 0.3
    at(t, f"move 500 {330 if i % 2 else 450}")
t += 0.1
at(t, "release 500 450")
t += 1.0
tap(t, *NEXT)
t += 1.5
at(t, "screenshot character-again")
t += 3.5  # the finale: hearts, confetti and the camera button inviting a photo


end = t + 0.1
shot = 0
s = 0.5
while s < end:
    at(s, f"screenshot tour-{shot:03d}")
    shot += 1
    s += 0.5
at(end, "quit")

lines = [
    "# The whole game by the pointer, from the first start to the character screen again.",
    "# Written by tools/docs/make_tour_script.py; tools/docs/make_tour_gif.sh turns its screenshots into docs/tour.gif.",
]
for time, _, action in sorted(events):
    lines.append(f"at {time:g} {action}")
out = ROOT / "tests" / "e2e" / "tour.txt"
out.write_text("\n".join(lines) + "\n")
print(f"{out}: {len(lines) - 2} actions, {shot} tour frames, {end:.1f} s")
