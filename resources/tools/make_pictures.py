#!/usr/bin/env python3
"""Draws the desk's pictures as SVG and renders them to the committed PNGs.

Run from anywhere:  python3 resources/tools/make_pictures.py
Needs rsvg-convert (Debian: librsvg2-bin) and the DejaVu and URW fonts
(fonts-dejavu-core, fonts-urw-base35) for the captions and the splash.

Every SVG is written next to its PNG, so a picture can also be touched up by
hand; rerunning this script overwrites such edits.
"""

import base64
import math
import os
import re
import shutil
import subprocess
import sys

from font_advances import underline, width

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

CAPTION_FONT = "DejaVu Sans"
INK = "#1f2937"
FOCUS = "#2563eb"


def grad(gid, top, bottom, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


# ---------------------------------------------------------------- pictograms
# Each pictogram draws into a 48 x 48 box.  sw is the outline width in box
# units, so the small buttons can ask for heavier lines; small=True drops
# details that turn to mush at 26 px.  p is a prefix that keeps gradient ids
# unique when several pictograms share one SVG.


def gear_path(cx, cy, teeth, r_out, r_in, top=0.42, base=0.62):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for frac, r in ((-base / 2, r_in), (-top / 2, r_out), (top / 2, r_out), (base / 2, r_in)):
            ang = a + frac * step
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    return d


def picto_system(p, sw, small):
    defs = grad(f"{p}steel", "#b4c4d6", "#5b7087") + grad(f"{p}amber", "#fcd46a", "#e08f22")
    big = gear_path(20, 21, 8, 17.5, 13.2)
    little = gear_path(35.5, 35.5, 6, 10, 7.4, top=0.40, base=0.64)
    body = (
        f'<path d="{big}" fill="url(#{p}steel)" stroke="#31445a" stroke-width="{sw}" '
        f'stroke-linejoin="round"/>'
        f'<circle cx="20" cy="21" r="{5.2 if small else 5.6}" fill="#eef3f8" stroke="#31445a" '
        f'stroke-width="{sw}"/>'
    )
    if not small:
        body += ('<circle cx="20" cy="21" r="9.6" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
                 'stroke-width="1"/>')
    body += (
        f'<path d="{little}" fill="url(#{p}amber)" stroke="#8a5310" stroke-width="{sw}" '
        f'stroke-linejoin="round"/>'
        f'<circle cx="35.5" cy="35.5" r="3" fill="#fff7e6" stroke="#8a5310" stroke-width="{sw}"/>'
    )
    return defs, body


def picto_kartei(p, sw, small):
    defs = (grad(f"{p}box", "#5cc496", "#23805a") + grad(f"{p}card", "#ffffff", "#e6eaef")
            + grad(f"{p}inner", "#1b5c41", "#2b8a61"))
    body = f'<path d="M7,18 L41,18 L43,23 L5,23 Z" fill="url(#{p}inner)" stroke="#175239" ' \
           f'stroke-width="{sw}" stroke-linejoin="round"/>'
    # three cards standing in the box, each with its coloured tab
    cards = [(10, 8, "#e5533d", 11), (13, 11, "#f2c230", 23), (16, 14, "#3b82f6", 31)]
    if small:
        cards = [(10, 8, "#e5533d", 12), (15, 13, "#3b82f6", 28)]
    for x, y, tab, tx in cards:
        body += (f'<path d="M{tx},{y - 4} h7 a1.5,1.5 0 0 1 1.5,1.5 V{y} h-10 v-2.5 '
                 f'a1.5,1.5 0 0 1 1.5,-1.5 Z" fill="{tab}" stroke="#5b4636" '
                 f'stroke-opacity="0.55" stroke-width="{sw * 0.8}" stroke-linejoin="round"/>')
        body += (f'<rect x="{x - 2}" y="{y}" width="{26}" height="{24 - y + 8}" rx="1.5" '
                 f'fill="url(#{p}card)" stroke="#6b7785" stroke-width="{sw * 0.8}"/>')
        if not small:
            body += (f'<path d="M{x + 1},{y + 4} h14 M{x + 1},{y + 7} h10" stroke="#a7b1bd" '
                     f'stroke-width="1" stroke-linecap="round"/>')
    # front of the box
    body += (f'<path d="M5,23 L43,23 L40.5,43 a2,2 0 0 1 -2,1.8 L9.5,44.8 a2,2 0 0 1 -2,-1.8 Z" '
             f'fill="url(#{p}box)" stroke="#175239" stroke-width="{sw}" stroke-linejoin="round"/>')
    body += ('<path d="M8,26 L40,26" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.2" '
             'stroke-linecap="round"/>')
    # label holder and grip
    body += (f'<rect x="17" y="29.5" width="14" height="8" rx="1.2" fill="#fbfaf5" stroke="#175239" '
             f'stroke-width="{sw * 0.8}"/>')
    if not small:
        body += '<path d="M19.5,33.5 h9" stroke="#8a96a3" stroke-width="1.2" stroke-linecap="round"/>'
    body += (f'<path d="M20,40.5 h8" stroke="#175239" stroke-width="{sw * 1.4}" '
             f'stroke-linecap="round"/>')
    return defs, body


def picto_kalender(p, sw, small):
    defs = (grad(f"{p}head", "#f26a5a", "#c6372a") + grad(f"{p}page", "#ffffff", "#e9edf2"))
    body = (f'<rect x="5" y="8" width="38" height="36" rx="3.5" fill="url(#{p}page)" '
            f'stroke="#5b6674" stroke-width="{sw}"/>')
    # red header band, clipped to the rounded top
    body += (f'<path d="M5,17 V11.5 a3.5,3.5 0 0 1 3.5,-3.5 h31 a3.5,3.5 0 0 1 3.5,3.5 V17 Z" '
             f'fill="url(#{p}head)" stroke="#8f2a20" stroke-width="{sw}" stroke-linejoin="round"/>')
    # binder rings
    for x in (14, 34):
        body += (f'<rect x="{x - 2}" y="4" width="4" height="8" rx="2" fill="#4b5563" '
                 f'stroke="#1f2937" stroke-width="{sw * 0.7}"/>'
                 f'<rect x="{x - 0.9}" y="5" width="1.2" height="5" rx="0.6" fill="#ffffff" '
                 f'fill-opacity="0.45"/>')
    if small:
        # a big day number reads better than a grid at 26 px
        body += (f'<text x="24" y="39.5" font-family="DejaVu Sans" font-weight="bold" '
                 f'font-size="19" text-anchor="middle" fill="#374151">31</text>')
    else:
        cols, rows = 5, 4
        for r in range(rows):
            for c in range(cols):
                x = 8.6 + c * 6.6
                y = 20.3 + r * 5.7
                fill = "#c9d1db"
                if (r, c) == (1, 3):
                    fill = "#e5483b"
                elif c == 4 and r != 3:
                    fill = "#f2b8b1"
                if r == 3 and c > 2:
                    continue
                body += f'<rect x="{x:.1f}" y="{y:.1f}" width="4.6" height="3.9" rx="0.9" fill="{fill}"/>'
    return defs, body


def picto_post(p, sw, small):
    defs = (grad(f"{p}env", "#ffffff", "#dbe5f3") + grad(f"{p}flap", "#f3f7fc", "#c9d7ea")
            + grad(f"{p}seal", "#f26a5a", "#b8322a"))
    body = (f'<rect x="4" y="10" width="40" height="30" rx="3" fill="url(#{p}env)" '
            f'stroke="#2f5d9e" stroke-width="{sw}"/>')
    # lower folds and the open flap
    body += (f'<path d="M5.5,39 L19.5,26.5 M42.5,39 L28.5,26.5" stroke="#6b8fc4" '
             f'stroke-width="{sw * 0.8}" stroke-linecap="round" fill="none"/>')
    body += (f'<path d="M5,11.5 L24,28 L43,11.5" fill="url(#{p}flap)" stroke="#2f5d9e" '
             f'stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"/>')
    # a wax seal where the flap closes
    r = 4.6 if small else 4.2
    body += (f'<circle cx="24" cy="28" r="{r}" fill="url(#{p}seal)" stroke="#8f2a20" '
             f'stroke-width="{sw * 0.8}"/>')
    if not small:
        body += '<circle cx="22.8" cy="26.6" r="1.3" fill="#ffffff" fill-opacity="0.55"/>'
    return defs, body


def picto_bibliothek(p, sw, small):
    books = [
        # x, width, top, colour light, colour dark
        (6, 8, 9, "#e0584a", "#a8291e"),
        (14, 7, 13, "#4a8ad6", "#1f5596"),
        (21, 9, 7, "#4cb874", "#23804a"),
    ]
    defs = "".join(grad(f"{p}b{i}", lo, hi, 0, 0, 1, 0) for i, (_, _, _, lo, hi) in enumerate(books))
    defs += grad(f"{p}lean", "#f2c14e", "#c98a12", 0, 0, 1, 0)
    defs += grad(f"{p}shelf", "#b77a46", "#7a4a25")
    body = ""
    for i, (x, w, top, _, dark) in enumerate(books):
        stroke = dark
        body += (f'<rect x="{x}" y="{top}" width="{w}" height="{40 - top}" rx="1.2" '
                 f'fill="url(#{p}b{i})" stroke="{stroke}" stroke-width="{sw}" '
                 f'stroke-opacity="0.9"/>')
        if not small:
            body += (f'<path d="M{x + 1.5},{top + 4} h{w - 3} M{x + 1.5},{top + 6.2} h{w - 3} '
                     f'M{x + 1.5},{36} h{w - 3}" stroke="#ffffff" stroke-opacity="0.75" '
                     f'stroke-width="1"/>')
        else:
            body += (f'<path d="M{x + 1.5},{top + 4.5} h{w - 3}" stroke="#ffffff" '
                     f'stroke-opacity="0.8" stroke-width="1.6"/>')
    # one book leaning against the others
    body += (f'<g transform="rotate(18 36 40)"><rect x="31" y="{11}" width="8.5" height="29" rx="1.2" '
             f'fill="url(#{p}lean)" stroke="#9a6608" stroke-width="{sw}"/>')
    if not small:
        body += ('<path d="M32.5,15 h5.5 M32.5,17.2 h5.5 M32.5,36 h5.5" stroke="#ffffff" '
                 'stroke-opacity="0.75" stroke-width="1"/>')
    body += '</g>'
    body += (f'<rect x="3" y="40" width="42" height="5" rx="1.5" fill="url(#{p}shelf)" '
             f'stroke="#5a3418" stroke-width="{sw}"/>')
    return defs, body


def picto_blank(p, sw, small):
    body = ('<rect x="9" y="9" width="30" height="30" rx="5" fill="#e4e7eb" fill-opacity="0.6" '
            f'stroke="#b3bac4" stroke-width="{sw}" stroke-dasharray="3 2.2"/>')
    return "", body


PICTOS = {
    "system": picto_system,
    "kartei": picto_kartei,
    "kalender": picto_kalender,
    "post": picto_post,
    "bibliothek": picto_bibliothek,
    "blank": picto_blank,
}

# ---------------------------------------------------------------- buttons

BIG = [
    # id, pictogram, caption before mnemonic, mnemonic, after
    (200, "system", "Syste", "m", ""),
    (201, "blank", None, None, None),
    (202, "kartei", "Karte", "i", ""),
    (203, "kalender", "Kalende", "r", ""),
    (204, "post", "Pos", "t", ""),
    (205, "bibliothek", "Bibliothe", "k", ""),
]
SMALL = [(210, "system"), (212, "kartei"), (213, "kalender"), (214, "post"), (215, "bibliothek")]

STATES = {1000: "normal", 3000: "pressed", 5000: "focused"}


def tile(size, state, disabled):
    """Background of a button: a softly lit rounded tile."""
    r = 8 if size > 40 else 5
    inset = 1.5 if size > 40 else 1
    w = size - 2 * inset
    if disabled:
        top, bottom, edge = "#f1f2f4", "#e3e6ea", "#c4cad2"
        if state == "pressed":
            top, bottom, edge = "#dfe2e6", "#e8eaed", "#aeb5bf"
    elif state == "pressed":
        top, bottom, edge = "#cdd5df", "#dfe4ea", "#74808f"
    else:
        top, bottom, edge = "#ffffff", "#e3e8ee", "#9ea9b6"
    defs = grad("tile", top, bottom)
    body = (f'<rect x="{inset}" y="{inset}" width="{w}" height="{w}" rx="{r}" fill="url(#tile)" '
            f'stroke="{edge}" stroke-width="1"/>')
    if state == "pressed":
        # inner shadow along the top and left edge
        body += (f'<path d="M{inset + 1},{size - inset - r} V{inset + r} '
                 f'a{r - 1},{r - 1} 0 0 1 {r - 1},-{r - 1} H{size - inset - r}" fill="none" '
                 f'stroke="#5f6b7a" stroke-opacity="0.35" stroke-width="1.6"/>')
    else:
        body += (f'<path d="M{inset + r},{inset + 1} H{size - inset - r}" stroke="#ffffff" '
                 f'stroke-width="1"/>')
    if state == "focused":
        fi = inset + (2.2 if size > 40 else 1.6)
        fw = size - 2 * fi
        body += (f'<rect x="{fi}" y="{fi}" width="{fw}" height="{fw}" rx="{r - 1.5}" fill="none" '
                 f'stroke="{FOCUS}" stroke-width="{1.8 if size > 40 else 1.4}"/>')
    return defs, body


DARKEN = ('<filter id="darken" x="0" y="0" width="1" height="1">'
          '<feComponentTransfer><feFuncR type="linear" slope="0.84"/>'
          '<feFuncG type="linear" slope="0.84"/><feFuncB type="linear" slope="0.86"/>'
          '</feComponentTransfer></filter>')
GREY = ('<filter id="grey" x="0" y="0" width="1" height="1">'
        '<feColorMatrix type="saturate" values="0"/></filter>')


def darken(svg):
    """Every colour of a drawing darkened as the pressed state shows it, in place of a filter
    (Qt's SVG renderer draws no filters)."""
    def one(m):
        r, g, b = (int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
        return "#%02x%02x%02x" % (round(r * 0.84), round(g * 0.84), round(b * 0.86))
    return re.sub(r"#([0-9a-fA-F]{6})\b", one, svg)


def caption(x, y, before, mnem, after, size):
    """A centred caption with its mnemonic underlined by a line of its own."""
    start = x - width(before + mnem + after, size) / 2
    return (f'<text x="{x}" y="{y}" font-family="{CAPTION_FONT}" font-size="{size}" '
            f'text-anchor="middle" fill="{INK}">{before}{mnem}{after}</text>'
            + underline(start, y, before, mnem, size, fill=INK))


def svg_doc(w, h, defs, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def big_button(pid, picto, before, mnem, after, state):
    disabled = picto == "blank"
    tdefs, tbody = tile(68, state, disabled)
    pdefs, pbody = PICTOS[picto]("p", 1.3, False)
    shift = 1 if state == "pressed" else 0
    if state == "pressed":
        pdefs, pbody = darken(pdefs), darken(pbody)
    if disabled:
        # no caption: the picture gets the whole tile
        place = f"translate({10 + shift},{10 + shift}) scale(1)"
    else:
        place = f"translate({12 + shift},{3 + shift}) scale(0.917)"
    body = tbody + f'<g transform="{place}">{pbody}</g>'
    if before is not None:
        body += caption(34 + shift, 60.6 + shift, before, mnem, after, 9.2)
    return svg_doc(68, 68, tdefs + pdefs, body)


def small_button(picto, state):
    tdefs, tbody = tile(32, state, False)
    pdefs, pbody = PICTOS[picto]("p", 2.1, True)
    shift = 1 if state == "pressed" else 0
    if state == "pressed":
        pdefs, pbody = darken(pdefs), darken(pbody)
    place = f"translate({3 + shift},{3 + shift}) scale(0.5417)"
    body = tbody + f'<g transform="{place}">{pbody}</g>'
    return svg_doc(32, 32, tdefs + pdefs, body)


# ---------------------------------------------------------------- icon


def icon_svg(size=256, simple=False):
    """The program icon: a thyme-green tile with a white Q whose tail is a leaf.

    simple=True thickens the ring for the 16 and 32 px renderings.
    """
    ring = 40 if simple else 34
    radius = 60 if simple else 62
    defs = (grad("bg", "#5bbf74", "#1f7a4d") + grad("leaf", "#d8f5c0", "#9fdc7a")
            + '<radialGradient id="shine" cx="0.3" cy="0.15" r="0.9">'
              '<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>'
              '<stop offset="0.6" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    body = ('<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#bg)"/>'
            '<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#shine)"/>'
            '<rect x="9.5" y="9.5" width="237" height="237" rx="50.5" fill="none" stroke="#0f5233" '
            'stroke-opacity="0.55" stroke-width="3"/>')
    cx, cy = 122, 118
    body += (f'<circle cx="{cx}" cy="{cy + 4}" r="{radius}" fill="none" stroke="#0d4a2d" '
             f'stroke-opacity="0.35" stroke-width="{ring}"/>'
             f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="none" stroke="#ffffff" '
             f'stroke-width="{ring}"/>')
    # the tail: a leaf leaving the ring towards the lower right
    leaf = ("M150,146 C170,150 196,170 214,206 C176,206 150,190 140,164 Z" if not simple else
            "M146,142 C170,148 198,170 218,210 C174,210 146,192 134,160 Z")
    body += (f'<path d="{leaf}" transform="translate(0,4)" fill="#0d4a2d" fill-opacity="0.35"/>'
             f'<path d="{leaf}" fill="url(#leaf)" stroke="#ffffff" stroke-width="{10 if simple else 8}" '
             f'stroke-linejoin="round"/>')
    if not simple:
        body += ('<path d="M148,154 C168,166 186,182 204,200" fill="none" stroke="#3f9a5a" '
                 'stroke-width="4" stroke-linecap="round"/>')
    return svg_doc(256, 256, defs, body).replace(
        'width="256" height="256"', f'width="{size}" height="{size}"', 1)


# ---------------------------------------------------------------- cursor


def cursor_svg():
    cx = cy = 16
    ticks = ""
    for i in range(12):
        a = i * math.pi / 6
        r1 = 9.6 if i % 3 == 0 else 10.6
        ticks += (f'<line x1="{cx + r1 * math.sin(a):.2f}" y1="{cy - r1 * math.cos(a):.2f}" '
                  f'x2="{cx + 12 * math.sin(a):.2f}" y2="{cy - 12 * math.cos(a):.2f}" '
                  f'stroke="#1f2937" stroke-width="{1.6 if i % 3 == 0 else 1}" '
                  f'stroke-linecap="round"/>')
    defs = grad("face", "#ffffff", "#e4eaf1")
    body = (f'<circle cx="{cx}" cy="{cy}" r="15" fill="#ffffff" fill-opacity="0.9"/>'
            f'<circle cx="{cx}" cy="{cy}" r="13.4" fill="url(#face)" stroke="#1f2937" '
            f'stroke-width="2.2"/>' + ticks +
            # hands at ten past ten, the friendly clock-face time
            f'<line x1="{cx}" y1="{cy}" x2="{cx - 5.2}" y2="{cy - 3}" stroke="#1f2937" '
            f'stroke-width="2.2" stroke-linecap="round"/>'
            f'<line x1="{cx}" y1="{cy}" x2="{cx + 5.6}" y2="{cy - 7.2}" stroke="#1f2937" '
            f'stroke-width="1.6" stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="1.6" fill="#e5483b"/>')
    # a little smaller than the full cell, like the platform's own cursors
    body = f'<g transform="translate(16,16) scale(0.84) translate(-16,-16)">{body}</g>'
    return svg_doc(32, 32, defs, body)


def drag_cursor_svg(copy):
    """The cursor of a drag: the arrow over a sheet; copying adds a small plus box."""
    defs = grad("sheet", "#ffffff", "#e4eaf1")
    sheet = ('<path d="M12.5 11.5 H21 L25.5 16 V28.5 H12.5 Z" fill="url(#sheet)" '
             f'stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>'
             f'<path d="M21 11.5 V16 H25.5" fill="none" stroke="{INK}" stroke-width="1" '
             'stroke-linejoin="round"/>')
    for y in (19, 21.5, 24):
        sheet += (f'<line x1="15" y1="{y}" x2="23" y2="{y}" stroke="#9ea9b6" '
                  'stroke-width="1" stroke-linecap="round"/>')
    plus = ""
    if copy:
        plus = (f'<rect x="20.5" y="20.5" width="10" height="10" rx="1.5" fill="{FOCUS}" '
                'stroke="#ffffff" stroke-width="1"/>'
                '<path d="M25.5 22.5 V28.5 M22.5 25.5 H28.5" stroke="#ffffff" '
                'stroke-width="1.8" stroke-linecap="round"/>')
    # the tip of the arrow is the hot spot at (1, 1)
    arrow = ('<path d="M1 1 V17.5 L5 13.8 L7.8 20.2 L10.6 19 L7.9 12.8 H13 Z" fill="#ffffff" '
             f'stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>')
    return svg_doc(32, 32, defs, sheet + plus + arrow)


# ---------------------------------------------------------------- splash


def splash_svg():
    w, h = 420, 260
    defs = (grad("sky", "#fbfcfd", "#e8eef3") + grad("band", "#2a8a59", "#1d6b43")
            + grad("title", "#1f5d3d", "#153f2a"))
    body = (f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
            f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="#7d8a96"/>')
    # the icon's Q as an emblem
    body += f'<g transform="translate(26,28) scale(0.36)">{icon_body()}</g>'
    body += ('<text x="126" y="72" font-family="P052" font-weight="bold" font-size="40" '
             'fill="url(#title)">Quendelhof</text>'
             '<text x="128" y="100" font-family="DejaVu Sans" font-size="17" fill="#3b4652" '
             'letter-spacing="0.4">für Windows</text>'
             '<text x="128" y="124" font-family="DejaVu Sans" font-size="11.5" fill="#6b7785">'
             'Version 1.00</text>')
    body += ('<path d="M26,140 H394" stroke="#c7d0d9" stroke-width="1"/>')
    # the desk's five pictures on tiles, the way the desk shows them
    names = ["system", "kartei", "kalender", "post", "bibliothek"]
    labels = ["System", "Kartei", "Kalender", "Post", "Bibliothek"]
    x0 = 26
    step = 76
    for i, (n, lab) in enumerate(zip(names, labels)):
        pdefs, pbody = PICTOS[n](f"s{i}", 1.3, False)
        defs += pdefs
        x = x0 + i * step
        body += (f'<rect x="{x + 0.5}" y="154.5" width="63" height="63" rx="9" fill="#ffffff" '
                 f'stroke="#c3ccd6"/>'
                 f'<g transform="translate({x + 7.5},161.5) scale(1)">{pbody}</g>'
                 f'<text x="{x + 32}" y="236" font-family="DejaVu Sans" font-size="10" '
                 f'text-anchor="middle" fill="#4b5563">{lab}</text>')
    body += (f'<rect x="0" y="{h - 12}" width="{w}" height="12" fill="url(#band)"/>'
             f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="#5f6d7a"/>')
    return svg_doc(w, h, defs, body)


def icon_body():
    """The icon's drawing without its <svg> wrapper, ids prefixed for embedding."""
    doc = icon_svg()
    inner = doc.split("<defs>", 1)[1]
    defs, rest = inner.split("</defs>", 1)
    rest = rest.rsplit("</svg>", 1)[0]
    text = f"<defs>{defs}</defs>{rest}"
    for gid in ("bg", "leaf", "shine"):
        text = text.replace(f'id="{gid}"', f'id="ico_{gid}"').replace(f"url(#{gid})", f"url(#ico_{gid})")
    return text


# ---------------------------------------------------------------- help pictures
# Sketches of the desk in its three outfits for the help pages.  They use the
# rendered button PNGs, so they are drawn last.  Sizes follow the dialog
# templates at 2 px per dialog unit.

MENU_FULL = [("", "S", "ystem"), ("", "K", "artei"), ("K", "a", "lender"), ("", "P", "ost"),
             ("", "B", "ibliothek")]
MENU_SHORT = [("", "S", "ys"), ("", "K", "ar"), ("K", "a", "l"), ("", "P", "os"), ("", "B", "ib")]


# advance widths of DejaVu Sans in font units (2048 per em), for laying out the menu bar
ADVANCE = {"a": 1255, "b": 1300, "d": 1300, "e": 1260, "h": 1298, "i": 569, "k": 1186, "l": 569,
           "m": 1995, "n": 1298, "o": 1253, "r": 842, "s": 1067, "t": 803, "y": 1212, "u": 1298,
           "S": 1300, "K": 1229, "P": 1235, "B": 1405}


def text_width(text, size):
    return sum(ADVANCE.get(c, 1250) for c in text) * size / 2048


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def desk_svg(outfit):
    menu = MENU_SHORT if outfit == "medium" else MENU_FULL
    client = {"normal": (358, 80), "medium": (230, 52), "small": (428, 0)}[outfit]
    w = client[0] + 2
    title_h, menu_h = 26, 22
    h = title_h + menu_h + client[1] + 2
    defs = grad("bar", "#f7f8fa", "#e4e7eb")
    body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="5" fill="#f3f4f6" '
            f'stroke="#8a94a0"/>'
            f'<path d="M1,{title_h} V6 a5,5 0 0 1 5,-5 H{w - 6} a5,5 0 0 1 5,5 V{title_h} Z" '
            f'fill="url(#bar)"/>'
            f'<path d="M1,{title_h + 0.5} H{w - 1}" stroke="#c9ced5"/>'
            f'<image href="{data_uri(os.path.join(RES, "icons", "ICO_MAIN-16.png"))}" x="7" y="5" width="16" height="16"/>'
            f'<text x="29" y="17.5" font-family="DejaVu Sans" font-size="11" font-weight="bold" '
            f'fill="#2d3742">Quendelhof für Windows</text>'
            f'<path d="M{w - 22},14.5 h9" stroke="#2d3742" stroke-width="1.6"/>')
    # menu bar
    x = 8
    y = title_h + 15
    for before, key, after in menu:
        body += (f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="11" fill="#1f2937">'
                 f'{before}<tspan text-decoration="underline">{key}</tspan>{after}</text>')
        x += 14 + text_width(before + key + after, 11)
    body += (f'<text x="{w - 16}" y="{y}" font-family="DejaVu Sans" font-size="11" fill="#1f2937">'
             f'<tspan text-decoration="underline">?</tspan></text>')
    top = title_h + menu_h
    body += f'<path d="M1,{top + 0.5} H{w - 1}" stroke="#d5d9df"/>'
    if outfit == "normal":
        body += (f'<rect x="{1 + 6.5}" y="{top + 4.5}" width="347" height="71" fill="none" '
                 f'stroke="#b7bec7"/>')
        for i, pid in enumerate((200, 202, 203, 204, 205)):
            hgt = 66 if pid == 200 else 68
            body += (f'<image href="{data_uri(os.path.join(RES, "bitmaps", f"{pid + 1000}.png"))}" x="{1 + 12 + 68 * i}" y="{top + 8}" '
                     f'width="68" height="{hgt}" preserveAspectRatio="none"/>')
    elif outfit == "medium":
        body += (f'<rect x="{1 + 6.5}" y="{top + 4.5}" width="219" height="43" fill="none" '
                 f'stroke="#b7bec7"/>')
        for pid, bx, bw, bh in ((210, 6, 16, 16), (212, 28, 18, 18), (213, 49, 18, 18),
                                (214, 70, 18, 16), (215, 91, 18, 18)):
            body += (f'<image href="{data_uri(os.path.join(RES, "bitmaps", f"{pid + 1000}.png"))}" x="{1 + 2 * bx}" y="{top + 8}" '
                     f'width="{2 * bw}" height="{2 * bh}" preserveAspectRatio="none"/>')
    return svg_doc(w, h, defs, body)


# ---------------------------------------------------------------- output


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def render(svg, png, w=None, h=None):
    if not shutil.which("rsvg-convert"):
        return  # the drawings only; the PNGs stay as they are
    cmd = ["rsvg-convert", svg, "-o", png]
    if w:
        cmd[1:1] = ["-w", str(w), "-h", str(h or w)]
    subprocess.run(cmd, check=True)


def main():
    if not shutil.which("rsvg-convert"):
        print("rsvg-convert fehlt (apt-get install -y librsvg2-bin): nur die SVG werden geschrieben")
    bm = os.path.join(RES, "bitmaps")
    for pid, picto, before, mnem, after in BIG:
        for offset, state in STATES.items():
            name = os.path.join(bm, str(pid + offset))
            write(name + ".svg", big_button(pid, picto, before, mnem, after, state))
            render(name + ".svg", name + ".png")
    for pid, picto in SMALL:
        for offset, state in STATES.items():
            name = os.path.join(bm, str(pid + offset))
            write(name + ".svg", small_button(picto, state))
            render(name + ".svg", name + ".png")

    icons = os.path.join(RES, "icons")
    write(os.path.join(icons, "ICO_MAIN.svg"), icon_svg())
    write(os.path.join(icons, "ICO_MAIN-small.svg"), icon_svg(simple=True))
    render(os.path.join(icons, "ICO_MAIN.svg"), os.path.join(icons, "ICO_MAIN.png"), 256)
    render(os.path.join(icons, "ICO_MAIN.svg"), os.path.join(icons, "ICO_MAIN-48.png"), 48)
    for s in (16, 32):
        render(os.path.join(icons, "ICO_MAIN-small.svg"),
               os.path.join(icons, f"ICO_MAIN-{s}.png"), s)

    # window icons of the books' windows, named as their dialog templates name them
    for icon, picto in (("ICON_MONAT", "kalender"), ("ICON_KARTEI1", "kartei"),
                        ("ICON_POST", "post"), ("ICON_BIBO", "bibliothek")):
        pdefs, pbody = PICTOS[picto]("p", 1.3, False)
        name = os.path.join(icons, icon)
        write(name + ".svg", svg_doc(48, 48, pdefs, pbody))
        render(name + ".svg", name + ".png")

    cur = os.path.join(RES, "cursors", "CUR_CLOCK")
    write(cur + ".svg", cursor_svg())
    render(cur + ".svg", cur + ".png")
    for name, copy in (("CUR_DDCOPY", True), ("CUR_DDMOVE", False)):
        cur = os.path.join(RES, "cursors", name)
        write(cur + ".svg", drag_cursor_svg(copy))
        render(cur + ".svg", cur + ".png")

    help_dir = os.path.join(RES, "help")
    for outfit in ("normal", "medium", "small"):
        name = os.path.join(help_dir, f"desk_{outfit}")
        write(name + ".svg", desk_svg(outfit))
        render(name + ".svg", name + ".png")
    # page headings show the book's picture alone, tables the small buttons
    for picto in ("kalender", "kartei", "post", "bibliothek"):
        pdefs, pbody = PICTOS[picto]("p", 1.3, False)
        name = os.path.join(help_dir, f"bild_{picto}")
        write(name + ".svg", svg_doc(48, 48, pdefs, pbody))
        render(name + ".svg", name + ".png")
    # each with its drawing beside it, which the help window shows at the screen's pixel ratio
    for pid, picto in SMALL:
        for ext in (".png", ".svg"):
            shutil.copyfile(os.path.join(bm, f"{pid + 1000}{ext}"),
                            os.path.join(help_dir, f"knopf_{picto}_klein{ext}"))
    shutil.copyfile(os.path.join(icons, "ICO_MAIN-48.png"), os.path.join(help_dir, "quend48.png"))
    shutil.copyfile(os.path.join(icons, "ICO_MAIN.svg"), os.path.join(help_dir, "quend48.svg"))

    write(os.path.join(RES, "splash.svg"), splash_svg())
    render(os.path.join(RES, "splash.svg"), os.path.join(RES, "splash.png"))


if __name__ == "__main__":
    main()
