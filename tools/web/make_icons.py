#!/usr/bin/env python3
"""Draws the site's icons as SVG and renders them to PNG with headless Chromium.

    python3 tools/web/make_icons.py

Writes src/platform/web/site/icons/icon.svg (any purpose: a rounded tile), icon-maskable.svg
(full bleed, everything that matters inside the central 80% circle) and their PNGs at 192
and 512 px. The PNGs are committed; run this again only when the drawing changes.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "platform", "web", "site", "icons")


def face(cx, cy, r):
    """A smiling face with a towel wrap and a sparkle, centred on (cx, cy), radius r."""
    s = r / 100.0
    return f"""
  <g transform="translate({cx} {cy}) scale({s})">
    <ellipse cx="0" cy="-62" rx="92" ry="46" fill="#ffffff"/>
    <path d="M-92 -62 Q0 -120 92 -62" fill="none" stroke="#f7c9dc" stroke-width="10"/>
    <circle cx="0" cy="12" r="82" fill="#ffd9c2"/>
    <ellipse cx="0" cy="-40" rx="84" ry="30" fill="#ffffff"/>
    <circle cx="-30" cy="4" r="18" fill="#9fd89a"/>
    <circle cx="30" cy="4" r="18" fill="#9fd89a"/>
    <circle cx="-52" cy="38" r="12" fill="#ff9fbf" opacity=".8"/>
    <circle cx="52" cy="38" r="12" fill="#ff9fbf" opacity=".8"/>
    <path d="M-28 46 Q0 72 28 46" fill="none" stroke="#c0476f" stroke-width="9" stroke-linecap="round"/>
    <path d="M78 -92 l8 22 l22 8 l-22 8 l-8 22 l-8 -22 l-22 -8 l22 -8 z" fill="#fff36b"/>
  </g>"""


def icon(maskable):
    if maskable:  # full bleed; the face stays within the safe circle (radius 40% of the side)
        return f"""<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
  <rect width="512" height="512" fill="#f7a8c8"/>{face(256, 270, 150)}
</svg>
"""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
  <rect x="16" y="16" width="480" height="480" rx="110" fill="#f7a8c8"/>{face(256, 272, 185)}
</svg>
"""


def render(chromium, svg_path, png_path, size):
    with tempfile.TemporaryDirectory() as profile:
        page = os.path.join(profile, "page.html")
        with open(page, "w") as f:
            f.write(f'<html><body style="margin:0;background:transparent">'
                    f'<img src="file://{svg_path}" width="{size}" height="{size}" style="display:block"></body></html>')
        args = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
                "--hide-scrollbars", "--default-background-color=00000000",
                f"--window-size={size},{size}", f"--screenshot={png_path}", f"file://{page}"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        sys.exit("make_icons: needs chromium (apt-get install chromium)")
    os.makedirs(OUT, exist_ok=True)
    for name, maskable in (("icon", False), ("icon-maskable", True)):
        svg = os.path.abspath(os.path.join(OUT, name + ".svg"))
        with open(svg, "w") as f:
            f.write(icon(maskable))
        for size in (192, 512):
            render(chromium, svg, os.path.abspath(os.path.join(OUT, f"{name}-{size}.png")), size)
    print("make_icons: icons in", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
