#!/usr/bin/env python3
"""Draws the calendar window's pictures as SVG and renders them to the committed PNGs.

Run from anywhere:  python3 resources/tools/make_calendar_pictures.py [NAME ...]
Needs rsvg-convert (Debian: librsvg2-bin) and the DejaVu fonts (fonts-dejavu-core). Names
render only those pictures. The overview's pictures (SCALE_BMP, SCALE_BMP2, BUBBLE_AND,
BUBBLE_XOR, KAL1_1 .. KAL4_4) use plain fills only, so ImageMagick's own renderer draws them as
well; it is used when rsvg-convert is missing.

The page backgrounds TERMIN_BMP1-3 (496 x 427) hold everything of a page that does not change:
the column heads, the tabs along the right edge, the empty note icons, the copy icons and the
navigation panel with its weekday heads and month names. The program paints the day, the
month grid and the markers over them, at the same coordinates.
"""

import os
import shutil
import subprocess
import sys

from font_advances import underline

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
OUT = os.path.join(RES, "bitmaps")

FONT = "DejaVu Sans"
INK = "#1f2937"
MUTED = "#4b5563"
EDGE = "#9ea9b6"
FOCUS = "#2563eb"
ACCENT = "#c6372a"
PAGE = "#f3f5f8"
W, H = 496, 427

MONTHS = ["Januar", "Februar", "M\u00e4rz", "April", "Mai", "Juni", "Juli", "August",
          "September", "Oktober", "November", "Dezember"]
WEEKDAYS = ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]
TABS = ["Termine", "mehr Termine", "\u00dcbersicht"]
TAB_SPANS = [(2, 102), (104, 202), (204, 302)]


def grad(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


def svg_doc(w, h, defs, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def text(x, y, s, size=11, anchor="start", fill=INK, weight="normal", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}" {extra}>{s}</text>')


def copy_icon(x, y, w, h):
    """Two overlapping sheets in a small tile: drag it onto a day to copy or move."""
    body = (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" rx="3" '
            f'fill="url(#copytile)" stroke="{EDGE}"/>')
    sh = h - 5 if h > 15 else h - 4
    sw = sh * 0.8
    cx = x + w * 0.4
    top = y + (h - sh) / 2
    for dx, dy, fill in ((-sw * 0.55, -1.0, "#ffffff"), (-sw * 0.15, 1.0, "#dbeafe")):
        body += (f'<rect x="{cx + dx:.1f}" y="{top + dy:.1f}" width="{sw:.1f}" height="{sh - 1:.1f}" '
                 f'rx="1" fill="{fill}" stroke="#2f5d9e" stroke-width="0.9"/>')
    # the arrow of the drag
    ay = y + h / 2
    body += (f'<path d="M{x + w * 0.64:.1f},{ay:.1f} H{x + w - 7}" '
             f'stroke="#6b7785" stroke-width="1.2" stroke-linecap="round"/>'
             f'<path d="M{x + w - 4},{ay:.1f} l-3.5,-2.8 v5.6 Z" fill="#6b7785"/>')
    return body


def note_icon(x, y, full):
    """A note sheet 16 x 21 with a folded corner; written lines when the note has text."""
    paper = "#fff6c7" if full else "#ffffff"
    edge = "#a27c12" if full else "#a3acb8"
    body = (f'<path d="M{x + 1.5},{y + 1.5} h9 l4,4 v14 h-13 Z" fill="{paper}" stroke="{edge}" '
            f'stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M{x + 10.5},{y + 1.5} v4 h4" fill="none" stroke="{edge}" stroke-width="1" '
            f'stroke-linejoin="round"/>')
    if full:
        for i in range(4):
            ly = y + 8.5 + i * 2.8
            length = 9 if i < 3 else 6
            body += (f'<path d="M{x + 3.5},{ly:.1f} h{length}" stroke="#2f5d9e" '
                     f'stroke-width="1.1" stroke-linecap="round"/>')
    else:
        for i in range(3):
            ly = y + 9.5 + i * 3
            body += (f'<path d="M{x + 4},{ly:.1f} h8" stroke="#d5dae1" stroke-width="1" '
                     f'stroke-linecap="round"/>')
    return body


def tabs(active):
    body = ""
    for i, (top, bottom) in enumerate(TAB_SPANS):
        on = i == active
        fill = "#ffffff" if on else "url(#tabidle)"
        x0 = 472 if on else 474
        body += (f'<path d="M{x0},{top} H{490} a4,4 0 0 1 4,4 V{bottom - 4} a4,4 0 0 1 -4,4 '
                 f'H{x0} Z" fill="{fill}" stroke="{EDGE}"/>')
        if on:
            body += (f'<path d="M{472},{top + 1} V{bottom - 1}" stroke="#ffffff" stroke-width="2"/>'
                     f'<path d="M{493},{top + 6} V{bottom - 6}" stroke="{ACCENT}" stroke-width="3" '
                     f'stroke-linecap="round"/>')
        cy = (top + bottom) / 2
        body += text(0, 0, TABS[i], size=11, anchor="middle",
                     fill=INK if on else MUTED, weight="bold" if on else "normal",
                     extra=f'transform="translate(480,{cy}) rotate(90)"')
    return body


def frame(page):
    """What every page shares: the sheet, the caption band, the tabs and the navigation panel."""
    body = f'<rect width="{W}" height="{H}" fill="{PAGE}"/>'
    # the sheet of the page, joined to its tab
    body += (f'<rect x="0.5" y="0.5" width="472" height="{H - 1}" fill="url(#sheet)" '
             f'stroke="{EDGE}"/>')
    # caption band with the day's date
    body += (f'<rect x="3" y="3" width="467" height="34" rx="5" fill="url(#band)" '
             f'stroke="#c3ccd6"/>'
             f'<path d="M8,36.5 H465" stroke="{ACCENT}" stroke-opacity="0.8" stroke-width="1.5"/>')
    if page in (0, 1):
        body += copy_icon(380, 10, 44, 20)
    body += tabs(page)

    # navigation panel: rectangle 0,275 - 475,426
    body += (f'<rect x="0.5" y="274.5" width="472" height="152" fill="url(#panel)" '
             f'stroke="{EDGE}"/>')
    # month and year strip with room for the arrows
    body += (f'<rect x="4" y="277.5" width="318" height="26" rx="4" fill="#ffffff" '
             f'stroke="#c3ccd6"/>'
             f'<rect x="330" y="277.5" width="138" height="26" rx="4" fill="#ffffff" '
             f'stroke="#c3ccd6"/>')
    # weekday heads over the columns of the grid (45 pixels each from x 2)
    body += f'<rect x="2" y="306" width="315" height="16" fill="#e4e9ef"/>'
    for c, name in enumerate(WEEKDAYS):
        cx = 2 + 45 * c + 22.5
        body += text(cx, 318.5, name, size=11, anchor="middle",
                     fill=ACCENT if c == 6 else MUTED, weight="bold")
    # the grid's cells
    body += f'<rect x="2" y="322.5" width="315" height="102" fill="#ffffff" stroke="#c3ccd6"/>'
    for r in range(1, 6):
        body += f'<path d="M3,{323 + 17 * r - 0.5} H317" stroke="#eef1f5"/>'
    for c in range(1, 7):
        body += f'<path d="M{2 + 45 * c - 0.5},323 V424" stroke="#eef1f5"/>'
    # the month list in two columns of six
    body += (f'<rect x="325.5" y="306.5" width="141" height="116" rx="4" fill="#ffffff" '
             f'stroke="#c3ccd6"/>'
             f'<path d="M396.5,310 V419" stroke="#e4e9ef"/>')
    for i, name in enumerate(MONTHS):
        col, row = divmod(i, 6)
        x = 332 + 69 * col
        y = 322 + 15 * row + 12
        body += text(x, y, name, size=11, fill=INK)
    return body


def termin_page(page):
    defs = (grad("sheet", "#ffffff", "#f6f8fb") + grad("band", "#ffffff", "#eef2f6")
            + grad("panel", "#eef2f6", "#e3e8ee") + grad("tabidle", "#e9edf2", "#dde3ea", 1, 0)
            + grad("copytile", "#ffffff", "#e6ebf1"))
    body = frame(page)
    if page == 0:
        body += text(31, 51, "Zeit", size=11, fill=MUTED, weight="bold")
        body += text(79, 51, "Kurznotiz", size=11, fill=MUTED, weight="bold")
        body += text(313, 51, "bis", size=11, fill=MUTED, weight="bold")
        body += text(384, 51, "Kopie", size=9, anchor="middle", fill=MUTED)
        body += text(419, 51, "Notiz", size=9, anchor="middle", fill=MUTED)
        for k in range(8):
            y = 55 + 27 * k
            if k % 2 == 1:
                body += f'<rect x="4" y="{y - 1.5}" width="465" height="27" fill="#f4f6f9"/>'
            # frame of the marker square (11,61)-(23,73)
            body += (f'<rect x="9.5" y="{y + 4.5}" width="15" height="15" rx="2" fill="#ffffff" '
                     f'stroke="#6b7785"/>')
            body += copy_icon(362, y + 2, 44, 13)
            body += note_icon(411, y + 2, False)
        body += f'<path d="M8,269.5 H465" stroke="#e4e9ef"/>'
    elif page == 1:
        body += text(11, 51, "Bemerkungen, Jahrestage, besondere Anl\u00e4sse u.a.", size=12,
                     fill=MUTED, weight="bold")
        for k in range(8):
            y = 57 + 27 * k
            if k % 2 == 1:
                body += f'<rect x="4" y="{y - 1.5}" width="465" height="27" fill="#f4f6f9"/>'
            body += copy_icon(412, y + 3, 44, 13)
    else:
        body += scales()
    return svg_doc(W, H, defs, body)


def scales():
    """The overview's time scales: the open day on two 12-hour scales, its neighbours on 24."""
    body = ""

    def track(y0, y1, hours, step):
        b = (f'<rect x="20.5" y="{y0 - 0.5}" width="434" height="{y1 - y0 + 1}" fill="#ffffff" '
             f'stroke="#9ea9b6"/>')
        for h in range(hours + 1):
            x = 21 + step * h
            b += f'<path d="M{x},{y0} v{y1 - y0}" stroke="#eef1f5"/>'
        return b

    # neighbour rows: day -2, -1 above, +1, +2 below, 18 pixels an hour
    for y in (70, 100, 222, 252):
        body += track(y, y + 13, 24, 18)
    # the open day: morning and afternoon, 36 pixels an hour
    body += (f'<rect x="8" y="112" width="457" height="90" rx="5" fill="#f7f9fc" '
             f'stroke="#c3ccd6"/>')
    for y0, y1, base in ((124, 145, 0), (166, 187, 12)):
        body += track(y0, y1, 12, 36)
        for h in range(13):
            body += text(21 + 36 * h, y1 + 11, str(base + h), size=9,
                         anchor="middle", fill=MUTED)
    return body


# ---------------------------------------------------------------- buttons


def button(w, h, state, content):
    if state == "pressed":
        top, bottom, edge = "#cdd5df", "#dfe4ea", "#74808f"
    else:
        top, bottom, edge = "#ffffff", "#e3e8ee", "#9ea9b6"
    defs = grad("tile", top, bottom)
    body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="4" fill="url(#tile)" '
            f'stroke="{edge}"/>')
    if state == "focused":
        body += (f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="3" fill="none" '
                 f'stroke="{FOCUS}" stroke-width="1.4"/>')
    shift = 1 if state == "pressed" else 0
    body += f'<g transform="translate({shift},{shift})">{content}</g>'
    return svg_doc(w, h, defs, body)


def arrow(right):
    if right:
        d = "M9,6.5 L16.5,12 L9,17.5 Z"
    else:
        d = "M15,6.5 L7.5,12 L15,17.5 Z"
    return f'<path d="{d}" fill="{ACCENT}" stroke="#8f2a20" stroke-width="1" stroke-linejoin="round"/>'


def heute():
    # a small calendar leaf and the word
    leaf = ('<rect x="6" y="6" width="15" height="16" rx="2" fill="#ffffff" stroke="#5b6674"/>'
            f'<path d="M6,11 V8 a2,2 0 0 1 2,-2 h11 a2,2 0 0 1 2,2 V11 Z" fill="{ACCENT}"/>'
            + text(13.5, 20, "1", size=8, anchor="middle", fill=INK, weight="bold"))
    word = ('<text x="25" y="18.5" font-family="DejaVu Sans" font-size="11.5" font-weight="bold" '
            f'fill="{INK}">Heute</text>' + underline(25, 18.5, "", "H", 11.5, "bold", INK))
    return leaf + word


BUTTONS = {
    302: (24, 24, arrow(True)),
    303: (24, 24, arrow(False)),
    304: (24, 24, arrow(True)),
    305: (24, 24, arrow(False)),
    306: (64, 28, heute()),
}
STATES = {1000: "normal", 3000: "pressed", 5000: "focused"}


# ---------------------------------------------------------------- overview


def scale(width, height, hours, step, long_every):
    """Tick marks laid over the bars of a time scale; clear everywhere else."""
    body = ""
    for h in range(hours + 1):
        x = 1 + step * h
        length = 6 if h % long_every == 0 else 4
        body += (f'<rect x="{x}" y="0" width="1" height="{length}" fill="{MUTED}"/>'
                 f'<rect x="{x}" y="{height - length}" width="1" height="{length}" fill="{MUTED}"/>')
        if h < hours and step >= 30:
            hx = x + step // 2
            body += (f'<rect x="{hx}" y="0" width="1" height="3" fill="{EDGE}"/>'
                     f'<rect x="{hx}" y="{height - 3}" width="1" height="3" fill="{EDGE}"/>')
    return svg_doc(width, height, "", f'<g shape-rendering="crispEdges">{body}</g>')


BUBBLE_W, BUBBLE_H = 220, 46
# a speech bubble whose tail points up and left, to the mouse cursor
BUBBLE_PATH = ("M3.5,0.5 L19.5,8.5 H213.5 a6,6 0 0 1 6,6 V39.5 a6,6 0 0 1 -6,6 H6.5 "
               "a6,6 0 0 1 -6,-6 V14.5 a6,6 0 0 1 6,-6 H9.5 Z")


def bubble(mask):
    if mask:
        body = f'<path d="{BUBBLE_PATH}" fill="#000000" stroke="#000000"/>'
    else:
        body = (f'<path d="{BUBBLE_PATH}" fill="#fff6c7" stroke="#a27c12"/>'
                f'<path d="M7,11.5 H213" stroke="#ffffff" stroke-opacity="0.8"/>')
    return svg_doc(BUBBLE_W, BUBBLE_H, "", body)


# the marker colours: white appointments are drawn in ink
KAL_COLOURS = [INK, "#15803d", "#c99a00", "#c6372a"]


# The line width of the overview's bars by level, so that the levels differ without their
# colours too: green thin, yellow middle, red thick; black (level 0) as yellow.
KAL_WIDTHS = [2, 1, 2, 3]


def kal(level, pattern):
    """An 8 x 8 tile of lines four apart, as wide as the level asks: 1 rising, 2 horizontal,
    3 falling, 4 vertical."""
    widths = tuple(range(KAL_WIDTHS[level]))
    on = {
        1: lambda x, y: (x + y) % 4 in widths,
        2: lambda x, y: y % 4 in widths,
        3: lambda x, y: (x - y) % 4 in widths,
        4: lambda x, y: x % 4 in widths,
    }[pattern]
    body = '<rect width="8" height="8" fill="#ffffff"/>'
    for y in range(8):
        for x in range(8):
            if on(x, y):
                body += f'<rect x="{x}" y="{y}" width="1" height="1" fill="{KAL_COLOURS[level]}"/>'
    return svg_doc(8, 8, "", f'<g shape-rendering="crispEdges">{body}</g>')


# The marker colours of the settings dialog's swatches (RGB as the calendar page fills them).
SWATCH_COLOURS = ["#ffffff", "#00ff00", "#ffff00", "#ff0000"]


def pips(cx, cy, level, step, size):
    """The level's pips on a diagonal, as the calendar page marks its rows: none for white, one
    for green, two for yellow, three for red."""
    places = {0: [], 1: [0], 2: [-1, 1], 3: [-1, 0, 1]}[level]
    return "".join(f'<rect x="{cx + k * step - size / 2}" y="{cy + k * step - size / 2}" '
                   f'width="{size}" height="{size}" fill="{INK}"/>' for k in places)


def swatch(level):
    body = (f'<rect x="0.5" y="0.5" width="27" height="15" fill="{SWATCH_COLOURS[level]}" '
            f'stroke="{INK}" stroke-width="1"/>' + pips(14.5, 8.5, level, 4, 3))
    return svg_doc(28, 16, "", f'<g shape-rendering="crispEdges">{body}</g>')


def alarm_clock():
    """The alarm dialog's picture: an amber alarm clock with two bells."""
    defs = ('<linearGradient id="case" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fcd46a"/><stop offset="1" stop-color="#e08f22"/>'
            '</linearGradient>')
    body = (f'<path d="M9,36 L5,44 M39,36 L43,44" stroke="{INK}" stroke-width="3" '
            'stroke-linecap="round"/>'
            f'<circle cx="10.5" cy="10.5" r="6.5" fill="url(#case)" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="37.5" cy="10.5" r="6.5" fill="url(#case)" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="24" cy="26" r="17" fill="url(#case)" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="24" cy="26" r="12.5" fill="#ffffff" stroke="{INK}" stroke-width="1.5"/>'
            + "".join(f'<rect x="23.3" y="14.8" width="1.4" height="2.6" fill="{INK}" '
                      f'transform="rotate({a} 24 26)"/>' for a in range(0, 360, 90))
            + f'<path d="M24,26 L24,17.5 M24,26 L30,29" stroke="{INK}" stroke-width="2.2" '
            'stroke-linecap="round"/>'
            f'<circle cx="24" cy="26" r="1.6" fill="{ACCENT}"/>')
    return svg_doc(48, 48, defs, body)


def pictures():
    found = {}
    for page in range(3):
        found[f"TERMIN_BMP{page + 1}"] = lambda page=page: termin_page(page)
    for bid, (w, h, content) in BUTTONS.items():
        for offset, state in STATES.items():
            found[str(bid + offset)] = lambda w=w, h=h, s=state, c=content: button(w, h, s, c)
    found["BEMERKUNG_VOLL"] = lambda: svg_doc(16, 21, "", note_icon(0, 0, True))
    found["SCALE_BMP"] = lambda: scale(434, 22, 12, 36, 3)
    found["SCALE_BMP2"] = lambda: scale(434, 15, 24, 18, 6)
    found["BUBBLE_AND"] = lambda: bubble(True)
    found["BUBBLE_XOR"] = lambda: bubble(False)
    for level, number in ((0, 1451), (1, 1452), (2, 1453), (3, 1450)):
        found[str(number)] = lambda l=level: swatch(l)
    found["1903"] = alarm_clock
    for level in range(4):
        for pattern in range(1, 5):
            found[f"KAL{level + 1}_{pattern}"] = lambda l=level, p=pattern: kal(l, p)
    return found


def render(name, svg):
    svg_path = os.path.join(OUT, f"{name}.svg")
    png_path = os.path.join(OUT, f"{name}.png")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg)
    if shutil.which("rsvg-convert"):
        subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
    else:
        subprocess.run(["convert", "-background", "none", svg_path, "-depth", "8",
                        f"PNG32:{png_path}"], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    found = pictures()
    names = sys.argv[1:] or list(found)
    for name in names:
        render(name, found[name]())
    return 0


if __name__ == "__main__":
    sys.exit(main())
