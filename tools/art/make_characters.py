#!/usr/bin/env python3
"""Draws the six characters a child can play with, from the one drawn girl of the treatment
screens: every picture that shows her skin or hair is copied per character with her skin and
hair colours swapped in, and the face's hair is swapped for the character's hair shape.

    tools/art/make_characters.py      # writes assets/sprites/Character2..6/ and the six portraits

Character1 is the drawn girl herself: the screens' own pictures are hers, so she needs no copies.
Each other character N gets, under the resource folder "CharacterN/", the same file names as the
originals (Face, EyeLids, Leg, Body, and the hair that the face spa plucks and the leg spa
shaves), on the same viewBoxes, so that every overlay still lines up. Each of the six also gets a
240 x 240 portrait "CharacterN/character_N" and its grid cell (as the dress-up catalogue's other
pictures, see tools/art/make_dressup_art.py).

The output is committed; the game does not need this script to run.
"""
import json
import pathlib
import re

import make_dressup_art as dressup

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "sprites"
OUTLINE = dressup.OUTLINE

# The drawn girl's colours, as the original pictures hold them.
SKIN, SKIN_SHADE = "#FFD9C2", "#F2B9A0"
LEG_LIGHT, LEG_KNEE = "#FFF1E8", "#E9A98E"
HAIR, HAIR_LIGHT = "#8C5A3C", "#B07A55"
STUBBLE = "#7A4A30"
BAND, BAND_DEEP = "#FF8FB1", "#E8608A"

# Skin tones from very light to very dark; hair from blonde to black. Every overlay that shows a
# treatment's progress keeps its own colours: only the hair that grows out of the skin follows
# the character, in a colour that stands out from her skin.
CHARACTERS = [
    # n, who, skin, skin shade, hair, hair light, brows, body hair, hair shape, band, band deep, and
    # the cheeks' blush, a rose chosen for her skin (the band's colour on a cheek reads as a bruise)
    dict(n=1, who="girl, light skin, long brown hair", skin=SKIN, shade=SKIN_SHADE, hair=HAIR, light=HAIR_LIGHT,
         brows=HAIR, body=HAIR, style="long", band=BAND, deep=BAND_DEEP, blush=BAND),
    dict(n=2, who="girl, very light skin, blonde curls", skin="#FFE9DD", shade="#F6C8B4", hair="#F2C14E",
         light="#FFE27A", brows="#B8863A", body="#A0703A", style="curly", band="#B9A6FF", deep="#8E7BD8", blush="#FF9AB0"),
    dict(n=3, who="girl, dark skin, black braids", skin="#9A6440", shade="#7E4E30", hair="#2E1E2A", light="#5E4458",
         brows="#2E1E2A", body="#1E1218", style="braids", band="#8FE3CF", deep="#4FBFA4", blush="#D9607E"),
    dict(n=4, who="boy, medium light skin, short red hair", skin="#F0C29A", shade="#DDA277", hair="#C8643C",
         light="#E88E5E", brows="#A24E2C", body="#8A4026", style="short", band="#9ED8FF", deep="#5FAEE0", blush="#F58C8C"),
    dict(n=5, who="girl, medium skin, hair covered by a scarf", skin="#C98E62", shade="#AE744A", hair="#B9A6FF",
         light="#D8CCFF", brows="#3E2A2A", body="#2E1E1E", style="covered", band="#8E7BD8", deep="#6E5AB8", blush="#E06A7C"),
    dict(n=6, who="boy, very dark skin, short black curls", skin="#6E452E", shade="#573420", hair="#1E1218",
         light="#4A3440", brows="#1E1218", body="#0E080C", style="curly-short", band="#FFE27A", deep="#E8B84A", blush="#C8506A"),
]


def mix(a, b, t):
    """Colour a moved t of the way to colour b."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(pa, pb))


def dark(c):
    return int(c[1:3], 16) * 0.3 + int(c[3:5], 16) * 0.59 + int(c[5:7], 16) * 0.11 < 140


# ---- Contrast: every overlay a treatment takes away or puts on must show on her skin -------------

def luminance(c):
    """Relative luminance of an sRGB colour, 0 (black) to 1 (white)."""
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


MARK_RATIO, LINE_RATIO = 1.5, 3.0  # an overlay against her skin; a line that draws a feature
DARKEST, LIGHTEST = "#1A0E14", "#FFF4EC"


def stand_out(colour, skin, ratio, alpha=1.0, dark=DARKEST, light=LIGHTEST):
    """The colour nearest `colour` (moved towards dark first, else towards light) that, drawn at
    `alpha` over `skin`, stands out from it by `ratio`; the alpha is raised when no colour is
    enough at the given one. Returns (colour, alpha)."""
    for a in [alpha] + [round(alpha + (0.95 - alpha) * i / 6, 3) for i in range(1, 7)]:
        for towards in [t for t in (dark, light) if t]:
            for step in range(21):
                c = mix(colour, towards, step / 20)
                if contrast(mix(skin, c, a), skin) >= ratio:
                    return c, a
    raise ValueError(f"no colour near {colour} stands out on {skin}")


def recolour(text, mapping):
    """Swaps whole colour values at once, so that no swapped colour is swapped again."""
    pattern = re.compile("|".join(re.escape(k) for k in mapping), re.IGNORECASE)
    return pattern.sub(lambda m: mapping[m.group(0).upper()], text)


def skin_map(c):
    return {SKIN: c["skin"], SKIN_SHADE: c["shade"], LEG_LIGHT: mix(c["skin"], "#FFFFFF", 0.45),
            LEG_KNEE: mix(c["shade"], OUTLINE, 0.25)}


def hair_map(c):
    return {HAIR: c["hair"], HAIR_LIGHT: c["light"], BAND: c["band"], BAND_DEEP: c["deep"]}


# ---- Hair shapes of the close-up face (Face.svg's 560 x 660 viewBox) --------------------------

S = 'stroke="#5B3A5E" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'


def blob(circles, fill):
    """A bumpy outline made of circles: all outlined first, then all filled, so only the outer
    edge keeps its line (the loader draws no clip or mask)."""
    under = "".join(f'<circle cx="{x}" cy="{y}" r="{r + 2.5}" fill="{OUTLINE}"/>' for x, y, r in circles)
    over = "".join(f'<circle cx="{x}" cy="{y}" r="{r - 2.5}" fill="{fill}"/>' for x, y, r in circles)
    return under + over


def back_hair(c):
    style, hair = c["style"], c["hair"]
    if style == "long":
        return None  # the drawn girl's own
    if style == "curly":
        # every curl inside the 560 x 660 viewBox (one past its edge is cut straight there)
        ring = [(280 + 200 * dx, 330 + 270 * dy, 70) for dx, dy in
                ((-0.95, 0.75), (-1.0, 0.3), (-0.95, -0.15), (-0.75, -0.55), (-0.4, -0.85), (0, -0.95),
                 (0.4, -0.85), (0.75, -0.55), (0.95, -0.15), (1.0, 0.3), (0.95, 0.75))]
        return blob(ring + [(280, 300, 230)], hair)
    if style == "braids":
        bob = (f'<path d="M280 40C420 40 510 140 510 300C510 380 500 440 480 470L80 470C60 440 50 380 50 300'
               f'C50 140 140 40 280 40z" fill="{hair}" {S}/>')
        braids = ""
        for x in (92, 468):
            for i, y in enumerate(range(420, 620, 38)):
                r = 30 - i * 1.5
                braids += f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r + 4}" fill="{hair}" {S}/>'
            braids += f'<rect x="{x - 20}" y="610" width="40" height="16" rx="8" fill="{c["band"]}" {S}/>'
        return bob + braids
    if style == "covered":
        return (f'<path d="M280 30C440 30 536 150 536 320C536 430 528 520 552 600C470 630 380 626 280 616'
                f'C180 626 90 630 8 600C32 520 24 430 24 320C24 150 120 30 280 30z" fill="{hair}" {S}/>')
    return ""  # short hair: nothing behind the head


def front_hair(c):
    style, hair, light = c["style"], c["hair"], c["light"]
    band = (f'<path d="M98 166Q280 20 462 166" fill="none" stroke="{OUTLINE}" stroke-width="36" stroke-linecap="round"/>'
            f'<path d="M98 166Q280 20 462 166" fill="none" stroke="{c["band"]}" stroke-width="26" stroke-linecap="round"/>'
            f'<path d="M132 132Q280 28 428 132" fill="none" stroke="#FFF8F0" stroke-width="4" stroke-linecap="round" stroke-dasharray="2 14"/>')
    # The bow on the band is the drawn girl's own (Character/Face.svg): no other character wears it.
    shine = f'<path d="M150 84C190 62 240 56 280 58" fill="none" stroke="{light}" stroke-width="9" stroke-linecap="round"/>'
    if style == "covered":
        # The scarf frames the face from the forehead to under the chin, over the ears.
        scarf = (f'<path d="M280 30C440 30 530 160 530 330C530 460 470 560 390 604L338 604C420 546 474 446 480 330'
                 f'C484 210 404 146 280 146C156 146 76 210 80 330C86 446 140 546 222 604L170 604C90 560 30 460 30 330'
                 f'C30 160 120 30 280 30z" fill="{hair}" {S}/>')
        fold = f'<path d="M96 300C100 200 170 124 280 120C390 124 460 200 464 300" fill="none" stroke="{light}" stroke-width="10" stroke-linecap="round"/>'
        pin = f'<circle cx="418" cy="590" r="14" fill="{c["band"]}" {S}/>'
        return scarf + fold + pin
    if style in ("short", "curly-short"):
        if style == "short":
            cap = (f'<path d="M74 300C56 160 140 40 280 40C420 40 504 160 486 300C474 270 466 230 462 190'
                   f'Q420 150 372 140Q350 160 316 136Q292 158 262 134Q232 160 204 138Q150 150 98 190C94 230 86 270 74 300z" '
                   f'fill="{hair}" {S}/>')
        else:
            # short curls: bumps along the crown behind the short cap, whose fringe keeps the
            # forehead band bare
            cap = blob([(280 + 218 * dx, 250 - 180 * dy, 50) for dx, dy in
                        ((-0.97, 0.2), (-0.9, 0.55), (-0.68, 0.85), (-0.36, 1.02), (0, 1.08), (0.36, 1.02),
                         (0.68, 0.85), (0.9, 0.55), (0.97, 0.2))], hair)
            cap += (f'<path d="M74 300C56 160 140 40 280 40C420 40 504 160 486 300C474 270 466 230 462 190'
                    f'Q440 170 420 168Q400 140 370 150Q350 126 320 144Q296 122 270 142Q242 122 218 146Q190 128 166 152'
                    f'Q136 146 118 170Q104 176 98 190C94 230 86 270 74 300z" fill="{hair}" {S}/>')
        return cap + shine + band
    if style == "curly":
        fringe = blob([(140, 150, 50), (200, 118, 50), (262, 104, 50), (326, 108, 50), (388, 124, 50), (440, 160, 48),
                       (104, 210, 44), (468, 214, 44), (280, 90, 60)], hair)
        return fringe + band
    if style == "braids":
        front = (f'<path d="M66 300C50 170 134 40 280 40C426 40 510 170 494 300C476 280 466 240 460 186'
                 f'Q380 120 280 132Q180 120 100 186C94 240 84 280 66 300z" fill="{hair}" {S}/>'
                 f'<path d="M280 44V128" stroke="{light}" stroke-width="6" stroke-linecap="round"/>')
        return front + shine + band
    raise ValueError(style)


LASHES = re.compile(r'\s*<path d="M1[24][0-9] [0-9]+L1[0-9]+ [0-9]+M[^"]*" stroke-width="6"/>|'
                    r'\s*<path d="M4[01][0-9] [0-9]+L4[0-9]+ [0-9]+M[^"]*" stroke-width="6"/>|'
                    r'\s*<path d="M(12 58L0 50|268 58L280 50)[^"]*" stroke-width="5"/>')


def boy(c):
    return c["who"].startswith("boy")


CHEEK = re.compile(r'(<ellipse cx="\d+" cy="\d+" rx="\d+" ry="\d+" fill=")#FF8FB1(" opacity="0.45"/>)')


def blush(c, text):
    """Her cheeks in her own blush colour (before the band's colour is swapped in)."""
    return CHEEK.sub(lambda m: m.group(1) + c["blush"] + m.group(2), text)


def face(c, original):
    text = recolour(blush(c, original), {**skin_map(c), HAIR_LIGHT: c["light"]})
    if boy(c):
        text = LASHES.sub("", text)
    text = text.replace('stroke="#8C5A3C"', f'stroke="{c["brows"]}"')  # the eyebrows
    back = back_hair(c)
    text = re.sub(r'<path d="M280 40C430 40 522 140[^>]*/>', lambda m: back, text, count=1)
    head, _, _ = text.partition("<!-- hair in front")
    return head + "<!-- hair: " + c["style"] + ", drawn by tools/art/make_characters.py -->\n  " + front_hair(c) + "\n</svg>\n"


BODY_LASHES = '\n    <path d="M264 190L258 198M292 190L298 198M328 190L322 198M356 190L362 198" stroke-width="4"/>'
BODY_CHEEKS = ('<ellipse cx="252" cy="212" rx="18" ry="10" fill="#FF8FB1" opacity="0.45"/>',
               '<ellipse cx="368" cy="212" rx="18" ry="10" fill="#FF8FB1" opacity="0.45"/>')


def body(c, original):
    text = original
    # the cheeks: her blush, a little in from the face's edge (x 230..390 at their height)
    for old, x in zip(BODY_CHEEKS, (258, 362)):
        assert old in text, old
        text = text.replace(old, f'<ellipse cx="{x}" cy="212" rx="15" ry="9" fill="{c["blush"]}" opacity="0.5"/>')
    if boy(c):
        assert BODY_LASHES in text
        text = text.replace(BODY_LASHES, "")
    if c["style"] == "covered":
        # The scarf: the circle behind the head stays (in the scarf's colour), the fringe and the
        # headband give way to the scarf's edge framing the face.
        head, rest = text.split("  <!-- fringe and a pink headband -->", 1)
        _, tail = rest.split("  <!-- relaxed closed eyes", 1)
        edge = "M234 196C224 124 262 96 310 96C358 96 396 124 386 196"
        scarf = (f'  <!-- the scarf\'s edge round the face -->\n'
                 f'  <path d="{edge}" fill="none" stroke="{OUTLINE}" stroke-width="30" stroke-linecap="round"/>\n'
                 f'  <path d="{edge}" fill="none" stroke="{HAIR}" stroke-width="21" stroke-linecap="round"/>\n'
                 f'  <path d="M254 112C276 100 296 98 316 98" fill="none" stroke="{HAIR_LIGHT}" stroke-width="6" stroke-linecap="round"/>\n')
        text = head + scarf + "  <!-- relaxed closed eyes" + tail
    text = recolour(text, {**skin_map(c), **hair_map(c)})
    if c["style"] in ("short", "curly-short"):
        # Short hair: the hair circle behind the head shrinks to the head's own size.
        text = text.replace('<circle cx="310" cy="164" r="92"', '<circle cx="310" cy="160" r="82"')
    return text


def lips(c, original):
    """A boy's lips: his own lip colour, without the balm's gloss (the face spa shows them as they
    are; the face treatment's balm is what puts the gloss on)."""
    natural = mix(c["shade"], "#B04A5A", 0.35)
    text = recolour(original, {BAND: natural, BAND_DEEP: mix(natural, OUTLINE, 0.35)})
    return re.sub(r'\s*<path d="M(68 58|60 30)[^>]*stroke="#FFF8F0"[^>]*/>', "", text)


def stray_hair(c, original):
    text = original.replace('stroke="#8C5A3C"', f'stroke="{c["body"]}"')
    if dark(c["skin"]):
        # a light rim under a dark hair, so that it stands out on dark skin
        text = text.replace('stroke="#5B3A5E" stroke-width="7"', 'stroke="#FFF1E0" stroke-width="8"')
    return text


def leg_hair(c, original):
    text = recolour(original, {HAIR: c["body"], HAIR_LIGHT: mix(c["skin"], "#FFFFFF", 0.55) if dark(c["skin"]) else c["light"],
                               STUBBLE: c["body"]})
    if dark(c["skin"]):
        text = text.replace('opacity="0.14"', 'opacity="0.3"')
    return text


def portrait(c, face_svg):
    """The head of the close-up face, small: the grid shows who the child will treat."""
    inner = face_svg.split(">", 1)[1].rsplit("</svg>", 1)[0]
    smile = ('<path d="M236 500Q280 548 324 500" fill="none" stroke="#5B3A5E" stroke-width="12" stroke-linecap="round"/>'
             '<path d="M236 500Q280 548 324 500" fill="none" stroke="#E8608A" stroke-width="5" stroke-linecap="round"/>')
    return (f'<g transform="translate(18 6) scale(0.39)">{inner}{smile}</g>')


def swap(text, old, new):
    assert old in text, old
    return text.replace(old, new)


def overlay(c, name, text):
    """Her copy of a treatment's overlay, coloured so that it stands out on her skin."""
    skin = c["skin"]
    if name.startswith("DarkCircle"):
        # always darker than her skin (a light ring is no dark circle), the core at least 1.5:1
        colour, alpha = stand_out("#8E7BA8", skin, MARK_RATIO, 0.44, light=None)
        text = swap(text, 'fill="#8E7BA8"', f'fill="{colour}"')
        text = swap(text, 'fill-opacity="0.44"', f'fill-opacity="{alpha:.2f}"')
        return swap(text, 'fill-opacity="0.32"', f'fill-opacity="{alpha * 0.73:.2f}"')
    if name == "Wrinkle":
        return swap(text, 'stroke="#C98E7A"', f'stroke="{stand_out("#C98E7A", skin, MARK_RATIO)[0]}"')
    if name in ("Rash", "Pimple"):
        bump = stand_out("#E86A6A", skin, MARK_RATIO, dark="#8E1E34")[0]
        text = swap(text, 'fill="#E86A6A"', f'fill="{bump}"')
        return swap(text, 'stroke="#B8475A"', f'stroke="{mix(bump, OUTLINE, 0.4)}"')
    if name == "BlackHeads":
        return swap(text, 'fill="#4A3440"', f'fill="{stand_out("#4A3440", skin, MARK_RATIO)[0]}"')
    if name == "Scar":
        colour, alpha = stand_out("#C98A7A", skin, MARK_RATIO, 0.55, dark="#5E2A2A")
        return swap(text, 'fill="#C98A7A" opacity="0.55"', f'fill="{colour}" opacity="{alpha:.2f}"')
    if name == "Wax":
        return text.replace('fill="#FFD36A"', f'fill="{stand_out("#FFD36A", skin, MARK_RATIO, dark="#B8700E")[0]}"')
    raise ValueError(name)


def eyelids(c, text):
    text = recolour(text, skin_map(c))
    if boy(c):
        text = LASHES.sub("", text)
    # the closed-lid line draws a feature: 3:1 against her skin
    return swap(text, '<g fill="none" stroke="#5B3A5E"', f'<g fill="none" stroke="{stand_out(OUTLINE, c["skin"], LINE_RATIO)[0]}"')


# Each beard style's colours that lie on the skin (its highlights lie on the beard and stay).
BEARD_COLOURS = [[HAIR], [HAIR], [HAIR], [HAIR, HAIR_LIGHT], [dressup.PINK], [dressup.LAVENDER], [HAIR_LIGHT],
                 [dressup.CREAM], [dressup.MINT, dressup.SKY],
                 [dressup.PINK, dressup.BUTTER, dressup.MINT, dressup.SKY, dressup.LAVENDER], [dressup.BUTTER],
                 [dressup.PINK_DEEP], [OUTLINE], [dressup.SKY]]


def beard(c, k):
    """Beard style k as she wears it: the brown ones in her own hair colour, and every colour
    that lies on her skin moved until it shows there (the game takes CharacterN/beardstyle_k)."""
    own = {HAIR: c["brows"] if c["style"] == "covered" else c["hair"],
           HAIR_LIGHT: c["brows"] if c["style"] == "covered" else c["light"]}
    text = dressup.BEARDS[k - 1]()
    mapping = {}
    for colour in BEARD_COLOURS[k - 1]:
        mapping[colour.upper()] = stand_out(own.get(colour, colour), c["skin"], MARK_RATIO)[0]
    return recolour(text, mapping)


# ---- Where worn items sit on each head ---------------------------------------------------------
# In the close-up face's layout units (Face.svg's 560 x 660, origin at its centre (280, 330), y up),
# the point each worn picture is hung by and its size: a hat's brim centre on the hair just above
# the forehead, as wide as her hair there; the glasses' lens centres on the eyes; a beard's top
# edge at the mouth line, a moustache's above the lips. WornOutfit reads assets/worn.json.

# hair shape: (the brim's height in Face.svg, the hair's width there)
HAT_SEAT = {"long": (150, 470), "curly": (140, 520), "braids": (150, 470), "short": (150, 440),
            "covered": (140, 500), "curly-short": (140, 470)}
MOUSTACHES = (2, 6, 12)  # drawn as a moustache alone: hung above the lips, not at the mouth line


def svg_to_layout(x, y):
    return [round(x - 280, 1), round(330 - y, 1)]


def worn_anchors(c):
    brim, width = HAT_SEAT[c["style"]]
    return {
        # the hat picture's brim centre is at (150, 190) of 300 x 210
        "hat": {"anchor": svg_to_layout(280, brim), "size": [round(width, 1), round(210 * width / 300, 1)],
                "pivot": [0.5, 190 / 210]},
        # the glasses' lens centres (85, 60) and (215, 60) of 300 x 120 on the eyes at x 190 and 370
        "glasses": {"anchor": svg_to_layout(280, 338), "size": [round(300 * 180 / 130, 1), round(120 * 180 / 130, 1)],
                    "pivot": [0.5, 0.5]},
        # a beard's top edge (y 30 of 230 is the mouth line) at the lips' middle
        "beard": {"anchor": svg_to_layout(280, 512), "size": [280 * 0.92, round(230 * 0.92, 1)], "pivot": [0.5, 30 / 230]},
        # a moustache (its strokes at y 20..55) between the nose and the lips
        "moustache": {"anchor": svg_to_layout(280, 462), "size": [280 * 0.92, round(230 * 0.92, 1)],
                      "pivot": [0.5, 30 / 230], "styles": list(MOUSTACHES)},
    }


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def svg_head(w, h, comment):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<!-- {comment} -->\n'


# The overlays a treatment takes away or puts on, each copied per character in colours that show
# on her skin (the screens show her copy through a CharacterLook, as her face).
OVERLAYS = [("FaceTreatment", "DarkCircles"), ("FaceTreatment", "DarkCircleRight"), ("FaceTreatment", "DarkCircleLeft"),
            ("FaceTreatment", "Wrinkle"), ("FaceTreatment", "Rash"),
            ("FaceSpa", "Pimple"), ("FaceSpa", "BlackHeads"), ("FaceSpa", "Scar"), ("LegSpa", "Wax")]


def main():
    count = 0
    originals = {
        "Face": (ROOT / "Character" / "Face.svg", face),
        "EyeLids": (ROOT / "Character" / "EyeLids.svg", eyelids),
        "Leg": (ROOT / "LegSpa" / "Leg.svg", lambda c, t: recolour(t, skin_map(c))),
        "lips": (ROOT / "Character" / "lips.svg", lambda c, t: lips(c, t) if boy(c) else t),
        "Body": (ROOT / "BodySpa" / "Body.svg", body),
        "Hair": (ROOT / "FaceSpa" / "Hair.svg", stray_hair),
        "LongHair": (ROOT / "LegSpa" / "LongHair.svg", leg_hair),
        "ShortHair": (ROOT / "LegSpa" / "ShortHair.svg", leg_hair),
    }
    for folder, name in OVERLAYS:
        originals[name] = (ROOT / folder / f"{name}.svg", lambda c, t, name=name: overlay(c, name, t))
    for c in CHARACTERS:
        for k in range(1, len(dressup.BEARDS) + 1):
            write(ROOT / f"Character{c['n']}" / f"beardstyle_{k}.svg",
                  dressup.svg(280, 230, beard(c, k), f"beard style {k} worn by Character{c['n']}, in colours that show "
                              "on her skin; drawn by tools/art/make_characters.py"))
            count += 1
    tiles = [dressup.PINK, dressup.LAVENDER, dressup.MINT, dressup.BUTTER, dressup.SKY]
    for c in CHARACTERS:
        folder = ROOT / f"Character{c['n']}"
        face_svg = originals["Face"][0].read_text()
        if c["n"] != 1:
            for name, (source, make) in originals.items():
                text = make(c, source.read_text())
                write(folder / f"{name}.svg", text)
                count += 1
            face_svg = (folder / "Face.svg").read_text()
        body_svg = portrait(c, face_svg)
        name = f"character_{c['n']}"
        write(folder / f"{name}.svg", svg_head(240, 240, f"Character{c['n']}: {c['who']}; drawn by tools/art/make_characters.py")
              + body_svg + "\n</svg>\n")
        write(ROOT / "GridItems" / f"Character{c['n']}" / f"{name}.svg",
              svg_head(dressup.CELL, dressup.CELL, f"grid cell of Character{c['n']}/{name}; drawn by tools/art/make_characters.py")
              + dressup.cell(240, 240, body_svg, tiles[c["n"] % len(tiles)]) + "\n</svg>\n")
        count += 2
    # The wardrobe's buttons that open the characters and the stickers.
    portraits = {c["n"]: portrait(c, (ROOT / (f"Character{c['n']}" if c["n"] != 1 else "Character") / "Face.svg").read_text())
                 for c in CHARACTERS}
    pair = (f'<g transform="translate(0 20) scale(0.8)">{portraits[3]}</g>'
            f'<g transform="translate(110 20) scale(0.8)">{portraits[2]}</g>')
    buttons = {"ButtonCharacter": (dressup.SKY, pair, 300, 220, "wardrobe button: the characters"),
               "ButtonSticker": (dressup.PINK, dressup.STICKERS[0](), 240, 240, "wardrobe button: the stickers")}
    for name, (fill, drawing, w, h, what) in buttons.items():
        write(ROOT / "DressUp" / f"{name}.svg", svg_head(200, 200, f"{what}; drawn by tools/art/make_characters.py")
              + dressup.round_button(fill, drawing, w, h) + "\n</svg>\n")
        count += 1
    anchors = {f"Character{c['n']}": worn_anchors(c) for c in CHARACTERS}
    (ROOT.parent / "worn.json").write_text(
        json.dumps({"about": "where the worn hat, glasses and beard sit on each character's close-up face: the "
                             "picture's pivot (0..1 across from the left, down from the top) at the anchor (face layout "
                             "units, origin at the face's centre, y up), at this size; written by tools/art/make_characters.py",
                    "characters": anchors}, indent=1) + "\n")
    print(f"make_characters: {count} pictures, assets/worn.json")


if __name__ == "__main__":
    main()
