"""Larger paintings of the pack: the five map screens with their room pictures, and the sample guide.

The map is drawn as an old chart: parchment, inked coasts, rivers, roads and woods, a compass rose
and a title scroll, with a little building for every room. The room buttons, markers and close
buttons are the runtime's and lie over it, so the lower corners (side panels), the top-right corner
(close button) and the bottom middle (the lit band of the bottom close button) are kept quiet.
"""
import math
import random

import art

W, H = 1024, 768
INK = "#4a3018"
ROOF = "#9a4a30"
WALL = "#e0cca0"
WATER = "#7e9c9c"

# Screen number, title, terrain and rooms (name, x, y, building). Room names are also the Lua text
# that the map passes to the game's travel function, so they are plain identifiers.
SCREENS = [
    (1, "The Manor", dict(river=[(0, 600), (260, 540), (420, 640), (700, 590), (1024, 660)], woods=5),
     [("hall", 330, 380, "manor"), ("library", 560, 290, "tower"), ("study", 720, 440, "house")]),
    (2, "The Grounds", dict(pond=(520, 520, 90, 50), woods=7),
     [("garden", 290, 420, "tree"), ("greenhouse", 530, 320, "glasshouse"), ("stables", 740, 470, "barn")]),
    (3, "The Village", dict(river=[(1024, 200), (820, 380), (860, 560), (760, 768)], woods=4),
     [("inn", 300, 320, "house"), ("square", 500, 430, "well"), ("chapel", 680, 270, "chapel")]),
    (4, "The Harbour", dict(sea=True, woods=3),
     [("docks", 420, 470, "boat"), ("lighthouse", 700, 250, "tower")]),
    (5, "The Old Mill", dict(river=[(0, 260), (300, 330), (470, 300), (620, 420), (1024, 380)], woods=6),
     [("mill", 450, 360, "mill"), ("cellar", 660, 500, "house")]),
]


def building(kind, x, y, s=1.0):
    """Drawing arguments of a little inked building centred at (x, y), `s` times its map size."""
    def p(*points):
        return " ".join("%g,%g" % (x + px * s, y + py * s) for px, py in points)
    ink = ["-stroke", INK, "-strokewidth", "%g" % (1.6 * s)]
    walls = ["-fill", WALL] + ink
    roof = ["-fill", ROOF] + ink
    if kind == "manor":
        return (walls + ["-draw", "polygon " + p((-40, -4), (40, -4), (40, 26), (-40, 26))] +
                roof + ["-draw", "polygon " + p((-46, -4), (-30, -26), (30, -26), (46, -4))] +
                walls + ["-draw", "polygon " + p((-10, -4), (10, -4), (10, 26), (-10, 26))] +
                roof + ["-draw", "polygon " + p((-14, -4), (0, -36), (14, -4))] +
                ["-fill", INK, "-draw", "polygon " + p((-4, 12), (4, 12), (4, 26), (-4, 26))] +
                sum((["-draw", "polygon " + p((wx, 4), (wx + 6, 4), (wx + 6, 12), (wx, 12))]
                     for wx in (-34, -24, 18, 28)), []))
    if kind == "tower":
        return (walls + ["-draw", "polygon " + p((-12, -20), (12, -20), (14, 28), (-14, 28))] +
                roof + ["-draw", "polygon " + p((-16, -20), (0, -50), (16, -20))] +
                ["-fill", "#f4d070", "-draw", "polygon " + p((-4, -12), (4, -12), (4, -2), (-4, -2))] +
                ["-fill", INK, "-draw", "polygon " + p((-5, 14), (5, 14), (5, 28), (-5, 28))])
    if kind == "chapel":
        return (walls + ["-draw", "polygon " + p((-26, -6), (26, -6), (26, 26), (-26, 26))] +
                roof + ["-draw", "polygon " + p((-30, -6), (0, -26), (30, -6))] +
                walls + ["-draw", "polygon " + p((-7, -30), (7, -30), (7, -10), (-7, -10))] +
                roof + ["-draw", "polygon " + p((-9, -30), (0, -46), (9, -30))] +
                ink + ["-draw", "line " + p((0, -46), (0, -56)), "-draw", "line " + p((-4, -52), (4, -52))] +
                ["-fill", INK, "-draw", "polygon " + p((-5, 10), (5, 10), (5, 26), (-5, 26))])
    if kind == "barn":
        return (walls + ["-draw", "polygon " + p((-36, -2), (36, -2), (36, 24), (-36, 24))] +
                roof + ["-draw", "polygon " + p((-40, -2), (-24, -22), (24, -22), (40, -2))] +
                ["-fill", "#7a4a2a"] + ink + ["-draw", "polygon " + p((-10, 4), (10, 4), (10, 24), (-10, 24))] +
                ink + ["-draw", "line " + p((-10, 4), (10, 24)), "-draw", "line " + p((10, 4), (-10, 24))])
    if kind == "glasshouse":
        return (["-fill", "#cfe0d8"] + ink + ["-draw", "polygon " + p((-38, 0), (38, 0), (38, 24), (-38, 24)),
                                              "-draw", "ellipse %g,%g %g,%g 180,360" % (x, y, 38 * s, 24 * s)] +
                ink + sum((["-draw", "line " + p((gx, -20 if abs(gx) < 30 else -10), (gx, 24))]
                           for gx in (-26, -13, 0, 13, 26)), []))
    if kind == "well":
        return (["-fill", "#b0a080"] + ink + ["-draw", "ellipse %g,%g %g,%g 0,360" % (x, y + 14 * s, 20 * s, 9 * s)] +
                ink + ["-draw", "line " + p((-16, 12), (-16, -16)), "-draw", "line " + p((16, 12), (16, -16))] +
                roof + ["-draw", "polygon " + p((-24, -12), (0, -30), (24, -12))])
    if kind == "mill":
        blades = []
        for k in range(4):
            a = math.radians(20 + 90 * k)
            blades += ["-draw", "polygon " + p((0, -14), (40 * math.cos(a) - 5 * math.sin(a), -14 + 40 * math.sin(a) + 5 * math.cos(a)),
                                              (40 * math.cos(a) + 5 * math.sin(a), -14 + 40 * math.sin(a) - 5 * math.cos(a)))]
        return (walls + ["-draw", "polygon " + p((-18, -10), (18, -10), (22, 28), (-22, 28))] +
                roof + ["-draw", "polygon " + p((-20, -10), (0, -30), (20, -10))] +
                ["-fill", "#f0e4c4"] + ink + blades +
                ["-fill", INK, "-draw", "polygon " + p((-5, 14), (5, 14), (5, 28), (-5, 28))])
    if kind == "boat":
        return (["-fill", "#8a5a32"] + ink + ["-draw", "polygon " + p((-34, 8), (34, 8), (24, 24), (-24, 24))] +
                ink + ["-draw", "line " + p((0, 8), (0, -40))] +
                ["-fill", "#f0e6cc"] + ink + ["-draw", "polygon " + p((2, -38), (28, 2), (2, 2))] +
                ["-draw", "polygon " + p((-2, -30), (-22, 2), (-2, 2))])
    if kind == "tree":
        return (["-fill", "#5a7a3a"] + ink + sum((["-draw", "circle %g,%g %g,%g" % (
            x + dx * s, y + dy * s, x + (dx + r) * s, y + dy * s)] for dx, dy, r in
            ((-18, 0, 14), (16, 2, 13), (0, -14, 16), (0, 8, 14))), []) +
            ["-fill", "#d06a4a", "-stroke", "none"] + sum((["-draw", "circle %g,%g %g,%g" % (
                x + dx * s, y + dy * s, x + (dx + 2.4) * s, y + dy * s)] for dx, dy in ((-12, -4), (8, -10), (12, 8))), []))
    # A plain house.
    return (walls + ["-draw", "polygon " + p((-24, -4), (24, -4), (24, 24), (-24, 24))] +
            roof + ["-draw", "polygon " + p((-30, -4), (0, -28), (30, -4))] +
            ["-fill", INK, "-draw", "polygon " + p((-5, 8), (5, 8), (5, 24), (-5, 24))] +
            ["-fill", "#f4d070"] + ink + ["-draw", "polygon " + p((10, 2), (18, 2), (18, 10), (10, 10))])


def _curve(points, steps=12):
    """Drawing arguments of a smooth line through the points (Catmull-Rom), as short round-capped
    segments (a stroked polyline here can come out with a stray closing edge)."""
    padded = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(padded) - 2):
        p0, p1, p2, p3 = padded[i - 1], padded[i], padded[i + 1], padded[i + 2]
        for k in range(steps):
            t = k / float(steps)
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t * t * t) for j in (0, 1)))
    out.append(points[-1])
    return sum((["-draw", "stroke-linecap round line %.1f,%.1f %.1f,%.1f" % (a + b)] for a, b in zip(out, out[1:])), [])


def _tree(x, y, r):
    return ["-fill", "#6e8a48", "-stroke", INK, "-strokewidth", "1.2",
            "-draw", "circle %g,%g %g,%g" % (x, y, x + r, y),
            "-draw", "line %g,%g %g,%g" % (x, y + r, x, y + r + 5)]


def _clear_of(x, y, rooms, margin=90):
    """Whether (x, y) is clear of rooms and of the corners the interface covers."""
    if any(abs(x - rx) < margin and abs(y - ry) < margin for _, rx, ry, _ in rooms):
        return False
    if y > 600 and (x < 200 or x > 820):
        return False
    return 60 < x < W - 60 and 150 < y < 690 and not (x > 820 and y < 120)


def map_back(path, number, title, terrain, rooms):
    rnd = random.Random(1000 + number)
    paper = art.parchment(W, H, 200 + number)
    draw = []
    if terrain.get("sea"):
        coast = [(W, 300)] + [(x, 560 + 40 * math.sin(x / 90.0) + rnd.uniform(-10, 10)) for x in range(1024, -1, -64)]
        coast += [(0, H), (W, H)]
        draw += ["-fill", WATER + "a0", "-stroke", INK, "-strokewidth", "2",
                 "-draw", "polygon " + " ".join("%g,%g" % c for c in coast)]
        for k in range(14):
            wx, wy = rnd.uniform(80, 900), rnd.uniform(620, 740)
            draw += ["-fill", "none", "-stroke", "#4a6464", "-strokewidth", "1.2",
                     "-draw", "bezier %g,%g %g,%g %g,%g" % (wx, wy, wx + 10, wy - 6, wx + 20, wy)]
    if "river" in terrain:
        line = _curve(terrain["river"])
        draw += ["-fill", "none", "-stroke", INK, "-strokewidth", "16", *line, "-stroke", WATER, "-strokewidth", "12",
                 *line]
    if "pond" in terrain:
        px, py, rx, ry = terrain["pond"]
        draw += ["-fill", WATER, "-stroke", INK, "-strokewidth", "2",
                 "-draw", "ellipse %g,%g %g,%g 0,360" % (px, py, rx, ry)]
    # Roads between neighbouring rooms.
    for (_, x0, y0, _), (_, x1, y1, _) in zip(rooms, rooms[1:]):
        mx, my = (x0 + x1) / 2.0 + rnd.uniform(-40, 40), (y0 + y1) / 2.0 + rnd.uniform(-40, 40)
        draw += ["-fill", "none", "-stroke", "#8a6a44", "-strokewidth", "3", *_curve([(x0, y0 + 30), (mx, my), (x1, y1 + 30)])]
    # Woods and hills where nothing else is.
    for _ in range(terrain.get("woods", 4)):
        for _attempt in range(30):
            cx, cy = rnd.uniform(80, 940), rnd.uniform(170, 660)
            if _clear_of(cx, cy, rooms, 110):
                break
        for _tree_index in range(rnd.randint(5, 9)):
            tx, ty = cx + rnd.uniform(-50, 50), cy + rnd.uniform(-30, 30)
            if _clear_of(tx, ty, rooms, 70):
                draw += _tree(tx, ty, rnd.uniform(6, 10))
    for _ in range(6):
        hx, hy = rnd.uniform(80, 940), rnd.uniform(170, 660)
        if _clear_of(hx, hy, rooms, 80):
            draw += ["-fill", "none", "-stroke", INK, "-strokewidth", "1.5",
                     "-draw", "arc %g,%g %g,%g 200,340" % (hx - 20, hy - 10, hx + 20, hy + 14),
                     "-draw", "arc %g,%g %g,%g 200,340" % (hx + 4, hy - 2, hx + 34, hy + 18)]
    for _, x, y, kind in rooms:
        draw += building(kind, x, y)
    ink_layer = art.canvas(W, H, *draw)
    frame = art.canvas(W, H, "-fill", "none", "-stroke", INK, "-strokewidth", "3",
                       "-draw", "rectangle 22,22 %d,%d" % (W - 23, H - 23), "-strokewidth", "1",
                       "-draw", "rectangle 30,30 %d,%d" % (W - 31, H - 31))
    picture = art.over(paper, art.step(ink_layer, "-channel", "A", "-evaluate", "multiply", "0.9", "+channel",
                                       stem="ink"), frame, compass(150, 150), title_scroll(title))
    art.jpg(path, picture, "-modulate", "100,90", quality=80)


def compass(x, y, r=58):
    """A compass rose in ink and faded red, centred at (x, y)."""
    points = []
    for k in range(8):
        a = math.radians(45 * k - 90)
        long_ = r if k % 2 == 0 else r * 0.55
        points.append((x + long_ * math.cos(a), y + long_ * math.sin(a)))
    draw = ["-fill", "none", "-stroke", INK, "-strokewidth", "1.4",
            "-draw", "circle %g,%g %g,%g" % (x, y, x + r * 0.72, y), "-draw", "circle %g,%g %g,%g" % (x, y, x + r * 0.78, y)]
    for k, (px, py) in enumerate(points):
        a = math.radians(45 * k - 90)
        side = r * 0.12
        lx, ly = x + side * math.cos(a - math.pi / 2), y + side * math.sin(a - math.pi / 2)
        rx, ry = x + side * math.cos(a + math.pi / 2), y + side * math.sin(a + math.pi / 2)
        draw += ["-fill", "#a0402a" if k % 2 == 0 else "#e8d8b0", "-stroke", INK,
                 "-draw", "polygon %g,%g %g,%g %g,%g" % (px, py, lx, ly, x, y),
                 "-fill", "#5a3a1c" if k % 2 == 0 else "#c8b088",
                 "-draw", "polygon %g,%g %g,%g %g,%g" % (px, py, rx, ry, x, y)]
    draw += ["-stroke", "none", "-fill", INK, "-font", art.DISPLAY_FONT, "-pointsize", "18", "-gravity", "northwest",
             "-annotate", "+%d+%d" % (x - 6, y - r - 24), "N"]
    return art.canvas(W, H, *draw)


def title_scroll(title):
    """A parchment scroll across the top middle with the screen's title."""
    w, h = 420, 80
    sheet = art.shape(w, h, "-draw", "roundrectangle 30,12 %d,%d 6,6" % (w - 31, h - 13))
    ends = art.shape(w, h, "-draw", "roundrectangle 10,6 40,%d 14,14" % (h - 7),
                     "-draw", "roundrectangle %d,6 %d,%d 14,14" % (w - 41, w - 11, h - 7))
    paper = art.bevel(art.parchment(w, h, 300), sheet, blur=3, strength=0.7)
    rolls = art.bevel(art.gradient(w, h, "#e8d4a8", "#9a7a4a"), ends, blur=3)
    words = art.text(w, h, title, art.SCRIPT_FONT, 40, INK, y=2)
    scroll = art.shadow(art.over(paper, rolls, words), blur=4, dx=2, dy=4, opacity=0.5)
    return art.over(art.canvas(W, H), (scroll, (W - w) // 2, 34))


def room_picture(path, name, kind, seed):
    """The picture on a room's map card, 200 x 130: the building in its surroundings, in a brass frame."""
    w, h = 200, 130
    rnd = random.Random(seed)
    sky = art.gradient(w, h, "#f0d8a8", "#c8a070")
    hills = art.canvas(w, h, "-fill", "#8a9a5a", "-stroke", "none",
                       "-draw", "ellipse %d,%d 90,30 0,360" % (40 + rnd.randint(0, 30), 118),
                       "-draw", "ellipse %d,%d 110,34 0,360" % (150 + rnd.randint(0, 30), 124),
                       "-fill", "#6e7e44", "-draw", "rectangle 0,112 %d,%d" % (w, h))
    scene = art.over(sky, hills, art.canvas(w, h, *building(kind, w / 2.0, 82, 1.2)))
    frame = art.canvas(w, h, "-fill", "none", "-stroke", art.BRASS_MID, "-strokewidth", "4",
                       "-draw", "rectangle 1,1 %d,%d" % (w - 2, h - 2), "-stroke", art.BRASS_LO, "-strokewidth", "1",
                       "-draw", "rectangle 4,4 %d,%d" % (w - 5, h - 5))
    art.jpg(path, art.over(scene, frame), quality=85)


def room_highlight(path):
    """The hover light of a room on the map: a warm patch with a bright ring, 160 x 130."""
    w, h = 160, 130
    patch = art.step("-size", "%dx%d" % (w, h), "radial-gradient:white-black", "-evaluate", "multiply", "0.55",
                     stem="glow")
    ring = art.step(art.shape(w, h, "-draw", "ellipse %d,%d 66,52 0,360" % (w // 2, h // 2)),
                    art.shape(w, h, "-draw", "ellipse %d,%d 62,48 0,360" % (w // 2, h // 2)),
                    "-compose", "minus_src", "-composite", "-blur", "0x2", stem="glow")
    alpha = art.step(patch, ring, "-compose", "lighten", "-composite", stem="glow")
    art.save(path, art.cut(art.flat(w, h, "#ffd890"), alpha))


def screen_file(rooms):
    rows = "".join('    <room name="%s" pos_x="%d" pos_y="%d"/>\n' % (name, x, y) for name, x, y, _ in rooms)
    return '<?xml version="1.0"?>\n<screen>\n%s</screen>\n' % rows


# --- the sample strategy guide --------------------------------------------------------------------

GUIDE = """<?xml version="1.0"?>
<!-- A sample strategy guide: the contents lead to the first page of each chapter; pictures are
     looked up in screens/ beside this file, at positions 0 to 5 on the right-hand page. -->
<strategy_guide>
    <toc>
        <h2>Contents</h2>
        <ul>
            <li>The Manor</li>
            <li>The Grounds</li>
        </ul>
    </toc>
    <guide>
        <chapter>
            <h2>The Manor</h2>
            <page>
                <ul>
                    <li>Look around the hall; the writing desk by the stairs opens in a close-up.</li>
                    <li>Take the letter from the desk and read it.</li>
                    <li>The arrow on the right leads to the library.</li>
                </ul>
                <img src="hall" position="0"/>
                <img src="desk" position="2"/>
            </page>
            <page>
                <ul>
                    <li>In the library, find the objects on the list.</li>
                    <li>Use the hint when you are stuck: it marks one object still to find.</li>
                </ul>
                <img src="library" position="1"/>
            </page>
        </chapter>
        <chapter>
            <h2>The Grounds</h2>
            <page>
                <ul>
                    <li>Open the map and travel to the garden.</li>
                    <li>The greenhouse stays locked until the key is found.</li>
                </ul>
            </page>
        </chapter>
    </guide>
</strategy_guide>
"""


def guide_screen(path, kind, seed):
    """A 640 x 480 'screenshot' for the guide: a room with the spot to look at circled in red."""
    w, h = 640, 480
    rnd = random.Random(seed)
    wall = art.gradient(w, h, "#5a4632", "#2b2016") if kind != "library" else art.gradient(w, h, "#2f3a4a", "#151b24")
    draw = ["-fill", "#3b2a1c", "-draw", "rectangle 0,360 %d,%d" % (w, h)]
    if kind == "library":
        for row, y in enumerate(range(150, 350, 60)):
            draw += ["-fill", "#5b3c24", "-draw", "rectangle 40,%d 600,%d" % (y + 48, y + 56)]
            for i, x in enumerate(range(48, 590, 14)):
                shade = ["#7d2f2f", "#2f5a7d", "#3f6d3a", "#8a6d2e", "#5a3a6e"][(i * 3 + row + rnd.randint(0, 4)) % 5]
                draw += ["-fill", shade, "-draw", "rectangle %d,%d %d,%d" % (x, y + 10 + (i % 3) * 3, x + 10, y + 48)]
        spot = (420, 240)
    elif kind == "desk":
        draw += ["-fill", "#4a2f1a", "-draw", "rectangle 60,60 580,420", "-fill", "#7a2f2a",
                 "-draw", "roundrectangle 90,90 550,330 10,10", "-fill", "#efe6cf",
                 "-draw", "polygon 280,200 380,192 386,256 286,262"]
        spot = (333, 228)
    else:
        draw += ["-fill", "#4a3725", "-draw", "rectangle 70,100 200,360", "-fill", "#241a12",
                 "-draw", "rectangle 84,114 186,360", "-fill", "#6d5238", "-draw", "polygon 400,360 620,130 640,130 640,360",
                 "-fill", "#7b5a3b", "-draw", "rectangle 260,270 400,284", "-fill", "#8e6b46",
                 "-draw", "rectangle 280,230 380,270"]
        spot = (330, 250)
    draw += ["-fill", "none", "-stroke", "#e02020", "-strokewidth", "6",
             "-draw", "ellipse %d,%d 70,50 0,360" % spot]
    art.jpg(path, art.over(wall, art.canvas(w, h, *draw)), quality=80)


def guide_book(path):
    """An open book on a dark desk, 1024 x 768: the page the guide object is placed on."""
    desk = art.wood(W, H, 400, light="#4a2e1a", dark="#120904")
    pages = art.shape(W, H, "-draw", "roundrectangle 40,40 %d,%d 16,16" % (W - 41, H - 41))
    paper = art.bevel(art.parchment(W, H, 401), pages, blur=8, strength=0.6)
    # The fold: a shadow deepening towards the spine from both pages.
    half = art.step("-size", "70x%d" % (H - 80), "-define", "gradient:direction=east", "gradient:#00000000-#00000078",
                    stem="spine")
    spine = art.step(half, "(", "+clone", "-flop", ")", "+append", stem="spine")
    spine = art.over(art.canvas(W, H), (spine, W // 2 - 70, 40))
    # A paper label pinned at the top right, tilted like the heading the guide writes on it.
    label = art.shape(W, H, "-draw", "translate 860,55 rotate -12 roundrectangle -105,-30 105,30 6,6")
    label = art.shadow(art.bevel(art.gradient(W, H, "#f6ead0", "#d8c08e"), label, blur=3, strength=0.6), blur=4,
                       dx=2, dy=4, opacity=0.6)
    pin = art.brass(W, H, art.shape(W, H, "-draw", "circle 770,70 776,70"))
    picture = art.over(desk, art.shadow(paper, blur=10, dx=4, dy=8, opacity=0.7), spine, label, pin)
    art.jpg(path, picture, quality=80)
