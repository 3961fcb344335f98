#!/usr/bin/env python3
"""Draws the dress-up catalogue's pictures as SVG: every item twice, as it is worn and as its
grid cell (the worn picture on a rounded tile).

    tools/art/make_dressup_art.py      # writes assets/sprites/{Hat,Glasses,BeardStyle,...} and GridItems/

The output is committed; the game does not need this script to run. Worn pictures are drawn
on fixed viewBoxes so that the character screen can place every hat on one spot of the head,
every pair of glasses on the eyes and every beard on the chin:

    hat      300 x 210, brim centre at (150, 190)
    glasses  300 x 120, bridge at (150, 55)
    beard    280 x 230, the top edge meets the mouth line
    character 240 x 240 (the three faces and the stickers)

Everything keeps to the palette of the art direction: one dark outline colour, pastel fills.
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "sprites"
OUTLINE = "#5B3A5E"
SKIN, SKIN_SHADE = "#FFD9C2", "#F2B9A0"
HAIR, HAIR_LIGHT = "#8C5A3C", "#B07A55"
PINK, PINK_DEEP = "#FF8FB1", "#E8608A"
LAVENDER, MINT, BUTTER, SKY, CREAM = "#B9A6FF", "#8FE3CF", "#FFE27A", "#9ED8FF", "#FFF8F0"
RED = "#E86A6A"
S = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'
THIN = f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'


def svg(w, h, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"<!-- {comment} -->\n{body}\n</svg>\n")


# ---- Hats: 300 x 210, brim centre at (150, 190) ---------------------------------------------

def hat_party():
    return (f'<path d="M150 20 L215 185 L85 185 Z" fill="{PINK}" {S}/>'
            f'<path d="M120 110 L180 110 M105 150 L195 150" stroke="{BUTTER}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M150 20 L215 185 L85 185 Z" fill="none" {S}/>'
            f'<circle cx="150" cy="20" r="16" fill="{BUTTER}" {S}/>'
            f'<rect x="70" y="178" width="160" height="22" rx="11" fill="{LAVENDER}" {S}/>')


def hat_crown():
    return (f'<path d="M60 190 L50 70 L100 120 L150 40 L200 120 L250 70 L240 190 Z" fill="{BUTTER}" {S}/>'
            f'<circle cx="150" cy="150" r="15" fill="{PINK}" {THIN}/>'
            f'<circle cx="95" cy="160" r="11" fill="{SKY}" {THIN}/><circle cx="205" cy="160" r="11" fill="{MINT}" {THIN}/>'
            f'<circle cx="150" cy="40" r="10" fill="{PINK}" {THIN}/>')


def hat_top():
    return (f'<rect x="95" y="30" width="110" height="150" rx="12" fill="{LAVENDER}" {S}/>'
            f'<rect x="95" y="135" width="110" height="26" fill="{PINK}" {S}/>'
            f'<ellipse cx="150" cy="185" rx="120" ry="18" fill="{LAVENDER}" {S}/>'
            f'<rect x="110" y="45" width="16" height="80" rx="8" fill="{CREAM}" opacity="0.6"/>')


def hat_sun():
    return (f'<ellipse cx="150" cy="178" rx="145" ry="28" fill="{BUTTER}" {S}/>'
            f'<path d="M75 178 Q80 80 150 80 Q220 80 225 178 Z" fill="{BUTTER}" {S}/>'
            f'<path d="M80 160 Q150 140 220 160" fill="none" stroke="{PINK}" stroke-width="16" stroke-linecap="round"/>'
            f'<circle cx="205" cy="140" r="20" fill="{PINK}" {THIN}/><circle cx="205" cy="140" r="7" fill="{BUTTER}" {THIN}/>')


def hat_beanie():
    return (f'<path d="M60 185 Q55 60 150 60 Q245 60 240 185 Z" fill="{MINT}" {S}/>'
            f'<path d="M110 75 L110 180 M150 62 L150 180 M190 75 L190 180" stroke="{CREAM}" stroke-width="6" opacity="0.7"/>'
            f'<rect x="50" y="160" width="200" height="36" rx="16" fill="{SKY}" {S}/>'
            f'<circle cx="150" cy="45" r="26" fill="{PINK}" {S}/>')


def hat_chef():
    return (f'<path d="M95 170 L95 110 Q50 110 55 75 Q60 40 100 50 Q110 15 150 20 Q190 15 200 50 Q240 40 245 75 '
            f'Q250 110 205 110 L205 170 Z" fill="{CREAM}" {S}/>'
            f'<rect x="90" y="150" width="120" height="42" rx="10" fill="{CREAM}" {S}/>'
            f'<path d="M130 110 L130 150 M170 110 L170 150" stroke="{OUTLINE}" stroke-width="3" opacity="0.5"/>')


def hat_cowboy():
    return (f'<path d="M10 160 Q40 195 150 195 Q260 195 290 160 Q240 175 150 172 Q60 175 10 160 Z" fill="{HAIR_LIGHT}" {S}/>'
            f'<path d="M85 170 L95 70 Q120 90 150 70 Q180 90 205 70 L215 170 Z" fill="{HAIR_LIGHT}" {S}/>'
            f'<path d="M88 150 L212 150" stroke="{PINK_DEEP}" stroke-width="14"/>'
            f'<path d="M138 150 L150 136 L162 150 L150 164 Z" fill="{BUTTER}" {THIN}/>')


def hat_flowers():
    flowers = []
    for i, (x, c) in enumerate([(55, PINK), (100, BUTTER), (150, LAVENDER), (200, SKY), (245, PINK)]):
        y = 165 - (30 if i in (1, 3) else 0) - (45 if i == 2 else 0)
        petals = "".join(f'<circle cx="{x + dx}" cy="{y + dy}" r="15" fill="{c}" {THIN}/>'
                         for dx, dy in ((0, -16), (15, -5), (10, 13), (-10, 13), (-15, -5)))
        flowers.append(petals + f'<circle cx="{x}" cy="{y}" r="10" fill="{BUTTER if c != BUTTER else PINK}" {THIN}/>')
    leaves = f'<path d="M35 185 Q150 120 265 185" fill="none" stroke="{MINT}" stroke-width="14" stroke-linecap="round"/>'
    return leaves + "".join(flowers)


def hat_bunny():
    ear = lambda x, r: (f'<g transform="rotate({r} {x} 180)"><ellipse cx="{x}" cy="90" rx="34" ry="90" fill="{CREAM}" {S}/>'
                        f'<ellipse cx="{x}" cy="95" rx="16" ry="62" fill="{PINK}"/></g>')
    return (ear(105, -12) + ear(195, 12) +
            f'<path d="M45 195 Q150 120 255 195" fill="none" stroke="{LAVENDER}" stroke-width="22" stroke-linecap="round"/>'
            f'<path d="M45 195 Q150 120 255 195" fill="none" stroke="{OUTLINE}" stroke-width="4" opacity="0.4"/>')


HATS = [hat_party, hat_crown, hat_top, hat_sun, hat_beanie, hat_chef, hat_cowboy, hat_flowers, hat_bunny]


# ---- Glasses: 300 x 120, bridge at (150, 55) ---------------------------------------------------

def lens_pair(shape, fill, frame, opacity="0.55"):
    left, right = shape(85), shape(215)
    return (f'<path d="M128 55 Q150 38 172 55" fill="none" stroke="{frame}" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M18 45 L40 48 M282 45 L260 48" stroke="{frame}" stroke-width="9" stroke-linecap="round"/>'
            f'<g fill="{fill}" fill-opacity="{opacity}" stroke="{frame}" stroke-width="9" stroke-linejoin="round">{left}{right}</g>')


def circle(r):
    return lambda cx: f'<circle cx="{cx}" cy="60" r="{r}"/>'


def heart(cx):
    return (f'<path d="M{cx} 100 C{cx - 70} 55 {cx - 45} 5 {cx} 35 C{cx + 45} 5 {cx + 70} 55 {cx} 100 Z"/>')


def star(cx):
    import math
    pts = []
    for i in range(10):
        r = 52 if i % 2 == 0 else 24
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{cx + r * math.cos(a):.1f},{62 + r * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}"/>'


def square(cx):
    return f'<rect x="{cx - 45}" y="20" width="90" height="78" rx="14"/>'


def cat_eye(cx):
    side = -1 if cx < 150 else 1
    return (f'<path d="M{cx - 45 * side} 40 Q{cx} 25 {cx + 50 * side} 22 Q{cx + 40 * side} 95 {cx} 95 '
            f'Q{cx - 48 * side} 95 {cx - 45 * side} 40 Z"/>')


def flower_lens(cx):
    petals = "".join(f'<circle cx="{cx + dx}" cy="{60 + dy}" r="22"/>'
                     for dx, dy in ((0, -28), (27, -9), (17, 24), (-17, 24), (-27, -9)))
    return petals


def goggles(cx):
    return f'<ellipse cx="{cx}" cy="60" rx="55" ry="42"/>'


GLASSES = [
    lambda: lens_pair(circle(42), SKY, OUTLINE),
    lambda: lens_pair(heart, PINK, PINK_DEEP),
    lambda: lens_pair(star, BUTTER, OUTLINE),
    lambda: lens_pair(square, MINT, OUTLINE),
    lambda: lens_pair(cat_eye, LAVENDER, PINK_DEEP),
    lambda: lens_pair(circle(46), OUTLINE, OUTLINE, "0.85"),
    lambda: lens_pair(flower_lens, PINK, LAVENDER),
    lambda: lens_pair(goggles, SKY, MINT) + f'<path d="M30 60 L0 60 M270 60 L300 60" stroke="{MINT}" stroke-width="12"/>',
    lambda: lens_pair(circle(36), BUTTER, PINK_DEEP) + f'<circle cx="150" cy="20" r="9" fill="{PINK}" {THIN}/>',
]


# ---- Beards: 280 x 230, top edge at the mouth line ---------------------------------------------

def beard_full(colour, light):
    return (f'<path d="M20 30 Q30 200 140 225 Q250 200 260 30 Q230 95 180 85 Q140 110 100 85 Q50 95 20 30 Z" fill="{colour}" {S}/>'
            f'<path d="M80 140 Q95 170 110 180 M170 180 Q185 170 200 140 M140 160 L140 200" fill="none" stroke="{light}" stroke-width="6" stroke-linecap="round"/>')


def moustache(colour, curl=True):
    end = "Q25 10 40 -5" if curl else "Q30 50 20 70"
    return (f'<g transform="translate(0 20)"><path d="M140 30 Q115 5 80 20 Q50 35 30 30 {end} '
            f'M140 30 Q165 5 200 20 Q230 35 250 30 ' + ("Q255 10 240 -5" if curl else "Q250 50 260 70") + '" '
            f'fill="none" stroke="{colour}" stroke-width="26" stroke-linecap="round"/>'
            f'<path d="M140 30 Q115 5 80 20 Q50 35 30 30 M140 30 Q165 5 200 20 Q230 35 250 30" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="4" opacity="0.5"/></g>')


def goatee(colour):
    return f'<path d="M105 90 Q140 80 175 90 Q170 190 140 215 Q110 190 105 90 Z" fill="{colour}" {S}/>'


def curly(colour, light):
    curls = "".join(f'<circle cx="{x}" cy="{y}" r="30" fill="{colour}" {S}/>'
                    for x, y in ((45, 60), (85, 120), (140, 150), (195, 120), (235, 60), (110, 190), (170, 190)))
    return curls + f'<circle cx="140" cy="200" r="26" fill="{light}" {S}/>'


def braided(colour, light):
    beads = "".join(f'<circle cx="140" cy="{y}" r="{r}" fill="{c}" {S}/>' for y, r, c in
                    ((120, 38, colour), (170, 30, colour), (208, 18, PINK)))
    return (f'<path d="M30 30 Q60 110 140 110 Q220 110 250 30 Q200 70 140 60 Q80 70 30 30 Z" fill="{colour}" {S}/>' + beads +
            f'<path d="M125 120 L155 120" stroke="{light}" stroke-width="6" stroke-linecap="round"/>')


def santa():
    return (beard_full(CREAM, "#E9DDD2") +
            f'<path d="M60 30 Q140 -5 220 30 Q180 60 140 40 Q100 60 60 30 Z" fill="{CREAM}" {S}/>')


def rainbow():
    bands = [PINK, BUTTER, MINT, SKY, LAVENDER]
    out = []
    for i, c in enumerate(bands):
        w = 250 - i * 38
        out.append(f'<path d="M{140 - w / 2} 30 Q140 {230 - i * 30} {140 + w / 2} 30" fill="none" stroke="{c}" '
                   f'stroke-width="22" stroke-linecap="round"/>')
    return "".join(out) + f'<path d="M15 30 Q140 230 265 30" fill="none" {THIN}/>'


def whiskers():
    lines = "".join(f'<path d="M{120 - 10 * s} {40 + 14 * i} L{20 + 240 * (s > 0)} {20 + 30 * i}" '
                    f'stroke="{OUTLINE}" stroke-width="6" stroke-linecap="round"/>'
                    for i in range(3) for s in (-1, 1))
    return lines + f'<ellipse cx="140" cy="40" rx="22" ry="16" fill="{PINK}" {S}/>'


BEARDS = [
    lambda: beard_full(HAIR, HAIR_LIGHT),
    lambda: moustache(HAIR),
    lambda: goatee(HAIR),
    lambda: curly(HAIR, HAIR_LIGHT),
    lambda: beard_full(PINK, PINK_DEEP),
    lambda: moustache(LAVENDER, curl=False),
    lambda: braided(HAIR_LIGHT, CREAM),
    lambda: santa(),
    lambda: curly(MINT, SKY),
    lambda: rainbow(),
    lambda: goatee(BUTTER),
    lambda: moustache(PINK_DEEP),
    lambda: whiskers(),
    lambda: beard_full(SKY, LAVENDER),
]


# ---- Characters and stickers: 240 x 240 --------------------------------------------------------



STICKERS = [
    lambda: (f'<path d="M120 210 C20 140 30 40 120 85 C210 40 220 140 120 210 Z" fill="{PINK}" {S}/>'
             f'<ellipse cx="80" cy="95" rx="16" ry="10" fill="{CREAM}" opacity="0.7"/>'),
    lambda: "".join(f'<path d="M{30 + i * 14} 190 A{90 - i * 14} {90 - i * 14} 0 0 1 {210 - i * 14} 190" fill="none" '
                    f'stroke="{c}" stroke-width="16" stroke-linecap="round"/>'
                    for i, c in enumerate([PINK, BUTTER, MINT, SKY, LAVENDER])),
    lambda: ("".join(f'<circle cx="{120 + dx}" cy="{120 + dy}" r="42" fill="{LAVENDER}" {S}/>'
                     for dx, dy in ((0, -50), (48, -15), (30, 42), (-30, 42), (-48, -15))) +
             f'<circle cx="120" cy="120" r="30" fill="{BUTTER}" {S}/>'),
    lambda: (f'<polygon points="{star_points(120, 125, 100, 44)}" fill="{BUTTER}" {S}/>'
             f'<circle cx="100" cy="120" r="7" fill="{OUTLINE}"/><circle cx="140" cy="120" r="7" fill="{OUTLINE}"/>'
             f'<path d="M105 142 Q120 155 135 142" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>'),
    lambda: butterfly(),
]


def butterfly():
    """A butterfly: two big sky wings over two small pink ones, pink and butter spots, a lavender body."""
    wings = (f'<path d="M118 118 C95 150 40 200 40 160 C40 135 70 122 118 118 Z" fill="{PINK}" {S}/>'
             f'<path d="M122 118 C145 150 200 200 200 160 C200 135 170 122 122 118 Z" fill="{PINK}" {S}/>'
             f'<path d="M118 112 C90 40 20 30 22 82 C24 120 70 128 118 112 Z" fill="{SKY}" {S}/>'
             f'<path d="M122 112 C150 40 220 30 218 82 C216 120 170 128 122 112 Z" fill="{SKY}" {S}/>')
    spots = (f'<circle cx="70" cy="82" r="17" fill="{PINK}" {THIN}/><circle cx="170" cy="82" r="17" fill="{PINK}" {THIN}/>'
             f'<circle cx="76" cy="160" r="10" fill="{BUTTER}" {THIN}/><circle cx="164" cy="160" r="10" fill="{BUTTER}" {THIN}/>'
             f'<ellipse cx="52" cy="62" rx="11" ry="7" fill="{CREAM}" opacity="0.7"/>'
             f'<ellipse cx="188" cy="62" rx="11" ry="7" fill="{CREAM}" opacity="0.7"/>')
    body = (f'<path d="M112 62 Q96 34 84 30 M128 62 Q144 34 156 30" fill="none" {THIN}/>'
            f'<circle cx="84" cy="30" r="7" fill="{PINK}" {THIN}/><circle cx="156" cy="30" r="7" fill="{PINK}" {THIN}/>'
            f'<rect x="108" y="60" width="24" height="130" rx="12" fill="{LAVENDER}" {S}/>'
            f'<circle cx="120" cy="62" r="18" fill="{LAVENDER}" {S}/>'
            f'<circle cx="114" cy="60" r="3.5" fill="{OUTLINE}"/><circle cx="126" cy="60" r="3.5" fill="{OUTLINE}"/>'
            f'<path d="M113 68 Q120 74 127 68" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>')
    return f'<g transform="translate(0 14)">{wings + spots + body}</g>'


def star_points(cx, cy, outer, inner):
    import math
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


# ---- Grid cells: the worn picture on a rounded tile --------------------------------------------

CELL = 200


def cell(inner_w, inner_h, body, tile):
    scale = min(150 / inner_w, 150 / inner_h)
    dx = (CELL - inner_w * scale) / 2
    dy = (CELL - inner_h * scale) / 2
    return (f'<rect x="6" y="6" width="188" height="188" rx="36" fill="{tile}" {S}/>'
            f'<rect x="20" y="18" width="160" height="40" rx="20" fill="{CREAM}" opacity="0.45"/>'
            f'<g transform="translate({dx:.1f} {dy:.1f}) scale({scale:.3f})">{body}</g>')


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")



# ---- The wardrobe, the popup and the photo buttons (DressUp/) --------------------------------

def round_button(fill, body, w, h):
    """A 200 x 200 round button with a drawing of w x h fitted inside."""
    scale = min(120 / w, 120 / h)
    dx, dy = (200 - w * scale) / 2, (200 - h * scale) / 2 + 4
    return (f'<circle cx="100" cy="104" r="90" fill="{OUTLINE}" opacity="0.18"/>'
            f'<circle cx="100" cy="98" r="90" fill="{fill}" {S}/>'
            f'<ellipse cx="100" cy="42" rx="56" ry="20" fill="{CREAM}" opacity="0.45"/>'
            f'<g transform="translate({dx:.1f} {dy:.1f}) scale({scale:.3f})">{body}</g>')


def camera():
    return (f'<rect x="20" y="50" width="260" height="170" rx="30" fill="{SKY}" {S}/>'
            f'<rect x="100" y="22" width="100" height="44" rx="14" fill="{SKY}" {S}/>'
            f'<circle cx="150" cy="135" r="62" fill="{CREAM}" {S}/>'
            f'<circle cx="150" cy="135" r="36" fill="{LAVENDER}" {S}/>'
            f'<circle cx="136" cy="120" r="10" fill="{CREAM}"/>'
            f'<rect x="222" y="70" width="36" height="22" rx="8" fill="{BUTTER}" {THIN}/>')


def album():
    return (f'<rect x="30" y="20" width="240" height="200" rx="22" fill="{PINK}" {S}/>'
            f'<rect x="58" y="46" width="86" height="66" rx="10" fill="{CREAM}" {THIN}/>'
            f'<rect x="156" y="46" width="86" height="66" rx="10" fill="{CREAM}" {THIN}/>'
            f'<rect x="58" y="128" width="86" height="66" rx="10" fill="{CREAM}" {THIN}/>'
            f'<rect x="156" y="128" width="86" height="66" rx="10" fill="{CREAM}" {THIN}/>'
            f'<path d="M70 100 L92 74 L110 92 L122 80 L136 100 Z" fill="{MINT}"/>'
            f'<circle cx="222" cy="66" r="9" fill="{BUTTER}"/>')


def save_to_device():
    """A photo going down into a tray: the grown-ups' save or share."""
    return (f'<rect x="90" y="14" width="120" height="92" rx="12" fill="{CREAM}" {S}/>'
            f'<path d="M104 92 L132 60 L152 80 L166 66 L196 92 Z" fill="{MINT}"/>'
            f'<circle cx="180" cy="38" r="9" fill="{BUTTER}"/>'
            f'<path d="M150 112 L150 150 M124 128 L150 156 L176 128" fill="none" stroke="{OUTLINE}" stroke-width="30" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M150 112 L150 150 M124 128 L150 156 L176 128" fill="none" stroke="{PINK}" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M40 150 L40 206 Q40 226 60 226 L240 226 Q260 226 260 206 L260 150" fill="none" stroke="{OUTLINE}" stroke-width="34" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M40 150 L40 206 Q40 226 60 226 L240 226 Q260 226 260 206 L260 150" fill="none" stroke="{LAVENDER}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>')


def panel(w, h, fill):
    return (f'<rect x="14" y="20" width="{w - 28}" height="{h - 28}" rx="48" fill="{OUTLINE}" opacity="0.2"/>'
            f'<rect x="8" y="8" width="{w - 16}" height="{h - 24}" rx="48" fill="{fill}" {S}/>'
            f'<rect x="36" y="26" width="{w - 72}" height="40" rx="20" fill="#FFFFFF" opacity="0.5"/>')


def close_cross():
    return (f'<circle cx="100" cy="100" r="88" fill="{PINK}" {S}/>'
            f'<path d="M66 66 L134 134 M134 66 L66 134" stroke="{CREAM}" stroke-width="24" stroke-linecap="round"/>'
            f'<path d="M66 66 L134 134 M134 66 L66 134" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round" opacity="0.35"/>')


def photo_frame():
    return (f'<rect x="6" y="6" width="308" height="188" rx="22" fill="#FFFFFF" {S}/>'
            f'<rect x="22" y="22" width="276" height="156" rx="10" fill="{LAVENDER}" opacity="0.35"/>')


def write_ui():
    ui = ROOT / "DressUp"
    pictures = {
        "ButtonHat": (200, 200, round_button(BUTTER, HATS[0](), 300, 210), "wardrobe button: hats"),
        "ButtonGlasses": (200, 200, round_button(MINT, GLASSES[1](), 300, 120), "wardrobe button: glasses"),
        "ButtonBeard": (200, 200, round_button(LAVENDER, BEARDS[1](), 280, 230), "wardrobe button: beard styles"),
        "ButtonCamera": (200, 200, round_button(BUTTER, camera(), 300, 240), "camera button: takes a photo"),
        "ButtonAlbum": (200, 200, round_button(SKY, album(), 300, 240), "album button: the run's photos"),
        "ButtonSave": (200, 200, round_button(BUTTER, save_to_device(), 300, 240),
                       "save button: a grown-up's copy of the photo, behind the gate"),
        "Close": (200, 200, close_cross(), "closes a popup"),
        "Panel": (660, 660, panel(660, 660, CREAM), "the wardrobe popup's panel"),
        "PanelTwoRows": (660, 464, panel(660, 464, CREAM), "the wardrobe popup's panel for two rows of cells"),
        "PanelOneRow": (660, 268, panel(660, 268, CREAM), "the wardrobe popup's panel for one row of cells"),
        "AlbumPanel": (1000, 640, panel(1000, 640, CREAM), "the album's panel"),
        "AlbumPanelOneRow": (1000, 390, panel(1000, 390, CREAM), "the album's panel for one row of photos"),
        "PhotoFrame": (320, 200, photo_frame(), "a frame under each photo of the album"),
        "Flash": (64, 64, '<rect x="0" y="0" width="64" height="64" fill="#FFFFFF"/>', "the camera's white flash"),
    }
    for name, (w, h, body, what) in pictures.items():
        write(ui / f"{name}.svg", svg(w, h, body, f"{what}; drawn by tools/art/make_dressup_art.py"))
    return len(pictures)


def main():
    groups = [
        ("Hat", "hat_", HATS, 300, 210, "a hat, worn on the head: brim centre at (150, 190)", 0),
        ("Glasses", "glasses_", GLASSES, 300, 120, "glasses, worn on the eyes: bridge at (150, 55)", 0),
        ("BeardStyle", "beardstyle_", BEARDS, 280, 230, "a beard style, worn on the chin: top edge at the mouth", 1),
    ]
    tiles = [PINK, LAVENDER, MINT, BUTTER, SKY]
    count = 0
    # The tile colour shifts per group so that no picture sits on a tile of its own colour.
    for folder, prefix, drawings, w, h, what, shift in groups:
        for n, draw in enumerate(drawings, start=1):
            body = draw()
            name = f"{prefix}{n}"
            write(ROOT / folder / f"{name}.svg", svg(w, h, body, f"{what}; drawn by tools/art/make_dressup_art.py"))
            write(ROOT / "GridItems" / folder / f"{name}.svg",
                  svg(CELL, CELL, cell(w, h, body, tiles[(n + shift) % len(tiles)]),
                      f"grid cell of {folder}/{name}; drawn by tools/art/make_dressup_art.py"))
            count += 2
    # The characters' portraits come from tools/art/make_characters.py, made from the close-up face.
    for n, draw in enumerate(STICKERS, start=1):
        body = draw()
        write(ROOT / "Character" / f"character_{n}.svg",
              svg(240, 240, body, "a sticker; drawn by tools/art/make_dressup_art.py"))
        write(ROOT / "GridItems" / "Character" / f"character_{n}.svg",
              svg(CELL, CELL, cell(240, 240, body, tiles[(n + 2) % len(tiles)]),
                  f"grid cell of sticker Character/character_{n}; drawn by tools/art/make_dressup_art.py"))
        count += 2
    count += write_ui()
    print(f"make_dressup_art: {count} pictures")


if __name__ == "__main__":
    main()
