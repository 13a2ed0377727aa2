#!/usr/bin/env python3
"""Draws every picture the game shows, as small SVG files in assets/pictures.

The renderer rasterises these with nanosvg (SDL_image), so the drawings stay inside what it
understands: plain shapes and paths, linear and radial gradients, strokes and inline attributes.
No text, filters, clip paths, CSS or external references. Gradients are declared before use and
give their coordinates in percent, the form nanosvg reads correctly for bounding-box units.

Run with Python 3 (standard library only): python3 assets/make_pictures.py
"""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")

# Player colours by index: 0 blue, 1 red, 2 green, 3 yellow.
COLOURS = ["#2f6fde", "#e23b3b", "#2faa4a", "#f2c21b"]
GOLD = ["#fff4b0", "#ffd23a", "#f0a500", "#b86e00"]
SILVER = ["#ffffff", "#e2e6ee", "#b4bccb", "#7d8799"]
BRONZE = ["#ffd9b0", "#e8a062", "#c0733a", "#84461c"]


# ---------------------------------------------------------------- SVG writing


def num(v):
    if isinstance(v, str):
        return v
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("", "-0") else s


def attrs(a):
    out = []
    for k, v in a.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{num(v)}"')
    return (" " + " ".join(out)) if out else ""


def el(tag, **a):
    return f"<{tag}{attrs(a)}/>"


def flat(items):
    for it in items:
        if it is None:
            continue
        if isinstance(it, (list, tuple)):
            yield from flat(it)
        else:
            yield it


def g(*children, **a):
    return f"<g{attrs(a)}>" + "".join(flat(children)) + "</g>"


def rect(x, y, w, h, rx=None, **a):
    return el("rect", x=x, y=y, width=w, height=h, rx=rx, ry=rx, **a)


def circle(cx, cy, r, **a):
    return el("circle", cx=cx, cy=cy, r=r, **a)


def ellipse(cx, cy, rx, ry, **a):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **a)


def line(x1, y1, x2, y2, **a):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **a)


def path(d, **a):
    return el("path", d=d, **a)


def polygon(points, **a):
    return el("polygon", points=" ".join(f"{num(x)},{num(y)}" for x, y in points), **a)


def polyline(points, **a):
    return el("polyline", points=" ".join(f"{num(x)},{num(y)}" for x, y in points), fill="none", **a)


def d(*parts):
    """Path data from commands and numbers: d("M", 1, 2, "L", 3, 4)."""
    return " ".join(num(p) for p in parts)


def tr(x=0, y=0, s=1, rot=0, cx=0, cy=0):
    t = []
    if x or y:
        t.append(f"translate({num(x)} {num(y)})")
    if rot:
        t.append(f"rotate({num(rot)} {num(cx)} {num(cy)})")
    if s != 1:
        t.append(f"scale({num(s)})")
    return " ".join(t) or None


class Doc:
    """One SVG picture: a body of shapes plus the gradients they use."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self.count = 0

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else None
            out.append(el("stop", offset=off, stop_color=col, stop_opacity=op))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient; coordinates are fractions of the shape's box unless user=True."""
        self.count += 1
        gid = f"p{self.count}"
        c = (lambda v: num(v)) if user else (lambda v: num(v * 100) + "%")
        a = dict(id=gid, x1=c(x1), y1=c(y1), x2=c(x2), y2=c(y2))
        if user:
            a["gradientUnits"] = "userSpaceOnUse"
        self.defs.append(f"<linearGradient{attrs(a)}>{self._stops(stops)}</linearGradient>")
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        """A radial gradient; coordinates are fractions of the shape's box unless user=True."""
        self.count += 1
        gid = f"p{self.count}"
        c = (lambda v: num(v)) if user else (lambda v: num(v * 100) + "%")
        a = dict(id=gid, cx=c(cx), cy=c(cy), r=c(r), fx=c(cx), fy=c(cy))
        if user:
            a["gradientUnits"] = "userSpaceOnUse"
        self.defs.append(f"<radialGradient{attrs(a)}>{self._stops(stops)}</radialGradient>")
        return f"url(#{gid})"

    def add(self, *items):
        self.body.extend(flat(items))

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


PICTURES = {}


def picture(name, w, h):
    """Registers a drawing function for one or more picture names."""
    def wrap(fn):
        PICTURES[name] = (w, h, fn)
        return fn
    return wrap


# ---------------------------------------------------------------- colour helpers


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#" + "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in t)


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t):
    return mix(c, "#ffffff", t)


def dark(c, t):
    return mix(c, "#000000", t)


# ---------------------------------------------------------------- shared shapes


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90):
    """A star whose points are slightly softened with quadratic corners."""
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    parts = []
    m = len(pts)
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        k = 0.12 if i % 2 == 0 else 0.0
        a = (p1[0] + (p0[0] - p1[0]) * k, p1[1] + (p0[1] - p1[1]) * k)
        b = (p1[0] + (p2[0] - p1[0]) * k, p1[1] + (p2[1] - p1[1]) * k)
        parts += (["M"] if i == 0 else ["L"]) + [a[0], a[1], "Q", p1[0], p1[1], b[0], b[1]]
    return d(*parts, "Z")


def heart_d(cx, cy, s):
    """A heart about 2s wide, centred near (cx, cy)."""
    def p(x, y):
        return cx + x * s, cy + y * s
    pts = [p(0, 0.95), p(-0.65, 0.5), p(-1.0, 0.1), p(-0.95, -0.35), p(-0.9, -0.8), p(-0.3, -1.0),
           p(0, -0.55), p(0.3, -1.0), p(0.9, -0.8), p(0.95, -0.35), p(1.0, 0.1), p(0.65, 0.5)]
    return d("M", *pts[0], "C", *pts[1], *pts[2], *pts[3], "C", *pts[4], *pts[5], *pts[6],
             "C", *pts[7], *pts[8], *pts[9], "C", *pts[10], *pts[11], *pts[0], "Z")


def outlined(shapes_fn, outline, width, fill):
    """A union of shapes with one outline: first all shapes stroked thick, then all filled on top."""
    return [shapes_fn(dict(fill=outline, stroke=outline, stroke_width=width * 2, stroke_linejoin="round")),
            shapes_fn(dict(fill=fill))]


# Numerals as strokes in a 10 x 16 box (no text in pictures).
NUMERALS = {
    "0": "M5 0 C-1.6 0 -1.6 16 5 16 C11.6 16 11.6 0 5 0 Z",
    "1": "M2.5 3 L6 0 L6 16",
    "2": "M0.6 4 C0.6 -1 9.4 -1 9.4 4 C9.4 8.2 0.6 10.6 0.6 16 L10 16",
    "3": "M0.5 2.2 C2.6 -0.8 9.6 -0.6 9.6 3.9 C9.6 6.7 7.1 7.8 4.4 7.8 C7.6 7.8 10 9.2 10 12 C10 17.2 2 17.3 0 14.2",
    "4": "M7.4 16 L7.4 0 L0 11 L10 11",
}


def numeral(ch, x, y, h, colour, width):
    """The numeral ch as a stroke of the given width, top-left at (x, y), h units tall."""
    s = h / 16
    return path(NUMERALS[ch], fill="none", stroke=colour, stroke_width=width / s, stroke_linecap="round",
                stroke_linejoin="round", transform=f"translate({num(x)} {num(y)}) scale({num(s)})")


def gloss(cx, cy, rx, ry, opacity=0.45):
    return ellipse(cx, cy, rx, ry, fill="#ffffff", opacity=opacity)


# ---------------------------------------------------------------- board

CELL = 72
# Cells are (column, row), 0-based from the top-left corner.
ENTRY_CELLS = [(6, 13), (1, 6), (8, 1), (13, 8)]
STAR_CELLS = [(2, 8), (6, 2), (12, 6), (8, 12)]
TRAVEL = [(0, -1), (1, 0), (0, 1), (-1, 0)]  # on-screen direction each colour leaves its entry square
YARD_ORIGINS = [(0, 9), (0, 0), (9, 0), (9, 9)]


def home_column(colour):
    return [[(7, r) for r in range(9, 14)], [(c, 7) for c in range(1, 6)],
            [(7, r) for r in range(1, 6)], [(c, 7) for c in range(9, 14)]][colour]


def track_cells():
    cells = []
    for c in range(6, 9):
        cells += [(c, r) for r in list(range(0, 6)) + list(range(9, 15))]
    for r in range(6, 9):
        cells += [(c, r) for c in list(range(0, 6)) + list(range(9, 15))]
    return cells


def arrow_in_cell(cx, cy, dx, dy, size, **a):
    """A block arrow centred on (cx, cy) pointing along (dx, dy)."""
    pts = [(-0.5, -0.14), (0.08, -0.14), (0.08, -0.36), (0.5, 0), (0.08, 0.36), (0.08, 0.14), (-0.5, 0.14)]
    out = [(cx + (x * dx - y * dy) * size, cy + (x * dy + y * dx) * size) for x, y in pts]
    return polygon(out, **a)


@picture("board", 1080, 1080)
def board(doc):
    doc.add(rect(0, 0, 1080, 1080, 30, fill="#f4efe6"))
    colour_of = {}
    for colour in range(4):
        for cell in home_column(colour):
            colour_of[cell] = colour
        colour_of[ENTRY_CELLS[colour]] = colour
    cell_fill = doc.lin([(0, "#ffffff"), (1, "#eceef3")])
    grid = "#aab0c0"
    fills = [doc.lin([(0, light(c, 0.18)), (1, dark(c, 0.08))]) for c in COLOURS]
    for (c, r) in track_cells():
        fill = fills[colour_of[(c, r)]] if (c, r) in colour_of else cell_fill
        doc.add(rect(c * CELL, r * CELL, CELL, CELL, fill=fill, stroke=grid, stroke_width=2))
    # Entry squares: a pale arrow along the direction of travel under a white star.
    for colour, (c, r) in enumerate(ENTRY_CELLS):
        cx, cy = (c + 0.5) * CELL, (r + 0.5) * CELL
        dx, dy = TRAVEL[colour]
        doc.add(arrow_in_cell(cx, cy, dx, dy, 66, fill=light(COLOURS[colour], 0.55), opacity=0.8))
        doc.add(path(rounded_star(cx, cy + 1.5, 18, 8), fill=dark(COLOURS[colour], 0.3), opacity=0.45))
        doc.add(path(rounded_star(cx, cy, 18, 8), fill="#ffffff", stroke=light(COLOURS[colour], 0.6),
                     stroke_width=1.5))
    # The other protected squares carry a grey star.
    for (c, r) in STAR_CELLS:
        cx, cy = (c + 0.5) * CELL, (r + 0.5) * CELL
        doc.add(path(rounded_star(cx, cy, 26, 11.5), fill=doc.lin([(0, "#d9dce6"), (1, "#b7bccb")]),
                     stroke="#8a91a6", stroke_width=2, stroke_linejoin="round"))
        doc.add(path(rounded_star(cx - 2, cy - 3, 12, 5), fill="#ffffff", opacity=0.5))
    for colour in range(4):
        doc.add(yard(doc, colour))
    doc.add(centre(doc))
    # The frame sits over the outer edge of the board as a rounded wooden rim.
    outer = d("M", 0, 30, "Q", 0, 0, 30, 0, "L", 1050, 0, "Q", 1080, 0, 1080, 30, "L", 1080, 1050,
              "Q", 1080, 1080, 1050, 1080, "L", 30, 1080, "Q", 0, 1080, 0, 1050, "Z")
    inner = d("M", 14, 30, "Q", 14, 14, 30, 14, "L", 1050, 14, "Q", 1066, 14, 1066, 30, "L", 1066, 1050,
              "Q", 1066, 1066, 1050, 1066, "L", 30, 1066, "Q", 14, 1066, 14, 1050, "Z")
    wood = doc.lin([(0, "#b5793f"), (0.25, "#8c5527"), (0.5, "#a86c36"), (0.75, "#7d4a20"), (1, "#9a6130")],
                   0, 0, 1, 1)
    doc.add(path(outer + " " + inner, fill=wood, fill_rule="evenodd"))
    doc.add(rect(14, 14, 1052, 1052, 16, fill="none", stroke="#5a3314", stroke_width=3))
    doc.add(rect(3, 3, 1074, 1074, 27, fill="none", stroke="#d9a46a", stroke_width=2, opacity=0.7))


def yard(doc, colour):
    base = COLOURS[colour]
    ox, oy = YARD_ORIGINS[colour][0] * CELL, YARD_ORIGINS[colour][1] * CELL
    size = 6 * CELL
    cx, cy = ox + 3 * CELL, oy + 3 * CELL
    out = [rect(ox, oy, size, size, fill=doc.lin([(0, light(base, 0.22)), (1, dark(base, 0.12))], 0, 0, 1, 1),
                stroke=dark(base, 0.3), stroke_width=3)]
    # Soft diagonal sheen on the coloured square.
    out.append(path(d("M", ox, oy, "L", ox + size * 0.55, oy, "L", ox, oy + size * 0.55, "Z"),
                    fill="#ffffff", opacity=0.12))
    half = 1.9 * CELL
    out.append(rect(cx - half + 5, cy - half + 8, 2 * half, 2 * half, 34, fill=dark(base, 0.45), opacity=0.45))
    out.append(rect(cx - half, cy - half, 2 * half, 2 * half, 34,
                    fill=doc.lin([(0, "#ffffff"), (1, "#eef0f5")]), stroke=light(base, 0.55), stroke_width=3))
    socket = doc.rad([(0, light(base, 0.35)), (0.75, base), (1, dark(base, 0.2))], 0.4, 0.35, 0.65)
    for sx in (-0.6, 0.6):
        for sy in (-0.6, 0.6):
            px, py = cx + sx * CELL, cy + sy * CELL
            out.append(circle(px, py + 3, 34, fill=dark(base, 0.5), opacity=0.35))
            out.append(circle(px, py, 34, fill=socket, stroke=dark(base, 0.25), stroke_width=2.5))
            out.append(circle(px, py, 22, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.5))
    return out


def centre(doc):
    a, b, m = 6 * CELL, 9 * CELL, 7.5 * CELL
    corners = {
        0: [(a, b), (b, b)],  # blue from the bottom
        1: [(a, a), (a, b)],  # red from the left
        2: [(a, a), (b, a)],  # green from the top
        3: [(b, a), (b, b)],  # yellow from the right
    }
    out = [rect(a, a, 3 * CELL, 3 * CELL, fill="#ffffff")]
    for colour, (p, q) in corners.items():
        base = COLOURS[colour]
        mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
        fill = doc.lin([(0, light(base, 0.2)), (1, dark(base, 0.15))], mx, my, m, m, user=True)
        out.append(polygon([p, q, (m, m)], fill=fill, stroke="#ffffff", stroke_width=3, stroke_linejoin="round"))
    out.append(rect(a, a, 3 * CELL, 3 * CELL, fill="none", stroke="#7d8499", stroke_width=2))
    out.append(path(rounded_star(m, m, 22, 10), fill="#ffffff", opacity=0.9))
    return out


# ---------------------------------------------------------------- pawns and their effects


def pawn(doc, base):
    body = d("M", 18, 82, "C", 18, 73, 29, 69, 37, 60, "C", 41, 55, 42.5, 52, 42.5, 48, "L", 57.5, 48,
             "C", 57.5, 52, 59, 55, 63, 60, "C", 71, 69, 82, 73, 82, 82, "C", 82, 91, 18, 91, 18, 82, "Z")
    rim = light(base, 0.75)
    edge = dark(base, 0.4)
    doc.add(ellipse(50, 88, 31, 7, fill="#000000", opacity=0.28))
    # A light rim: the silhouette drawn thick first, the coloured parts on top.
    doc.add(path(body, fill=rim, stroke=rim, stroke_width=7, stroke_linejoin="round"))
    doc.add(ellipse(50, 48, 18, 5.5, fill=rim, stroke=rim, stroke_width=7))
    doc.add(circle(50, 28, 19, fill=rim, stroke=rim, stroke_width=7))
    doc.add(path(body, fill=doc.lin([(0, dark(base, 0.25)), (0.35, light(base, 0.25)), (0.6, base),
                                      (1, dark(base, 0.35))], 0, 0, 1, 0), stroke=edge, stroke_width=1.5))
    doc.add(path(d("M", 18.8, 83, "C", 22, 90, 78, 90, 81.2, 83, "C", 80, 88, 20, 88, 18.8, 83, "Z"),
                 fill=dark(base, 0.45), opacity=0.6))
    doc.add(ellipse(50, 48, 18, 5.5, fill=doc.lin([(0, light(base, 0.35)), (1, dark(base, 0.2))]),
                    stroke=edge, stroke_width=1.5))
    doc.add(circle(50, 28, 19, fill=doc.rad([(0, light(base, 0.55)), (0.55, base), (1, dark(base, 0.35))],
                                           0.38, 0.32, 0.7), stroke=edge, stroke_width=1.5))
    doc.add(ellipse(43.5, 20.5, 7.5, 5, fill="#ffffff", opacity=0.75, transform="rotate(-35 43.5 20.5)"))
    doc.add(path(d("M", 34, 72, "C", 37, 66, 40, 63, 43, 60, "C", 42, 66, 39, 72, 37, 80, "Z"),
                 fill="#ffffff", opacity=0.45))


for _i in range(4):
    picture(f"{_i + 1:02d}", 100, 100)(lambda doc, c=COLOURS[_i]: pawn(doc, c))


@picture("pawn_highlight", 130, 130)
def pawn_highlight(doc):
    doc.add(circle(65, 65, 64, fill=doc.rad([(0, "#fff6b0", 0), (0.62, "#fff6b0", 0), (0.78, "#ffe066", 0.85),
                                            (0.86, "#ffc21a", 0.6), (1, "#ff9d00", 0)])))
    doc.add(circle(65, 65, 49, fill="none", stroke="#ffffff", stroke_width=4, opacity=0.95))
    doc.add(circle(65, 65, 54, fill="none", stroke="#ffd23a", stroke_width=3, opacity=0.8,
                   stroke_dasharray="10 7"))


@picture("joint_marker", 50, 50)
def joint_marker(doc):
    doc.add(circle(25, 27, 22, fill="#000000", opacity=0.3))
    doc.add(circle(25, 25, 22, fill="#ffffff"))
    doc.add(circle(25, 25, 18.5, fill=doc.lin([(0, "#4a4f66"), (1, "#1e2233")])))
    for y in (17.5, 32.5):
        doc.add(circle(25, y, 5.5, fill="#ffd23a", stroke="#ffffff", stroke_width=1.5))
    doc.add(gloss(25, 14, 12, 5, 0.2))


@picture("home_effect", 200, 200)
def home_effect(doc):
    doc.add(circle(100, 100, 98, fill=doc.rad([(0, "#fff7c2", 0.95), (0.35, "#ffd23a", 0.6),
                                              (1, "#ff9d00", 0)])))
    ray = doc.rad([(0, "#fffbe0", 1), (0.55, "#ffd23a", 0.85), (1, "#ffb000", 0)], 100, 100, 98, user=True)
    for i in range(12):
        a = math.radians(i * 30)
        length = 96 if i % 2 == 0 else 72
        w = math.radians(11 if i % 2 == 0 else 8)
        pts = [(100 + 14 * math.cos(a - w), 100 + 14 * math.sin(a - w)),
               (100 + length * math.cos(a), 100 + length * math.sin(a)),
               (100 + 14 * math.cos(a + w), 100 + 14 * math.sin(a + w))]
        doc.add(polygon(pts, fill=ray))
    for (x, y, s) in [(40, 48, 11), (160, 58, 9), (150, 150, 12), (52, 152, 8), (100, 22, 7), (182, 110, 6)]:
        doc.add(path(sparkle(x, y, s), fill="#ffffff", opacity=0.95))
    doc.add(circle(100, 100, 18, fill="#ffffff", opacity=0.9))


def sparkle(x, y, s):
    """A four-pointed twinkle."""
    k = s * 0.22
    return d("M", x, y - s, "Q", x + k, y - k, x + s, y, "Q", x + k, y + k, x, y + s,
             "Q", x - k, y + k, x - s, y, "Q", x - k, y - k, x, y - s, "Z")


for _i in range(4):
    picture(f"trail_{_i + 1:02d}", 30, 30)(
        lambda doc, c=COLOURS[_i]: doc.add(
            circle(15, 15, 15, fill=doc.rad([(0, light(c, 0.6), 0.95), (0.45, c, 0.75), (1, c, 0)]))))


@picture("square", 72, 72)
def square(doc):
    # Squares are invisible anchors; the board picture shows them.
    doc.add(rect(0, 0, 72, 72, fill="#ffffff", fill_opacity=0))


# ---------------------------------------------------------------- dice

PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}

DICE_SKINS = {
    1: dict(face=("#ffffff", "#e3e6ee"), side="#b9bfcc", border="#c9ced9", pip=("#4b5163", "#141722"),
            pip_glint=0.35),
    2: dict(face=("#ff6b6b", "#c8202e"), side="#8e1420", border="#a3182a", pip=("#ffffff", "#e9e4e4"),
            pip_glint=0.0),
    3: dict(face=("#e6b27a", "#b97840"), side="#7e4b22", border="#8f5828", pip=("#5a3416", "#2e1805"),
            pip_glint=0.15, grain=True),
    4: dict(face=("#4a4a56", "#111116"), side="#050507", border="#d4a020", pip=("#fff1a0", "#d49a12"),
            pip_glint=0.5),
    5: dict(face=("#9fdcff", "#2a78e4"), side="#174a9c", border="#cfeeff", pip=("#ffffff", "#d8efff"),
            pip_glint=0.0, glass=True),
}


def dice_face(doc, skin, value):
    """One face of a dice in a 100 x 100 box."""
    s = DICE_SKINS[skin]
    out = [rect(0, 0, 100, 100, 17, fill=doc.lin([(0, s["face"][0]), (1, s["face"][1])], 0, 0, 0.6, 1),
                stroke=s["border"], stroke_width=2)]
    if s.get("grain"):
        for i, y in enumerate((14, 31, 47, 63, 80)):
            w = 4 if i % 2 else -4
            out.append(path(d("M", 5, y, "C", 30, y + w, 60, y - w, 95, y + w / 2), fill="none",
                            stroke="#6b3d17", stroke_width=1.6, opacity=0.22))
        out.append(ellipse(72, 30, 7, 3.5, fill="none", stroke="#6b3d17", stroke_width=1.4, opacity=0.25))
    out.append(rect(4, 4, 92, 92, 14, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.35))
    if s.get("glass"):
        out.append(path(d("M", 6, 40, "C", 10, 16, 22, 7, 46, 6, "L", 62, 6, "C", 36, 14, 18, 28, 6, 58, "Z"),
                        fill="#ffffff", opacity=0.45))
    pip = doc.rad([(0, s["pip"][0]), (1, s["pip"][1])], 0.4, 0.35, 0.65)
    for (px, py) in PIPS[value]:
        x, y = 50 + px * 26, 50 + py * 26
        r = 11 if value == 1 else 9.5
        out.append(circle(x, y + 1.2, r, fill="#000000", opacity=0.18))
        out.append(circle(x, y, r, fill=pip))
        if s["pip_glint"]:
            out.append(circle(x - r * 0.3, y - r * 0.35, r * 0.3, fill="#ffffff", opacity=s["pip_glint"]))
    return out


def flat_dice(doc, skin, value):
    s = DICE_SKINS[skin]
    doc.add(rect(15, 22, 122, 122, 24, fill="#000000", opacity=0.28))
    doc.add(rect(12, 14, 126, 126, 22, fill=s["side"]))
    doc.add(g(dice_face(doc, skin, value), transform="translate(12 8) scale(1.26)"))


# A cube seen from above one corner: top, left and right faces as affine maps of the 100-unit face.
CUBE_TOP = "matrix(0.58 -0.3 0.58 0.3 17 40)"
CUBE_LEFT = "matrix(0.58 0.3 0 0.66 17 40)"
CUBE_RIGHT = "matrix(0.58 -0.3 0 0.66 75 70)"
CUBE_OUTLINE = [(75, 10), (133, 40), (133, 106), (75, 136), (17, 106), (17, 40)]


def cube(doc, skin, faces=(5, 3, 1)):
    s = DICE_SKINS[skin]
    out = [polygon(CUBE_OUTLINE, fill=s["side"], stroke=s["side"], stroke_width=5, stroke_linejoin="round")]
    for transform, value, shade in ((CUBE_TOP, faces[0], 0), (CUBE_LEFT, faces[1], 0.12),
                                    (CUBE_RIGHT, faces[2], 0.28)):
        parts = dice_face(doc, skin, value)
        if shade:
            parts.append(rect(0, 0, 100, 100, 17, fill="#000000", opacity=shade))
        out.append(g(parts, transform=transform))
    return out


def resting_dice(doc, skin):
    doc.add(ellipse(78, 138, 56, 10, fill="#000000", opacity=0.28))
    doc.add(cube(doc, skin))


for _skin in range(1, 6):
    for _v in range(1, 7):
        picture(f"dice{_skin}_{_v}", 150, 150)(lambda doc, k=_skin, v=_v: flat_dice(doc, k, v))
    picture(f"dice{_skin}_rest", 150, 150)(lambda doc, k=_skin: resting_dice(doc, k))


@picture("dice1_roll", 150, 150)
def dice_roll(doc):
    for r, op in ((100, 0.7), (118, 0.45)):
        a0, a1 = math.radians(200), math.radians(320)
        doc.add(path(d("M", 75 + r / 2 * math.cos(a0), 75 + r / 2 * math.sin(a0),
                       "A", r / 2, r / 2, 0, 0, 1, 75 + r / 2 * math.cos(a1), 75 + r / 2 * math.sin(a1)),
                     fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=op))
        a0, a1 = math.radians(20), math.radians(140)
        doc.add(path(d("M", 75 + r / 2 * math.cos(a0), 75 + r / 2 * math.sin(a0),
                       "A", r / 2, r / 2, 0, 0, 1, 75 + r / 2 * math.cos(a1), 75 + r / 2 * math.sin(a1)),
                     fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=op))
    for rot, op in ((-50, 0.16), (-28, 0.3)):
        doc.add(g(polygon(CUBE_OUTLINE, fill="#ffffff", stroke="#dfe3ec", stroke_width=5, stroke_linejoin="round"),
                  opacity=op, transform=f"translate(75 75) scale(0.82) rotate({rot}) translate(-75 -73)"))
    doc.add(g(cube(doc, 1, (2, 6, 4)), transform="translate(75 75) scale(0.82) rotate(18) translate(-75 -73)"))
    for (x, y, w) in ((18, 40, 16), (12, 62, 22), (120, 104, 20), (126, 84, 14)):
        doc.add(line(x, y, x + w, y, stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.6))


@picture("dice_glow", 210, 210)
def dice_glow(doc):
    doc.add(circle(105, 105, 104, fill=doc.rad([(0, "#fff7c8", 0.95), (0.5, "#ffe066", 0.75),
                                               (0.75, "#ffc21a", 0.4), (1, "#ff9d00", 0)])))
    doc.add(rect(26, 26, 158, 158, 36, fill="none", stroke="#ffffff", stroke_width=4, opacity=0.7))


@picture("dice_blocked", 150, 150)
def dice_blocked(doc):
    doc.add(rect(10, 6, 130, 136, 24, fill="#0c0e18", opacity=0.55))


@picture("arrow", 75, 75)
def arrow(doc):
    # Slightly uneven outline for a hand-drawn feel.
    pts = [(30, 5), (46, 4.5), (45.5, 36), (63, 35), (38.5, 70), (11, 36.5), (29, 37)]
    doc.add(polygon([(x + 2, y + 3) for x, y in pts], fill="#000000", opacity=0.3, stroke="#000000",
                    stroke_width=5, stroke_linejoin="round"))
    doc.add(polygon(pts, fill=doc.lin([(0, "#fff26b"), (0.5, "#ffc21a"), (1, "#ff7b00")]),
                    stroke="#7a3300", stroke_width=4, stroke_linejoin="round"))
    doc.add(path(d("M", 33.5, 9, "L", 36, 40, "L", 25, 40), fill="none", stroke="#ffffff", stroke_width=3,
                 stroke_linecap="round", stroke_linejoin="round", opacity=0.7))


# ---------------------------------------------------------------- clock, lock, seat decorations


@picture("clock_ring", 150, 150)
def clock_ring(doc):
    doc.add(circle(75, 75, 66, fill="none", stroke="#ffffff", stroke_width=18, opacity=0.9))
    doc.add(circle(75, 75, 66, fill="none", stroke=doc.lin([(0, "#b6ff6a"), (0.5, "#3fd35a"), (1, "#16994a")],
                                                          0, 0, 1, 1), stroke_width=12))
    doc.add(circle(75, 75, 69, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.55))


@picture("lock", 72, 72)
def lock(doc):
    doc.add(path(d("M", 22, 34, "L", 22, 24, "C", 22, 8, 50, 8, 50, 24, "L", 50, 34), fill="none",
                 stroke="#5d6475", stroke_width=9, stroke_linecap="round"))
    doc.add(path(d("M", 22, 34, "L", 22, 24, "C", 22, 8, 50, 8, 50, 24, "L", 50, 34), fill="none",
                 stroke=doc.lin([(0, "#eef1f6"), (1, "#9aa2b3")], 0, 0, 1, 0), stroke_width=5,
                 stroke_linecap="round"))
    doc.add(rect(13, 33, 48, 34, 8, fill="#000000", opacity=0.3))
    doc.add(rect(12, 30, 48, 34, 8, fill=doc.lin([(0, GOLD[1]), (1, GOLD[3])]), stroke="#8a5200", stroke_width=2))
    doc.add(rect(16, 33, 40, 8, 4, fill="#ffffff", opacity=0.35))
    doc.add(circle(36, 44, 5, fill="#4a2a00"))
    doc.add(path(d("M", 34, 46, "L", 32.5, 56, "L", 39.5, 56, "L", 38, 46, "Z"), fill="#4a2a00"))


def crown_shapes(doc, x, y, w, h):
    """A gold crown in the box (x, y, w, h)."""
    sx, sy = w / 90, h / 60

    def p(px, py):
        return x + px * sx, y + py * sy
    body = d("M", *p(9, 46), "L", *p(5, 15), "L", *p(26, 31), "L", *p(45, 7), "L", *p(64, 31), "L", *p(85, 15),
             "L", *p(81, 46), "Z")
    out = [path(body, fill="#000000", opacity=0.25, transform="translate(1.5 2.5)"),
           path(body, fill=doc.lin([(0, GOLD[0]), (0.4, GOLD[1]), (1, GOLD[3])]), stroke="#8a5200",
                stroke_width=2 * sx, stroke_linejoin="round")]
    for tx, ty in ((5, 15), (45, 7), (85, 15)):
        out.append(circle(*p(tx, ty), 4.5 * sx, fill=doc.rad([(0, "#ffffff"), (1, GOLD[2])], 0.35, 0.35, 0.7),
                          stroke="#8a5200", stroke_width=1.5 * sx))
    out.append(rect(*p(8, 44), 74 * sx, 12 * sy, 4 * sx, fill=doc.lin([(0, GOLD[1]), (1, GOLD[3])]),
                    stroke="#8a5200", stroke_width=2 * sx))
    for jx, col in ((25, "#e23b3b"), (45, "#2f6fde"), (65, "#2faa4a")):
        out.append(circle(*p(jx, 50), 3.6 * sx, fill=col, stroke="#ffffff", stroke_width=1.2 * sx))
    out.append(path(d("M", *p(14, 40), "L", *p(12, 24), "L", *p(24, 34), "Z"), fill="#ffffff", opacity=0.45))
    return out


@picture("crown", 90, 60)
def crown(doc):
    doc.add(crown_shapes(doc, 0, 0, 90, 60))


MEDALS = [
    (GOLD, "#8a5200", "#e23b3b"),
    (SILVER, "#4d5566", "#2f6fde"),
    (BRONZE, "#5a2e0c", "#2faa4a"),
    (["#c6d0e6", "#8e9ab8", "#66728f", "#3f4863"], "#ffffff", "#7d8499"),
]


def medal(doc, place):
    tones, ink, ribbon = MEDALS[place - 1]
    doc.add(polygon([(12, 2), (24, 2), (33, 24), (24, 28)], fill=dark(ribbon, 0.15)))
    doc.add(polygon([(48, 2), (36, 2), (27, 24), (36, 28)], fill=ribbon))
    doc.add(circle(31, 39, 19, fill="#000000", opacity=0.28))
    doc.add(circle(30, 37, 19.5, fill=doc.lin([(0, tones[0]), (0.5, tones[2]), (1, tones[3])], 0, 0, 1, 1),
                   stroke=tones[3], stroke_width=1.5))
    doc.add(circle(30, 37, 15, fill=doc.lin([(0, tones[1]), (1, tones[2])], 0, 0, 1, 1), stroke=tones[0],
                   stroke_width=1.5, stroke_opacity=0.8))
    doc.add(numeral(str(place), 25.2, 29.5, 15, ink, 3.6))
    doc.add(gloss(25, 28, 7, 3.5, 0.35))


for _p in range(1, 5):
    picture(f"place_{_p}", 60, 60)(lambda doc, p=_p: medal(doc, p))


@picture("avatar_frame", 160, 160)
def avatar_frame(doc):
    doc.add(circle(80, 83, 78, fill="#000000", opacity=0.3))
    doc.add(circle(80, 80, 79, fill=doc.lin([(0, GOLD[0]), (0.45, GOLD[1]), (0.7, GOLD[2]), (1, GOLD[3])],
                                           0, 0, 0.8, 1), stroke="#8a5200", stroke_width=2))
    doc.add(circle(80, 80, 72, fill="#2a2352", stroke="#ffffff", stroke_width=2.5, stroke_opacity=0.8))
    doc.add(path(d("M", 16, 62, "A", 66, 66, 0, 0, 1, 62, 15), fill="none", stroke="#ffffff", stroke_width=3,
                 stroke_linecap="round", opacity=0.65))


@picture("left_room", 160, 160)
def left_room(doc):
    doc.add(circle(80, 80, 76, fill="#3b3f4c", opacity=0.78))
    doc.add(circle(80, 80, 76, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.4))
    doc.add(path(d("M", 90, 60, "L", 90, 44, "L", 48, 44, "L", 48, 116, "L", 90, 116, "L", 90, 100), fill="none",
                 stroke="#ffffff", stroke_width=8, stroke_linecap="round", stroke_linejoin="round"))
    doc.add(line(70, 80, 120, 80, stroke="#ff6b5b", stroke_width=9, stroke_linecap="round"))
    doc.add(polyline([(105, 64), (122, 80), (105, 96)], stroke="#ff6b5b", stroke_width=9, stroke_linecap="round",
                     stroke_linejoin="round"))


# ---------------------------------------------------------------- faces: shared features

INK = "#2b1d14"


def eyes(kind, lx, rx, y, r=4.5, col=INK):
    out = []
    for i, x in enumerate((lx, rx)):
        k = kind
        if kind == "wink":
            k = "dot" if i == 0 else "happy"
        if k == "dot":
            out.append(ellipse(x, y, r, r * 1.18, fill=col))
            out.append(circle(x + r * 0.35, y - r * 0.45, r * 0.36, fill="#ffffff"))
        elif k == "happy":
            out.append(path(d("M", x - r * 1.1, y + r * 0.5, "Q", x, y - r * 1.4, x + r * 1.1, y + r * 0.5),
                            fill="none", stroke=col, stroke_width=r * 0.7, stroke_linecap="round"))
        elif k == "closed":
            out.append(path(d("M", x - r * 1.1, y, "Q", x, y + r * 1.1, x + r * 1.1, y),
                            fill="none", stroke=col, stroke_width=r * 0.6, stroke_linecap="round"))
        elif k == "love":
            out.append(path(heart_d(x, y, r * 1.35), fill="#e8224a", stroke="#a3102c", stroke_width=0.8))
            out.append(circle(x - r * 0.45, y - r * 0.45, r * 0.3, fill="#ffffff", opacity=0.8))
        elif k == "big":
            out.append(ellipse(x, y, r * 1.45, r * 1.65, fill="#ffffff", stroke=col, stroke_width=r * 0.25))
            out.append(circle(x, y + r * 0.2, r * 0.75, fill=col))
            out.append(circle(x + r * 0.3, y - r * 0.15, r * 0.25, fill="#ffffff"))
    return out


def mouth(kind, x, y, w, col=INK):
    sw = max(1.6, w * 0.3)
    if kind == "smile":
        return path(d("M", x - w, y, "Q", x, y + w * 0.9, x + w, y), fill="none", stroke=col, stroke_width=sw,
                    stroke_linecap="round")
    if kind == "sad":
        return path(d("M", x - w, y + w * 0.5, "Q", x, y - w * 0.4, x + w, y + w * 0.5), fill="none", stroke=col,
                    stroke_width=sw, stroke_linecap="round")
    if kind == "flat":
        return line(x - w * 0.7, y, x + w * 0.7, y, stroke=col, stroke_width=sw, stroke_linecap="round")
    if kind == "cat":
        return path(d("M", x - w, y, "Q", x - w / 2, y + w * 0.8, x, y, "Q", x + w / 2, y + w * 0.8, x + w, y),
                    fill="none", stroke=col, stroke_width=sw * 0.8, stroke_linecap="round", stroke_linejoin="round")
    if kind == "o":
        return [ellipse(x, y + w * 0.3, w * 0.45, w * 0.6, fill="#7a2418", stroke=col, stroke_width=sw * 0.5)]
    if kind == "open":
        return [path(d("M", x - w, y, "L", x + w, y, "Q", x + w, y + w * 1.3, x, y + w * 1.3,
                       "Q", x - w, y + w * 1.3, x - w, y, "Z"), fill="#7a2418", stroke=col, stroke_width=sw * 0.5,
                     stroke_linejoin="round"),
                path(d("M", x - w * 0.55, y + w * 0.95, "Q", x, y + w * 0.55, x + w * 0.55, y + w * 0.95,
                       "Q", x, y + w * 1.35, x - w * 0.55, y + w * 0.95, "Z"), fill="#ff6f7d"),
                path(d("M", x - w * 0.9, y + 0.3, "L", x + w * 0.9, y + 0.3, "L", x + w * 0.8, y + w * 0.28,
                       "L", x - w * 0.8, y + w * 0.28, "Z"), fill="#ffffff")]
    if kind == "tongue":
        return [path(d("M", x - w * 0.4, y + w * 0.3, "L", x + w * 0.4, y + w * 0.3, "L", x + w * 0.4, y + w * 0.8,
                       "Q", x, y + w * 1.3, x - w * 0.4, y + w * 0.8, "Z"), fill="#ff5d73", stroke="#b8243c",
                     stroke_width=sw * 0.4),
                path(d("M", x - w, y, "Q", x, y + w * 0.8, x + w, y), fill="none", stroke=col, stroke_width=sw,
                     stroke_linecap="round")]
    raise ValueError(kind)


def cheeks(lx, rx, y, r=5, col="#ff7f9b", opacity=0.45):
    return [ellipse(lx, y, r, r * 0.62, fill=col, opacity=opacity), ellipse(rx, y, r, r * 0.62, fill=col,
                                                                            opacity=opacity)]


def whiskers(cx, y, spread, length, col="#5b4636"):
    out = []
    for side in (-1, 1):
        for dy in (-3, 1.5):
            x0 = cx + side * spread
            out.append(line(x0, y + dy * 0.4, x0 + side * length, y + dy * 1.4, stroke=col, stroke_width=1.3,
                            stroke_linecap="round", opacity=0.7))
    return out


# ---------------------------------------------------------------- animal heads (100-unit box, head near (50, 55))


def shaded(doc, base, cx=0.4, cy=0.3):
    return doc.rad([(0, light(base, 0.3)), (0.7, base), (1, dark(base, 0.18))], cx, cy, 0.75)


def a_cat(doc, e="dot", m="cat"):
    fur, out = "#f5a142", []
    for s in (-1, 1):
        out.append(polygon([(50 + s * 30, 46), (50 + s * 29, 14), (50 + s * 8, 30)], fill=fur, stroke=dark(fur, 0.3),
                           stroke_width=2, stroke_linejoin="round"))
        out.append(polygon([(50 + s * 26, 40), (50 + s * 26, 21), (50 + s * 13, 31)], fill="#ffb3c1"))
    out.append(ellipse(50, 57, 33, 29, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=2))
    for dx in (-7, 0, 7):
        out.append(path(d("M", 50 + dx - 2.5, 29, "L", 50 + dx, 38, "L", 50 + dx + 2.5, 29, "Z"), fill=dark(fur, 0.25)))
    out.append(ellipse(50, 69, 14, 9.5, fill="#fff3e2"))
    out += eyes(e, 38, 62, 54, 4.8)
    out.append(path(d("M", 46, 63, "L", 54, 63, "L", 50, 67.5, "Z"), fill="#ff7f9b", stroke_linejoin="round"))
    out.append(mouth(m, 50, 68, 5.5))
    out += whiskers(50, 66, 14, 14)
    out += cheeks(31, 69, 63, 4.5)
    return out


def a_dog(doc, e="dot", m="tongue"):
    fur, out = "#e8c08a", []
    for s in (-1, 1):
        out.append(ellipse(50 + s * 30, 50, 10, 21, fill="#8a5a32", stroke=dark("#8a5a32", 0.3), stroke_width=2,
                           transform=f"rotate({s * 18} {50 + s * 30} 50)"))
    out.append(ellipse(50, 56, 30, 30, fill=shaded(doc, fur), stroke=dark(fur, 0.35), stroke_width=2))
    out.append(ellipse(62, 48, 10, 9, fill="#b07a48", opacity=0.85))
    out.append(ellipse(50, 70, 15, 11, fill="#fbe8cc"))
    out += eyes(e, 39, 61, 50, 4.5)
    out.append(ellipse(50, 63, 6.5, 4.5, fill="#2b1d14"))
    out.append(circle(48, 62, 1.5, fill="#ffffff", opacity=0.7))
    out.append(mouth(m, 50, 70, 6))
    return out


def a_bear(doc, e="dot", m="smile", fur="#9a6536"):
    out = []
    for s in (-1, 1):
        out.append(circle(50 + s * 24, 30, 11, fill=fur, stroke=dark(fur, 0.3), stroke_width=2))
        out.append(circle(50 + s * 24, 30, 6, fill="#e8b98a"))
    out.append(circle(50, 57, 31, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=2))
    out.append(ellipse(50, 69, 14, 11, fill="#e8c49a"))
    out += eyes(e, 38, 62, 52, 4.3)
    out.append(ellipse(50, 64, 5.5, 4, fill="#2b1d14"))
    out.append(mouth(m, 50, 70, 5))
    out += cheeks(31, 69, 62, 4.5)
    return out


def a_panda(doc, e="dot", m="smile"):
    out = []
    for s in (-1, 1):
        out.append(circle(50 + s * 25, 30, 11, fill="#22232b"))
    out.append(circle(50, 57, 31, fill=shaded(doc, "#f6f6f8"), stroke="#8a8d99", stroke_width=2))
    for s in (-1, 1):
        out.append(ellipse(50 + s * 12, 54, 8, 10.5, fill="#22232b", transform=f"rotate({s * -30} {50 + s * 12} 54)"))
    out += eyes(e, 38, 62, 53, 3.6, "#ffffff" if e == "dot" else "#ffffff")
    if e == "dot":
        out += [circle(38.5, 53.5, 2.2, fill="#22232b"), circle(62.5, 53.5, 2.2, fill="#22232b")]
    out.append(ellipse(50, 65, 5, 3.6, fill="#22232b"))
    out.append(mouth(m, 50, 70, 5))
    out += cheeks(30, 70, 66, 4.5)
    return out


def a_fox(doc, e="dot", m="smile"):
    fur, out = "#ef7a2d", []
    for s in (-1, 1):
        out.append(polygon([(50 + s * 31, 44), (50 + s * 30, 10), (50 + s * 9, 30)], fill=fur, stroke=dark(fur, 0.35),
                           stroke_width=2, stroke_linejoin="round"))
        out.append(polygon([(50 + s * 29.5, 18), (50 + s * 30, 10), (50 + s * 22, 16)], fill="#3a2218"))
        out.append(polygon([(50 + s * 26, 38), (50 + s * 26, 20), (50 + s * 14, 31)], fill="#fff1e0"))
    out.append(path(d("M", 17, 50, "C", 18, 30, 82, 30, 83, 50, "C", 83, 64, 62, 84, 50, 86, "C", 38, 84, 17, 64,
                      17, 50, "Z"), fill=shaded(doc, fur), stroke=dark(fur, 0.35), stroke_width=2))
    out.append(path(d("M", 20, 56, "C", 30, 58, 44, 64, 50, 86, "C", 56, 64, 70, 58, 80, 56, "C", 78, 70, 60, 84, 50,
                      86, "C", 40, 84, 22, 70, 20, 56, "Z"), fill="#fff6ea"))
    out += eyes(e, 37, 63, 52, 4.4)
    out.append(ellipse(50, 74, 5, 3.6, fill="#2b1d14"))
    out.append(mouth(m, 50, 78, 4))
    return out


def a_rabbit(doc, e="dot", m="smile"):
    fur, out = "#f2eef4", []
    for s in (-1, 1):
        out.append(ellipse(50 + s * 13, 22, 8.5, 22, fill=fur, stroke="#a59cb0", stroke_width=2,
                           transform=f"rotate({s * 10} {50 + s * 13} 22)"))
        out.append(ellipse(50 + s * 13, 23, 4, 15, fill="#ffb3c6", transform=f"rotate({s * 10} {50 + s * 13} 22)"))
    out.append(ellipse(50, 60, 30, 27, fill=shaded(doc, fur), stroke="#a59cb0", stroke_width=2))
    out += eyes(e, 39, 61, 56, 4.2)
    out.append(path(d("M", 46.5, 65, "L", 53.5, 65, "L", 50, 69, "Z"), fill="#ff8fab"))
    out.append(rect(46.5, 71, 7, 6, 1.5, fill="#ffffff", stroke="#a59cb0", stroke_width=1))
    out.append(mouth(m, 50, 70, 5))
    out += cheeks(31, 69, 66, 5)
    return out


def a_lion(doc, e="dot", m="smile"):
    mane, fur, out = "#c8741e", "#f6c65b", []
    for i in range(14):
        a = math.radians(i * 360 / 14)
        out.append(circle(50 + 34 * math.cos(a), 55 + 34 * math.sin(a), 11, fill=mane, stroke=dark(mane, 0.25),
                          stroke_width=1.5))
    out.append(circle(50, 55, 36, fill=mane))
    for s in (-1, 1):
        out.append(circle(50 + s * 21, 32, 7, fill=fur, stroke=dark(fur, 0.3), stroke_width=1.5))
    out.append(circle(50, 56, 27, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=1.5))
    out.append(ellipse(50, 67, 12, 9, fill="#fff0c8"))
    out += eyes(e, 40, 60, 52, 4)
    out.append(path(d("M", 45, 61, "L", 55, 61, "L", 50, 66, "Z"), fill="#7a3f1a", stroke_linejoin="round"))
    out.append(mouth(m, 50, 68, 5))
    return out


def a_monkey(doc, e="dot", m="smile"):
    fur, face, out = "#8a5530", "#f2c99b", []
    for s in (-1, 1):
        out.append(circle(50 + s * 31, 55, 11, fill=fur, stroke=dark(fur, 0.3), stroke_width=2))
        out.append(circle(50 + s * 31, 55, 6, fill=face))
    out.append(circle(50, 55, 30, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=2))
    out.append(path(d("M", 50, 44, "C", 40, 34, 26, 40, 28, 54, "C", 28, 62, 32, 66, 34, 68, "C", 34, 80, 66, 80, 66, 68,
                      "C", 68, 66, 72, 62, 72, 54, "C", 74, 40, 60, 34, 50, 44, "Z"), fill=face))
    out += eyes(e, 40, 60, 53, 4)
    out += [circle(47, 64, 1.5, fill="#5a3416"), circle(53, 64, 1.5, fill="#5a3416")]
    out.append(mouth(m, 50, 69, 7))
    return out


def a_pig(doc, e="dot", m="smile"):
    skin, out = "#ffa8bd", []
    for s in (-1, 1):
        out.append(polygon([(50 + s * 28, 40), (50 + s * 30, 18), (50 + s * 12, 30)], fill=dark(skin, 0.08),
                           stroke=dark(skin, 0.35), stroke_width=2, stroke_linejoin="round"))
    out.append(circle(50, 56, 31, fill=shaded(doc, skin), stroke=dark(skin, 0.35), stroke_width=2))
    out += eyes(e, 38, 62, 50, 4)
    out.append(ellipse(50, 64, 11, 8, fill="#ff8aa6", stroke=dark(skin, 0.35), stroke_width=1.8))
    out += [ellipse(46, 64, 2, 3, fill="#b33b5c"), ellipse(54, 64, 2, 3, fill="#b33b5c")]
    out.append(mouth(m, 50, 75, 5))
    out += cheeks(29, 71, 62, 5, "#ff5d86")
    return out


def a_koala(doc, e="dot", m="smile"):
    fur, out = "#9aa3b5", []
    for s in (-1, 1):
        out.append(circle(50 + s * 29, 35, 15, fill=fur, stroke=dark(fur, 0.3), stroke_width=2))
        out.append(circle(50 + s * 29, 36, 9, fill="#f2f2f6"))
    out.append(ellipse(50, 58, 30, 28, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=2))
    out += eyes(e, 37, 63, 53, 4)
    out.append(ellipse(50, 61, 7.5, 10, fill="#2f3340"))
    out.append(ellipse(48, 57, 2, 3, fill="#ffffff", opacity=0.5))
    out.append(mouth(m, 50, 74, 5))
    out += cheeks(31, 69, 66, 4.5)
    return out


def a_frog(doc, e="dot", m="smile"):
    skin, out = "#6cc04a", []
    for s in (-1, 1):
        out.append(circle(50 + s * 17, 33, 12, fill=skin, stroke=dark(skin, 0.35), stroke_width=2))
    out.append(ellipse(50, 60, 35, 25, fill=shaded(doc, skin), stroke=dark(skin, 0.35), stroke_width=2))
    for s in (-1, 1):
        out.append(circle(50 + s * 17, 33, 8.5, fill="#ffffff"))
    out += eyes(e, 33, 67, 33, 4.2)
    out.append(path(d("M", 28, 62, "Q", 50, 80, 72, 62), fill="none", stroke=dark(skin, 0.5), stroke_width=3,
                    stroke_linecap="round") if m == "smile" else mouth(m, 50, 64, 9))
    out += cheeks(25, 75, 62, 5)
    out += [circle(46, 53, 1.3, fill=dark(skin, 0.5)), circle(54, 53, 1.3, fill=dark(skin, 0.5))]
    return out


def a_penguin(doc, e="dot", m="beak"):
    out = [circle(50, 55, 32, fill=shaded(doc, "#2f3446"), stroke="#151823", stroke_width=2)]
    out.append(path(d("M", 50, 44, "C", 44, 34, 24, 38, 26, 56, "C", 28, 74, 40, 84, 50, 84, "C", 60, 84, 72, 74, 74, 56,
                      "C", 76, 38, 56, 34, 50, 44, "Z"), fill="#ffffff"))
    out += eyes(e, 40, 60, 54, 4)
    out.append(path(d("M", 43, 63, "Q", 50, 60, 57, 63, "Q", 50, 73, 43, 63, "Z"), fill="#ffa51f", stroke="#c9700a",
                    stroke_width=1.5, stroke_linejoin="round"))
    if m != "beak":
        out.append(mouth(m, 50, 75, 5))
    out += cheeks(32, 68, 66, 4.5)
    return out


def a_tiger(doc, e="dot", m="smile"):
    fur, out = "#f7922d", []
    for s in (-1, 1):
        out.append(circle(50 + s * 24, 30, 9.5, fill=fur, stroke=dark(fur, 0.35), stroke_width=2))
        out.append(circle(50 + s * 24, 31, 5, fill="#fff1e0"))
    out.append(ellipse(50, 57, 33, 29, fill=shaded(doc, fur), stroke=dark(fur, 0.35), stroke_width=2))
    for dx in (-6, 0, 6):
        out.append(path(d("M", 50 + dx - 2.5, 29, "L", 50 + dx, 39 - abs(dx) * 0.6, "L", 50 + dx + 2.5, 29, "Z"),
                        fill="#3a2218"))
    for s in (-1, 1):
        for dy in (0, 8):
            out.append(path(d("M", 50 + s * 33, 52 + dy, "L", 50 + s * 22, 54 + dy, "L", 50 + s * 33, 56 + dy, "Z"),
                            fill="#3a2218"))
    out.append(ellipse(50, 69, 15, 10, fill="#fff6ea"))
    out += eyes(e, 38, 62, 52, 4.4)
    out.append(path(d("M", 45, 62, "L", 55, 62, "L", 50, 67, "Z"), fill="#3a2218", stroke_linejoin="round"))
    out.append(mouth(m if m != "smile" else "cat", 50, 68, 5))
    return out


def a_mouse(doc, e="dot", m="smile"):
    fur, out = "#b9bccb", []
    for s in (-1, 1):
        out.append(circle(50 + s * 25, 30, 16, fill=fur, stroke=dark(fur, 0.3), stroke_width=2))
        out.append(circle(50 + s * 25, 31, 10, fill="#ffb3c6"))
    out.append(ellipse(50, 60, 27, 25, fill=shaded(doc, fur), stroke=dark(fur, 0.3), stroke_width=2))
    out += eyes(e, 40, 60, 56, 4)
    out.append(circle(50, 66, 4, fill="#ff7f9b"))
    out.append(mouth(m, 50, 72, 4.5))
    out += whiskers(50, 67, 10, 15)
    return out


def a_chick(doc, e="dot", m="beak"):
    col, out = "#ffd23a", []
    out.append(path(d("M", 46, 28, "C", 44, 18, 50, 14, 52, 22, "C", 54, 14, 62, 18, 56, 28, "Z"), fill="#ffb800"))
    out.append(circle(50, 57, 31, fill=shaded(doc, col), stroke="#d99a00", stroke_width=2))
    for s in (-1, 1):
        out.append(ellipse(50 + s * 30, 66, 6, 12, fill="#ffc21a", stroke="#d99a00", stroke_width=1.5,
                           transform=f"rotate({s * -25} {50 + s * 30} 66)"))
    out += eyes(e, 39, 61, 52, 4.2)
    out.append(path(d("M", 43, 61, "L", 57, 61, "L", 50, 70, "Z"), fill="#ff8a1f", stroke="#c25a00", stroke_width=1.5,
                    stroke_linejoin="round"))
    if m != "beak":
        out.append(mouth(m, 50, 74, 5))
    out += cheeks(31, 69, 63, 5)
    return out


def a_owl(doc, e="dot", m="beak"):
    col, out = "#8a6a4a", []
    for s in (-1, 1):
        out.append(polygon([(50 + s * 28, 36), (50 + s * 31, 16), (50 + s * 14, 28)], fill=col, stroke=dark(col, 0.35),
                           stroke_width=2, stroke_linejoin="round"))
    out.append(ellipse(50, 57, 32, 30, fill=shaded(doc, col), stroke=dark(col, 0.35), stroke_width=2))
    out.append(ellipse(50, 72, 17, 12, fill="#e8d2b0", opacity=0.9))
    for s in (-1, 1):
        out.append(circle(50 + s * 13, 49, 11.5, fill="#fff6e0", stroke="#e6a93a", stroke_width=3))
    out += eyes(e, 37, 63, 49, 4.6)
    out.append(path(d("M", 46, 57, "L", 54, 57, "L", 50, 66, "Z"), fill="#ffb21f", stroke="#b86e00", stroke_width=1.2,
                    stroke_linejoin="round"))
    for x, y in ((44, 74), (50, 77), (56, 74)):
        out.append(path(d("M", x - 3, y, "Q", x, y + 3, x + 3, y), fill="none", stroke="#a07c50", stroke_width=1.5))
    return out


ANIMALS = dict(cat=a_cat, dog=a_dog, bear=a_bear, panda=a_panda, fox=a_fox, rabbit=a_rabbit, lion=a_lion,
               monkey=a_monkey, pig=a_pig, koala=a_koala, frog=a_frog, penguin=a_penguin, tiger=a_tiger,
               mouse=a_mouse, chick=a_chick, owl=a_owl)


# ---------------------------------------------------------------- avatars


def avatar_base(doc, bg, body):
    doc.add(circle(70, 70, 70, fill=doc.rad([(0, light(bg, 0.4)), (0.7, bg), (1, dark(bg, 0.15))], 0.5, 0.3, 0.8)))
    for x, y, r in ((28, 40, 8), (112, 34, 5), (118, 64, 3.5), (22, 70, 4)):
        doc.add(circle(x, y, r, fill="#ffffff", opacity=0.18))
    # Shoulders follow the disc's lower edge so nothing spills outside it.
    doc.add(path(d("M", 19.1, 118, "C", 24, 104, 44, 99, 70, 99, "C", 96, 99, 116, 104, 120.9, 118,
                   "A", 70, 70, 0, 0, 1, 19.1, 118, "Z"), fill=doc.lin([(0, light(body, 0.15)), (1, dark(body, 0.2))]),
                 stroke=dark(body, 0.3), stroke_width=1.5))


HAIR_BACK = {
    "long": "M 34 64 C 30 26 110 26 106 64 L 110 110 C 96 118 44 118 30 110 Z",
    "bob": "M 33 64 C 30 26 110 26 107 64 L 107 94 C 101 100 93 98 91 94 L 49 94 C 47 98 39 100 33 94 Z",
    "ponytail": "M 98 44 C 118 46 122 72 114 96 C 110 104 104 100 106 92 C 112 74 108 60 96 54 Z",
}
HAIR_FRONT = {
    "short": "M 38 66 C 34 34 52 26 70 26 C 90 26 106 36 102 66 C 100 54 96 48 90 44 C 80 50 60 50 46 46 "
             "C 42 52 40 58 38 66 Z",
    "long": "M 38 64 C 36 34 56 27 72 27 C 92 28 104 40 102 64 C 96 50 86 42 74 40 C 68 48 52 52 38 64 Z",
    "bob": "M 37 64 C 34 28 106 28 103 64 C 101 56 100 52 98 49 L 42 49 C 40 52 39 56 37 64 Z",
    "afro": "M 38 62 C 34 22 106 22 102 62 C 98 50 88 45 70 45 C 52 45 42 50 38 62 Z",
    "spiky": "M 38 64 L 35 44 L 42 40 L 40 25 L 52 32 L 56 18 L 64 30 L 72 15 L 78 30 L 89 20 L 90 34 L 102 30 "
             "L 100 44 L 103 64 L 96 48 L 44 48 Z",
    "mohawk": "M 62 46 L 60 30 L 64 18 L 70 10 L 76 18 L 80 30 L 78 46 Z",
}


def glasses(col="#2d2a3a", y=68):
    return [circle(58, y, 9.5, fill="#ffffff", fill_opacity=0.25, stroke=col, stroke_width=2.6),
            circle(82, y, 9.5, fill="#ffffff", fill_opacity=0.25, stroke=col, stroke_width=2.6),
            line(67.5, y - 1, 72.5, y - 1, stroke=col, stroke_width=2.6),
            line(48.5, y - 2, 40, y - 4, stroke=col, stroke_width=2.6, stroke_linecap="round"),
            line(91.5, y - 2, 100, y - 4, stroke=col, stroke_width=2.6, stroke_linecap="round")]


def human(doc, bg, skin, hair, style, shirt, extras=(), e="dot", m="smile"):
    avatar_base(doc, bg, shirt)
    hair_fill = doc.lin([(0, light(hair, 0.2)), (1, dark(hair, 0.2))])
    edge = dark(hair, 0.35)
    if style == "afro":
        for i in range(12):
            a = math.radians(i * 30)
            doc.add(circle(70 + 36 * math.cos(a), 54 + 32 * math.sin(a), 14, fill=hair, stroke=edge, stroke_width=1.5))
        doc.add(circle(70, 54, 40, fill=hair))
    if style in HAIR_BACK:
        doc.add(path(HAIR_BACK[style], fill=hair_fill, stroke=edge, stroke_width=1.5))
    if style == "bun":
        doc.add(circle(70, 24, 13, fill=hair_fill, stroke=edge, stroke_width=1.5))
    # Neck, collar, ears and head.
    doc.add(rect(61, 86, 18, 18, 4, fill=dark(skin, 0.14)))
    doc.add(path(d("M", 58, 100, "L", 70, 112, "L", 82, 100), fill="none", stroke=light(shirt, 0.6), stroke_width=3,
                 stroke_linecap="round", stroke_linejoin="round"))
    for x in (39, 101):
        doc.add(circle(x, 69, 7, fill=skin, stroke=dark(skin, 0.2), stroke_width=1.5))
    doc.add(ellipse(70, 64, 31, 34, fill=doc.rad([(0, light(skin, 0.25)), (0.75, skin), (1, dark(skin, 0.12))],
                                                0.42, 0.35, 0.7), stroke=dark(skin, 0.22), stroke_width=1.5))
    if style == "curly":
        for i in range(9):
            a = math.radians(192 + i * 19.5)
            doc.add(circle(70 + 31 * math.cos(a), 60 + 31 * math.sin(a), 10.5, fill=hair, stroke=edge, stroke_width=1.5))
        doc.add(path("M 42 52 C 46 30 94 30 98 52 C 88 44 52 44 42 52 Z", fill=hair))
    if style in HAIR_FRONT:
        doc.add(path(HAIR_FRONT[style], fill=hair if style == "afro" else hair_fill, stroke=edge, stroke_width=1.5, stroke_linejoin="round"))
    if style == "bun":
        doc.add(path(HAIR_FRONT["bob"], fill=hair_fill, stroke=edge, stroke_width=1.5))
    if style == "ponytail":
        doc.add(path(HAIR_FRONT["long"], fill=hair_fill, stroke=edge, stroke_width=1.5))
        doc.add(circle(98, 48, 5, fill="#ff5d8f", stroke="#c22e62", stroke_width=1.5))
    if style == "cap":
        cap = extras_colour(extras, "#e23b3b")
        doc.add(path("M 38 60 C 38 24 102 24 102 60 Z", fill=doc.lin([(0, light(cap, 0.2)), (1, dark(cap, 0.2))]),
                     stroke=dark(cap, 0.35), stroke_width=1.5))
        doc.add(path("M 36 60 L 112 57 C 120 58 120 65 110 66 L 38 64 Z", fill=dark(cap, 0.15),
                     stroke=dark(cap, 0.4), stroke_width=1.5, stroke_linejoin="round"))
        doc.add(circle(70, 28, 3.5, fill=dark(cap, 0.3)))
        doc.add(path("M 56 44 C 60 38 68 36 74 38", fill="none", stroke="#ffffff", stroke_width=3,
                     stroke_linecap="round", opacity=0.5))
    # Brows, eyes, nose, mouth.
    brow = dark(hair, 0.2) if style not in ("bald",) else "#5a3a26"
    for x in (58, 82):
        doc.add(path(d("M", x - 6, 58, "Q", x, 54.5, x + 6, 58), fill="none", stroke=brow, stroke_width=2.6,
                     stroke_linecap="round"))
    doc.add(eyes(e, 58, 82, 68, 4))
    doc.add(path("M 68 75 Q 70 78 72 75", fill="none", stroke=dark(skin, 0.35), stroke_width=2, stroke_linecap="round"))
    doc.add(mouth(m, 70, 83, 8, "#7a3326"))
    doc.add(cheeks(50, 90, 78, 5.5))
    if "beard" in extras:
        doc.add(path("M 40 70 C 42 98 56 105 70 105 C 84 105 98 98 100 70 C 97 80 90 85 84 85 L 56 85 "
                     "C 50 85 43 80 40 70 Z", fill=hair_fill, stroke=edge, stroke_width=1.5))
        doc.add(path("M 55 82 Q 62 75 70 79 Q 78 75 85 82 Q 78 85 70 82.5 Q 62 85 55 82 Z", fill=hair, stroke=edge,
                     stroke_width=1))
        doc.add(mouth("open", 70, 86, 6, "#5a2418"))
    if "glasses" in extras:
        doc.add(glasses())
    if "freckles" in extras:
        for x, y in ((52, 76), (56, 79), (49, 80), (84, 76), (88, 79), (91, 75)):
            doc.add(circle(x, y, 1.3, fill="#b5652e", opacity=0.8))
    if "earrings" in extras:
        for x in (39, 101):
            doc.add(circle(x, 79, 3.5, fill=GOLD[1], stroke=GOLD[3], stroke_width=1.2))
    if "bow" in extras:
        doc.add(polygon([(84, 30), (100, 22), (100, 40)], fill="#ff5d8f", stroke="#c22e62", stroke_width=1.5))
        doc.add(polygon([(84, 30), (70, 20), (72, 40)], fill="#ff5d8f", stroke="#c22e62", stroke_width=1.5))
        doc.add(circle(84, 30, 4, fill="#ff8fb0", stroke="#c22e62", stroke_width=1.5))
    if "headband" in extras:
        doc.add(path("M 40 50 C 50 38 90 38 100 50", fill="none", stroke="#2faa4a", stroke_width=6,
                     stroke_linecap="round"))


def extras_colour(extras, default):
    for x in extras:
        if x.startswith("#"):
            return x
    return default


def animal_avatar(doc, bg, kind, body):
    avatar_base(doc, bg, body)
    doc.add(g(ANIMALS[kind](doc), transform="translate(12.5 6) scale(1.15)"))


AVATARS = [
    lambda doc: human(doc, "#4fb4ff", "#f6c9a4", "#6b3f1f", "short", "#2f6fde"),
    lambda doc: animal_avatar(doc, "#ffb347", "cat", "#e2703a"),
    lambda doc: human(doc, "#c77dff", "#e0a97e", "#1f1a1c", "long", "#ff5d8f", ("earrings",)),
    lambda doc: animal_avatar(doc, "#7ed957", "panda", "#2f3446"),
    lambda doc: human(doc, "#ff8a3d", "#8a5530", "#1b1412", "afro", "#f2c21b"),
    lambda doc: animal_avatar(doc, "#5ad1c8", "fox", "#f0efe9"),
    lambda doc: human(doc, "#2fc6b0", "#f8d5b8", "#f2c23a", "bun", "#2faa4a", ("bow",)),
    lambda doc: animal_avatar(doc, "#ff7aa8", "rabbit", "#9a7bd6"),
    lambda doc: human(doc, "#6c6cff", "#e4b08a", "#222233", "spiky", "#e23b3b"),
    lambda doc: animal_avatar(doc, "#57a6ff", "bear", "#e8b98a"),
    lambda doc: human(doc, "#6fe0a8", "#fbd9c2", "#c2461c", "curly", "#8a4fd6", ("freckles",)),
    lambda doc: animal_avatar(doc, "#ffd23a", "lion", "#c8741e"),
    lambda doc: human(doc, "#ffb627", "#a8673d", "#3a3a44", "bald", "#46536e", ("beard", "glasses")),
    lambda doc: animal_avatar(doc, "#ff6b6b", "dog", "#2f6fde"),
    lambda doc: human(doc, "#9be15d", "#eab38c", "#4a2c18", "cap", "#ffffff", ("#2f6fde",)),
    lambda doc: animal_avatar(doc, "#b892ff", "monkey", "#f2c21b"),
    lambda doc: human(doc, "#d58cff", "#6e4226", "#141014", "ponytail", "#19b5b0", ("earrings",)),
    lambda doc: animal_avatar(doc, "#5ee0e0", "pig", "#ff7aa8"),
    lambda doc: human(doc, "#ffab91", "#f6d0b4", "#c9ccd6", "bob", "#9b7be0", ("glasses",)),
    lambda doc: animal_avatar(doc, "#8fd0ff", "koala", "#5b6478"),
    lambda doc: animal_avatar(doc, "#ffcf5c", "frog", "#2faa4a"),
    lambda doc: animal_avatar(doc, "#7fb2ff", "penguin", "#ffa51f"),
]

for _i, _fn in enumerate(AVATARS):
    picture(f"avatar_{_i + 1:02d}", 140, 140)(_fn)


# ---------------------------------------------------------------- emoji: pack 1, classic faces


def face_base(doc, top="#ffe46b", bottom="#f5a800", edge="#c97f00"):
    doc.add(circle(51, 53, 44, fill="#000000", opacity=0.18))
    doc.add(circle(50, 50, 44, fill=doc.rad([(0, light(top, 0.4)), (0.55, top), (1, bottom)], 0.45, 0.35, 0.7),
                   stroke=edge, stroke_width=2.5))
    doc.add(ellipse(40, 22, 16, 7, fill="#ffffff", opacity=0.35, transform="rotate(-20 40 22)"))


def drop_d(x, y, s):
    return d("M", x, y - s * 1.5, "C", x + s * 0.3, y - s * 0.8, x + s, y - s * 0.2, x + s, y + s * 0.3,
             "C", x + s, y + s * 1.1, x - s, y + s * 1.1, x - s, y + s * 0.3, "C", x - s, y - s * 0.2,
             x - s * 0.3, y - s * 0.8, x, y - s * 1.5, "Z")


def tear(x, y, s):
    return [path(drop_d(x, y, s), fill="#6ec8ff", stroke="#2a8fd9", stroke_width=1.2),
            circle(x - s * 0.35, y + s * 0.1, s * 0.25, fill="#ffffff", opacity=0.8)]


def brows(kind, col=INK):
    if kind == "angry":
        return [line(28, 32, 43, 39, stroke=col, stroke_width=4, stroke_linecap="round"),
                line(72, 32, 57, 39, stroke=col, stroke_width=4, stroke_linecap="round")]
    if kind == "sad":
        return [line(28, 37, 42, 31, stroke=col, stroke_width=3.5, stroke_linecap="round"),
                line(72, 37, 58, 31, stroke=col, stroke_width=3.5, stroke_linecap="round")]
    if kind == "up":
        return [path("M 27 30 Q 35 22 43 28", fill="none", stroke=col, stroke_width=3.5, stroke_linecap="round"),
                path("M 57 28 Q 65 22 73 30", fill="none", stroke=col, stroke_width=3.5, stroke_linecap="round")]
    return []


def zzz(x, y, s, col="#5b7cff"):
    return path(d("M", x, y, "L", x + s, y, "L", x, y + s, "L", x + s, y + s), fill="none", stroke=col,
                stroke_width=s * 0.28, stroke_linecap="round", stroke_linejoin="round")


def e_smile(doc):
    face_base(doc)
    doc.add(eyes("dot", 36, 64, 42, 5.5), mouth("smile", 50, 60, 17), cheeks(27, 73, 58, 7))


def e_laugh(doc):
    face_base(doc)
    doc.add(eyes("happy", 35, 65, 40, 6.5), mouth("open", 50, 55, 21))
    doc.add(tear(17, 46, 5.5), tear(83, 46, 5.5))


def e_wink(doc):
    face_base(doc)
    doc.add(eyes("wink", 36, 64, 42, 5.5), mouth("smile", 50, 60, 17), cheeks(27, 73, 58, 7))


def e_sad(doc):
    face_base(doc)
    doc.add(brows("sad"), eyes("dot", 36, 64, 46, 5), mouth("sad", 50, 67, 13))


def e_angry(doc):
    face_base(doc, "#ff8a4a", "#d9261c", "#a11a12")
    doc.add(brows("angry"), eyes("dot", 36, 64, 48, 5), mouth("sad", 50, 68, 13))


def e_surprised(doc):
    face_base(doc)
    doc.add(brows("up"), eyes("big", 36, 64, 44, 6), mouth("o", 50, 62, 14))


def e_heart_eyes(doc):
    face_base(doc)
    doc.add(eyes("love", 34, 66, 42, 8), mouth("open", 50, 59, 17))


def e_cool(doc):
    face_base(doc)
    lens = doc.lin([(0, "#4a4f66"), (1, "#0e0f16")])
    doc.add(path("M 14 36 L 86 36 L 84 42 L 80 42 C 78 56 58 56 56 42 L 44 42 C 42 56 22 56 20 42 L 16 42 Z",
                 fill=lens, stroke="#0e0f16", stroke_width=2, stroke_linejoin="round"))
    doc.add(path("M 25 42 L 33 42 L 27 49 Z", fill="#ffffff", opacity=0.5),
            path("M 61 42 L 69 42 L 63 49 Z", fill="#ffffff", opacity=0.5))
    doc.add(path("M 34 66 Q 52 76 68 60", fill="none", stroke=INK, stroke_width=4.5, stroke_linecap="round"))


def e_crying(doc):
    face_base(doc)
    doc.add(brows("sad"), eyes("closed", 36, 64, 44, 6), mouth("o", 50, 62, 16))
    for x in (30, 70):
        doc.add(path(d("M", x - 4, 48, "L", x + 4, 48, "L", x + 5, 88, "L", x - 5, 88, "Z"), fill="#6ec8ff",
                     opacity=0.85))


def e_tongue(doc):
    face_base(doc)
    doc.add(eyes("wink", 36, 64, 40, 5.5), mouth("tongue", 50, 58, 17))


def e_sleepy(doc):
    face_base(doc)
    doc.add(eyes("closed", 36, 64, 46, 6), ellipse(50, 68, 6, 5, fill="#7a2418"))
    doc.add(zzz(68, 10, 10), zzz(82, 2, 7), zzz(62, 26, 6))


def e_kiss(doc):
    face_base(doc)
    doc.add(eyes("wink", 36, 64, 42, 5.5))
    doc.add(path("M 46 56 C 58 54 58 64 50 65 C 58 66 58 76 46 74", fill="none", stroke=INK, stroke_width=4,
                 stroke_linecap="round", stroke_linejoin="round"))
    doc.add(path(heart_d(76, 66, 9), fill="#e8224a", stroke="#a3102c", stroke_width=1))
    doc.add(cheeks(27, 73, 56, 7))


PACK_FACES = [e_smile, e_laugh, e_wink, e_sad, e_angry, e_surprised, e_heart_eyes, e_cool, e_crying, e_tongue,
              e_sleepy, e_kiss]


# ---------------------------------------------------------------- emoji: pack 2, animals

PACK_ANIMALS = [("cat", "happy", "cat"), ("dog", "dot", "tongue"), ("panda", "love", "smile"), ("fox", "wink", "smile"),
                ("rabbit", "happy", "smile"), ("pig", "happy", "open"), ("frog", "dot", "smile"),
                ("monkey", "big", "o"), ("tiger", "dot", "open"), ("mouse", "happy", "smile"),
                ("chick", "dot", "beak"), ("owl", "wink", "beak")]


def animal_emoji(doc, kind, e, m):
    doc.add(ellipse(50, 92, 30, 5, fill="#000000", opacity=0.18))
    doc.add(g(ANIMALS[kind](doc, e, m), transform="translate(-4 -8) scale(1.08)"))


# ---------------------------------------------------------------- emoji: pack 3, hearts and symbols


def s_heart(doc):
    fill = doc.lin([(0, "#ff6b8a"), (1, "#c8102e")], 0, 0, 0.6, 1)
    doc.add(path(heart_d(51.5, 55, 40), fill="#000000", opacity=0.2))
    doc.add(path(heart_d(50, 52, 40), fill=fill, stroke="#8e0a20", stroke_width=2.5))
    doc.add(ellipse(30, 32, 9, 6, fill="#ffffff", opacity=0.55, transform="rotate(-35 30 32)"))


def s_broken_heart(doc):
    fill = doc.lin([(0, "#ff6b8a"), (1, "#c8102e")], 0, 0, 0.6, 1)
    left = "M 48 32 C 36 16 14 18 11 36 C 8 52 22 68 46 90 L 41 72 L 50 60 L 41 47 Z"
    right = "M 54 32 L 47 47 L 56 60 L 47 72 L 52 90 C 78 68 92 52 89 36 C 86 18 64 16 54 32 Z"
    doc.add(path(left, fill=fill, stroke="#8e0a20", stroke_width=2.5, stroke_linejoin="round",
                 transform="rotate(-8 40 60) translate(-3 0)"))
    doc.add(path(right, fill=fill, stroke="#8e0a20", stroke_width=2.5, stroke_linejoin="round",
                 transform="rotate(8 60 60) translate(3 0)"))
    doc.add(ellipse(26, 34, 7, 5, fill="#ffffff", opacity=0.5, transform="rotate(-35 26 34)"))


def thumb(doc):
    skin, edge = "#ffcc4d", "#c98a12"
    sleeve = doc.lin([(0, "#5b9bff"), (1, "#1f56c4")], 0, 0, 1, 0)
    out = [rect(12, 50, 20, 42, 4, fill=sleeve, stroke="#153e8f", stroke_width=2),
           rect(28, 46, 34, 46, 12, fill=skin, stroke=edge, stroke_width=2.5)]
    for y, w in ((46, 34), (57, 34), (68, 31), (79, 26)):
        out.append(rect(48, y, w, 12, 6, fill=doc.lin([(0, "#ffe08a"), (1, skin)]), stroke=edge, stroke_width=2.2))
    out.append(path("M 30 52 C 28 38 36 24 42 14 C 47 6 60 9 57 21 C 55 29 52 37 54 48 Z", fill=skin, stroke=edge,
                    stroke_width=2.5, stroke_linejoin="round"))
    out.append(path("M 44 16 C 40 24 36 32 35 42", fill="none", stroke="#ffffff", stroke_width=3,
                    stroke_linecap="round", opacity=0.5))
    return out


def s_thumbs_up(doc):
    doc.add(g(thumb(doc), transform="translate(4 0)"))


def s_thumbs_down(doc):
    doc.add(g(thumb(doc), transform="rotate(180 50 50) translate(-4 -2)"))


def s_star(doc):
    doc.add(path(rounded_star(51.5, 55, 46, 20), fill="#000000", opacity=0.2))
    doc.add(path(rounded_star(50, 52, 46, 20), fill=doc.lin([(0, GOLD[0]), (0.45, GOLD[1]), (1, GOLD[3])]),
                 stroke="#a15c00", stroke_width=2.5, stroke_linejoin="round"))
    doc.add(path(rounded_star(46, 44, 18, 8), fill="#ffffff", opacity=0.45))


def flame(doc, x=0, y=0, s=1):
    outer = "M 50 6 C 60 26 82 36 80 62 C 78 84 64 94 50 94 C 34 94 20 84 20 62 C 20 46 32 40 34 24 " \
            "C 42 34 44 40 46 46 C 52 34 54 22 50 6 Z"
    inner = "M 50 46 C 56 58 68 64 66 76 C 64 88 56 92 50 92 C 42 92 34 86 34 76 C 34 66 42 64 44 56 " \
            "C 47 62 48 64 49 66 C 52 60 52 54 50 46 Z"
    t = f"translate({num(x)} {num(y)}) scale({num(s)})"
    return [path(outer, fill=doc.lin([(0, "#ffd23a"), (0.5, "#ff7b1a"), (1, "#e0201c")], 0, 1, 0, 0),
                 stroke="#b3180f", stroke_width=2.5 / s, stroke_linejoin="round", transform=t),
            path(inner, fill=doc.lin([(0, "#fff6b0"), (1, "#ffc21a")], 0, 1, 0, 0), transform=t)]


def s_fire(doc):
    doc.add(flame(doc))


def s_crown(doc):
    doc.add(crown_shapes(doc, 4, 18, 92, 62))


def trophy(doc, x=0, y=0, s=1):
    gold = doc.lin([(0, GOLD[0]), (0.4, GOLD[1]), (1, GOLD[3])], 0, 0, 1, 0)
    edge = "#8a5200"
    out = [path("M 31 26 C 12 24 14 52 36 50", fill="none", stroke=edge, stroke_width=8, stroke_linecap="round"),
           path("M 69 26 C 88 24 86 52 64 50", fill="none", stroke=edge, stroke_width=8, stroke_linecap="round"),
           path("M 31 26 C 12 24 14 52 36 50", fill="none", stroke=GOLD[1], stroke_width=4.5, stroke_linecap="round"),
           path("M 69 26 C 88 24 86 52 64 50", fill="none", stroke=GOLD[1], stroke_width=4.5, stroke_linecap="round"),
           path("M 28 14 L 72 14 L 70 42 C 68 58 60 64 50 64 C 40 64 32 58 30 42 Z", fill=gold, stroke=edge,
                stroke_width=2.5, stroke_linejoin="round"),
           rect(44, 62, 12, 12, fill=gold, stroke=edge, stroke_width=2),
           rect(34, 72, 32, 8, 2, fill=gold, stroke=edge, stroke_width=2),
           rect(28, 79, 44, 13, 3, fill=doc.lin([(0, "#8a4b2a"), (1, "#4a2412")]), stroke="#2e1509", stroke_width=2),
           rect(40, 83, 20, 5, 1, fill=GOLD[1]),
           path(rounded_star(50, 36, 11, 5), fill="#ffffff", opacity=0.85),
           path("M 35 20 L 40 20 L 40 44 C 38 40 36 34 35 20 Z", fill="#ffffff", opacity=0.45)]
    return g(out, transform=tr(x, y, s))


def s_trophy(doc):
    doc.add(trophy(doc))


def s_check(doc):
    doc.add(circle(51, 53, 42, fill="#000000", opacity=0.2))
    doc.add(circle(50, 50, 42, fill=doc.lin([(0, "#6fe07a"), (1, "#1c8f3a")]), stroke="#136b2a", stroke_width=2.5))
    doc.add(path("M 29 52 L 44 67 L 73 36", fill="none", stroke="#ffffff", stroke_width=11, stroke_linecap="round",
                 stroke_linejoin="round"))
    doc.add(gloss(40, 24, 18, 7, 0.3))


def s_cross(doc):
    doc.add(circle(51, 53, 42, fill="#000000", opacity=0.2))
    doc.add(circle(50, 50, 42, fill=doc.lin([(0, "#ff7a6b"), (1, "#c8202e")]), stroke="#8e1420", stroke_width=2.5))
    doc.add(path("M 33 33 L 67 67 M 67 33 L 33 67", fill="none", stroke="#ffffff", stroke_width=11,
                 stroke_linecap="round"))
    doc.add(gloss(40, 24, 18, 7, 0.3))


def s_lightning(doc):
    pts = [(60, 4), (22, 56), (46, 56), (36, 96), (80, 40), (56, 40), (70, 4)]
    doc.add(polygon([(x + 2, y + 3) for x, y in pts], fill="#000000", opacity=0.2))
    doc.add(polygon(pts, fill=doc.lin([(0, "#fff26b"), (1, "#ffa500")]), stroke="#b86e00", stroke_width=2.5,
                    stroke_linejoin="round"))
    doc.add(polygon([(60, 10), (32, 50), (42, 50)], fill="#ffffff", opacity=0.5))


def s_hundred(doc):
    red = "#e8224a"
    body = [numeral("1", 8, 18, 40, red, 8), numeral("0", 34, 18, 40, red, 8), numeral("0", 64, 18, 40, red, 8),
            line(14, 72, 90, 70, stroke=red, stroke_width=6, stroke_linecap="round"),
            line(20, 82, 84, 80, stroke=red, stroke_width=6, stroke_linecap="round")]
    doc.add(g(body, transform="skewX(-10) translate(8 0)"))


PACK_SYMBOLS = [s_heart, s_broken_heart, s_thumbs_up, s_thumbs_down, s_star, s_fire, s_crown, s_trophy, s_check,
                s_cross, s_lightning, s_hundred]


# ---------------------------------------------------------------- emoji: pack 4, food


def circle_d(cx, cy, r):
    return d("M", cx - r, cy, "A", r, r, 0, 1, 0, cx + r, cy, "A", r, r, 0, 1, 0, cx - r, cy, "Z")


def f_pizza(doc):
    doc.add(path("M 14 24 L 86 24 L 50 94 Z", fill=doc.lin([(0, "#ffe07a"), (1, "#ffb627")]), stroke="#c77a12",
                 stroke_width=2.5, stroke_linejoin="round"))
    doc.add(path("M 10 18 Q 50 6 90 18 L 87 29 Q 50 18 13 29 Z", fill=doc.lin([(0, "#e8a25a"), (1, "#b8692a")]),
                 stroke="#8a4b1a", stroke_width=2.5, stroke_linejoin="round"))
    for x, y, r in ((38, 40, 7), (60, 44, 7.5), (49, 62, 6.5), (44, 80, 4.5)):
        doc.add(circle(x, y, r, fill="#d9322b", stroke="#9a1a14", stroke_width=1.5))
        doc.add(circle(x - r * 0.3, y - r * 0.3, r * 0.3, fill="#ffffff", opacity=0.35))
    doc.add(path("M 66 30 C 66 38 70 40 70 34 C 70 40 74 40 74 30 Z", fill="#ffb627"))


def f_burger(doc):
    doc.add(path("M 14 48 C 14 16 86 16 86 48 Z", fill=doc.lin([(0, "#f7b560"), (1, "#d9822e")]), stroke="#9a5518",
                 stroke_width=2.5))
    for x, y in ((34, 30), (50, 24), (64, 32), (44, 38), (58, 40), (26, 40), (74, 42)):
        doc.add(ellipse(x, y, 2.6, 1.6, fill="#fff6dc", transform=f"rotate(-20 {x} {y})"))
    doc.add(path("M 10 50 Q 16 44 22 50 Q 28 56 34 50 Q 40 44 46 50 Q 52 56 58 50 Q 64 44 70 50 Q 76 56 82 50 "
                 "Q 88 44 90 50 L 90 56 L 10 56 Z", fill="#5fc442", stroke="#2f8a1e", stroke_width=2,
                 stroke_linejoin="round"))
    doc.add(polygon([(12, 56), (88, 56), (78, 66), (66, 58), (50, 68), (36, 58), (22, 66)], fill="#ffd23a",
                    stroke="#d99a00", stroke_width=1.5, stroke_linejoin="round"))
    doc.add(rect(12, 58, 76, 14, 7, fill=doc.lin([(0, "#8a4b2a"), (1, "#4a2412")]), stroke="#2e1509", stroke_width=2))
    doc.add(path("M 14 72 L 86 72 C 86 86 80 88 70 88 L 30 88 C 20 88 14 86 14 72 Z",
                 fill=doc.lin([(0, "#f2a954"), (1, "#c97428")]), stroke="#9a5518", stroke_width=2.5))
    doc.add(ellipse(36, 28, 10, 4, fill="#ffffff", opacity=0.35, transform="rotate(-20 36 28)"))


def f_ice_cream(doc):
    doc.add(polygon([(30, 52), (70, 52), (50, 96)], fill=doc.lin([(0, "#f2c27a"), (1, "#c98a3a")]), stroke="#8a5a22",
                    stroke_width=2.5, stroke_linejoin="round"))
    for i in range(1, 4):
        doc.add(line(30 + i * 10, 52, 30 + i * 10 - (i * 10) * 0.45 + 0, 52 + (i * 10) * 0.9, stroke="#a0692a",
                     stroke_width=1.5, opacity=0.8))
        doc.add(line(70 - i * 10, 52, 70 - i * 10 + (i * 10) * 0.45, 52 + (i * 10) * 0.9, stroke="#a0692a",
                     stroke_width=1.5, opacity=0.8))
    doc.add(path("M 26 54 C 18 46 24 32 36 34 C 38 22 62 22 64 34 C 76 32 82 46 74 54 C 68 58 62 52 58 58 "
                 "C 54 62 46 62 42 58 C 38 52 32 58 26 54 Z", fill=doc.lin([(0, "#ffc6d9"), (1, "#ff7fa8")]),
                 stroke="#d14a7a", stroke_width=2.5, stroke_linejoin="round"))
    doc.add(circle(50, 20, 13, fill=doc.lin([(0, "#8a5530"), (1, "#4a2a14")]), stroke="#2e1509", stroke_width=2))
    doc.add(circle(58, 8, 6, fill="#e8224a", stroke="#8e0a20", stroke_width=1.5))
    doc.add(path("M 58 2 Q 60 -2 66 0", fill="none", stroke="#2f8a1e", stroke_width=2))
    for x, y, c in ((36, 42, "#5b9bff"), (48, 36, "#ffd23a"), (62, 44, "#2faa4a"), (54, 48, "#ffffff")):
        doc.add(rect(x, y, 6, 2.4, 1.2, fill=c, transform=f"rotate(30 {x} {y})"))


def f_donut(doc):
    doc.add(path(circle_d(50, 52, 42) + " " + circle_d(50, 52, 13), fill="#000000", opacity=0.18,
                 fill_rule="evenodd", transform="translate(1.5 2)"))
    doc.add(path(circle_d(50, 50, 42) + " " + circle_d(50, 50, 13), fill=doc.lin([(0, "#f2c27a"), (1, "#c98a3a")]),
                 fill_rule="evenodd", stroke="#8a5a22", stroke_width=2.5))
    wave = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 36 if i % 2 == 0 else 31
        wave.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    icing = d("M", *wave[0], *[v for k in range(1, 17) for v in ("Q", *wave[k % 16], *(
        ((wave[k % 16][0] + wave[(k + 1) % 16][0]) / 2, (wave[k % 16][1] + wave[(k + 1) % 16][1]) / 2)))])
    doc.add(path(icing + " " + circle_d(50, 50, 17), fill=doc.lin([(0, "#ffb3cf"), (1, "#ff5d98")]),
                 fill_rule="evenodd", stroke="#d13a78", stroke_width=2))
    colours = ["#ffffff", "#5b9bff", "#ffd23a", "#2faa4a", "#8a4fd6", "#ff7b1a"]
    for i in range(12):
        a = math.radians(i * 30 + 10)
        r = 25 if i % 2 else 29
        x, y = 50 + r * math.cos(a), 50 + r * math.sin(a)
        doc.add(rect(x - 3, y - 1.2, 6, 2.4, 1.2, fill=colours[i % 6], transform=f"rotate({i * 47} {num(x)} {num(y)})"))
    doc.add(path("M 22 34 Q 30 20 44 16", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round",
                 opacity=0.5))


def f_apple(doc):
    doc.add(path("M 50 30 C 40 20 12 22 12 52 C 12 76 30 94 42 92 C 46 91 48 89 50 89 C 52 89 54 91 58 92 "
                 "C 70 94 88 76 88 52 C 88 22 60 20 50 30 Z", fill=doc.rad([(0, "#ff8a7a"), (0.6, "#e2281e"),
                                                                            (1, "#a3120c")], 0.35, 0.35, 0.75),
                 stroke="#7a0c06", stroke_width=2.5))
    doc.add(path("M 50 30 C 50 22 52 14 56 8", fill="none", stroke="#6b3d17", stroke_width=4, stroke_linecap="round"))
    doc.add(path("M 54 18 C 60 6 76 6 80 12 C 72 20 62 22 54 18 Z", fill="#5fc442", stroke="#2f8a1e", stroke_width=2))
    doc.add(ellipse(28, 46, 6, 11, fill="#ffffff", opacity=0.45, transform="rotate(20 28 46)"))


def f_banana(doc):
    doc.add(path("M 16 22 C 12 58 40 86 82 76 C 88 74 88 70 82 70 C 50 72 32 52 28 22 C 28 16 18 16 16 22 Z",
                 fill=doc.lin([(0, "#fff27a"), (1, "#f2c21b")], 0, 0, 1, 1), stroke="#b8860b", stroke_width=2.5,
                 stroke_linejoin="round"))
    doc.add(path("M 22 26 C 24 52 40 68 70 72", fill="none", stroke="#d9a514", stroke_width=2.5,
                 stroke_linecap="round"))
    doc.add(path("M 16 22 L 17 12 L 25 12 L 28 22 Z", fill="#6b4a1a", stroke="#3a2608", stroke_width=1.5,
                 stroke_linejoin="round"))
    doc.add(circle(84, 73, 3, fill="#3a2608"))


def f_cherries(doc):
    doc.add(path("M 34 66 C 36 44 44 26 60 12 M 66 70 C 64 48 62 30 60 12", fill="none", stroke="#4f8a2a",
                 stroke_width=3.5, stroke_linecap="round"))
    doc.add(path("M 60 12 C 66 2 84 4 88 12 C 80 20 68 20 60 12 Z", fill="#5fc442", stroke="#2f8a1e", stroke_width=2))
    for x, y in ((32, 72), (66, 76)):
        doc.add(circle(x, y, 17, fill=doc.rad([(0, "#ff7a8a"), (0.6, "#d9102e"), (1, "#8e0a1a")], 0.35, 0.35, 0.75),
                       stroke="#6b0614", stroke_width=2.5))
        doc.add(ellipse(x - 6, y - 6, 4, 6, fill="#ffffff", opacity=0.5, transform=f"rotate(35 {x - 6} {y - 6})"))


def f_watermelon(doc):
    doc.add(path("M 6 36 A 44 44 0 0 0 94 36 Z", fill="#2f9a3a", stroke="#1b6b24", stroke_width=2.5,
                 stroke_linejoin="round"))
    doc.add(path("M 12 36 A 38 38 0 0 0 88 36 Z", fill="#d9f2c2"))
    doc.add(path("M 16 36 A 34 34 0 0 0 84 36 Z", fill=doc.lin([(0, "#ff6b6b"), (1, "#e2281e")])))
    for x, y, r in ((34, 48, 20), (50, 54, 0), (66, 48, -20), (42, 62, 10), (58, 62, -10)):
        doc.add(ellipse(x, y, 2.2, 3.6, fill="#2e1509", transform=f"rotate({r} {x} {y})"))
    doc.add(line(18, 38, 82, 38, stroke="#ffffff", stroke_width=2, opacity=0.5))


def f_cupcake(doc):
    doc.add(path("M 22 54 L 78 54 L 70 92 L 30 92 Z", fill=doc.lin([(0, "#6fb8ff"), (1, "#2f6fde")]),
                 stroke="#1f4fa8", stroke_width=2.5, stroke_linejoin="round"))
    for x in (34, 42, 50, 58, 66):
        doc.add(line(x, 56, x - (50 - x) * 0.2 + (x - 50) * 0.05, 90, stroke="#ffffff", stroke_width=2, opacity=0.45))
    doc.add(path("M 18 56 C 10 50 14 38 26 40 C 24 28 40 24 46 30 C 48 18 70 18 70 32 C 82 30 88 44 80 52 "
                 "C 84 58 76 60 70 58 L 30 58 C 24 60 14 60 18 56 Z", fill=doc.lin([(0, "#fff0f6"), (1, "#ffb3d1")]),
                 stroke="#d14a7a", stroke_width=2.5, stroke_linejoin="round"))
    doc.add(circle(56, 16, 7, fill="#e8224a", stroke="#8e0a20", stroke_width=1.5))
    doc.add(path("M 56 9 Q 58 2 64 2", fill="none", stroke="#4f8a2a", stroke_width=2))
    for x, y, c in ((30, 46, "#5b9bff"), (44, 40, "#ffd23a"), (60, 44, "#2faa4a"), (70, 48, "#8a4fd6")):
        doc.add(rect(x, y, 6, 2.4, 1.2, fill=c, transform=f"rotate(-25 {x} {y})"))


def f_coffee(doc):
    for x in (38, 50, 62):
        doc.add(path(d("M", x, 30, "C", x - 6, 22, x + 6, 16, x, 6), fill="none", stroke="#c9ccd6", stroke_width=3,
                     stroke_linecap="round", opacity=0.9))
    doc.add(ellipse(50, 86, 40, 8, fill=doc.lin([(0, "#ffffff"), (1, "#c9ccd6")]), stroke="#8a91a6", stroke_width=2))
    doc.add(path("M 78 48 C 94 46 94 72 74 70", fill="none", stroke="#d94a3a", stroke_width=6, stroke_linecap="round"))
    doc.add(path("M 20 38 L 80 38 L 76 72 C 74 82 66 86 50 86 C 34 86 26 82 24 72 Z",
                 fill=doc.lin([(0, "#ff7a6b"), (1, "#c8202e")], 0, 0, 1, 0), stroke="#8e1420", stroke_width=2.5,
                 stroke_linejoin="round"))
    doc.add(ellipse(50, 38, 30, 6, fill="#6b3d17", stroke="#8e1420", stroke_width=2.5))
    doc.add(ellipse(44, 37, 10, 2, fill="#c98a5a", opacity=0.7))
    doc.add(path("M 28 46 L 34 46 L 34 74 C 31 72 29 68 28 46 Z", fill="#ffffff", opacity=0.4))


def f_lollipop(doc):
    doc.add(rect(47, 56, 6, 40, 3, fill="#f4efe6", stroke="#b5b0a6", stroke_width=1.5))
    doc.add(circle(50, 38, 31, fill=doc.lin([(0, "#ff8ac2"), (1, "#e2287a")]), stroke="#a3104f", stroke_width=2.5))
    pts = []
    for i in range(0, 220):
        t = i / 220 * 3.2 * 2 * math.pi
        r = 2 + 26 * i / 220
        pts.append((50 + r * math.cos(t), 38 + r * math.sin(t)))
    doc.add(polyline(pts, stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.9))
    doc.add(ellipse(36, 22, 8, 4, fill="#ffffff", opacity=0.45, transform="rotate(-35 36 22)"))


def f_strawberry(doc):
    doc.add(path("M 50 94 C 30 86 12 62 14 42 C 16 26 34 24 50 30 C 66 24 84 26 86 42 C 88 62 70 86 50 94 Z",
                 fill=doc.rad([(0, "#ff7a7a"), (0.7, "#e2281e"), (1, "#a3120c")], 0.4, 0.35, 0.7),
                 stroke="#7a0c06", stroke_width=2.5))
    for x, y in ((34, 44), (50, 42), (66, 44), (28, 58), (42, 56), (58, 56), (72, 58), (36, 70), (50, 70), (64, 70),
                 (44, 82), (56, 82)):
        doc.add(ellipse(x, y, 1.6, 2.6, fill="#ffe27a"))
    doc.add(polygon(star_points(50, 28, 18, 7, 6), fill="#5fc442", stroke="#2f8a1e", stroke_width=2,
                    stroke_linejoin="round"))
    doc.add(path("M 50 24 Q 50 14 56 8", fill="none", stroke="#2f8a1e", stroke_width=3.5, stroke_linecap="round"))


PACK_FOOD = [f_pizza, f_burger, f_ice_cream, f_donut, f_apple, f_banana, f_cherries, f_watermelon, f_cupcake,
             f_coffee, f_lollipop, f_strawberry]


# ---------------------------------------------------------------- emoji: pack 5, sports


def ball_base(doc, top, bottom, edge):
    doc.add(circle(51.5, 53, 42, fill="#000000", opacity=0.2))
    doc.add(circle(50, 50, 42, fill=doc.rad([(0, top), (0.7, bottom), (1, dark(bottom, 0.2))], 0.38, 0.32, 0.75),
                   stroke=edge, stroke_width=2.5))


def p_soccer(doc):
    ball_base(doc, "#ffffff", "#dfe3ec", "#2b2f3a")
    doc.add(polygon(star_points(50, 50, 13, 13, 5), fill="#22232b"))
    for i in range(5):
        a = math.radians(-90 + i * 72)
        doc.add(line(50 + 13 * math.cos(a), 50 + 13 * math.sin(a), 50 + 27 * math.cos(a), 50 + 27 * math.sin(a),
                     stroke="#22232b", stroke_width=2.5))
        cx, cy = 50 + 34 * math.cos(a), 50 + 34 * math.sin(a)
        doc.add(polygon(star_points(cx, cy, 8, 8, 5, math.degrees(a) + 180), fill="#22232b"))
    doc.add(gloss(36, 28, 12, 6, 0.5))


def p_basketball(doc):
    ball_base(doc, "#ffb067", "#f07a1a", "#7a3300")
    seam = dict(fill="none", stroke="#5a2600", stroke_width=2.8, stroke_linecap="round")
    doc.add(line(50, 8, 50, 92, **seam), line(8, 50, 92, 50, **seam))
    doc.add(path("M 22 18 C 36 34 36 66 22 82", **seam), path("M 78 18 C 64 34 64 66 78 82", **seam))
    doc.add(gloss(36, 26, 12, 6, 0.35))


def p_tennis(doc):
    ball_base(doc, "#f2ff8a", "#c6e01a", "#6b7a0a")
    doc.add(path("M 14 30 C 34 38 34 62 14 70", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round"))
    doc.add(path("M 86 30 C 66 38 66 62 86 70", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round"))
    doc.add(gloss(38, 26, 12, 6, 0.4))


def p_baseball(doc):
    ball_base(doc, "#ffffff", "#e6e2da", "#8a8578")
    for side in (-1, 1):
        x0 = 50 + side * 30
        doc.add(path(d("M", x0, 14, "C", 50 + side * 14, 34, 50 + side * 14, 66, x0, 86), fill="none",
                     stroke="#d9322b", stroke_width=2.5))
        for k in range(6):
            t = (k + 0.5) / 6
            y = 18 + t * 64
            x = x0 - side * 16 * math.sin(math.pi * t) * 0.95
            doc.add(line(x - 4, y - 2, x + 4, y + 2, stroke="#d9322b", stroke_width=2, stroke_linecap="round"))
    doc.add(gloss(38, 26, 12, 6, 0.4))


def p_cricket(doc):
    wood = doc.lin([(0, "#f7d7a0"), (1, "#d9a05a")], 0, 0, 1, 0)
    doc.add(g(rect(40, 4, 8, 26, 3, fill="#2f6fde", stroke="#1f4fa8", stroke_width=1.5),
              rect(36, 28, 16, 60, 5, fill=wood, stroke="#8a5a22", stroke_width=2.5),
              line(40, 34, 40, 82, stroke="#ffffff", stroke_width=2, opacity=0.5),
              transform="rotate(30 44 50)"))
    doc.add(circle(70, 74, 14, fill=doc.rad([(0, "#ff7a6b"), (1, "#a3120c")], 0.35, 0.35, 0.75), stroke="#6b0614",
                   stroke_width=2))
    doc.add(path("M 58 68 C 66 74 74 74 82 68", fill="none", stroke="#ffffff", stroke_width=1.6,
                 stroke_dasharray="2 2"))


def p_medal(doc):
    doc.add(polygon([(22, 4), (40, 4), (56, 40), (40, 46)], fill="#1f56c4"))
    doc.add(polygon([(78, 4), (60, 4), (44, 40), (60, 46)], fill="#e23b3b"))
    doc.add(circle(51.5, 65, 28, fill="#000000", opacity=0.2))
    doc.add(circle(50, 62, 28, fill=doc.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])], 0, 0, 1, 1),
                   stroke="#8a5200", stroke_width=2.5))
    doc.add(circle(50, 62, 21, fill="none", stroke=GOLD[0], stroke_width=2, opacity=0.8))
    doc.add(path(rounded_star(50, 63, 15, 6.5), fill=GOLD[2], stroke="#8a5200", stroke_width=1.5))


def p_whistle(doc):
    silver = doc.lin([(0, "#ffffff"), (0.5, "#c9ced9"), (1, "#7d8799")])
    doc.add(path("M 30 22 C 20 22 16 30 22 36", fill="none", stroke="#e23b3b", stroke_width=3.5,
                 stroke_linecap="round"))
    doc.add(path("M 40 38 L 88 38 L 88 54 L 66 54 A 26 26 0 1 1 40 38 Z", fill=silver, stroke="#4d5566",
                 stroke_width=2.5, stroke_linejoin="round"))
    doc.add(circle(40, 64, 8, fill="#4d5566"))
    doc.add(rect(62, 36, 10, 6, 1, fill="#4d5566"))
    doc.add(circle(26, 30, 6, fill="none", stroke="#4d5566", stroke_width=3))
    doc.add(path("M 46 42 L 84 42", stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.7))


def p_glove(doc):
    red = doc.rad([(0, "#ff7a6b"), (0.7, "#e2281e"), (1, "#a3120c")], 0.4, 0.35, 0.75)
    doc.add(path("M 26 62 C 14 56 14 30 30 18 C 44 8 74 10 82 28 C 90 44 84 64 72 70 L 32 70 Z", fill=red,
                 stroke="#7a0c06", stroke_width=2.5, stroke_linejoin="round"))
    doc.add(path("M 26 60 C 14 58 12 44 22 40 C 30 38 34 46 36 52", fill=red, stroke="#7a0c06", stroke_width=2.5,
                 stroke_linejoin="round"))
    doc.add(rect(28, 68, 46, 24, 5, fill=doc.lin([(0, "#ffffff"), (1, "#d9dce6")]), stroke="#8a91a6",
                 stroke_width=2.5))
    doc.add(line(36, 80, 66, 80, stroke="#e23b3b", stroke_width=3, stroke_linecap="round"))
    doc.add(ellipse(50, 24, 16, 6, fill="#ffffff", opacity=0.4, transform="rotate(-10 50 24)"))


def p_bowling(doc):
    doc.add(path("M 36 8 C 28 8 28 22 30 30 C 32 36 24 46 24 62 C 24 82 30 94 36 94 C 42 94 48 82 48 62 "
                 "C 48 46 40 36 42 30 C 44 22 44 8 36 8 Z", fill=doc.lin([(0, "#ffffff"), (1, "#d9dce6")], 0, 0, 1, 0),
                 stroke="#8a91a6", stroke_width=2.5))
    doc.add(path("M 30 30 L 42 30", stroke="#e23b3b", stroke_width=3), path("M 29.5 35 L 42.5 35", stroke="#e23b3b",
                                                                           stroke_width=3))
    doc.add(circle(66, 68, 24, fill=doc.rad([(0, "#6f8bff"), (0.7, "#1f3aa8"), (1, "#0e1a5a")], 0.35, 0.3, 0.75),
                   stroke="#0a1240", stroke_width=2.5))
    for x, y in ((60, 58), (70, 56), (66, 66)):
        doc.add(circle(x, y, 3.4, fill="#0a1240"))
    doc.add(gloss(56, 52, 6, 3, 0.4))


def p_shuttlecock(doc):
    doc.add(path("M 22 20 L 78 20 L 60 66 L 40 66 Z", fill=doc.lin([(0, "#ffffff"), (1, "#dfe3ec")]),
                 stroke="#8a91a6", stroke_width=2.5, stroke_linejoin="round"))
    for x in (32, 41, 50, 59, 68):
        doc.add(line(x, 21, 44 + (x - 32) * 0.33, 66, stroke="#aab0c0", stroke_width=1.5))
    doc.add(path("M 26 30 L 74 30", stroke="#e23b3b", stroke_width=3))
    doc.add(path("M 38 66 L 62 66 L 62 72 C 62 94 38 94 38 72 Z", fill=doc.lin([(0, "#f7d7a0"), (1, "#c98a3a")]),
                 stroke="#8a5a22", stroke_width=2.5, stroke_linejoin="round"))
    doc.add(rect(36, 64, 28, 7, 2, fill="#2f6fde", stroke="#1f4fa8", stroke_width=1.5))


def p_target(doc):
    doc.add(circle(51.5, 53, 42, fill="#000000", opacity=0.2))
    for r, c in ((42, "#22232b"), (36, "#e23b3b"), (28, "#ffffff"), (20, "#e23b3b"), (12, "#ffffff"),
                 (5, "#2faa4a")):
        doc.add(circle(50, 50, r, fill=c))
    doc.add(line(50, 50, 82, 18, stroke="#4d5566", stroke_width=4, stroke_linecap="round"))
    doc.add(polygon([(80, 20), (94, 10), (92, 16), (98, 16), (86, 28), (84, 22)], fill="#ffd23a", stroke="#b86e00",
                    stroke_width=1.5, stroke_linejoin="round"))


def p_flag(doc):
    doc.add(line(18, 8, 18, 96, stroke="#6b3d17", stroke_width=5, stroke_linecap="round"))
    doc.add(circle(18, 8, 4, fill=GOLD[1], stroke=GOLD[3], stroke_width=1.5))
    cells = []
    for r in range(4):
        for c in range(5):
            if (r + c) % 2 == 0:
                cells.append(rect(20 + c * 14, 14 + r * 12, 14, 12, fill="#22232b"))
    doc.add(g(rect(20, 14, 70, 48, fill="#ffffff", stroke="#22232b", stroke_width=2), cells,
              transform="skewY(6) translate(0 -2)"))


PACK_SPORTS = [p_soccer, p_basketball, p_tennis, p_baseball, p_cricket, p_medal, p_whistle, p_glove, p_bowling,
               p_shuttlecock, p_target, p_flag]


# ---------------------------------------------------------------- emoji: pack 6, weather


def cloud(doc, x, y, s, top="#ffffff", bottom="#d5ddeb", edge="#7d8aa6"):
    def shapes(a):
        a = dict(a)
        return [circle(x - 18 * s, y + 4 * s, 13 * s, **a), circle(x, y - 6 * s, 19 * s, **a),
                circle(x + 19 * s, y + 3 * s, 14 * s, **a), rect(x - 30 * s, y + 2 * s, 60 * s, 15 * s, 7.5 * s, **a)]
    fill = doc.lin([(0, top), (1, bottom)], 0, y - 25 * s, 0, y + 17 * s, user=True)
    return outlined(shapes, edge, 2.2 * max(s, 0.8), fill)


def sun(doc, x, y, r):
    out = []
    for i in range(12):
        a = math.radians(i * 30)
        w = math.radians(9)
        out.append(polygon([(x + r * 1.12 * math.cos(a - w), y + r * 1.12 * math.sin(a - w)),
                            (x + r * 1.55 * math.cos(a), y + r * 1.55 * math.sin(a)),
                            (x + r * 1.12 * math.cos(a + w), y + r * 1.12 * math.sin(a + w))],
                           fill="#ffb627", stroke="#e08a00", stroke_width=1.2, stroke_linejoin="round"))
    out.append(circle(x, y, r, fill=doc.rad([(0, "#fff6a0"), (0.6, "#ffd23a"), (1, "#ff9d00")], 0.4, 0.35, 0.7),
                      stroke="#e08a00", stroke_width=2))
    return out


def w_sun(doc):
    doc.add(sun(doc, 50, 50, 26))
    doc.add(eyes("happy", 41, 59, 47, 3.5, "#a35a00"), mouth("smile", 50, 56, 7, "#a35a00"))
    doc.add(cheeks(36, 64, 56, 4))


def w_cloud(doc):
    doc.add(cloud(doc, 50, 52, 1.35))


def w_partly(doc):
    doc.add(sun(doc, 62, 36, 20))
    doc.add(cloud(doc, 44, 62, 1.1))


def rain_drop(x, y, s=5.5):
    return path(drop_d(x, y, s), fill="#5bb8ff", stroke="#1f7fd9", stroke_width=1)


def w_rain(doc):
    doc.add(cloud(doc, 50, 38, 1.2, "#eef2f8", "#aab6cc", "#5d6b86"))
    for x, y in ((30, 78), (50, 84), (70, 78), (40, 94), (60, 94)):
        doc.add(rain_drop(x, y - 4))


def w_storm(doc):
    doc.add(cloud(doc, 50, 36, 1.25, "#8a93a8", "#4d566b", "#2b3142"))
    doc.add(polygon([(54, 52), (36, 76), (48, 76), (42, 98), (66, 68), (54, 68), (62, 52)], fill="#ffd23a",
                    stroke="#b86e00", stroke_width=2, stroke_linejoin="round"))


def snowflake(x, y, r, col="#7fc8ff", width=4):
    out = []
    for i in range(6):
        a = math.radians(i * 60 - 90)
        ex, ey = x + r * math.cos(a), y + r * math.sin(a)
        out.append(line(x, y, ex, ey, stroke=col, stroke_width=width, stroke_linecap="round"))
        for t in (0.55,):
            bx, by = x + r * t * math.cos(a), y + r * t * math.sin(a)
            for side in (-1, 1):
                b = a + side * math.radians(40)
                out.append(line(bx, by, bx + r * 0.32 * math.cos(b), by + r * 0.32 * math.sin(b), stroke=col,
                                stroke_width=width * 0.8, stroke_linecap="round"))
    return out


def w_snow(doc):
    doc.add(cloud(doc, 50, 36, 1.2, "#ffffff", "#c9d6ea", "#6d7d9a"))
    for x, y in ((30, 80), (52, 88), (72, 78)):
        doc.add(snowflake(x, y, 8, "#5bb8ff", 2.5))


def w_snowflake(doc):
    doc.add(snowflake(51.5, 53, 42, "#1f5fa8", 9), snowflake(50, 50, 42, "#ffffff", 9),
            snowflake(50, 50, 42, "#7fc8ff", 5.5))
    doc.add(circle(50, 50, 6, fill="#ffffff"))


def w_snowman(doc):
    white = doc.rad([(0, "#ffffff"), (1, "#cfdcef")], 0.4, 0.35, 0.75)
    doc.add(circle(50, 70, 25, fill=white, stroke="#7d8aa6", stroke_width=2.5))
    doc.add(circle(50, 36, 18, fill=white, stroke="#7d8aa6", stroke_width=2.5))
    doc.add(rect(39, 4, 22, 16, 2, fill="#22232b"), rect(33, 17, 34, 5, 2, fill="#22232b"))
    doc.add(rect(39, 13, 22, 4, fill="#e23b3b"))
    doc.add(circle(44, 33, 2.6, fill=INK), circle(56, 33, 2.6, fill=INK))
    doc.add(polygon([(50, 38), (64, 41), (50, 42)], fill="#ff8a1f", stroke="#c25a00", stroke_width=1,
                    stroke_linejoin="round"))
    doc.add(path("M 32 50 Q 50 58 68 50 L 68 56 Q 50 64 32 56 Z", fill="#e23b3b", stroke="#8e1420", stroke_width=1.5))
    doc.add(rect(58, 54, 8, 18, 2, fill="#e23b3b", stroke="#8e1420", stroke_width=1.5))
    for y in (66, 76):
        doc.add(circle(50, y, 2.6, fill=INK))


def w_rainbow(doc):
    for i, c in enumerate(("#e23b3b", "#ff8a1f", "#f2c21b", "#2faa4a", "#2f6fde", "#8a4fd6")):
        r = 40 - i * 5.2
        doc.add(path(d("M", 50 - r, 70, "A", r, r, 0, 0, 1, 50 + r, 70), fill="none", stroke=c, stroke_width=5.6))
    doc.add(cloud(doc, 18, 72, 0.55), cloud(doc, 82, 72, 0.55))


def w_moon(doc):
    doc.add(path("M 62 10 A 40 40 0 1 0 90 66 A 32 32 0 1 1 62 10 Z",
                 fill=doc.lin([(0, "#fff6a0"), (1, "#f2b21b")], 0, 0, 1, 1), stroke="#b8860b", stroke_width=2.5,
                 stroke_linejoin="round"))
    for x, y, s in ((72, 30, 8), (84, 46, 5), (64, 50, 4)):
        doc.add(path(sparkle(x, y, s), fill="#ffe066"))
    doc.add(circle(30, 58, 4, fill="#e0a514", opacity=0.5), circle(40, 76, 3, fill="#e0a514", opacity=0.5))


def w_umbrella(doc):
    canopy = "M 8 52 C 10 26 30 10 50 10 C 70 10 90 26 92 52 C 86 46 78 46 71 52 C 64 46 56 46 50 52 " \
             "C 44 46 36 46 29 52 C 22 46 14 46 8 52 Z"
    doc.add(line(50, 10, 50, 6, stroke="#4d5566", stroke_width=3, stroke_linecap="round"))
    doc.add(path("M 50 50 L 50 84 C 50 94 36 94 36 86", fill="none", stroke="#4d5566", stroke_width=5,
                 stroke_linecap="round"))
    doc.add(path(canopy, fill=doc.lin([(0, "#b07aff"), (1, "#6a2fd6")]), stroke="#3f1a8e", stroke_width=2.5,
                 stroke_linejoin="round"))
    doc.add(path("M 29 50 C 30 30 40 14 50 10 C 60 14 70 30 71 50", fill="none", stroke="#3f1a8e", stroke_width=2))
    doc.add(path("M 18 38 C 22 26 32 18 42 14", fill="none", stroke="#ffffff", stroke_width=3, stroke_linecap="round",
                 opacity=0.5))
    for x, y in ((16, 72), (80, 66), (70, 88)):
        doc.add(rain_drop(x, y, 4.5))


def w_wind(doc):
    style = dict(fill="none", stroke="#7fc8ff", stroke_width=6, stroke_linecap="round")
    back = dict(fill="none", stroke="#1f5fa8", stroke_width=9, stroke_linecap="round")
    lines = ["M 8 38 L 62 38 C 76 38 80 20 66 18 C 58 17 56 26 60 28",
             "M 14 56 L 78 56 C 94 56 96 78 80 80 C 72 81 70 72 74 70",
             "M 8 74 L 44 74 C 56 74 58 88 48 90"]
    for ln in lines:
        doc.add(path(ln, **back))
    for ln in lines:
        doc.add(path(ln, **style))


PACK_WEATHER = [w_sun, w_cloud, w_partly, w_rain, w_storm, w_snow, w_snowflake, w_snowman, w_rainbow, w_moon,
                w_umbrella, w_wind]

EMOJI = (PACK_FACES + [(lambda doc, a=a: animal_emoji(doc, *a)) for a in PACK_ANIMALS] + PACK_SYMBOLS + PACK_FOOD
         + PACK_SPORTS + PACK_WEATHER)
for _i, _fn in enumerate(EMOJI):
    picture(f"emoji_{_i + 1:02d}", 100, 100)(_fn)


# ---------------------------------------------------------------- interface: panels and buttons

PANEL_BODY = ("#4a2fa8", "#22145e")


def panel(doc, x, y, w, h, r, body=PANEL_BODY, border=8, rim=GOLD):
    """A rounded panel with a drop shadow, a metallic rim and a gradient body."""
    out = [rect(x + 4, y + 10, w - 8, h - 10, r, fill="#000000", opacity=0.35),
           rect(x, y, w, h - 6, r, fill=doc.lin([(0, rim[0]), (0.35, rim[1]), (0.7, rim[2]), (1, rim[3])]),
                stroke=dark(rim[3], 0.35), stroke_width=2),
           rect(x + border, y + border, w - 2 * border, h - 6 - 2 * border, max(r - border, 4),
                fill=doc.lin([(0, body[0]), (1, body[1])]), stroke=dark(rim[3], 0.3), stroke_width=2),
           rect(x + border + 4, y + border + 4, w - 2 * border - 8, h - 14 - 2 * border, max(r - border - 4, 4),
                fill="none", stroke="#ffffff", stroke_width=2, opacity=0.12)]
    return out


def ribbon(doc, x, y, w, h, colours=("#ff6fa0", "#d91e63"), tail=36):
    """A banner with folded tails, spanning (x..x+w) and (y..y+h)."""
    top, bottom = colours
    fold = dark(bottom, 0.35)
    out = []
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        inner = ex - side * tail
        out.append(polygon([(ex - side * 6, y + h * 0.3), (inner, y + h * 0.3), (inner, y + h * 1.15),
                            (ex - side * 6, y + h * 1.15), (ex + side * 10, y + h * 0.72)], fill=dark(bottom, 0.15),
                           stroke=fold, stroke_width=2, stroke_linejoin="round"))
        out.append(polygon([(inner, y + h), (inner, y + h * 1.15), (inner + side * tail * 0.55, y + h)], fill=fold))
    out.append(rect(x + tail * 0.55, y, w - tail * 1.1, h, 14, fill=doc.lin([(0, light(top, 0.2)), (1, bottom)]),
                    stroke=fold, stroke_width=2.5))
    out.append(rect(x + tail * 0.55 + 8, y + 6, w - tail * 1.1 - 16, h * 0.32, 10, fill="#ffffff", opacity=0.18))
    return out


def confetti(x, y, w, h, count, seed):
    colours = ["#ffd23a", "#ff5d8f", "#5bd1ff", "#7ed957", "#ffffff", "#ff8a3d"]
    out = []
    state = seed
    for i in range(count):
        state = (state * 1103515245 + 12345) % 2147483648
        px = x + (state % 1000) / 1000 * w
        state = (state * 1103515245 + 12345) % 2147483648
        py = y + (state % 1000) / 1000 * h
        out.append(rect(px, py, 16, 8, 3, fill=colours[i % len(colours)], opacity=0.8,
                        transform=f"rotate({(i * 53) % 180} {num(px)} {num(py)})"))
    return out


def results_box(doc, glow, ribbon_colours, celebrate):
    doc.add(panel(doc, 0, 0, 900, 1200, 50, border=12))
    doc.add(rect(12, 12, 876, 300, 38, fill=doc.lin([(0, glow, 0.55), (1, glow, 0)])))
    if celebrate:
        # Above the ribbon, where no line of the window is written.
        doc.add(confetti(40, 18, 820, 26, 18, 7))
    doc.add(ribbon(doc, 70, 56, 760, 118, ribbon_colours, 48))
    doc.add(line(120, 985, 780, 985, stroke=GOLD[1], stroke_width=3, opacity=0.5, stroke_linecap="round"))
    doc.add(path(rounded_star(450, 985, 14, 6), fill=GOLD[1]))


@picture("results_panel", 900, 1200)
def results_panel(doc):
    # A win: confetti under a festive ribbon.
    results_box(doc, "#7a5cff", ("#ff6fa0", "#d91e63"), True)


@picture("results_panel_plain", 900, 1200)
def results_panel_plain(doc):
    # A loss or a draw: nothing to celebrate, a calm ribbon.
    results_box(doc, "#5c7cff", ("#7d8cc4", "#434f8a"), False)


@picture("result_row", 800, 136)
def result_row(doc):
    # One seat's row of the results; only the seats of the match have one.
    doc.add(rect(0, 0, 800, 136, 30, fill="#ffffff", opacity=0.07, stroke="#ffffff", stroke_width=2,
                 stroke_opacity=0.12))


@picture("result_mine", 800, 150)
def result_mine(doc):
    # The player's own row when he did not win: marked, but not in the winner's gold.
    doc.add(rect(2, 2, 796, 146, 34, fill=doc.lin([(0, "#8fb3ff", 0.32), (1, "#5c7cff", 0.22)], 0, 0, 1, 0),
                 stroke="#c9d8ff", stroke_width=4, stroke_opacity=0.8))
    doc.add(rect(12, 10, 776, 48, 24, fill="#ffffff", opacity=0.1))


@picture("result_highlight", 800, 150)
def result_highlight(doc):
    doc.add(rect(2, 2, 796, 146, 34, fill=doc.lin([(0, "#ffe066", 0.85), (0.5, "#ffb627", 0.7), (1, "#ff8a00", 0.85)],
                                                   0, 0, 1, 0), stroke="#fff2a8", stroke_width=4))
    doc.add(rect(12, 10, 776, 48, 24, fill="#ffffff", opacity=0.22))
    doc.add(rect(8, 8, 784, 134, 30, fill="none", stroke="#b86e00", stroke_width=2, opacity=0.6))


def coin(doc, cx, cy, r):
    return [circle(cx + 1.5, cy + 3, r, fill="#000000", opacity=0.3),
            circle(cx, cy, r, fill=doc.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])], 0, 0, 1, 1),
                   stroke="#8a5200", stroke_width=2),
            circle(cx, cy, r * 0.72, fill="none", stroke="#b86e00", stroke_width=2),
            path(rounded_star(cx, cy, r * 0.45, r * 0.2), fill="#fff6c0"),
            ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.18, fill="#ffffff", opacity=0.6,
                    transform=f"rotate(-30 {num(cx - r * 0.35)} {num(cy - r * 0.45)})")]


@picture("prize_box", 300, 120)
def prize_box(doc):
    doc.add(rect(4, 10, 292, 106, 26, fill="#000000", opacity=0.35))
    doc.add(rect(2, 4, 296, 106, 26, fill=doc.lin([(0, GOLD[1]), (1, GOLD[3])]), stroke="#6b3d00", stroke_width=2))
    doc.add(rect(9, 11, 282, 92, 20, fill=doc.lin([(0, "#1a0f45"), (1, "#3a2390")]), stroke="#6b3d00", stroke_width=2))
    doc.add(rect(14, 14, 272, 30, 15, fill="#ffffff", opacity=0.08))
    doc.add(coin(doc, 50, 57, 26))


def prize_banner(doc, tones, top_icon):
    doc.add(polygon([(2, 46), (44, 46), (44, 106), (2, 106), (18, 76)], fill=dark(tones[2], 0.15),
                    stroke=dark(tones[3], 0.4), stroke_width=2, stroke_linejoin="round"))
    doc.add(polygon([(298, 46), (256, 46), (256, 106), (298, 106), (282, 76)], fill=dark(tones[2], 0.15),
                    stroke=dark(tones[3], 0.4), stroke_width=2, stroke_linejoin="round"))
    doc.add(rect(26, 30, 248, 84, 42, fill="#000000", opacity=0.3))
    doc.add(rect(24, 24, 252, 84, 42, fill=doc.lin([(0, tones[0]), (0.4, tones[1]), (1, tones[3])]),
                 stroke=dark(tones[3], 0.4), stroke_width=2.5))
    doc.add(rect(34, 34, 232, 64, 32, fill=doc.lin([(0, "#1a0f45"), (1, "#3a2390")]), stroke=dark(tones[3], 0.2),
                 stroke_width=2))
    doc.add(rect(40, 37, 220, 20, 10, fill="#ffffff", opacity=0.1))
    doc.add(coin(doc, 64, 66, 20))
    doc.add(top_icon)


@picture("prize_first", 300, 120)
def prize_first(doc):
    prize_banner(doc, GOLD, crown_shapes(doc, 126, 0, 48, 32))


@picture("prize_second", 300, 120)
def prize_second(doc):
    icon = [path(rounded_star(150, 16, 15, 6.5), fill="#000000", opacity=0.25, transform="translate(1 2)"),
            path(rounded_star(150, 16, 15, 6.5), fill=doc.lin([(0, SILVER[0]), (1, SILVER[3])]),
                 stroke="#4d5566", stroke_width=1.5, stroke_linejoin="round")]
    prize_banner(doc, SILVER, icon)


@picture("chat_bubble", 260, 120)
def chat_bubble(doc):
    def shapes(a):
        return [rect(6, 6, 248, 86, 40, **a), polygon([(44, 80), (86, 80), (34, 114)], **a)]
    doc.add(g(shapes(dict(fill="#000000")), opacity=0.25, transform="translate(2 4)"))
    doc.add(outlined(shapes, "#ffffff", 3.5, doc.lin([(0, "#7a6cff"), (1, "#4a2fc4")])))
    doc.add(rect(20, 12, 220, 26, 13, fill="#ffffff", opacity=0.18))


def round_button(doc, base, icon):
    doc.add(circle(60, 64, 56, fill="#000000", opacity=0.35))
    doc.add(circle(60, 60, 56, fill=doc.lin([(0, light(base, 0.5)), (1, dark(base, 0.45))]), stroke=dark(base, 0.55),
                   stroke_width=2))
    doc.add(circle(60, 60, 49, fill=doc.rad([(0, light(base, 0.35)), (0.65, base), (1, dark(base, 0.25))],
                                           0.45, 0.3, 0.75)))
    doc.add(path(d("M", 18, 56, "C", 18, 30, 38, 14, 60, 14, "C", 82, 14, 102, 30, 102, 56,
                   "C", 88, 46, 32, 46, 18, 56, "Z"), fill="#ffffff", opacity=0.28))
    doc.add(g(icon, opacity=0.3, transform="translate(1.5 3)"), icon)


def icon_style(**extra):
    a = dict(fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round", stroke_linejoin="round")
    a.update(extra)
    return a


@picture("button_leave", 120, 120)
def button_leave(doc):
    st = icon_style()
    round_button(doc, "#e8473b", [
        path("M 64 40 L 64 32 L 36 32 L 36 88 L 64 88 L 64 80", **st),
        line(52, 60, 88, 60, **st),
        polyline([(77, 48), (89, 60), (77, 72)], **{k: v for k, v in st.items() if k != "fill"})])


def speaker(extra=()):
    return [path("M 28 50 L 40 50 L 56 36 L 56 84 L 40 70 L 28 70 Z", fill="#ffffff", stroke="#ffffff",
                 stroke_width=4, stroke_linejoin="round")] + list(extra)


@picture("sound_on", 120, 120)
def sound_on(doc):
    st = icon_style(stroke_width=6)
    round_button(doc, "#2faa4a", speaker([path("M 66 48 C 72 54 72 66 66 72", **st),
                                          path("M 75 40 C 86 50 86 70 75 80", **st)]))


@picture("sound_off", 120, 120)
def sound_off(doc):
    st = icon_style(stroke_width=6)
    round_button(doc, "#8a93a8", speaker([path("M 68 48 L 90 72 M 90 48 L 68 72", **st)]))


@picture("button_share", 120, 120)
def button_share(doc):
    st = icon_style(stroke_width=6)
    round_button(doc, "#2f8fde", [line(42, 60, 78, 40, **st), line(42, 60, 78, 80, **st),
                                  circle(40, 60, 11, fill="#ffffff"), circle(80, 38, 11, fill="#ffffff"),
                                  circle(80, 82, 11, fill="#ffffff")])


@picture("button_chat", 120, 120)
def button_chat(doc):
    # The button carries a "CHAT" label, so the bubble is an open outline the label sits inside.
    st = icon_style(stroke_width=5)
    bubble = path("M 34 36 L 86 36 C 94 36 98 40 98 48 L 98 70 C 98 78 94 82 86 82 L 50 82 L 36 94 L 38 82 L 34 82 "
                  "C 26 82 22 78 22 70 L 22 48 C 22 40 26 36 34 36 Z", **st)
    round_button(doc, "#8a4fd6", [g(bubble, opacity=0.75)])


@picture("button_tip", 120, 120)
def button_tip(doc):
    round_button(doc, "#ffa51f", bulb(60, 58, 1))


def bulb(cx, cy, s):
    """A white lightbulb with a few rays, centred on (cx, cy)."""
    def p(x, y):
        return cx + x * s, cy + y * s
    st = dict(stroke="#ffffff", stroke_width=5 * s, stroke_linecap="round")
    out = [path(d("M", *p(-10, 10), "C", *p(-24, 0), *p(-20, -26), *p(0, -26), "C", *p(20, -26), *p(24, 0),
                  *p(10, 10), "L", *p(10, 16), "L", *p(-10, 16), "Z"), fill="#ffffff"),
           rect(*p(-9, 19), 18 * s, 5 * s, 2.5 * s, fill="#ffffff"),
           rect(*p(-6, 26), 12 * s, 4 * s, 2 * s, fill="#ffffff")]
    for a in (-150, -110, -70, -30, 10, -190):
        r = math.radians(a)
        out.append(line(cx + 31 * s * math.cos(r), cy - 6 * s + 31 * s * math.sin(r),
                        cx + 38 * s * math.cos(r), cy - 6 * s + 38 * s * math.sin(r), **st))
    return out


@picture("chat_panel", 1000, 700)
def chat_panel(doc):
    doc.add(panel(doc, 0, 0, 1000, 700, 44, border=10))
    doc.add(rect(20, 38, 960, 424, 28, fill="#0e0830", opacity=0.45, stroke="#ffffff", stroke_width=2,
                 stroke_opacity=0.1))
    doc.add(rect(20, 528, 960, 144, 28, fill="#0e0830", opacity=0.45, stroke="#ffffff", stroke_width=2,
                 stroke_opacity=0.1))
    doc.add(line(60, 495, 940, 495, stroke=GOLD[1], stroke_width=3, opacity=0.4, stroke_linecap="round"))


@picture("warning_banner", 980, 150)
def warning_banner(doc):
    # A warning across the board: amber on dark red, with a round "!" at its left end.
    doc.add(panel(doc, 0, 0, 980, 150, 40, body=("#7a1f2b", "#4a0f1a"), border=8, rim=GOLD))
    doc.add(circle(86, 72, 44, fill=doc.lin([(0, "#ffe066"), (1, "#f0a500")]), stroke="#8a4b00", stroke_width=3))
    doc.add(rect(80, 44, 12, 36, 6, fill="#4a0f1a"))
    doc.add(circle(86, 96, 7, fill="#4a0f1a"))


@picture("tip_panel", 800, 400)
def tip_panel(doc):
    doc.add(panel(doc, 0, 0, 800, 400, 40, body=("#1fa39a", "#0d5a63"), border=10))
    doc.add(rect(220, 36, 548, 322, 26, fill="#ffffff", opacity=0.08))
    doc.add(circle(120, 196, 78, fill="#000000", opacity=0.25))
    doc.add(circle(118, 190, 78, fill=doc.rad([(0, "#ffe066"), (0.7, "#ffa51f"), (1, "#d97a00")], 0.45, 0.35, 0.7),
                   stroke="#8a4b00", stroke_width=3))
    doc.add(bulb(118, 194, 1.7))


@picture("form_panel", 900, 1000)
def form_panel(doc):
    # A plain panel for forms: it stretches to any height, so it carries no decoration.
    doc.add(panel(doc, 0, 0, 900, 1000, 40, border=10))


@picture("input_field", 800, 120)
def input_field(doc):
    doc.add(rect(0, 0, 800, 120, 22, fill="#ffffff", stroke="#9a8fd0", stroke_width=4))
    doc.add(rect(6, 6, 788, 20, 12, fill="#000000", opacity=0.06))


def eye_outline(doc):
    doc.add(path("M8 48 Q48 6 88 48 Q48 90 8 48 Z", fill="#ffffff", stroke="#6a5fa0", stroke_width=6))


@picture("eye_open", 96, 96)
def eye_open(doc):
    eye_outline(doc)
    doc.add(circle(48, 48, 17, fill="#4b3fa0"))
    doc.add(circle(54, 42, 5, fill="#ffffff"))


@picture("eye_shut", 96, 96)
def eye_shut(doc):
    eye_outline(doc)
    doc.add(circle(48, 48, 17, fill="#b9b3d6"))
    doc.add(line(14, 82, 82, 14, stroke="#6a5fa0", stroke_width=7, stroke_linecap="round"))


@picture("keyboard_panel", 1080, 680)
def keyboard_panel(doc):
    doc.add(rect(0, 0, 1080, 680, 0, fill=doc.lin([(0, "#2b2350"), (1, "#1a1533")])))
    doc.add(rect(0, 0, 1080, 6, 0, fill="#7a5cff", opacity=0.7))


@picture("keyboard_key", 96, 120)
def keyboard_key(doc):
    doc.add(rect(2, 6, 92, 112, 16, fill="#000000", opacity=0.35))
    doc.add(rect(2, 2, 92, 108, 16, fill=doc.lin([(0, "#ffffff"), (1, "#dcd7f2")])))


@picture("info_panel", 800, 900)
def info_panel(doc):
    doc.add(panel(doc, 0, 0, 800, 900, 44, border=10))
    doc.add(rect(10, 10, 780, 200, 34, fill=doc.lin([(0, "#7a5cff", 0.6), (1, "#7a5cff", 0)])))
    doc.add(ribbon(doc, 90, 40, 620, 96, ("#5bd1ff", "#1f6fd9"), 40))
    for i in range(4):
        y = 260 + i * 140
        doc.add(rect(50, y, 700, 110, 24, fill="#ffffff", opacity=0.07, stroke="#ffffff", stroke_width=2,
                     stroke_opacity=0.12))
        doc.add(circle(110, y + 55, 30, fill="#ffffff", opacity=0.1))


@picture("player_info_panel", 800, 1200)
def player_info_panel(doc):
    # The player-information window: the name on the ribbon, the picture, five statistics.
    doc.add(panel(doc, 0, 0, 800, 1200, 44, border=10))
    doc.add(rect(10, 10, 780, 200, 34, fill=doc.lin([(0, "#7a5cff", 0.6), (1, "#7a5cff", 0)])))
    doc.add(ribbon(doc, 90, 40, 620, 96, ("#5bd1ff", "#1f6fd9"), 40))
    doc.add(circle(400, 270, 104, fill="#ffffff", opacity=0.08, stroke=GOLD[2], stroke_width=4))
    for i in range(5):
        y = 420 + i * 120
        doc.add(rect(50, y, 700, 100, 24, fill="#ffffff", opacity=0.07, stroke="#ffffff", stroke_width=2,
                     stroke_opacity=0.12))


@picture("loading", 1080, 1920)
def loading(doc):
    doc.add(rect(0, 0, 1080, 1920, fill="#07061a", opacity=0.72))
    doc.add(circle(540, 960, 170, fill=doc.rad([(0, "#7a5cff", 0.35), (1, "#7a5cff", 0)])))
    for i in range(12):
        a = math.radians(-90 + i * 30)
        t = i / 11
        doc.add(circle(540 + 92 * math.cos(a), 960 + 92 * math.sin(a), 8 + 9 * t, fill=mix("#ffffff", GOLD[1], t),
                       opacity=0.25 + 0.75 * t))


@picture("chat_text_button", 300, 70)
def chat_text_button(doc):
    doc.add(rect(3, 8, 294, 60, 30, fill="#000000", opacity=0.3))
    doc.add(rect(2, 2, 296, 62, 31, fill=doc.lin([(0, "#7fb8ff"), (0.5, "#3f86f0"), (1, "#1f56c4")]),
                 stroke="#153e8f", stroke_width=2))
    doc.add(rect(12, 6, 276, 22, 11, fill="#ffffff", opacity=0.28))


@picture("stars", 500, 120)
def stars(doc):
    for cx, cy, r in ((120, 70, 44), (380, 70, 44), (250, 58, 56)):
        doc.add(path(rounded_star(cx + 2, cy + 5, r, r * 0.46), fill="#000000", opacity=0.3))
        doc.add(path(rounded_star(cx, cy, r, r * 0.46), fill=doc.lin([(0, GOLD[0]), (0.45, GOLD[1]), (1, GOLD[3])]),
                     stroke="#8a4b00", stroke_width=3, stroke_linejoin="round"))
        doc.add(path(rounded_star(cx - r * 0.08, cy - r * 0.12, r * 0.45, r * 0.2), fill="#ffffff", opacity=0.45))


def backdrop(doc, top, middle, bottom, glow, glow_edge):
    doc.add(rect(0, 0, 1080, 1920, fill=doc.lin([(0, top), (0.5, middle), (1, bottom)])))
    # A faint sunburst behind the board.
    for i in range(24):
        a0, a1 = math.radians(i * 15), math.radians(i * 15 + 7.5)
        doc.add(polygon([(540, 960), (540 + 1500 * math.cos(a0), 960 + 1500 * math.sin(a0)),
                         (540 + 1500 * math.cos(a1), 960 + 1500 * math.sin(a1))], fill="#ffffff", opacity=0.035))
    doc.add(circle(540, 960, 820, fill=doc.rad([(0, glow, 0.45), (0.6, glow_edge, 0.15), (1, glow_edge, 0)])))
    doc.add(rect(0, 0, 1080, 1920, fill=doc.rad([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.45)],
                                               540, 960, 1150, user=True)))
    for x, y, r in ((120, 240, 40), (960, 420, 26), (180, 1640, 34), (900, 1760, 48), (80, 980, 18),
                    (1010, 1220, 22)):
        doc.add(circle(x, y, r, fill="#ffffff", opacity=0.05))


CLASSIC_BACKDROP = ("#3a1f8a", "#2a1670", "#120a3a", "#8a6cff", "#6a4cd6")


@picture("background", 1080, 1920)
def background(doc):
    backdrop(doc, *CLASSIC_BACKDROP)


# The board themes of a match, 1-based; the seventh is the game's own purple.
THEMES = [("#1f7a4a", "#145c36", "#0a2e1b", "#6fe0a0", "#2fa866"),
          ("#1f4fa8", "#163a80", "#0a1a40", "#7ab0ff", "#3a70d6"),
          ("#c2452f", "#8a2a3a", "#3a0f24", "#ffb070", "#d66a4c"),
          ("#167c8a", "#0f5a66", "#06282e", "#6fe8e8", "#2fa8b0"),
          ("#a8307a", "#7a1f5c", "#35082a", "#ff8ad8", "#c04c9a"),
          ("#3a4060", "#262b45", "#0c0e1a", "#9aa4d0", "#5a64a0"),
          CLASSIC_BACKDROP]


def theme_picture(n, colours):
    picture(f"theme_{n}", 1080, 1920)(lambda doc: backdrop(doc, *colours))


for _n, _colours in enumerate(THEMES, 1):
    theme_picture(_n, _colours)


# ---------------------------------------------------------------- interface: menu, tables, dialogs


@picture("dim", 1080, 1920)
def dim(doc):
    # Behind a dialog or panel: what lies beneath stays in sight, dimmed.
    doc.add(rect(0, 0, 1080, 1920, fill="#07061a", opacity=0.66))


@picture("dialog_panel", 900, 620)
def dialog_panel(doc):
    doc.add(panel(doc, 0, 0, 900, 620, 44, border=10))
    doc.add(rect(10, 10, 880, 150, 34, fill=doc.lin([(0, "#7a5cff", 0.55), (1, "#7a5cff", 0)])))


@picture("screen_panel", 980, 1500)
def screen_panel(doc):
    # The title's ribbon is a picture of its own, so a short panel does not squeeze it.
    doc.add(panel(doc, 0, 0, 980, 1500, 48, border=10))
    doc.add(rect(10, 10, 960, 220, 38, fill=doc.lin([(0, "#7a5cff", 0.6), (1, "#7a5cff", 0)])))


@picture("title_ribbon", 700, 140)
def title_ribbon(doc):
    doc.add(ribbon(doc, 10, 10, 680, 110, ("#5bd1ff", "#1f6fd9"), 44))


def logo_pawn(cx, cy, s, colour):
    return [ellipse(cx, cy + 40 * s, 34 * s, 12 * s, fill="#000000", opacity=0.3),
            path(d("M", cx - 30 * s, cy + 40 * s, "C", cx - 30 * s, cy + 10 * s, cx - 14 * s, cy, cx - 12 * s, cy - 8 * s,
                   "L", cx + 12 * s, cy - 8 * s, "C", cx + 14 * s, cy, cx + 30 * s, cy + 10 * s, cx + 30 * s, cy + 40 * s, "Z"),
                 fill=colour, stroke=dark(colour, 0.45), stroke_width=3),
            circle(cx, cy - 22 * s, 20 * s, fill=colour, stroke=dark(colour, 0.45), stroke_width=3),
            circle(cx - 7 * s, cy - 29 * s, 7 * s, fill="#ffffff", opacity=0.45)]


@picture("logo", 820, 360)
def logo(doc):
    # The plate of the game's name (the screen writes the name on it) with a pawn of each colour.
    doc.add(rect(20, 70, 780, 230, 60, fill="#000000", opacity=0.35))
    doc.add(rect(20, 60, 780, 230, 60, fill=doc.lin([(0, GOLD[0]), (0.4, GOLD[1]), (1, GOLD[3])]),
                 stroke=dark(GOLD[3], 0.4), stroke_width=4))
    doc.add(rect(36, 76, 748, 198, 48, fill=doc.lin([(0, "#5a3bd0"), (1, "#24136a")])))
    doc.add(rect(52, 86, 716, 60, 30, fill="#ffffff", opacity=0.1))
    for i, c in enumerate(COLOURS):
        doc.add(logo_pawn(245 + i * 110, 44, 0.85, c))
    for i, c in enumerate(COLOURS):
        doc.add(circle(300 + i * 74, 318, 14, fill=c, stroke=dark(c, 0.4), stroke_width=3))


def tile(doc, base):
    doc.add(rect(6, 16, 868, 156, 48, fill="#000000", opacity=0.35))
    doc.add(rect(0, 0, 880, 164, 48, fill=doc.lin([(0, light(base, 0.45)), (0.5, base), (1, dark(base, 0.4))]),
                 stroke=dark(base, 0.55), stroke_width=3))
    doc.add(rect(16, 10, 848, 60, 30, fill="#ffffff", opacity=0.22))


@picture("tile_green", 880, 172)
def tile_green(doc):
    tile(doc, "#2faa4a")


@picture("tile_blue", 880, 172)
def tile_blue(doc):
    tile(doc, "#2f7fde")


@picture("tile_orange", 880, 172)
def tile_orange(doc):
    tile(doc, "#f08a1c")


@picture("chip", 300, 100)
def chip(doc):
    # A switch of a row (player count, mode): white, tinted green by the screen when chosen.
    doc.add(rect(3, 8, 294, 88, 44, fill="#000000", opacity=0.3))
    doc.add(rect(0, 0, 300, 92, 44, fill=doc.lin([(0, "#ffffff"), (1, "#c9c3e8")]), stroke="#6a5bb0", stroke_width=3))
    doc.add(rect(14, 6, 272, 30, 15, fill="#ffffff", opacity=0.5))


def switch(doc, on):
    # A settings switch: a pill with its knob at the right (green, on) or the left (grey, off).
    track = ("#5fe07a", "#1f9a3c") if on else ("#b9b4cf", "#6f6a8a")
    doc.add(rect(3, 10, 164, 76, 38, fill="#000000", opacity=0.3))
    doc.add(rect(0, 4, 170, 76, 38, fill=doc.lin([(0, track[0]), (1, track[1])]), stroke=dark(track[1], 0.35),
                 stroke_width=3))
    knob = 128 if on else 42
    doc.add(circle(knob + 2, 46, 32, fill="#000000", opacity=0.25))
    doc.add(circle(knob, 42, 32, fill=doc.lin([(0, "#ffffff"), (1, "#dcd8ee")]), stroke="#5a5480", stroke_width=2))
    doc.add(rect(16, 10, 138, 22, 11, fill="#ffffff", opacity=0.25))


@picture("switch_on", 170, 90)
def switch_on(doc):
    switch(doc, True)


@picture("switch_off", 170, 90)
def switch_off(doc):
    switch(doc, False)


@picture("settings_row", 800, 124)
def settings_row(doc):
    # One line of a settings or details list: a soft plate on the panel.
    doc.add(rect(0, 6, 800, 118, 30, fill="#000000", opacity=0.22))
    doc.add(rect(0, 0, 800, 116, 30, fill=doc.lin([(0, "#4b34b0"), (1, "#2e1d7a")]), stroke="#7a66e0", stroke_width=3))
    doc.add(rect(14, 6, 772, 34, 17, fill="#ffffff", opacity=0.08))


@picture("thumb_frame", 160, 270)
def thumb_frame(doc):
    # The frame of a theme's icon: white, tinted green by the screen when chosen.
    doc.add(rect(4, 10, 152, 256, 22, fill="#000000", opacity=0.3))
    doc.add(rect(0, 0, 160, 264, 22, fill=doc.lin([(0, "#ffffff"), (1, "#c9c3e8")]), stroke="#6a5bb0", stroke_width=3))


@picture("document_slot", 380, 240)
def document_slot(doc):
    # Where a chosen document's picture will show: a dashed card with a plus.
    doc.add(rect(4, 4, 372, 232, 22, fill="#ffffff", opacity=0.08, stroke="#ffffff", stroke_width=4,
                 stroke_dasharray="18 12", stroke_opacity=0.55))
    doc.add(line(190, 88, 190, 152, stroke="#ffffff", stroke_width=10, stroke_linecap="round", opacity=0.6))
    doc.add(line(158, 120, 222, 120, stroke="#ffffff", stroke_width=10, stroke_linecap="round", opacity=0.6))


@picture("table_button", 880, 150)
def table_button(doc):
    # A table of the list; tinted green by the screen when chosen.
    doc.add(rect(5, 12, 870, 136, 30, fill="#000000", opacity=0.3))
    doc.add(rect(0, 0, 880, 140, 30, fill=doc.lin([(0, "#ffffff"), (1, "#d8d2f2")]), stroke="#6a5bb0", stroke_width=3))
    doc.add(coin(doc, 70, 70, 40))
    doc.add(rect(620, 20, 240, 100, 24, fill=doc.lin([(0, "#3fbf5a"), (1, "#1f7a33")]), stroke="#145222",
                 stroke_width=2))


@picture("game_card", 420, 330)
def game_card(doc):
    # One of the studio's other games: its picture above its name.
    doc.add(rect(5, 12, 410, 316, 34, fill="#000000", opacity=0.3))
    doc.add(rect(0, 0, 420, 320, 34, fill=doc.lin([(0, "#ffffff"), (1, "#d8d2f2")]), stroke="#6a5bb0", stroke_width=3))
    doc.add(rect(14, 14, 392, 232, 24, fill=doc.lin([(0, "#e9e4ff"), (1, "#c9bff0")]), stroke="#ffffff",
                 stroke_width=2, stroke_opacity=0.7))


@picture("coin", 100, 100)
def coin_icon(doc):
    doc.add(coin(doc, 50, 48, 44))


@picture("coin_bar", 360, 100)
def coin_bar(doc):
    doc.add(rect(2, 8, 356, 86, 43, fill="#000000", opacity=0.35))
    doc.add(rect(0, 0, 356, 88, 43, fill=doc.lin([(0, "#2a1a6e"), (1, "#140a3a")]), stroke=GOLD[2], stroke_width=4))
    doc.add(coin(doc, 46, 44, 34))


def strokes(st):
    return {k: v for k, v in st.items() if k != "fill"}


def icon_button(name, base, icon_fn):
    def draw(doc):
        round_button(doc, base, icon_fn(icon_style(stroke_width=6)))
    picture(name, 120, 120)(draw)


icon_button("icon_store", "#f08a1c", lambda st: [
    path("M 30 46 L 90 46 L 84 88 L 36 88 Z", **st), path("M 46 46 C 46 28 74 28 74 46", **st)])
icon_button("icon_stats", "#2f8fde", lambda st: [
    line(36, 88, 36, 64, **st), line(60, 88, 60, 40, **st), line(84, 88, 84, 54, **st)])
icon_button("icon_history", "#8a4fd6", lambda st: [
    circle(60, 60, 28, **st), polyline([(60, 44), (60, 60), (72, 68)], **strokes(st))])
icon_button("icon_wallet", "#2faa4a", lambda st: [
    rect(28, 40, 64, 44, 8, **st), path("M 92 54 L 72 54 L 72 70 L 92 70", **st)])
icon_button("icon_kyc", "#1aa39a", lambda st: [
    rect(28, 38, 64, 46, 8, **st), circle(46, 56, 7, **st), line(62, 52, 82, 52, **st), line(62, 66, 78, 66, **st)])
icon_button("icon_referral", "#e23b7a", lambda st: [
    rect(32, 54, 56, 36, 4, **st), line(60, 54, 60, 90, **st), path("M 60 54 C 48 34 34 46 60 54 C 86 46 72 34 60 54", **st)])
icon_button("icon_bell", "#f2b21b", lambda st: [
    path("M 38 80 L 82 80 C 76 72 76 66 76 56 C 76 44 70 36 60 36 C 50 36 44 44 44 56 C 44 66 44 72 38 80 Z", **st),
    line(54, 88, 66, 88, **st)])
icon_button("icon_settings", "#6b7a99", lambda st: [
    circle(60, 60, 12, **st)] + [line(60 + 20 * math.cos(math.radians(a)), 60 + 20 * math.sin(math.radians(a)),
                                      60 + 32 * math.cos(math.radians(a)), 60 + 32 * math.sin(math.radians(a)), **st)
                                 for a in range(0, 360, 45)])
icon_button("icon_dice", "#d9473b", lambda st: [
    rect(34, 34, 52, 52, 10, **st), circle(48, 48, 3, fill="#ffffff", stroke="#ffffff"),
    circle(60, 60, 3, fill="#ffffff", stroke="#ffffff"), circle(72, 72, 3, fill="#ffffff", stroke="#ffffff")])
icon_button("icon_vibration", "#3a9ad9", lambda st: [
    rect(46, 32, 28, 56, 6, **st), polyline([(34, 44), (28, 52), (34, 60), (28, 68), (34, 76)], **strokes(st)),
    polyline([(86, 44), (92, 52), (86, 60), (92, 68), (86, 76)], **strokes(st))])
icon_button("icon_video", "#d94fb0", lambda st: [
    rect(28, 40, 48, 40, 8, **st), path("M 78 52 L 94 42 L 94 78 L 78 68 Z", **st)])
icon_button("icon_info", "#4f6fd9", lambda st: [
    line(60, 54, 60, 84, **st), circle(60, 38, 3, fill="#ffffff", stroke="#ffffff", stroke_width=4)])
icon_button("icon_logout", "#e8473b", lambda st: [
    path("M 64 40 L 64 32 L 36 32 L 36 88 L 64 88 L 64 80", **st), line(52, 60, 88, 60, **st),
    polyline([(77, 48), (89, 60), (77, 72)], **strokes(st))])
icon_button("icon_switch", "#7a5cff", lambda st: [
    circle(60, 46, 12, **st), path("M 36 88 C 36 68 84 68 84 88", **st)])
icon_button("icon_back", "#6b7a99", lambda st: [
    polyline([(68, 36), (44, 60), (68, 84)], **strokes(st))])
icon_button("icon_games", "#1f9d55", lambda st: [
    rect(26, 44, 68, 36, 16, **st), line(40, 62, 52, 62, **st), line(46, 56, 46, 68, **st),
    circle(72, 58, 3, fill="#ffffff", stroke="#ffffff", stroke_width=4),
    circle(80, 66, 3, fill="#ffffff", stroke="#ffffff", stroke_width=4)])
icon_button("icon_camera", "#3d7be0", lambda st: [
    rect(28, 46, 64, 40, 8, **st), path("M 46 46 L 52 36 L 68 36 L 74 46", **st), circle(60, 66, 11, **st)])

icon_button("icon_gift", "#e0902a", lambda st: [
    rect(32, 54, 56, 34, 4, **st), rect(28, 42, 64, 12, 3, **st), line(60, 42, 60, 88, **st),
    path("M 60 42 C 52 26 38 34 60 42 C 82 34 68 26 60 42", **st)])
icon_button("icon_wheel", "#c2399a", lambda st: [
    circle(60, 60, 30, **st)] + [line(60, 60, 60 + 30 * math.cos(math.radians(a)), 60 + 30 * math.sin(math.radians(a)),
                                      **st) for a in range(0, 360, 90)])


# The fortune wheel: eight sectors in turn of two colours, the labels laid over it by the scene.
@picture("wheel", 640, 640)
def _wheel(doc):
    tones = ["#f2b21b", "#2f8fde", "#e23b7a", "#2faa4a"]
    doc.add(circle(320, 326, 312, fill="#000000", opacity=0.3))
    doc.add(circle(320, 320, 312, fill="#5a2d91"))
    for i in range(8):
        a0, a1 = math.radians(i * 45 - 90 - 22.5), math.radians(i * 45 - 90 + 22.5)
        doc.add(path(d("M", 320, 320, "L", 320 + 290 * math.cos(a0), 320 + 290 * math.sin(a0),
                       "A", 290, 290, 0, 0, 1, 320 + 290 * math.cos(a1), 320 + 290 * math.sin(a1), "Z"),
                     fill=tones[i % 4], stroke="#ffffff", stroke_width=4))
    doc.add(circle(320, 320, 46, fill="#ffffff", stroke="#5a2d91", stroke_width=8))


@picture("wheel_pointer", 80, 100)
def _wheel_pointer(doc):
    doc.add(polygon([(4, 4), (76, 4), (40, 96)], fill="#ffffff", stroke="#5a2d91", stroke_width=6))


# ---------------------------------------------------------------- main


def main(argv):
    os.makedirs(OUT, exist_ok=True)
    only = set(argv[1:])
    for name, (w, h, fn) in PICTURES.items():
        if only and name not in only:
            continue
        doc = Doc(w, h)
        fn(doc)
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(doc.text())
    print(f"wrote {len(PICTURES) if not only else len(only & set(PICTURES))} pictures to {OUT}")


if __name__ == "__main__":
    main(sys.argv)
