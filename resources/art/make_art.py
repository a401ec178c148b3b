#!/usr/bin/env python3
"""Generates Orvex's artwork: every picture of the rack, step and status windows,
the window icons, the cursors and the Qt resource file that lists them.

Run from anywhere: python3 resources/art/make_art.py
Output: resources/art/*.svg, resources/icons/*.svg, resources/cursors/*.svg,
resources/orvex.qrc.

Conventions kept by every picture:
- width, height and viewBox equal the pixel size the windows draw it at;
- fully opaque (no transparent corners), so a picture can be blitted over an
  older one without clearing first;
- edges on whole pixels, 1 px strokes on half pixels, so the pictures stay sharp
  when rendered at 1:1;
- only SVG Tiny features QtSvg renders: rect, circle, path, polygon, text,
  linear and radial gradients, transforms. No filters, masks or clip paths.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
FONT = "DejaVu Sans"

# Palette
HOUSING = "#d2d4cf"      # module front
HOUSING_HI = "#eceee9"   # left edge highlight
HOUSING_LO = "#9c9f99"   # right edge shade
OUTLINE = "#4a4e51"
BAND = "#3b4046"         # dark band at the top of a module
HOLE = "#1b1d1f"         # recess behind LEDs, switches and displays
PLATE = "#f3f1e6"        # label plates
PLATE_LINE = "#7b7e79"
INK = "#23262a"
SCREW = "#b8bbb6"
DISPLAY_BG = "#0a0e0b"   # window of the rack value display (and its glyph cells)
STATUS_BG = "#0c0b0a"    # window of the status display (and its glyph cells)

ACCENT = {
    "cpu": "#2d6cb5",
    "di": "#1d8b8b",
    "do": "#d5772a",
    "sim": "#5c9b2c",
    "ai": "#6b52b8",
    "ao": "#b0427c",
}

LED_COLOURS = {
    # name: (lit core, lit body, rim)
    "LedRo": ("#ffd9cf", "#ee2a1b", "#7a0f08"),
    "LedAm": ("#fff7c8", "#ffcc12", "#8a6500"),
    "LedVe": ("#e4ffd8", "#35d42a", "#0f6a0c"),
    "LedAz": ("#e0f0ff", "#2f86ff", "#0b3a86"),
    "LedBl": ("#ffffff", "#f2f4f7", "#8d939b"),
}


# ----------------------------------------------------------------------------
# Small helpers


def f(v):
    """Number without a useless fraction."""
    if isinstance(v, float) and v.is_integer():
        v = int(v)
    return str(v)


def rect(x, y, w, h, fill, stroke=None, rx=0, extra=""):
    s = f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"'
    if rx:
        s += f' rx="{f(rx)}"'
    s += f' fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    return s + extra + "/>"


def frame(x, y, w, h, stroke, fill="none", rx=0, extra=""):
    """1 px outline around the pixel box (x, y, w, h)."""
    return rect(x + 0.5, y + 0.5, w - 1, h - 1, fill, stroke, rx, extra)


def hline(x1, x2, y, colour):
    return f'<path d="M{f(x1)} {f(y + 0.5)}H{f(x2)}" stroke="{colour}"/>'


def vline(x, y1, y2, colour):
    return f'<path d="M{f(x + 0.5)} {f(y1)}V{f(y2)}" stroke="{colour}"/>'


def circle(cx, cy, r, fill, stroke=None, extra=""):
    s = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    return s + extra + "/>"


def text(x, y, s, size, fill=INK, anchor="start", bold=False, extra=""):
    weight = ' font-weight="bold"' if bold else ""
    anch = f' text-anchor="{anchor}"' if anchor != "start" else ""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-size="{f(size)}"'
            f'{weight}{anch} fill="{fill}"{extra}>{s}</text>')


def group(x, y, body):
    return f'<g transform="translate({f(x)},{f(y)})">{"".join(body)}</g>'


def svg(w, h, body, defs="", desc=""):
    d = f"<desc>{desc}</desc>\n" if desc else ""
    d += f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{d}{chr(10).join(body)}\n</svg>\n')


def vgrad(gid, stops):
    """Vertical linear gradient from a list of (offset, colour)."""
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{s}</linearGradient>'


def hgrad(gid, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="0">{s}</linearGradient>'


def rgrad(gid, stops, cx=0.38, cy=0.35, r=0.7):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{cx}" fy="{cy}">'
            f'{s}</radialGradient>')


# ----------------------------------------------------------------------------
# Parts shared between the small bitmaps and the module pictures


def led_parts(name, ref):
    """An 11 x 11 LED (name "LedOff" or a lit colour) on a square dark bezel.
    ref: id of the gradient to use (defined by led_defs)."""
    if name == "LedOff":
        return [rect(0, 0, 11, 11, HOLE),
                circle(5.5, 5.5, 4.5, f"url(#{ref})", "#000000", ' stroke-width="0.8"'),
                circle(4.2, 4.0, 1.2, "#ffffff", extra=' fill-opacity="0.22"')]
    core, body, rim = LED_COLOURS[name]
    return [rect(0, 0, 11, 11, HOLE),
            circle(5.5, 5.5, 5.3, body, extra=' fill-opacity="0.35"'),
            circle(5.5, 5.5, 4.5, f"url(#{ref})", rim, ' stroke-width="0.8"'),
            circle(4.0, 3.8, 1.3, "#ffffff", extra=' fill-opacity="0.85"')]


def led_defs(name, ref):
    if name == "LedOff":
        return rgrad(ref, [(0, "#6a6e6b"), (0.55, "#3a3d3b"), (1, "#202221")])
    core, body, rim = LED_COLOURS[name]
    return rgrad(ref, [(0, core), (0.45, body), (1, rim)])


def led_hole(x, y):
    """Bezel of a channel LED whose 11 x 11 bitmap is drawn at (x, y); shows a
    dark LED until the program draws over it."""
    return [rect(x - 1, y - 1, 13, 13, HOLE, rx=2),
            group(x, y, led_parts("LedOff", "ledoff"))]


def lever_parts(on):
    """13 x 21 toggle lever of the CPU (up = on)."""
    b = [rect(0, 0, 13, 21, HOLE),
         frame(1, 1, 11, 19, "#000000", "#2b2e31", rx=1),
         circle(6.5, 10.5, 3.5, "#5d6266", "#15171a")]
    if on:
        b += ['<path d="M4 10.5L3 2H10L9 10.5Z" fill="url(#lev)" stroke="#1a1c1e" stroke-width="0.8"/>',
              rect(3, 1.5, 7, 3, "#f4f4f0", "#1a1c1e", rx=1, extra=' stroke-width="0.8"')]
    else:
        b += ['<path d="M4 10.5L3 19H10L9 10.5Z" fill="url(#lev)" stroke="#1a1c1e" stroke-width="0.8"/>',
              rect(3, 16.5, 7, 3, "#f4f4f0", "#1a1c1e", rx=1, extra=' stroke-width="0.8"')]
    b.append(circle(6.5, 10.5, 1.5, "#9aa0a5"))
    return b


LEVER_DEFS = hgrad("lev", [(0, "#8c9196"), (0.5, "#e3e6e8"), (1, "#7a7f84")])


def slide_parts(on):
    """23 x 15 slide switch of the trainer (knob right = on)."""
    b = [rect(0, 0, 23, 15, HOLE),
         rect(2, 5, 19, 5, "#000000", rx=2.5)]
    if on:
        b += [rect(2, 5, 19, 5, "#2f7d1f", rx=2.5),
              rect(12, 1.5, 9, 12, "url(#knob)", "#111315", rx=1.5, extra=' stroke-width="0.8"'),
              vline(15, 4, 11, "#7d8286"), vline(17, 4, 11, "#7d8286"),
              text(6.5, 10, "1", 6, "#d8f5cc", "middle", True)]
    else:
        b += [rect(2, 1.5, 9, 12, "url(#knob)", "#111315", rx=1.5, extra=' stroke-width="0.8"'),
              vline(5, 4, 11, "#7d8286"), vline(7, 4, 11, "#7d8286"),
              text(16.5, 10, "0", 6, "#8b9094", "middle", True)]
    return b


KNOB_DEFS = vgrad("knob", [(0, "#f6f7f5"), (1, "#aeb2b4")])


def digitos_base_parts():
    """52 x 22 background of a rack value display. The 5 x 9 glyphs go at
    (3 + 7 i, 7), i = 0..6, on the window colour DISPLAY_BG."""
    return [rect(0, 0, 52, 22, "#2a2d30"),
            frame(0, 0, 52, 22, "#101214"),
            hline(1, 51, 1, "#4a4e52"),
            rect(1, 3, 50, 16, DISPLAY_BG),
            frame(1, 3, 50, 16, "#000000"),
            hline(2, 50, 19, "#50555a")]


# ----------------------------------------------------------------------------
# Seven-segment glyphs

SEGMENTS = {
    " ": "", "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "A": "abcefg", "B": "cdefg", "C": "adef", "D": "bcdeg", "E": "adefg",
    "F": "aefg", "-": "g",
}


def small_glyph(ch, x, colour):
    """5 x 9 pixel glyph, 1 px segments."""
    segs = {"a": (1, 0, 3, 1), "b": (4, 1, 1, 3), "c": (4, 5, 1, 3), "d": (1, 8, 3, 1),
            "e": (0, 5, 1, 3), "f": (0, 1, 1, 3), "g": (1, 4, 3, 1)}
    out = []
    if ch == ".":
        out.append(rect(x + 2, 7, 1, 2, colour))
    for s in SEGMENTS.get(ch, ""):
        sx, sy, w, h = segs[s]
        out.append(rect(x + sx, sy, w, h, colour))
    return out


def big_glyph(ch, x, colour):
    """8 x 15 pixel glyph, 2 px segments with cut corners."""
    segs = {"a": (2, 0, 4, 2), "b": (6, 2, 2, 4), "c": (6, 8, 2, 5), "d": (2, 13, 4, 2),
            "e": (0, 8, 2, 5), "f": (0, 2, 2, 4), "g": (2, 6, 4, 2)}
    out = []
    if ch == ".":
        out.append(rect(x + 3, 13, 2, 2, colour))
    for s in SEGMENTS.get(ch, ""):
        sx, sy, w, h = segs[s]
        out.append(rect(x + sx, sy, w, h, colour))
    return out


def digitos_strip(colour):
    """78 x 9 strip: blank at 0, "0".."9" at 6..60, "." at 66, "-" at 72."""
    chars = [" "] + list("0123456789") + [".", "-"]
    body = [rect(0, 0, 78, 9, DISPLAY_BG)]
    for i, ch in enumerate(chars):
        x = 6 * i
        body += small_glyph(ch, x, colour)
    return svg(78, 9, body)


def status_strip():
    """190 x 15 strip: blank 0, "0".."9" at 10..100, "A".."F" at 110..160,
    "-" 170, "." 180."""
    colour = "#ffb21f"
    chars = [" "] + list("0123456789ABCDEF") + ["-", "."]
    body = [rect(0, 0, 190, 15, STATUS_BG)]
    for i, ch in enumerate(chars):
        x = 10 * i
        body += big_glyph(ch, x, colour)
    return svg(190, 15, body)


# ----------------------------------------------------------------------------
# Modules (100 x 282)


def module_frame(kind, short, name, subtitle, slot_label_at=(13, 12)):
    """Housing common to every module: accent strip, dark top band with the
    slot number plate (the number is drawn by the rack at (15, 14)), name plate,
    bottom clip."""
    acc = ACCENT[kind]
    lx, ly = slot_label_at
    b = [rect(0, 0, 100, 282, HOUSING),
         vline(0, 0, 282, HOUSING_HI),
         vline(98, 0, 282, HOUSING_LO),
         vline(99, 0, 282, OUTLINE),
         rect(0, 0, 99, 5, acc),
         rect(0, 5, 99, 31, BAND),
         hline(0, 99, 35, "#202326"),
         rect(lx, ly, 34, 17, PLATE, rx=1),
         frame(lx, ly, 34, 17, PLATE_LINE, rx=1)]
    if short:
        b.append(text(95, 28, short, 11, "#ffffff", "end", True))
    # name plate
    b += [rect(5, 224, 89, 27, PLATE, rx=2),
          frame(5, 224, 89, 27, PLATE_LINE, rx=2),
          rect(6, 225, 4, 25, acc),
          text(52, 236, name, 9 if len(name) <= 12 else 8, INK, "middle", True),
          text(52, 247, subtitle, 6.5, "#4b4f53", "middle")]
    # bottom clip with its screw
    b += [rect(0, 256, 99, 26, BAND),
          hline(0, 99, 256, "#202326"),
          rect(34, 262, 31, 14, "#2b2f34", rx=2),
          circle(49.5, 269, 5, "url(#screw)", "#1c1e20"),
          '<path d="M46 272.5L53 265.5" stroke="#3d4145" stroke-width="1.4"/>']
    return b


SCREW_DEFS = rgrad("screw", [(0, "#f0f1ee"), (0.6, "#b4b7b2"), (1, "#7d807c")])


def terminal(cx, cy):
    """Screw terminal on the module front."""
    return [circle(cx, cy, 5.5, "#2c2f33"),
            circle(cx, cy, 4.3, "url(#screw)", "#55585b", ' stroke-width="0.6"'),
            f'<path d="M{f(cx - 2.6)} {f(cy + 2.6)}L{f(cx + 2.6)} {f(cy - 2.6)}" stroke="#55585b" stroke-width="1.1"/>']


def digital_module(kind, channels, pitch, short, name, subtitle, trainer=False):
    b = module_frame(kind, None if trainer else short, name, subtitle)
    acc = ACCENT[kind]
    if trainer:
        # IN and OUT indicator LEDs at (68, 9) and (68, 23)
        b += led_hole(68, 9) + led_hole(68, 23)
        b += [text(81, 17.5, "IN", 7, "#ffffff", bold=True),
              text(81, 31.5, "OUT", 7, "#ffffff", bold=True)]
    # channel zone
    top = 37
    bottom = 40 + pitch * (channels - 1) + 14
    b += [rect(4, top - 1, 91, bottom - top + 2, "#c5c7c2", rx=2),
          frame(4, top - 1, 91, bottom - top + 2, "#a9aca6", rx=2),
          rect(88, top + 2, 4, bottom - top - 4, acc)]
    for c in range(channels):
        y = 40 + pitch * c           # LED at (63, y)
        cy = y + 5.5
        if trainer:
            sy = 37 + 22 * c         # switch at (16, sy)
            b += [rect(15, sy - 1, 25, 17, HOLE, rx=2),
                  group(16, sy, slide_parts(False))]
            b.append(text(51, cy + 3.5, str(c), 9, INK, "middle", True))
        else:
            b += terminal(22, cy)
            b.append(hline(29, 46, cy - 0.5, "#9da09b"))
            b.append(text(54, cy + 3.5, str(c), 9, INK, "middle", True))
        b += led_hole(63, y)
        if pitch > 22 and c < channels - 1:
            b.append(hline(10, 86, y + pitch / 2 + 5, "#b3b6b0"))
    return b


def module_svg(body, extra_defs=""):
    return svg(100, 282, body, SCREW_DEFS + led_defs("LedOff", "ledoff") + KNOB_DEFS + extra_defs)


def analog_in_module(rng, name, channels=4):
    acc = ACCENT["ai"]
    b = module_frame("ai", f"AI {channels}", name, "Entradas analógicas")
    b += [text(50, 52, "ENTRADAS", 7, "#4b4f53", "middle", True),
          text(50, 76, rng, 15, INK, "middle", True),
          f'<path d="M18 98C26 80 34 80 42 98S58 116 66 98S78 84 82 90" fill="none" stroke="{acc}" stroke-width="2.2"/>',
          hline(14, 86, 98, "#a5a8a3")]
    # a value display per channel at (1, 122 + 22 c); the rack covers the used ones
    # with "BaseDigitos"
    for c in range(channels):
        y = 122 + 22 * c
        b.append(group(1, y, digitos_base_parts()))
        b += [rect(55, y + 5, 11, 12, BAND, rx=1),
              text(60.5, y + 14.5, str(c), 9, "#ffffff", "middle", True)]
        b += terminal(81, y + 11)
    return b


def analog_out_module(rng, name):
    acc = ACCENT["ao"]
    b = module_frame("ao", "AO 2", name, "Salidas analógicas")
    b += [text(50, 50, "SALIDAS", 7, "#4b4f53", "middle", True),
          text(50, 72, rng, 15, INK, "middle", True),
          f'<path d="M16 92H30L44 80H58L72 92H84" fill="none" stroke="{acc}" stroke-width="2.2"/>']
    # two value displays at (1, 100 + 66 c)
    for c in range(2):
        y = 100 + 66 * c
        b.append(group(1, y, digitos_base_parts()))
        b += [rect(55, y + 5, 11, 12, BAND, rx=1),
              text(60.5, y + 14.5, str(c), 9, "#ffffff", "middle", True)]
        b += terminal(81, y + 11)
        # wiring field under the display: + and - terminals
        b += terminal(30, y + 36) + terminal(64, y + 36)
        b += [text(19, y + 39.5, "+", 9, INK, "middle", True),
              text(76, y + 39.5, "−", 9, INK, "middle", True)]
    return b


# ----------------------------------------------------------------------------
# CPU (193 x 282)


def cpu_svg():
    acc = ACCENT["cpu"]
    body_col = "#ccd0d5"
    b = [rect(0, 0, 193, 282, body_col),
         vline(0, 0, 282, "#eef0f3"),
         vline(191, 0, 282, "#969ba1"),
         vline(192, 0, 282, OUTLINE),
         rect(0, 0, 192, 5, acc),
         rect(0, 5, 192, 31, BAND),
         hline(0, 192, 35, "#202326"),
         text(10, 27, "ORVEX", 14, "#ffffff", bold=True),
         rect(70, 15, 3, 14, acc),
         text(182, 26, "CPU 103", 11, "#ffffff", "end", True)]

    # battery compartment
    b += [text(35, 47, "BATERÍA", 7, "#3f4347", "middle", True),
          rect(10, 51, 50, 82, "#a9aeb4", rx=3),
          frame(10, 51, 50, 82, "#5e6368", rx=3),
          rect(14, 55, 42, 74, "url(#lid)", rx=2),
          frame(14, 55, 42, 74, "#7c8187", rx=2),
          # battery symbol
          rect(31, 62, 8, 3, "#4b4f53", rx=0.5),
          frame(26, 65, 18, 30, "#4b4f53", "#dfe2e5", rx=2),
          rect(28, 67, 14, 13, "#8fb6e0"),
          text(35, 77.5, "+", 10, "#1d3f66", "middle", True),
          text(35, 92, "−", 10, "#4b4f53", "middle", True),
          text(35, 106, "3,6 V", 7, "#3f4347", "middle", True)]
    for y in (113, 117, 121):               # grip ridges of the lid
        b += [hline(22, 48, y, "#8a8f95"), hline(22, 48, y + 1, "#eef0f2")]

    # memory submodule slot with its cartridge
    b += [text(128, 47, "MÓDULO DE MEMORIA", 6.5, "#3f4347", "middle", True),
          rect(72, 51, 112, 50, "#a9aeb4", rx=3),
          frame(72, 51, 112, 50, "#5e6368", rx=3),
          rect(80, 58, 96, 36, "#2b2f34", rx=2),
          rect(84, 62, 88, 28, "url(#cart)", rx=2),
          frame(84, 62, 88, 28, "#15171a", rx=2),
          rect(90, 67, 50, 9, PLATE, rx=1),
          text(115, 74, "EEPROM 8K", 6.5, INK, "middle", True),
          rect(90, 80, 4, 6, "#c9a24a"), rect(96, 80, 4, 6, "#c9a24a"),
          rect(102, 80, 4, 6, "#c9a24a"), rect(108, 80, 4, 6, "#c9a24a"),
          circle(160, 76, 6, "#3b4046", "#15171a"),
          hline(156, 164, 75, "#8d9297")]

    # I/O switch area: lever drawn by the rack at (69, 162), 13 x 21
    b += [rect(54, 138, 42, 72, "#c2c6cc", rx=3),
          frame(54, 138, 42, 72, "#8f949a", rx=3),
          text(75, 150, "I/O", 8, INK, "middle", True),
          rect(68, 161, 15, 23, HOLE, rx=2),
          group(69, 162, lever_parts(True)),
          text(89, 169, "I", 8, INK, "middle", True),
          text(89, 183, "O", 8, INK, "middle", True)]

    # status LEDs and RUN/STOP switch: LEDs at (123, 125) and (123, 145),
    # switch at (120, 162)
    b += [rect(102, 110, 82, 100, "#c2c6cc", rx=3),
          frame(102, 110, 82, 100, "#8f949a", rx=3)]
    b += led_hole(123, 125) + led_hole(123, 145)
    b += [text(140, 134, "RUN", 8, INK, bold=True),
          text(140, 154, "STOP", 8, INK, bold=True),
          hline(108, 178, 159, "#a3a8ae"),
          rect(119, 161, 15, 23, HOLE, rx=2),
          group(120, 162, lever_parts(False)),
          text(140, 170, "RUN", 7, INK),
          text(140, 182, "STOP", 7, INK),
          text(143, 201, "MODO", 6, "#4b4f53", "middle")]

    # name plate and programming port
    b += [rect(10, 222, 74, 28, PLATE, rx=2),
          frame(10, 222, 74, 28, PLATE_LINE, rx=2),
          rect(11, 223, 4, 26, acc),
          text(49, 235, "CPU 103", 10, INK, "middle", True),
          text(49, 246, "Unidad central", 6.5, "#4b4f53", "middle")]
    b += [text(142, 219, "PROG", 7, "#3f4347", "middle", True),
          rect(105, 223, 74, 26, "#b5bac0", rx=2),
          frame(105, 223, 74, 26, "#6e7379", rx=2),
          circle(112, 236, 3, "url(#screw)", "#55585b"),
          circle(172, 236, 3, "url(#screw)", "#55585b"),
          '<path d="M120.5 227.5H163.5L160.5 244.5H123.5Z" fill="#2b2f33" stroke="#111315"/>']
    for i in range(8):
        b.append(circle(125.5 + 5 * i, 232.5, 1.1, "#c9a24a"))
    for i in range(7):
        b.append(circle(128 + 5 * i, 239.5, 1.1, "#c9a24a"))

    # bottom clip
    b += [rect(0, 256, 192, 26, BAND),
          hline(0, 192, 256, "#202326"),
          rect(80, 262, 31, 14, "#2b2f34", rx=2),
          circle(95.5, 269, 5, "url(#screw)", "#1c1e20"),
          '<path d="M92 272.5L99 265.5" stroke="#3d4145" stroke-width="1.4"/>']
    defs = (SCREW_DEFS + LEVER_DEFS + led_defs("LedOff", "ledoff") +
            vgrad("lid", [(0, "#d9dde1"), (1, "#b9bec4")]) +
            vgrad("cart", [(0, "#5b6f8c"), (1, "#324055")]))
    return svg(193, 282, b, defs)


# ----------------------------------------------------------------------------
# Bus unit (200 x 282): two identical halves, even slot left, odd slot right


def bus_half(hx):
    b = [rect(hx, 0, 100, 282, "#666b70"),
         vline(hx, 0, 282, "#7d8287"),
         vline(hx + 99, 0, 282, "#4a4e52"),
         # mounting rails top and bottom
         rect(hx, 0, 100, 12, "url(#rail)"),
         hline(hx, hx + 100, 12, "#3c4044"),
         rect(hx, 266, 100, 16, "url(#rail)"),
         hline(hx, hx + 100, 265, "#3c4044"),
         circle(hx + 50, 6, 2.5, "#3c4044"),
         circle(hx + 50, 274, 2.5, "#3c4044"),
         # outline of the empty module position
         frame(hx + 5, 17, 90, 244, "#a9aeb3", extra=' stroke-dasharray="4 3"'),
         text(hx + 50, 40, "RANURA LIBRE", 7, "#c3c7cb", "middle", True),
         # slot number plate; the rack prints the number at (17, 92)
         text(hx + 14, 85, "RANURA", 6.5, "#d6d9dc", bold=True),
         rect(hx + 14, 89, 34, 18, PLATE, rx=1),
         frame(hx + 14, 89, 34, 18, "#3c4044", rx=1),
         # bus ribbon across the unit, joins the neighbours
         rect(hx, 143, 100, 14, "#4b5055"),
         hline(hx, hx + 100, 146, "#8a9096"),
         hline(hx, hx + 100, 149, "#8a9096"),
         hline(hx, hx + 100, 152, "#8a9096"),
         hline(hx, hx + 100, 155, "#8a9096"),
         # module socket
         rect(hx + 38, 118, 24, 64, "#24272a", rx=2),
         frame(hx + 38, 118, 24, 64, "#111315", rx=2)]
    for r in range(9):
        for col in (44, 53):
            b.append(rect(hx + col, 123 + 6.5 * r, 3, 3, "#a88f4c"))
    # terminal block for the module's wiring
    b += [rect(hx + 10, 196, 80, 56, "#3d4145", rx=2),
          frame(hx + 10, 196, 80, 56, "#24272a", rx=2)]
    for row in (210, 238):
        for i in range(5):
            cx = hx + 20 + 15 * i
            b += [rect(cx - 6, row - 7, 12, 14, "#2a2d30", rx=1),
                  circle(cx, row, 4.2, "url(#screw)", "#55585b", ' stroke-width="0.6"'),
                  f'<path d="M{f(cx - 2.5)} {f(row + 2.5)}L{f(cx + 2.5)} {f(row - 2.5)}" stroke="#55585b" stroke-width="1.1"/>']
    return b


def basebus_svg():
    defs = SCREW_DEFS + vgrad("rail", [(0, "#c3c8cd"), (0.5, "#9ea4aa"), (1, "#7f858b")])
    return svg(200, 282, bus_half(0) + bus_half(100), defs)


# ----------------------------------------------------------------------------
# Analog panels (100 x 124)


def panel_frame(title):
    return [rect(0, 0, 100, 124, "#c9cbc6"),
            frame(0, 0, 100, 124, "#7d807b"),
            hline(1, 99, 1, "#eceee9"),
            text(97, 121, title, 5.5, "#5a5e62", "end")]


def basebarras_svg():
    """Scroll bars at (6 + 23 c, 17), height 100; the recess fits a bar 16 or
    17 pixels wide. Columns without a bar show a grey dummy."""
    b = panel_frame("")
    for c in range(4):
        x = 6 + 23 * c
        b += [rect(x - 1, 16, 19, 102, HOLE, rx=1),
              rect(x, 17, 17, 100, "#8d918c"),
              rect(x + 3, 2, 10, 12, BAND, rx=1),
              text(x + 8, 11.5, str(c), 9, "#ffffff", "middle", True)]
    return svg(100, 124, b)


def baseoutbipolar_svg():
    """Bars of 32 segments 12 x 3 at x 9 and 56, y 21..116; zero between
    segments 16 and 17 (y 69), +100 % = 1024 units = 38.4 px above it."""
    b = panel_frame("")
    zero = 69.0
    px_per_pct = 38.4 / 100.0
    for c, x in ((0, 9), (1, 56)):
        b += [rect(x - 2, 19, 16, 100, HOLE, rx=1),
              rect(x, 21, 12, 96, "#2f322f"),
              rect(x + 1, 2, 10, 12, BAND, rx=1),
              text(x + 6, 11.5, str(c), 9, "#ffffff", "middle", True)]
        sx = x + 14          # scale to the right of the bar
        # over-range bands beyond +-100 %
        b += [rect(sx, 21, 2, zero - 38.4 - 21, "#d23a2a"),
              rect(sx, zero + 38.4, 2, 117 - zero - 38.4, "#d23a2a"),
              rect(sx, zero - 38.4, 2, 76.8, "#3aa532")]
        for pct in (100, 50, 0, -50, -100):
            y = zero - pct * px_per_pct
            long = pct in (100, 0, -100)
            b.append(f'<path d="M{f(sx + 2)} {f(round(y, 1))}H{f(sx + (7 if long else 5))}" stroke="{INK}" stroke-width="1"/>')
            label = {100: "+100", 50: "+50", 0: "0", -50: "−50", -100: "−100"}[pct]
            b.append(text(sx + 8, round(y + 2.2, 1), label, 6.5, INK))
    b.append(text(97, 121, "%", 6, "#4b4f53", "end", True))
    return svg(100, 124, b)


def segment_svg(colour, hi):
    return svg(12, 3, [rect(0, 0, 12, 3, "#121412"),
                       rect(0, 0, 12, 2, colour),
                       hline(1, 11, 0, hi)])


# ----------------------------------------------------------------------------
# Step window


def fondopap_svg():
    """360 x 400; the window shows about 0..262 x 0..300 of it."""
    panel = "#d5d8d3"
    field = "#ffffff"
    b = [rect(0, 0, 360, 400, panel),
         rect(0, 0, 360, 16, BAND),
         rect(0, 16, 360, 2, ACCENT["cpu"]),
         text(8, 12, "PASO A PASO", 8.5, "#ffffff", bold=True),
         text(254, 12, "ORVEX", 8.5, "#9fb9dc", "end", True)]

    def field_box(x, y, w, h, label=None, lx=None, ly=None):
        out = [rect(x - 1, y - 1, w + 2, h + 2, "#5f635f"),
               rect(x, y, w, h, field)]
        if label:
            out.append(text(lx if lx is not None else x, ly if ly is not None else y - 5, label, 8, INK, bold=True))
        return out

    # block (20, 40, 60 x 20) and line (20, 105, 60 x 20)
    b += field_box(20, 40, 60, 20, "BLOQUE")
    b += field_box(20, 105, 60, 20, "LÍNEA")
    # statement (80, 140, 100 x 20)
    b += field_box(80, 140, 100, 20)
    b.append(text(75, 154, "INSTRUCCIÓN", 7.5, INK, "end", True))
    # flags: radio rows at y 40, 60, 83, 105; suggested columns x 170 (1), 210 (0)
    b += [rect(96, 22, 160, 108, "#c8cbc6", rx=3),
          frame(96, 22, 160, 108, "#8e928d", rx=3),
          text(176, 34, "1", 8, INK, "middle", True),
          text(216, 34, "0", 8, INK, "middle", True)]
    for y, label in ((40, "RLO"), (60, "CC 0"), (83, "CC 1"), (105, "OV")):
        b += [text(106, y + 13, label, 9, INK, bold=True),
              hline(144, 160, y + 9, "#a3a7a2")]
    # accumulators: edits (9, 189) and (132, 189), 120 x 25
    b += field_box(9, 189, 120, 25, "ACCU 2", 9, 184)
    b += field_box(132, 189, 120, 25, "ACCU 1", 132, 184)
    # display format group box at (45, 210) 175 x 33 is drawn by the widget
    # button row: step (10, 250), indicator (95, 250), run (180, 250), 70 x 35
    b += [rect(4, 246, 252, 43, "#c8cbc6", rx=3),
          frame(4, 246, 252, 43, "#8e928d", rx=3),
          rect(93, 248, 74, 39, "#8e928d", rx=2)]
    return svg(360, 400, b)


def breakpoint_svg(on):
    b = [rect(0, 0, 70, 35, "#cfd2cd"),
         frame(0, 0, 70, 35, "#6d716c"),
         hline(1, 69, 1, "#f2f3f0"),
         vline(1, 1, 34, "#f2f3f0")]
    if on:
        b += [circle(17, 17.5, 11, "#5a0c08"),
              circle(17, 17.5, 10, "url(#bp)", "#ffffff", ' stroke-width="1.2"'),
              rect(11, 15.5, 12, 4, "#ffffff", rx=1),
              text(48, 15.5, "BREAK", 9, "#8a1410", "middle", True),
              text(48, 26.5, "POINT", 9, "#8a1410", "middle", True)]
        defs = rgrad("bp", [(0, "#ff9a8a"), (0.5, "#e0261a"), (1, "#8a1008")])
    else:
        b += [circle(17, 17.5, 10, "#b9bdb8", "#858a85", ' stroke-width="1.2"'),
              rect(11, 15.5, 12, 4, "#9ca19b", rx=1),
              text(48, 15.5, "BREAK", 9, "#8f938e", "middle", True),
              text(48, 26.5, "POINT", 9, "#8f938e", "middle", True)]
        defs = ""
    return svg(70, 35, b, defs)


# ----------------------------------------------------------------------------
# Status cell


def fondodigitos_parts():
    """163 x 35; glyphs 8 x 15 at y 10, x from 2 to 160."""
    return [rect(0, 0, 163, 35, "#2a2d30"),
            frame(0, 0, 163, 35, "#101214"),
            hline(1, 162, 1, "#4a4e52"),
            rect(1, 5, 161, 25, STATUS_BG),
            frame(1, 5, 161, 25, "#000000"),
            hline(2, 161, 30, "#50555a")]


def fondostatus_svg():
    """165 x 95: operand fields at x 5, 59, 113 (35 x 23) with selectors at
    x 40, 94, 148 (12 x 23), y 5; display at (0, 30); radios at y 63."""
    b = [rect(0, 0, 165, 95, "#d5d8d3"),
         hline(0, 165, 0, "#f1f2ef"),
         rect(0, 0, 165, 3, ACCENT["cpu"])]
    for x in (5, 59, 113):
        b += [rect(x - 2, 3, 51, 27, "#9a9e99", rx=2),
              rect(x - 1, 4, 49, 25, "#e9ebe7", rx=1)]
    b.append(group(0, 30, fondodigitos_parts()))
    b += [rect(0, 65, 165, 30, "#c8cbc6"),
          hline(0, 165, 65, "#9a9e99")]
    return svg(165, 95, b)


# ----------------------------------------------------------------------------
# Icons and cursors


def app_icon():
    """Application icon: a small modular controller with lit LEDs."""
    b = [rect(2, 2, 60, 60, "url(#bg)", rx=12),
         rect(9, 14, 46, 38, "#2a2f35", rx=3),
         rect(11, 16, 16, 34, "#d0d4d9", rx=2),
         rect(11, 16, 16, 5, "#2d6cb5", rx=1),
         rect(29, 16, 12, 34, "#e4e6e1", rx=2),
         rect(29, 16, 12, 4, "#1d8b8b"),
         rect(43, 16, 10, 34, "#e4e6e1", rx=2),
         rect(43, 16, 10, 4, "#d5772a"),
         circle(19, 28, 2.6, "#35d42a"), circle(19, 36, 2.6, "#4a4e52"),
         rect(16, 41, 6, 7, "#3b4046", rx=1)]
    for i, colour in enumerate(("#35d42a", "#35d42a", "#4a4e52", "#35d42a", "#4a4e52")):
        b.append(circle(35, 25 + 5.5 * i, 2, colour))
    for i, colour in enumerate(("#ee2a1b", "#4a4e52", "#ee2a1b", "#ee2a1b", "#4a4e52")):
        b.append(circle(48, 25 + 5.5 * i, 2, colour))
    b.append(text(32, 12, "ORVEX", 8, "#ffffff", "middle", True))
    defs = vgrad("bg", [(0, "#4f8fd6"), (1, "#1f4f8a")])
    return svg(64, 64, b, defs)


def rack_icon():
    """Rack window icon: CPU and three modules on a rail."""
    b = [rect(1, 5, 30, 3, "#9ea4aa"), rect(1, 25, 30, 3, "#9ea4aa"),
         rect(2, 4, 10, 24, "#ccd0d5", "#2a2e32", 1),
         rect(2.5, 4.5, 9, 3, "#2d6cb5"),
         circle(9, 12, 1.6, "#ffcc12"), circle(9, 16, 1.6, "#3a3d3b"),
         rect(4, 19, 3, 5, "#3b4046")]
    for i, acc in enumerate(("#1d8b8b", "#d5772a", "#6b52b8")):
        x = 13 + 6 * i
        b += [rect(x, 4, 5.5, 24, "#e4e6e1", "#2a2e32", 0.5),
              rect(x + 0.5, 4.5, 4.5, 2.5, acc)]
        for k in range(4):
            lit = (i + k) % 2 == 0
            b.append(rect(x + 1.5, 10 + 4 * k, 2.5, 2.5, "#ee2a1b" if lit and i else ("#35d42a" if lit else "#4a4e52")))
    return svg(32, 32, b)


def status_icon():
    """Status window icon: a small window with a value display."""
    digits = big_glyph("1", 0, "#ffb21f") + big_glyph("2", 10, "#ffb21f")
    b = [rect(1, 3, 30, 26, "#d5d8d3", "#3b4046", 2),
         rect(1.5, 3.5, 29, 5, "#2d6cb5", rx=1.5),
         rect(4, 11, 24, 12, STATUS_BG, rx=1),
         '<g transform="translate(9.5,12) scale(0.68)">' + "".join(digits) + "</g>",
         circle(8, 26, 1.6, "#ffffff", "#3b4046", ' stroke-width="0.8"'),
         circle(16, 26, 1.6, "#3b4046"),
         circle(24, 26, 1.6, "#ffffff", "#3b4046", ' stroke-width="0.8"')]
    return svg(32, 32, b)


CURSORS = {
    # name: (hotspot x, hotspot y, description)
    "MANO": (11, 1, "pointing hand, tip of the index finger"),
    "Tijeras": (4, 4, "open scissors, between the two blade tips"),
    "Jack": (2, 2, "jack plug, tip of the plug at the upper left"),
}


def hand_cursor():
    d = ("M9 3.5C9 2 10 1 11 1S13 2 13 3.5V13H13.5V11.5C13.5 10.2 14.5 9.5 15.5 9.5S17.5 10.2 17.5 11.5V13.5"
         "H18V12.5C18 11.3 19 10.6 20 10.6S22 11.3 22 12.5V14.5H22.5V13.8C22.5 12.7 23.4 12 24.3 12"
         "S26 12.7 26 13.8V21C26 25 23.5 28.5 19 28.5H16C13 28.5 11.5 27 10 25L5 18.5"
         "C4.2 17.5 4.3 16.2 5.2 15.5S7.4 15 8.2 16L9 17Z")
    b = [f'<path d="{d}" fill="#ffffff" stroke="#000000" stroke-width="1.2" stroke-linejoin="round"/>',
         '<path d="M13.25 13V18.5M17.75 13.5V18.5M22.25 14.5V18.5" stroke="#000000" stroke-width="1"/>']
    return svg(32, 32, b)


def scissors_cursor():
    """Open scissors, blades to the upper left, pivot at (13, 13)."""
    def blade(angle, fill):
        return (f'<path d="M-2.4 3L2.4 3L1.4 -11.5L0 -13Z" fill="{fill}" stroke="#000000" '
                f'stroke-width="1" stroke-linejoin="round" transform="translate(13,13) rotate({angle})"/>')

    def grip(angle):
        return (f'<g transform="translate(13,13) rotate({angle})">'
                '<path d="M0 2V7" stroke="#000000" stroke-width="3.4"/>'
                '<path d="M0 2V7" stroke="#d23a2a" stroke-width="1.6"/>'
                '<circle cx="0" cy="-11" r="3.9" fill="none" stroke="#000000" stroke-width="3.4" transform="rotate(180)"/>'
                '<circle cx="0" cy="-11" r="3.9" fill="none" stroke="#d23a2a" stroke-width="1.6" transform="rotate(180)"/>'
                "</g>")
    b = [grip(-65), grip(-25),
         blade(-65, "#e9ecef"), blade(-25, "#ffffff"),
         circle(13, 13, 1.5, "#3b4046", "#000000", ' stroke-width="0.6"')]
    return svg(32, 32, b)


def jack_cursor():
    """Jack plug with its tip at (2, 2), cable to the lower right."""
    b = ['<path d="M24 24C27 27 28 29 31 31" fill="none" stroke="#000000" stroke-width="3.6"/>',
         '<path d="M24 24C27 27 28 29 31 31" fill="none" stroke="#5a5f64" stroke-width="1.8"/>',
         '<g transform="translate(2,2) rotate(45)">',
         '<path d="M0 0L3 -2.2V2.2Z" fill="#e3cf8c" stroke="#000000" stroke-width="0.8" stroke-linejoin="round"/>',
         rect(3, -2.2, 4, 4.4, "#e3cf8c", "#000000", extra=' stroke-width="0.8"'),
         rect(7, -2.2, 1.5, 4.4, "#1b1d1f"),
         rect(8.5, -2.6, 4.5, 5.2, "#e3cf8c", "#000000", extra=' stroke-width="0.8"'),
         rect(13, -2.6, 1.5, 5.2, "#1b1d1f"),
         rect(14.5, -3, 5.5, 6, "#d7dbde", "#000000", extra=' stroke-width="0.8"'),
         rect(20, -4.6, 12, 9.2, "#3b4046", "#000000", 2, ' stroke-width="0.9"'),
         '<path d="M23 -2.5V2.5M26 -2.5V2.5M29 -2.5V2.5" stroke="#7d8287" stroke-width="0.8"/>',
         "</g>"]
    return svg(32, 32, b)


# ----------------------------------------------------------------------------
# Catalogue


def art():
    """name -> SVG text for resources/art."""
    out = {}
    out["AGCPU"] = cpu_svg()
    out["BASEBUS"] = basebus_svg()
    out["DIGENTREN"] = module_svg(digital_module(
        "sim", 8, 22, "SIM 8", "SIM 8 E/S", "Simulador de señales", trainer=True))
    out["DIGIN8"] = module_svg(digital_module("di", 8, 22, "DI 8", "DI 8 x 24 V", "Entradas digitales"))
    out["DIGIN4"] = module_svg(digital_module("di", 4, 44, "DI 4", "DI 4 x 24 V", "Entradas digitales"))
    out["DIGOUT8"] = module_svg(digital_module("do", 8, 22, "DO 8", "DO 8 x 24 V", "Salidas digitales"))
    out["DIGOUT4"] = module_svg(digital_module("do", 4, 44, "DO 4", "DO 4 x 24 V", "Salidas digitales"))
    # The Pt 100 module has two channels, the others four.
    for name, rng, n in (("AnalogInM50mV", "±50 mV", 4), ("AnalogInM1V", "±1 V", 4),
                         ("AnalogInM10V", "±10 V", 4), ("AnalogInM20mA", "±20 mA", 4),
                         ("AnalogIn420mA", "4..20 mA", 4), ("AnalogInPt100", "Pt 100", 2)):
        out[name] = module_svg(analog_in_module(rng, f"AI {n} x {rng}", n))
    for name, rng in (("AnalogOutM10V", "±10 V"), ("AnalogOutM20mA", "±20 mA"),
                      ("AnalogOut1A5V", "1..5 V"), ("AnalogOut420mA", "4..20 mA")):
        out[name] = module_svg(analog_out_module(rng, f"AO 2 x {rng}"))

    out["INTERCON"] = svg(13, 21, lever_parts(True), LEVER_DEFS)
    out["INTERCOFF"] = svg(13, 21, lever_parts(False), LEVER_DEFS)
    out["INTERON"] = svg(23, 15, slide_parts(True), KNOB_DEFS)
    out["INTEROFF"] = svg(23, 15, slide_parts(False), KNOB_DEFS)
    for name in ("LedOff", "LedRo", "LedAm", "LedVe", "LedAz", "LedBl"):
        out[name] = svg(11, 11, led_parts(name, "g"), led_defs(name, "g"))

    out["BaseDigitos"] = svg(52, 22, digitos_base_parts())
    out["DIGITOSVerde"] = digitos_strip("#46ff5a")
    out["DIGITOSRojo"] = digitos_strip("#ff3b2b")
    out["BaseBarras"] = basebarras_svg()
    out["BaseOutBipolar"] = baseoutbipolar_svg()
    out["LedGris"] = segment_svg("#3d423d", "#4d534d")
    out["LedVerde"] = segment_svg("#34d02a", "#9cf08f")
    out["LedRojo"] = segment_svg("#ec2a1c", "#ff9d8f")

    out["FondoPaP"] = fondopap_svg()
    out["BmpPROn"] = breakpoint_svg(True)
    out["BmpPROff"] = breakpoint_svg(False)

    out["FondoStatus"] = fondostatus_svg()
    out["FondoDigitos"] = svg(163, 35, fondodigitos_parts())
    out["Digitos"] = status_strip()
    return out


def icons():
    """file name -> SVG for resources/icons. The main window's icon "Zizizezu"
    is the application icon orvex.svg (aliased in the resource file)."""
    return {"orvex": app_icon(), "ZIZIZEZU": rack_icon(), "STATUS": status_icon()}


def cursors():
    """name -> SVG; each carries its hotspot as "hotspot X Y" in <desc>."""
    made = {"MANO": hand_cursor(), "Tijeras": scissors_cursor(), "Jack": jack_cursor()}
    out = {}
    for name, content in made.items():
        x, y, _ = CURSORS[name]
        head, rest = content.split("\n", 1)
        out[name] = f"{head}\n<desc>hotspot {x} {y}</desc>\n{rest}"
    return out


def qrc(art_names, icon_names, cursor_names):
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '<qresource prefix="/art">']
    lines += [f'    <file alias="{n}.svg">art/{n}.svg</file>' for n in art_names]
    lines += ['</qresource>', '<qresource prefix="/icons">',
              '    <file alias="Zizizezu.svg">icons/orvex.svg</file>']
    lines += [f'    <file alias="{n}.svg">icons/{n}.svg</file>' for n in icon_names]
    lines += ['</qresource>', '<qresource prefix="/cursors">']
    lines += [f'    <file alias="{n}.svg">cursors/{n}.svg</file>' for n in cursor_names]
    lines += ['</qresource>', '</RCC>', '']
    return "\n".join(lines)


def write(path, content):
    with open(path, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(content)


def main():
    a, i, c = art(), icons(), cursors()
    for folder, items in ((HERE, a), (os.path.join(RES, "icons"), i),
                          (os.path.join(RES, "cursors"), c)):
        os.makedirs(folder, exist_ok=True)
        for name, content in items.items():
            write(os.path.join(folder, name + ".svg"), content)
    write(os.path.join(RES, "orvex.qrc"), qrc(list(a), list(i), list(c)))


if __name__ == "__main__":
    main()
