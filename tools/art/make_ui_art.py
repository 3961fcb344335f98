#!/usr/bin/env python3
"""Draws the finale's pieces and the parents' corner as SVG.

    tools/art/make_ui_art.py      # writes assets/sprites/Treatment/{Star,Mirror,SparkleBig}.svg
                                  # and the parents' corner pieces in assets/sprites/Shell/

The output is committed; the game does not need this script to run. Everything keeps to the
palette of the art direction: one dark outline colour, pastel fills, one highlight per shape.
The parents' corner is for grown-ups: a calm grey-blue and cream, nothing bright that would
call a child over.
"""
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "sprites"
OUTLINE = "#5B3A5E"
PINK, PINK_DEEP = "#FF8FB1", "#E8608A"
LAVENDER, MINT, BUTTER, SKY, CREAM = "#B9A6FF", "#8FE3CF", "#FFE27A", "#9ED8FF", "#FFF8F0"
BUTTER_SHADE = "#E8B84A"   # the butter buttons' inner ring
MINT_SHADE = "#4FB99A"     # the Next button's rim
SKY_SHADE = "#6FB2E0"      # the sky buttons' inner ring
# The parents' corner: a grey-blue between sky and the outline, and its lighter and darker kin.
CALM, CALM_LIGHT, CALM_DARK = "#9FB1C8", "#DCE4EE", "#71839C"
WHITE = "#FFFFFF"


def stroke(width=5):
    return f'stroke="{OUTLINE}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def svg(w, h, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"<!-- {comment}; drawn by tools/art/make_ui_art.py -->\n{body}\n</svg>\n")


def star_points(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


# ---- The finale (Treatment/) -------------------------------------------------------------------

def star():
    """256 x 256: a plump five-point butter star, a soft shade on its lower half, a shine."""
    cx, cy = 128, 136
    return (f'<polygon points="{star_points(cx + 3, cy + 6, 118, 56)}" fill="{OUTLINE}" opacity="0.18" '
            f'stroke="{OUTLINE}" stroke-width="10" stroke-linejoin="round" stroke-opacity="0.18"/>'
            f'<polygon points="{star_points(cx, cy, 118, 56)}" fill="{BUTTER}" {stroke(6)}/>'
            # the shade: the star's lower arms, a little deeper
            f'<polygon points="{star_points(cx, cy + 10, 92, 40)}" fill="{BUTTER_SHADE}" opacity="0.35"/>'
            f'<polygon points="{star_points(cx, cy - 4, 86, 40)}" fill="{BUTTER}"/>'
            # the shine: a soft streak on the upper left and a dot
            f'<path d="M88 112 Q100 86 122 62" fill="none" stroke="{CREAM}" stroke-width="14" '
            f'stroke-linecap="round" opacity="0.85"/>'
            f'<circle cx="80" cy="130" r="7" fill="{CREAM}" opacity="0.85"/>')


def mirror():
    """256 x 384: a hand mirror. The glass is an almost clear oval (centre (128,140), radii 88 x 108)
    so a character drawn under it stays in sight; the frame and handle go on top."""
    cx, cy, rx, ry = 128, 140, 100, 120
    ring = (f'M{cx - rx} {cy} A{rx} {ry} 0 1 0 {cx + rx} {cy} A{rx} {ry} 0 1 0 {cx - rx} {cy} Z '
            f'M{cx - 86} {cy} A86 106 0 1 0 {cx + 86} {cy} A86 106 0 1 0 {cx - 86} {cy} Z')
    return (  # the handle, under the frame
        f'<rect x="104" y="250" width="48" height="124" rx="24" fill="{PINK}" {stroke(6)}/>'
        f'<rect x="104" y="300" width="48" height="18" fill="{LAVENDER}" {stroke(5)}/>'
        f'<path d="M116 268 L116 292 M116 328 L116 352" stroke="{CREAM}" stroke-width="7" '
        f'stroke-linecap="round" opacity="0.7"/>'
        f'<path d="M100 254 Q128 272 156 254" fill="{PINK_DEEP}" {stroke(5)}/>'
        # the glass: a breath of sky, two shine streaks
        f'<ellipse cx="{cx}" cy="{cy}" rx="88" ry="108" fill="{SKY}" fill-opacity="0.12"/>'
        f'<path d="M70 110 Q82 66 118 48" fill="none" stroke="{WHITE}" stroke-width="12" '
        f'stroke-linecap="round" opacity="0.55"/>'
        f'<path d="M74 150 L78 134" fill="none" stroke="{WHITE}" stroke-width="10" stroke-linecap="round" opacity="0.5"/>'
        # the frame: a pink ring with its outline on both edges, little gems round it
        f'<path d="{ring}" fill="{PINK}" fill-rule="evenodd" {stroke(6)}/>'
        f'<path d="M{cx - 93} {cy - 30} A93 113 0 0 1 {cx - 20} {cy - 112}" fill="none" stroke="{CREAM}" '
        f'stroke-width="6" stroke-linecap="round" opacity="0.7"/>'
        f'<circle cx="{cx}" cy="{cy - ry + 7}" r="12" fill="{BUTTER}" {stroke(4)}/>'
        f'<circle cx="{cx - rx + 7}" cy="{cy}" r="9" fill="{MINT}" {stroke(4)}/>'
        f'<circle cx="{cx + rx - 7}" cy="{cy}" r="9" fill="{MINT}" {stroke(4)}/>'
        f'<circle cx="{cx}" cy="{cy + ry - 7}" r="9" fill="{LAVENDER}" {stroke(4)}/>')


def sparkle_big():
    """256 x 256: a burst: a soft glow, eight rays, a big four-point twinkle, a few bright dots."""
    c = 128
    rays = []
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        r0, r1 = 58, (118 if i % 2 == 0 else 96)
        rays.append(f'M{c + r0 * math.cos(a):.1f} {c + r0 * math.sin(a):.1f} '
                    f'L{c + r1 * math.cos(a):.1f} {c + r1 * math.sin(a):.1f}')
    rays = " ".join(rays)
    twinkle = (f'M{c} 14 C{c + 10} 92 {c + 36} {c - 10} 242 {c} C{c + 36} {c + 10} {c + 10} {c + 36} {c} 242 '
               f'C{c - 10} {c + 36} {c - 36} {c + 10} 14 {c} C{c - 36} {c - 10} {c - 10} {c - 36} {c} 14 Z')
    core = (f'M{c} 62 C{c + 6} {c - 18} {c + 18} {c - 6} 194 {c} C{c + 18} {c + 6} {c + 6} {c + 18} {c} 194 '
            f'C{c - 6} {c + 18} {c - 18} {c + 6} 62 {c} C{c - 18} {c - 6} {c - 6} {c - 18} {c} 62 Z')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{f}" {stroke(3)}/>'
                   for x, y, r, f in ((52, 50, 9, PINK), (206, 58, 7, MINT), (200, 206, 9, LAVENDER),
                                      (56, 200, 7, SKY)))
    return (f'<defs><radialGradient id="glow" cx="50%" cy="50%" r="50%">'
            f'<stop offset="0%" stop-color="{CREAM}" stop-opacity="0.9"/>'
            f'<stop offset="60%" stop-color="{BUTTER}" stop-opacity="0.35"/>'
            f'<stop offset="100%" stop-color="{BUTTER}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{c}" cy="{c}" r="126" fill="url(#glow)"/>'
            f'<path d="{rays}" fill="none" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>'
            f'<path d="{rays}" fill="none" stroke="{BUTTER}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="{twinkle}" fill="{BUTTER}" {stroke(5)}/>'
            f'<path d="{core}" fill="{CREAM}"/>'
            f'<circle cx="{c}" cy="{c}" r="12" fill="{WHITE}"/>' + dots)


# ---- The parents' corner (Shell/) --------------------------------------------------------------

def round_button(size, face, ring, icon):
    """A round button like the shell's others: a soft shadow, the face, one highlight."""
    h = size / 2
    r = h - 10
    return (f'<circle cx="{h + 2}" cy="{h + 6}" r="{r}" fill="{OUTLINE}" opacity="0.2"/>'
            f'<circle cx="{h}" cy="{h}" r="{r}" fill="{face}" {stroke(6)}/>'
            f'<path d="M{h - r * 0.66:.0f} {h - r * 0.26:.0f} A{r * 0.72:.0f} {r * 0.72:.0f} 0 0 1 {h + r * 0.17:.0f} {h - r * 0.74:.0f}" '
            f'fill="none" stroke="{WHITE}" stroke-width="{size / 18:.0f}" stroke-linecap="round" opacity="0.45"/>'
            f'<circle cx="{h}" cy="{h}" r="{r - 12}" fill="none" stroke="{ring}" stroke-width="4" opacity="0.5"/>'
            + icon)


def button_parents():
    """120 x 120: a plain grey-blue rounded square, a small cream gear with a person in it."""
    c = 60
    teeth = []
    for i in range(16):
        a = i * math.pi / 8 - math.pi / 16
        r = 36 if (i // 1) % 2 == 0 else 28
        teeth.append(f"{c + r * math.cos(a):.1f},{c + r * math.sin(a):.1f}")
        a2 = a + math.pi / 8
        teeth.append(f"{c + r * math.cos(a2):.1f},{c + r * math.sin(a2):.1f}")
    return (f'<rect x="9" y="12" width="106" height="104" rx="24" fill="{OUTLINE}" opacity="0.15"/>'
            f'<rect x="6" y="6" width="106" height="104" rx="24" fill="{CALM}" {stroke(5)}/>'
            f'<rect x="20" y="14" width="78" height="14" rx="7" fill="{WHITE}" opacity="0.3"/>'
            f'<polygon points="{" ".join(teeth)}" transform="translate(-1 -2)" fill="{CREAM}" {stroke(4)}/>'
            f'<circle cx="59" cy="58" r="19" fill="{CALM_LIGHT}" {stroke(4)}/>'
            f'<circle cx="59" cy="52" r="6" fill="{CALM_DARK}"/>'
            f'<path d="M48 70 Q48 60 59 60 Q70 60 70 70 Z" fill="{CALM_DARK}"/>')


def slider_track():
    """600 x 48: a long rounded well, pale grey-blue, a soft shade along its top."""
    return (f'<rect x="4" y="4" width="592" height="40" rx="20" fill="{CALM_LIGHT}" {stroke(5)}/>'
            f'<rect x="20" y="11" width="560" height="9" rx="4.5" fill="{CALM}" opacity="0.45"/>'
            f'<rect x="30" y="33" width="540" height="4" rx="2" fill="{WHITE}" opacity="0.7"/>')


def slider_knob():
    """96 x 96: a round cream knob with a grey-blue ring and a grip dot, centred on (48,48)."""
    return (f'<circle cx="49" cy="52" r="40" fill="{OUTLINE}" opacity="0.2"/>'
            f'<circle cx="48" cy="48" r="40" fill="{CREAM}" {stroke(5)}/>'
            f'<circle cx="48" cy="48" r="28" fill="none" stroke="{CALM}" stroke-width="6"/>'
            f'<circle cx="48" cy="48" r="9" fill="{CALM_DARK}"/>'
            f'<path d="M22 40 A28 28 0 0 1 44 19" fill="none" stroke="{WHITE}" stroke-width="6" '
            f'stroke-linecap="round" opacity="0.8"/>')


def speaker():
    """128 x 128: a speaker with two waves, no button round it (it sits beside a slider)."""
    return (f'<path d="M14 48 L38 48 L68 22 L68 106 L38 80 L14 80 Z" fill="{CALM_LIGHT}" {stroke(6)}/>'
            f'<path d="M38 48 L38 80" fill="none" {stroke(4)}/>'
            f'<path d="M22 56 L30 56" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M84 46 Q96 64 84 82 M98 32 Q120 64 98 96" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="8" stroke-linecap="round"/>')


def bin_icon():
    return (f'<path d="M44 54 L84 54 L80 100 Q79 106 73 106 L55 106 Q49 106 48 100 Z" fill="{CALM_LIGHT}" {stroke(5)}/>'
            f'<path d="M56 64 L57 96 M64 64 L64 96 M72 64 L71 96" stroke="{CALM_DARK}" stroke-width="4" stroke-linecap="round"/>'
            f'<rect x="36" y="42" width="56" height="12" rx="6" fill="{CALM}" {stroke(5)}/>'
            f'<path d="M55 42 L55 36 Q55 32 59 32 L69 32 Q73 32 73 36 L73 42" fill="none" {stroke(5)}/>')


def tray_arrow_icon():
    return (f'<path d="M64 28 L64 70 M46 54 L64 72 L82 54" fill="none" stroke="{OUTLINE}" stroke-width="20" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M64 28 L64 70 M46 54 L64 72 L82 54" fill="none" stroke="{MINT}" stroke-width="10" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M34 74 L34 92 Q34 100 42 100 L86 100 Q94 100 94 92 L94 74" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M34 74 L34 92 Q34 100 42 100 L86 100 Q94 100 94 92 L94 74" fill="none" stroke="{CALM_LIGHT}" '
            f'stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')


def arrow(direction):
    """160 x 160: a big round sky button with a cream arrow; direction 1 right, -1 left."""
    icon = f'<path d="M46 70 H82 V46 L120 80 L82 114 V90 H46 Z" fill="{CREAM}" {stroke(6)}/>'
    if direction < 0:
        icon = f'<g transform="translate(160 0) scale(-1 1)">{icon}</g>'
    return round_button(160, SKY, SKY_SHADE, icon)


def corner_panel():
    """1040 x 600: the parents' corner's page: a cream face, a thin grey-blue rim, a soft shadow."""
    return (f'<rect x="14" y="22" width="1020" height="572" rx="40" fill="{OUTLINE}" opacity="0.14"/>'
            f'<rect x="8" y="8" width="1020" height="572" rx="40" fill="{CALM_LIGHT}" {stroke(5)}/>'
            f'<rect x="24" y="24" width="988" height="540" rx="28" fill="{CREAM}"/>')


def check():
    """96 x 96: a tick in mint with the outline round it."""
    d = "M20 50 L40 70 L78 28"
    return (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="24" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{MINT}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M22 50 L31 59" fill="none" stroke="{WHITE}" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')


def radio(on):
    """96 x 96: a round choice mark, cream with a grey-blue ring; chosen, a mint dot inside."""
    body = (f'<circle cx="48" cy="48" r="36" fill="{CREAM}" {stroke(5)}/>'
            f'<circle cx="48" cy="48" r="29" fill="none" stroke="{CALM}" stroke-width="5"/>')
    if on:
        body += (f'<circle cx="48" cy="48" r="18" fill="{MINT}" {stroke(4)}/>'
                 f'<circle cx="42" cy="42" r="5" fill="{WHITE}" opacity="0.8"/>')
    return body


PICTURES = {
    "Treatment/Star": (256, 256, star, "the finale's star: five points, butter yellow, a soft shine"),
    "Treatment/Mirror": (256, 384, mirror, "a hand mirror: oval frame and handle over an almost clear glass "
                                           "(glass centre 128,140, radii 88 x 108)"),
    "Treatment/SparkleBig": (256, 256, sparkle_big, "the finale's big sparkle burst, centred on (128,128)"),
    "Shell/ButtonParents": (120, 120, button_parents, "the parents' corner button: plain grey-blue, gear and person"),
    "Shell/SliderTrack": (600, 48, slider_track, "a slider's track, ends round"),
    "Shell/SliderKnob": (96, 96, slider_knob, "a slider's knob, centred on (48,48)"),
    "Shell/Speaker": (128, 128, speaker, "a speaker with two sound waves"),
    "Shell/ButtonDelete": (128, 128, lambda: round_button(128, CREAM, CALM, bin_icon()), "delete button: a bin"),
    "Shell/ButtonDownload": (128, 128, lambda: round_button(128, CREAM, CALM, tray_arrow_icon()),
                             "save to device button: an arrow into a tray"),
    "Shell/ButtonArrowLeft": (160, 160, lambda: arrow(-1), "paging button: arrow left"),
    "Shell/ButtonArrowRight": (160, 160, lambda: arrow(1), "paging button: arrow right"),
    "Shell/CornerPanel": (1040, 600, corner_panel, "the parents' corner's panel, plain and calm"),
    "Shell/Check": (96, 96, check, "a check mark: this one is on"),
    "Shell/RadioOn": (96, 96, lambda: radio(True), "a choice mark, chosen"),
    "Shell/RadioOff": (96, 96, lambda: radio(False), "a choice mark, not chosen"),
}


def main():
    for name, (w, h, draw, what) in PICTURES.items():
        path = ROOT / f"{name}.svg"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(svg(w, h, draw(), what), encoding="utf-8")
    print(f"make_ui_art: {len(PICTURES)} pictures")


if __name__ == "__main__":
    main()
