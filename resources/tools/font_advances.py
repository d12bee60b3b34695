"""Advance widths of a TrueType face, read from its hmtx and cmap tables.

The drawings underline a caption's mnemonic with a line of their own instead of
text-decoration, which Qt's SVG renderer leaves out; the line needs to know where the letter
stands in the caption.
"""

import struct

FONTS = {
    "normal": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
}
_faces = {}


def _tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        found[tag.decode("latin-1")] = (offset, length)
    return found


def _cmap(data, offset):
    """The Unicode BMP mapping (format 4) as a dict from code point to glyph."""
    count = struct.unpack(">H", data[offset + 2:offset + 4])[0]
    for i in range(count):
        pid, eid, sub = struct.unpack(">HHI", data[offset + 4 + 8 * i:offset + 12 + 8 * i])
        at = offset + sub
        if (pid, eid) in ((3, 1), (0, 3)) and struct.unpack(">H", data[at:at + 2])[0] == 4:
            segs = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
            ends = struct.unpack(f">{segs}H", data[at + 14:at + 14 + 2 * segs])
            base = at + 16 + 2 * segs
            starts = struct.unpack(f">{segs}H", data[base:base + 2 * segs])
            deltas = struct.unpack(f">{segs}h", data[base + 2 * segs:base + 4 * segs])
            ro_at = base + 4 * segs
            ranges = struct.unpack(f">{segs}H", data[ro_at:ro_at + 2 * segs])
            glyphs = {}
            for s in range(segs):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[s] == 0:
                        g = (c + deltas[s]) & 0xFFFF
                    else:
                        p = ro_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", data[p:p + 2])[0]
                        if g:
                            g = (g + deltas[s]) & 0xFFFF
                    glyphs[c] = g
            return glyphs
    raise ValueError("keine Unicode-Tabelle")


def _face(weight):
    if weight not in _faces:
        with open(FONTS[weight], "rb") as f:
            data = f.read()
        t = _tables(data)
        units = struct.unpack(">H", data[t["head"][0] + 18:t["head"][0] + 20])[0]
        metrics = struct.unpack(">H", data[t["hhea"][0] + 34:t["hhea"][0] + 36])[0]
        hmtx = t["hmtx"][0]
        adv = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
        _faces[weight] = (units, adv, _cmap(data, t["cmap"][0]))
    return _faces[weight]


def width(text, size, weight="normal"):
    units, adv, cmap = _face(weight)
    total = 0
    for ch in text:
        g = cmap.get(ord(ch), 0)
        total += adv[min(g, len(adv) - 1)]
    return total * size / units


def underline(x, y, before, mnem, size, weight="normal", fill="#1f2937"):
    """A line under mnem, which follows before in a text that starts at x on base line y."""
    left = x + width(before, size, weight)
    w = width(mnem, size, weight)
    thick = max(0.8, round(size * 0.075, 2))
    return (f'<rect x="{left:.2f}" y="{y + size * 0.12:.2f}" width="{w:.2f}" height="{thick}" '
            f'fill="{fill}"/>')
