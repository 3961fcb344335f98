#!/usr/bin/env python3
"""Draws the code's folders and the include arrows between them, from the sources themselves.

    tools/docs/architecture_graph.py          # writes docs/architecture.dot and docs/architecture.png

Needs python3 and graphviz (apt-get install graphviz). Run it after moving files or adding a
folder, and commit both outputs: docs/architecture.md shows the picture.

A node is a folder under src/ (engine/scene, game/treatments, app, ...); an arrow A -> B means
files in A include headers of B, labelled with how many includes. Inside src/engine, src/game and
src/platform each folder is a box; between those, the demo and the app, the arrows are summed
into one per pair, so the picture stays readable. Arrows that run against the
layer order (engine < game < demo < platform < app, and inside the engine base < resources <
scene < the subsystems; inside the platform sdl < desktop, web, android) are drawn red, so that a new one shows at a glance. The script exits 1
when a red arrow is not one of the deliberate exceptions docs/architecture.md names (ALLOWED).
"""
import collections
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# Lower number = lower layer. Folders not named here sit with their top-level peers.
ENGINE_ORDER = {"base": 0, "resources": 1, "scene": 2, "time": 3, "physics": 3, "ui": 3,
                "render": 3, "audio": 3}
TOP_ORDER = {"engine": 0, "game": 10, "demo": 10, "platform": 15, "app": 20}

# Arrows against the order that are meant (docs/architecture.md): the scene's world wires every
# engine subsystem together, the registry knows the collider an event may carry, and a
# component owns its timed sequences.
ALLOWED = {("engine/scene", f"engine/{sub}") for sub in ("time", "physics", "ui", "render", "audio")}


def folder_of(path):
    """'engine/scene/World.h' -> 'engine/scene'; 'app/App.h' -> 'app'."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] in ("engine", "game", "platform") and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def rank(folder):
    top, _, sub = folder.partition("/")
    r = TOP_ORDER.get(top, 30)
    if top == "engine":
        r += ENGINE_ORDER.get(sub, 4)
    elif top == "game":
        r += 1 if sub == "core" else 2
    elif top == "platform":
        r += 0 if sub == "sdl" else 1
    return r


def main():
    edges = collections.Counter()
    folders = set()
    for f in sorted(SRC.rglob("*")):
        if f.suffix not in (".h", ".cpp"):
            continue
        here = folder_of(f.relative_to(SRC).as_posix())
        folders.add(here)
        for inc in INCLUDE.findall(f.read_text(encoding="utf-8")):
            if not (SRC / inc).exists():
                continue
            there = folder_of(inc)
            folders.add(there)
            if there != here:
                edges[(here, there)] += 1

    lines = ["// Made by tools/docs/architecture_graph.py from the includes under src/; do not edit.",
             "digraph architecture {",
             '  graph [compound=true, rankdir=BT, fontname="DejaVu Sans", fontsize=11, nodesep=0.35, ranksep=0.55];',
             '  node [shape=box, style="rounded,filled", fontname="DejaVu Sans", fontsize=11];',
             '  edge [fontname="DejaVu Sans", fontsize=9, color="#5B3A5E", fontcolor="#5B3A5E"];']
    colours = {"engine": "#FFF8F0", "game": "#FFE1EA", "demo": "#E6F7F2", "platform": "#E3F1FF", "app": "#E9E3FF"}
    for top in ("engine", "game", "platform"):
        members = sorted(x for x in folders if x.startswith(top + "/") or x == top)
        lines.append(f'  subgraph cluster_{top} {{ label="src/{top}"; style="rounded"; color="#B9A6FF";')
        for m in members:
            label = m.split("/", 1)[1] if "/" in m else ("Platform.h" if top == "platform" else "(registration)")
            lines.append(f'    "{m}" [label="{label}", fillcolor="{colours[top]}"];')
        lines.append("  }")
    # Files straight under src/game (its component registration) belong to the game's cluster.
    for x in sorted(x for x in folders if "/" not in x and x not in ("engine", "game", "platform")):
        lines.append(f'  "{x}" [label="{x}", fillcolor="{colours.get(x, "#FFFFFF")}"];')
    top_of = lambda x: x.split("/", 1)[0]
    clustered = {"engine", "game", "platform"}
    # A box to anchor the summed arrows of a cluster on.
    anchor = {"engine": "engine/scene", "game": "game/core", "platform": "platform/sdl"}
    summed = collections.Counter()
    for (a, b), n in sorted(edges.items()):
        if top_of(a) == top_of(b):
            against = rank(b) > rank(a)
            style = ', color="#E8608A", fontcolor="#E8608A", penwidth=1.6' if against else ""
            lines.append(f'  "{a}" -> "{b}" [label="{n}"{style}];')
        else:
            summed[(top_of(a), top_of(b))] += n
    for (a, b), n in sorted(summed.items()):
        ends = []
        tail = anchor.get(a, a)
        head = anchor.get(b, b)
        if a in clustered:
            ends.append(f"ltail=cluster_{a}")
        if b in clustered:
            ends.append(f"lhead=cluster_{b}")
        extra = "".join(", " + e for e in ends)
        lines.append(f'  "{tail}" -> "{head}" [label="{n}", penwidth=2.2{extra}];')
    lines.append("}")

    docs = ROOT / "docs"
    dot_file = docs / "architecture.dot"
    dot_file.write_text("\n".join(lines) + "\n", encoding="utf-8")
    try:
        subprocess.run(["dot", "-Tpng", "-Gdpi=110", str(dot_file), "-o", str(docs / "architecture.png")],
                       check=True)
    except FileNotFoundError:
        sys.exit("architecture_graph: graphviz's dot is missing (apt-get install graphviz)")
    against = [(a, b) for (a, b) in edges if rank(b) > rank(a)]
    print(f"{len(folders)} folders, {len(edges)} arrows, {len(against)} against the layers:")
    for a, b in sorted(against):
        print(f"  {a} -> {b} ({edges[(a, b)]})" + ("" if (a, b) in ALLOWED else "  <- not an allowed exception"))
    if any((a, b) not in ALLOWED for (a, b) in against):
        sys.exit("architecture_graph: an include runs against the layers (see docs/architecture.md)")


if __name__ == "__main__":
    main()
