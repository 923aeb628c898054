"""The game level of the demo: rooms, close-ups, items, portraits, panels, effects, sounds, the cut-scene,
the map's two screens and the strategy guide's pictures.

Called by generate.py after the interface pack (it replaces the pack's sample map screens and guide
pictures with the demo's own). Pictures are drawn by ImageMagick, sounds by ffmpeg (and the voice line by
espeak-ng), encoded by oggenc with fixed serial numbers; the cut-scene is Theora with a .zalpha
companion. Nothing carries a time stamp and every random source is seeded, so a second run gives the
same bytes with the same package versions.
"""
import math
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "interface_assets"))
import art  # noqa: E402
import motion  # noqa: E402
import scenes  # noqa: E402

SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
png, run = art.png, art.run


def jpg(path, *draw):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run("convert", *draw, "-strip", "-quality", "86", "-sampling-factor", "2x2", path)


def poly(points, dx=0, dy=0):
    return "polygon " + " ".join("%d,%d" % (x + dx, y + dy) for x, y in points)


def vignette(w, h):
    """A darkening towards the edges, laid over a room as the last step."""
    return ["(", "-size", "%dx%d" % (w, h), "radial-gradient:#00000000-#000000a0", ")",
            "-compose", "over", "-composite"]


def planks(w, y0, y1, colour, seed):
    rnd = random.Random(seed)
    draw = ["-fill", colour, "-draw", "rectangle 0,%d %d,%d" % (y0, w - 1, y1)]
    y = y0
    while y < y1:
        y += 18 + rnd.randint(0, 10)
        draw += ["-stroke", "#00000050", "-strokewidth", "2", "-draw", "line 0,%d %d,%d" % (y, w - 1, y)]
    return draw + ["-stroke", "none"]


def bookshelf(x0, x1, y0, rows, seed, row_h=78):
    rnd = random.Random(seed)
    draw = ["-fill", "#3a2416", "-draw", "rectangle %d,%d %d,%d" % (x0 - 14, y0 - 14, x1 + 14, y0 + rows * row_h + 10)]
    shades = ["#7d2f2f", "#2f5a7d", "#3f6d3a", "#8a6d2e", "#5a3a6e", "#6e4a2a", "#2e4a4a"]
    for r in range(rows):
        y = y0 + r * row_h
        draw += ["-fill", "#1c120a", "-draw", "rectangle %d,%d %d,%d" % (x0, y, x1, y + row_h - 12)]
        x = x0 + 4
        while x < x1 - 20:
            bw = rnd.randint(10, 20)
            top = y + rnd.randint(6, 22)
            draw += ["-fill", shades[rnd.randint(0, len(shades) - 1)],
                     "-draw", "rectangle %d,%d %d,%d" % (x, top, x + bw - 2, y + row_h - 12),
                     "-fill", "#e0c07040", "-draw", "rectangle %d,%d %d,%d" % (x + 2, top + 8, x + bw - 4, top + 11)]
            x += bw + (rnd.randint(0, 8) == 0) * rnd.randint(20, 40)
        draw += ["-fill", "#5b3c24", "-draw", "rectangle %d,%d %d,%d" % (x0 - 14, y + row_h - 12, x1 + 14, y + row_h)]
    return draw


# --- rooms ----------------------------------------------------------------------------------------


def hall(path):
    """The entrance hall: panelled walls, the front door to the grounds, the staircase, the writing desk."""
    d = ["-size", "1024x768", "gradient:#6a5036-#2e2116"]
    for x in range(0, 1024, 128):
        d += ["-fill", "#00000022", "-draw", "rectangle %d,60 %d,440" % (x + 10, x + 118)]
    d += ["-fill", "#3e2a1a", "-draw", "rectangle 0,440 1023,560"]
    for x in range(0, 1024, 96):
        d += ["-fill", "#4c3421", "-draw", "rectangle %d,452 %d,548" % (x + 8, x + 88)]
    d += planks(1024, 560, 767, "#3b2a1c", 11)
    d += ["-fill", "#2a1c12", "-draw", "rectangle 110,120 330,562",
          "-fill", "#4a3725", "-draw", "roundrectangle 120,130 320,560 90,90",
          "-fill", "#1a120c", "-draw", "roundrectangle 140,150 300,560 76,76",
          "-fill", "#6a8ab0", "-draw", "roundrectangle 160,170 280,300 60,60",
          "-fill", "#2a1c12", "-draw", "rectangle 218,170 222,300", "-draw", "rectangle 160,236 280,240",
          "-fill", "#c8a040", "-draw", "circle 282,400 282,392"]
    d += ["-fill", "#5a4028", "-draw", poly([(640, 560), (1000, 190), (1023, 190), (1023, 560)])]
    for i in range(9):
        y = 560 - i * 40
        d += ["-fill", "#7a5a3a", "-draw", "rectangle %d,%d %d,%d" % (640 + i * 40, y - 8, 1023, y)]
    d += ["-stroke", "#8e6b46", "-strokewidth", "6", "-draw", "line 660,470 1010,130", "-stroke", "none"]
    d += ["-fill", "#6a4a2c", "-draw", "rectangle 640,140 760,290",
          "-fill", "#c8a060", "-draw", "rectangle 648,148 752,282",
          "-fill", "#5a3a40", "-draw", "rectangle 656,156 744,274",
          "-fill", "#e0c8a8", "-draw", "ellipse 700,200 22,28 0,360",
          "-fill", "#3a2a30", "-draw", "ellipse 700,258 34,22 180,360"]
    d += ["-fill", "#2a1a10", "-draw", "ellipse 530,565 140,14 0,360",
          "-fill", "#7b5a3b", "-draw", "rectangle 410,410 650,432",
          "-fill", "#5e4329", "-draw", "rectangle 424,432 446,560", "-draw", "rectangle 614,432 636,560",
          "-fill", "#6a4a2e", "-draw", "rectangle 446,440 614,500",
          "-fill", "#c9a45c", "-draw", "circle 530,470 530,464",
          "-fill", "#8e6b46", "-draw", "rectangle 460,352 600,410",
          "-fill", "#efe6cf", "-draw", poly([(500, 398), (560, 394), (562, 408), (502, 410)])]
    d += ["-fill", "#ffd27a30", "-draw", "ellipse 420,270 90,70 0,360"]
    jpg(path, *d, *vignette(1024, 768))


def library(path):
    """The library: tall shelves, a moonlit window, a reading table and the door to the study."""
    d = ["-size", "1024x768", "gradient:#35404e-#161c24"]
    d += bookshelf(40, 330, 90, 6, 21) + bookshelf(620, 830, 90, 6, 22)
    d += ["-fill", "#26303c", "-draw", "roundrectangle 380,80 570,330 95,95",
          "-fill", "#8aa8c8", "-draw", "roundrectangle 392,92 558,320 83,83",
          "-fill", "#f4f0d8", "-draw", "circle 505,150 505,130",
          "-fill", "#26303c", "-draw", "rectangle 472,92 478,320", "-draw", "rectangle 392,200 558,206"]
    d += ["-fill", "#ffffff14", "-draw", poly([(392, 320), (558, 320), (640, 600), (300, 600)])]
    d += planks(1024, 600, 767, "#2a1f17", 23)
    d += ["-fill", "#4a301c", "-draw", "rectangle 360,470 600,490",
          "-fill", "#3a2414", "-draw", "rectangle 376,490 394,600", "-draw", "rectangle 566,490 584,600"]
    d += ["-fill", "#2a1a10", "-draw", "rectangle 842,200 980,580"]
    jpg(path, *d, *vignette(1024, 768))


def study(path):
    """The study: a bay window, a bureau, a table where the music box stands."""
    d = ["-size", "1024x768", "gradient:#4e3a2a-#1e150e"]
    d += ["-fill", "#2a1c12", "-draw", "rectangle 600,90 900,380",
          "-fill", "#5a7896", "-draw", "rectangle 614,104 886,366",
          "-fill", "#2a1c12", "-draw", "rectangle 746,104 754,366", "-draw", "rectangle 614,230 886,236",
          "-fill", "#f4f0d8", "-draw", "circle 820,160 820,146"]
    d += bookshelf(60, 300, 110, 5, 31)
    d += planks(1024, 590, 767, "#33241a", 33)
    d += ["-fill", "#1c120a60", "-draw", "ellipse 512,600 220,20 0,360",
          "-fill", "#6a4a2e", "-draw", "rectangle 330,520 694,544",
          "-fill", "#4a301c", "-draw", "rectangle 350,544 372,640", "-draw", "rectangle 652,544 674,640",
          "-fill", "#5a3a22", "-draw", "rectangle 900,300 1000,600", "-fill", "#7a5a3a",
          "-draw", "rectangle 910,310 990,440", "-draw", "rectangle 910,450 990,590"]
    d += ["-fill", "#ffd27a28", "-draw", "ellipse 760,230 200,160 0,360"]
    jpg(path, *d, *vignette(1024, 768))


def garden(path):
    """The garden at night: a moon over hedges, a gravel path and the greenhouse with its door."""
    d = ["-size", "1024x768", "gradient:#0e1830-#2a3a4a",
         "-fill", "#f4f0d8", "-draw", "circle 170,120 170,86", "-fill", "#f4f0d830", "-draw", "circle 170,120 170,60"]
    rnd = random.Random(41)
    for _ in range(60):
        x, y = rnd.randint(0, 1023), rnd.randint(0, 300)
        d += ["-fill", "#ffffff%02x" % rnd.randint(60, 200), "-draw", "point %d,%d" % (x, y)]
    d += ["-fill", "#1c2a1c", "-draw", "ellipse 200,470 300,120 0,360", "-draw", "ellipse 900,500 260,110 0,360",
          "-fill", "#223422", "-draw", "rectangle 0,470 1023,767",
          "-fill", "#6a6458", "-draw", poly([(420, 767), (480, 520), (560, 520), (640, 767)])]
    # The greenhouse: a glass house with white frames.
    d += ["-fill", "#9ec8c860", "-draw", poly([(580, 520), (580, 300), (760, 190), (940, 300), (940, 520)]),
          "-stroke", "#e8eee8", "-strokewidth", "5", "-fill", "none",
          "-draw", poly([(580, 520), (580, 300), (760, 190), (940, 300), (940, 520)])]
    for x in range(620, 940, 40):
        d += ["-strokewidth", "3", "-draw", "line %d,%d %d,520" % (x, 300 - (x - 580) * 0.61 if x < 760 else 190 + (x - 760) * 0.61, x)]
    d += ["-draw", "line 580,400 940,400", "-stroke", "none"]
    for x, y in ((120, 560), (300, 600), (880, 600), (980, 560)):
        d += ["-fill", "#2e4a2a", "-draw", "circle %d,%d %d,%d" % (x, y, x + 50, y)]
    jpg(path, *d, *vignette(1024, 768))


def greenhouse(path):
    """Inside the greenhouse: glass panes, palms and a stone pedestal at the centre."""
    d = ["-size", "1024x768", "gradient:#1a3038-#0c1a14"]
    for x in range(0, 1024, 128):
        d += ["-stroke", "#c8d8d0a0", "-strokewidth", "4", "-draw", "line %d,0 %d,560" % (x, x)]
    for y in (140, 300, 460):
        d += ["-draw", "line 0,%d 1023,%d" % (y, y)]
    d += ["-stroke", "none", "-fill", "#6a5a48", "-draw", "rectangle 0,560 1023,767"]
    rnd = random.Random(51)
    for cx in (110, 260, 780, 930):
        for _ in range(7):
            a = rnd.uniform(-2.6, -0.5)
            d += ["-fill", "#2e6a3a", "-draw", poly([(cx, 560), (int(cx + 160 * math.cos(a)), int(440 + 160 * math.sin(a))),
                                                      (int(cx + 150 * math.cos(a + 0.2)), int(450 + 150 * math.sin(a + 0.2)))])]
        d += ["-fill", "#7a4a2a", "-draw", "rectangle %d,540 %d,600" % (cx - 36, cx + 36)]
    d += ["-fill", "#8a8278", "-draw", "rectangle 452,470 572,600", "-fill", "#a49c90",
          "-draw", "rectangle 436,456 588,476", "-draw", "rectangle 436,596 588,612",
          "-fill", "#3a2a1a", "-draw", "ellipse 512,462 60,10 0,360"]
    jpg(path, *d, *vignette(1024, 768))


def desk(path):
    """The close-up of the writing desk: a leather top, an ink well, a drawer."""
    png(path, "-size", "560x400", "xc:#4a2f1a",
        "-fill", "#7a2f2a", "-draw", "roundrectangle 20,20 539,300 12,12",
        "-fill", "#8a3f34", "-draw", "roundrectangle 30,30 529,290 10,10",
        "-fill", "#5a3a22", "-draw", "rectangle 20,310 539,380",
        "-fill", "#c9a45c", "-draw", "circle 280,345 280,333",
        "-fill", "#1a1a2a", "-draw", "circle 470,80 470,56", "-fill", "#3a3a4a", "-draw", "circle 470,80 470,66",
        "-stroke", "#e8e0c8", "-strokewidth", "3", "-draw", "line 430,40 500,120", "-stroke", "none")


SYMBOLS = ["sun", "moon", "star", "leaf"]


def symbol(name, cx, cy, r, colour, ground="#2a1a0e"):
    if name == "sun":
        d = ["-fill", colour, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r * 0.45, cy)]
        for i in range(8):
            a = i * math.pi / 4
            d += ["-stroke", colour, "-strokewidth", "%g" % max(2, r * 0.1),
                  "-draw", "line %d,%d %d,%d" % (cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a),
                                                 cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a))]
        return d + ["-stroke", "none"]
    if name == "moon":
        return ["-fill", colour, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r * 0.75, cy),
                "-fill", ground, "-draw", "circle %d,%d %d,%d" % (cx + r * 0.35, cy - r * 0.2, cx + r * 1.0, cy)]
    if name == "star":
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r * (0.9 if i % 2 == 0 else 0.38)
            pts.append((int(cx + rr * math.cos(a)), int(cy + rr * math.sin(a))))
        return ["-fill", colour, "-draw", poly(pts)]
    return ["-fill", colour, "-draw", "ellipse %d,%d %d,%d 0,360" % (cx, cy, r * 0.4, r * 0.85),
            "-stroke", ground, "-strokewidth", "3", "-draw", "line %d,%d %d,%d" % (cx, cy - r * 0.7, cx, cy + r * 0.9),
            "-stroke", "none"]


def musicbox_closeup(path):
    """The music box opened up: three dials under the lid, whose engraving shows the tune to set."""
    d = ["-size", "600x420", "xc:#3a2414", "-fill", "#6a4428", "-draw", "roundrectangle 10,10 589,409 14,14",
         "-fill", "#2a1a0e", "-draw", "roundrectangle 40,40 559,170 10,10",
         "-fill", "#8a6a3a", "-draw", "roundrectangle 52,52 547,158 8,8",
         "-fill", "#2a1a0e", "-draw", "roundrectangle 40,200 559,380 10,10"]
    for i, name in enumerate(["star", "moon", "leaf"]):
        d += symbol(name, 150 + 150 * i, 105, 40, "#2a1a0e", ground="#8a6a3a")
    png(path, *d)


def dial(path, name):
    png(path, "-size", "100x100", "xc:none", "-fill", "#7c5518", "-draw", "circle 50,50 50,2",
        "-fill", "#d9a84e", "-draw", "circle 50,50 50,7", "-fill", "#fff1bf40", "-draw", "ellipse 40,36 26,16 0,360",
        *symbol(name, 50, 52, 32, "#3a2412", ground="#d9a84e"))


def musicbox(path, open_lid):
    d = ["-size", "200x150", "xc:none", "-fill", "#1a0e0640", "-draw", "ellipse 100,140 96,10 0,360",
         "-fill", "#5a3418", "-draw", "roundrectangle 10,70 189,140 8,8",
         "-fill", "#c9a45c", "-draw", "rectangle 10,96 189,102"]
    if open_lid:
        d += ["-fill", "#6a4428", "-draw", poly([(10, 70), (189, 70), (170, 8), (30, 8)]),
              "-fill", "#fff1bf", "-draw", "circle 100,86 100,80"]
    else:
        d += ["-fill", "#6a4428", "-draw", "roundrectangle 6,50 193,76 8,8",
              "-fill", "#c9a45c", "-draw", "circle 100,86 100,80"]
    png(path, *d)


def door(path, open_door, w=140, h=280, colour="#5a3a22"):
    if open_door:
        png(path, "-size", "%dx%d" % (w, h), "xc:none", "-fill", "#0a0604", "-draw", "rectangle 0,0 %d,%d" % (w - 1, h - 1),
            "-fill", "#ffd27a30", "-draw", "rectangle 10,10 %d,%d" % (w - 11, h - 1),
            "-fill", colour, "-draw", poly([(0, 0), (26, 14), (26, h - 14), (0, h - 1)]))
    else:
        png(path, "-size", "%dx%d" % (w, h), "xc:none", "-fill", colour, "-draw", "rectangle 0,0 %d,%d" % (w - 1, h - 1),
            "-fill", "#00000030", "-draw", "rectangle 14,14 %d,%d" % (w // 2 - 6, h // 2 - 10),
            "-draw", "rectangle %d,14 %d,%d" % (w // 2 + 6, w - 15, h // 2 - 10),
            "-draw", "rectangle 14,%d %d,%d" % (h // 2 + 10, w // 2 - 6, h - 15),
            "-draw", "rectangle %d,%d %d,%d" % (w // 2 + 6, h // 2 + 10, w - 15, h - 15),
            "-fill", "#c9a45c", "-draw", "circle %d,%d %d,%d" % (w - 22, h // 2, w - 14, h // 2),
            "-fill", "#1a0e06", "-draw", "rectangle %d,%d %d,%d" % (w - 25, h // 2 + 14, w - 19, h // 2 + 26))


def glass_door(path, open_door):
    w, h = 110, 200
    if open_door:
        png(path, "-size", "%dx%d" % (w, h), "xc:none", "-fill", "#ffe8a0a0", "-draw", "rectangle 0,0 %d,%d" % (w - 1, h - 1),
            "-stroke", "#e8eee8", "-strokewidth", "5", "-fill", "none", "-draw", "rectangle 2,2 %d,%d" % (w - 3, h - 3))
    else:
        png(path, "-size", "%dx%d" % (w, h), "xc:none", "-fill", "#5a8a90c0", "-draw", "rectangle 0,0 %d,%d" % (w - 1, h - 1),
            "-stroke", "#e8eee8", "-strokewidth", "5", "-fill", "none", "-draw", "rectangle 2,2 %d,%d" % (w - 3, h - 3),
            "-draw", "line %d,2 %d,%d" % (w // 2, w // 2, h - 3), "-draw", "line 2,100 %d,100" % (w - 3),
            "-stroke", "none", "-fill", "#4a4a50", "-draw", "rectangle %d,96 %d,130" % (w // 2 - 10, w // 2 + 10),
            "-fill", "#1a1a1a", "-draw", "circle %d,112 %d,116" % (w // 2, w // 2))


def arrow(path, direction):
    base = [(10, 40), (70, 40), (70, 10), (120, 60), (70, 110), (70, 80), (10, 80)]
    if direction == "left":
        base = [(130 - x, y) for x, y in base]
    if direction == "down":
        base = [(y, x) for x, y in base]
    size = "120x130" if direction == "down" else "130x120"
    png(path, "-size", size, "xc:none", "-fill", "#f0dfb4b0", "-stroke", "#3b2a1c", "-strokewidth", "4",
        "-draw", poly(base))


# --- items ----------------------------------------------------------------------------------------


def item(path, w, h, *draw):
    """A small object with a soft dark outline so that it reads on any background."""
    tmp = art.tmp("item")
    run("convert", "-size", "%dx%d" % (w, h), "xc:none", *draw, "PNG32:" + tmp)
    png(path, "(", tmp, "-alpha", "extract", "-morphology", "dilate", "disk:1.5", "-background", "#1a0e06",
        "-alpha", "shape", ")", tmp, "-compose", "over", "-composite")


ITEMS = {
    "feather": (44, 70, ["-fill", "#e8e4d8", "-draw", "ellipse 22,34 10,30 0,360", "-stroke", "#8a7a5a",
                         "-strokewidth", "2", "-draw", "line 22,6 22,68", "-stroke", "none"]),
    "candle": (30, 72, ["-fill", "#f4ecd0", "-draw", "rectangle 8,22 22,70", "-fill", "#ffb030",
                        "-draw", "ellipse 15,12 5,10 0,360", "-fill", "#fff0a0", "-draw", "ellipse 15,14 2,5 0,360"]),
    "apple": (50, 52, ["-fill", "#c83020", "-draw", "circle 25,30 25,9", "-fill", "#ff806040",
                       "-draw", "circle 18,22 18,16", "-fill", "#4a7a2a", "-draw", "ellipse 32,8 8,4 0,360",
                       "-stroke", "#5a3a1a", "-strokewidth", "3", "-draw", "line 25,12 27,2", "-stroke", "none"]),
    "cup": (56, 44, ["-fill", "#f0ece0", "-draw", "polygon 6,6 42,6 38,40 10,40",
                     "-fill", "none", "-stroke", "#f0ece0", "-strokewidth", "5", "-draw", "ellipse 44,22 8,9 270,90",
                     "-stroke", "none", "-fill", "#3a6ab0", "-draw", "rectangle 10,16 40,20"]),
    "coin": (40, 40, ["-fill", "#b08020", "-draw", "circle 20,20 20,2", "-fill", "#f0c850", "-draw", "circle 20,20 20,6",
                      "-fill", "#b08020", "-draw", "rectangle 17,12 23,28"]),
    "bell": (50, 56, ["-fill", "#d9a84e", "-draw", "polygon 10,44 14,18 25,6 36,18 40,44",
                      "-fill", "#7c5518", "-draw", "rectangle 6,42 44,48", "-draw", "circle 25,52 25,47"]),
    "scroll": (70, 40, ["-fill", "#efe0b8", "-draw", "rectangle 10,8 60,32", "-fill", "#c7a772",
                        "-draw", "ellipse 10,20 6,14 0,360", "-draw", "ellipse 60,20 6,14 0,360",
                        "-fill", "#a02020", "-draw", "rectangle 33,6 37,34"]),
    "dice": (44, 44, ["-fill", "#f4f0e8", "-draw", "roundrectangle 4,4 40,40 6,6", "-fill", "#202020",
                      "-draw", "circle 13,13 13,9", "-draw", "circle 22,22 22,18", "-draw", "circle 31,31 31,27"]),
    "shell": (52, 46, ["-fill", "#f0c8b0", "-draw", "polygon 26,42 4,18 12,6 26,2 40,6 48,18",
                       "-stroke", "#c08870", "-strokewidth", "2", "-draw", "line 26,42 14,8", "-draw", "line 26,42 26,4",
                       "-draw", "line 26,42 38,8", "-stroke", "none"]),
    "glasses": (70, 32, ["-fill", "none", "-stroke", "#c9a45c", "-strokewidth", "4", "-draw", "circle 18,18 18,6",
                         "-draw", "circle 52,18 52,6", "-draw", "line 30,16 40,16", "-stroke", "none",
                         "-fill", "#a0c8e050", "-draw", "circle 18,18 18,8", "-draw", "circle 52,18 52,8"]),
    "hourglass": (40, 64, ["-fill", "#7c5518", "-draw", "rectangle 4,2 36,8", "-draw", "rectangle 4,56 36,62",
                           "-fill", "#c8e0e880", "-draw", "polygon 8,8 32,8 21,32 32,56 8,56 19,32",
                           "-fill", "#e0c070", "-draw", "polygon 12,44 28,44 32,56 8,56"]),
    "mushroom": (50, 50, ["-fill", "#f0e8d8", "-draw", "rectangle 19,22 31,46", "-fill", "#c03020",
                          "-draw", "ellipse 25,22 23,16 180,360", "-fill", "#ffffff",
                          "-draw", "circle 16,14 16,11", "-draw", "circle 31,10 31,7"]),
    "brass_key": (80, 40, ["-fill", "#d9a84e", "-draw", "circle 16,20 16,4", "-fill", "#3a2412", "-draw", "circle 16,20 16,12",
                           "-fill", "#d9a84e", "-draw", "rectangle 28,17 76,23", "-draw", "rectangle 62,23 67,33",
                           "-draw", "rectangle 70,23 75,30"]),
    "crank": (80, 56, ["-fill", "#b8b0a0", "-draw", "rectangle 6,24 56,30", "-draw", "rectangle 52,8 58,30",
                       "-fill", "#6a3a20", "-draw", "roundrectangle 48,2 74,14 5,5",
                       "-fill", "#d9a84e", "-draw", "circle 10,27 10,19"]),
    "greenhouse_key": (84, 40, ["-fill", "#9ad0b8", "-draw", "polygon 4,20 16,6 28,20 16,34",
                                "-fill", "#2a3a30", "-draw", "circle 16,20 16,14",
                                "-fill", "#9ad0b8", "-draw", "rectangle 28,17 80,23", "-draw", "rectangle 66,23 71,34",
                                "-draw", "rectangle 74,23 79,30"]),
    "letter": (120, 80, ["-fill", "#efe6cf", "-stroke", "#8a7a5a", "-strokewidth", "2",
                         "-draw", "polygon 4,10 110,2 116,70 8,76", "-stroke", "#b06040", "-draw", "line 20,40 100,36",
                         "-stroke", "none", "-fill", "#a02020", "-draw", "circle 60,40 60,32"]),
}


def portrait(path, skin, hair, coat, seed, beard=False):
    """A head-and-shoulders portrait in an oval brass frame, 180 x 220, for the dialogs."""
    w, h = 180, 220
    d = ["-size", "%dx%d" % (w, h), "xc:none",
         "-fill", "#7c5518", "-draw", "ellipse 90,110 88,108 0,360",
         "-fill", "#d9a84e", "-draw", "ellipse 90,110 82,102 0,360",
         "-fill", "#2a3a4a", "-draw", "ellipse 90,110 74,94 0,360",
         "-fill", coat, "-draw", "ellipse 90,204 64,64 180,360",
         "-fill", skin, "-draw", "ellipse 90,100 34,42 0,360",
         "-fill", hair, "-draw", "ellipse 90,72 38,22 180,360"]
    if beard:
        d += ["-fill", hair, "-draw", "ellipse 90,128 26,16 0,180", "-draw", "ellipse 56,92 6,22 0,360",
              "-draw", "ellipse 124,92 6,22 0,360"]
    else:
        d += ["-fill", hair, "-draw", "ellipse 54,110 10,40 0,360", "-draw", "ellipse 126,110 10,40 0,360",
              "-fill", "#e8e0f0", "-draw", "ellipse 90,150 20,6 0,360"]
    d += ["-fill", "#2a1a10", "-draw", "circle 76,98 76,94", "-draw", "circle 104,98 104,94",
          "-stroke", "#8a4a3a", "-strokewidth", "2", "-fill", "none", "-draw", "ellipse 90,118 10,4 0,180"]
    png(path, *d)


def panel(path, w, h, seed):
    """A parchment sheet for letters and notes, with soft rounded edges."""
    sheet = art.parchment(w, h, seed)
    mask = art.step("-size", "%dx%d" % (w, h), "xc:black", "-fill", "white",
                    "-draw", "roundrectangle 6,6 %d,%d 18,18" % (w - 7, h - 7), "-blur", "0x3", stem="mask")
    png(path, art.cut(sheet, mask), "-fill", "none", "-stroke", "#8a6a3a80", "-strokewidth", "3",
        "-draw", "roundrectangle 20,20 %d,%d 12,12" % (w - 21, h - 21))


def plate(path, w, h, hover=False):
    png(path, "-size", "%dx%d" % (w, h), "xc:none", "-fill", "#3a2412", "-draw", "roundrectangle 0,0 %d,%d 10,10" % (w - 1, h - 1),
        "-fill", "#8a6a3a" if hover else "#6a4a2a", "-draw", "roundrectangle 3,3 %d,%d 8,8" % (w - 4, h - 4))


# --- effects --------------------------------------------------------------------------------------


def effects(out):
    fx = os.path.join(out, "assets", "fx")
    png(os.path.join(fx, "mote.png"), "-size", "16x16", "radial-gradient:#fff4d0ff-#fff4d000")
    png(os.path.join(fx, "drop.png"), "-size", "4x32", "gradient:#c8d8f000-#e0ecffd0")
    png(os.path.join(fx, "firefly.png"), "-size", "20x20", "radial-gradient:#f0ff90ff-#a0ff4000")
    png(os.path.join(fx, "spark.png"), "-size", "24x24", "radial-gradient:#ffffffff-#ffd27a00")
    # Dust in the hall's lamp light: slow, few, drifting (a performance-mode effect).
    motion.write(os.path.join(fx, "dust.xml"), motion.rusk_file("Dust motes drifting in the lamp light.", [dict(
        lifetime=240, lifetime_delta=60, delay=12, delay_delta=4, born_count=1, pos_x_delta=90, pos_y_delta=60,
        speed_x=0.08, speed_x_delta=0.12, speed_y=-0.05, speed_y_delta=0.08, scale_x=0.6, scale_x_delta=0.3,
        alpha=0.7, alpha_peak=80, color_r=255, color_g=236, color_b=190, blend=2, res="assets/fx/mote",
        preproc=240)]))
    # Moonlit dust in the library window's beam.
    motion.write(os.path.join(fx, "beam.xml"), motion.rusk_file("Specks floating in the moonbeam.", [dict(
        lifetime=200, lifetime_delta=40, delay=8, born_count=1, pos_x_delta=110, pos_y_delta=120,
        speed_y=0.06, speed_y_delta=0.05, speed_x_delta=0.08, scale_x=0.5, scale_x_delta=0.2, alpha=0.55,
        alpha_peak=70, color_r=210, color_g=225, color_b=255, blend=2, res="assets/fx/mote", preproc=200)]))
    # Fireflies over the garden's hedges, scripted; they rest in the hardest game mode.
    motion.write(os.path.join(fx, "fireflies.xml"), """<!-- Blend: 2 -->
<effect>
  <emit>
    <firefly res="assets/fx/firefly">
      <process>CreateParticles(ps_dt * 5)</process>
      <bornpart>DieAfter(Random(3, 6))
        SetProperty(zk_pos_x, Random(-380, 380)) SetProperty(zk_pos_y, Random(-60, 60))
        Animate(zk_alpha, {0, 0, 25, 1, 75, 1, 100, 0})
        Animate(zk_pos_y, {0, GetProperty(zk_pos_y), 100, GetProperty(zk_pos_y) - Random(20, 70)})</bornpart>
      <processpart>SetProperty(zk_pos_x, GetProperty(zk_pos_x) + math.sin(GetProperty(zk_pos_y) * 0.15) * 0.7)</processpart>
    </firefly>
  </emit>
  <process>if ps_state == 0 then CreateEmitter('firefly', 0, 0) ps_state = 1 end</process>
</effect>
""")
    # Glitter that rises from the moonflower at the end.
    motion.write(os.path.join(fx, "bloom.xml"), motion.rusk_file("Silver glitter rising from the moonflower.", [dict(
        lifetime=90, lifetime_delta=20, delay=3, born_count=2, pos_x_delta=50, pos_y_delta=20, speed_y=-0.9,
        speed_y_delta=0.3, speed_x_delta=0.4, scale_x=0.7, scale_x_delta=0.3, scale_x_speed=-0.005, alpha=1,
        alpha_peak=20, color_r=220, color_g=235, color_b=255, blend=2, res="assets/fx/spark")]))


def clock_flash(out):
    """The hall's wall clock as a flash animation: the case is a texture, face and pendulum atlas frames."""
    folder = os.path.join(out, "assets", "flash")
    png(os.path.join(folder, "clock_case.png"), "-size", "100x190", "xc:none",
        "-fill", "#4a2c18", "-draw", "roundrectangle 0,0 99,189 12,12",
        "-fill", "#6a4428", "-draw", "roundrectangle 4,4 95,185 10,10",
        "-fill", "#1e120a", "-draw", "rectangle 18,96 81,176",
        "-fill", "#c8e0e830", "-draw", "rectangle 18,96 49,176")
    png(os.path.join(folder, "clock_parts.png"), "-size", "104x100", "xc:none",
        "-fill", "#c9a45c", "-draw", "circle 38,38 38,2", "-fill", "#f4ecd4", "-draw", "circle 38,38 38,6",
        "-stroke", "#2a1a10", "-strokewidth", "3", "-draw", "line 38,38 38,14", "-draw", "line 38,38 54,44",
        "-stroke", "none", "-fill", "#d9a84e", "-draw", "rectangle 88,0 91,74", "-draw", "circle 89,86 89,74")
    motion.write(os.path.join(folder, "clock_parts.xml"), """<?xml version="1.0"?>
<frametexture>
    <frame left="0" top="0" widht="78" height="78" x="0" y="0" texture="clock_parts.png"/>
    <frame left="80" top="0" widht="20" height="100" x="10" y="0" texture="clock_parts.png"/>
</frametexture>
""")
    frames = []
    for i in range(40):
        a = 0.3 * math.sin(2 * math.pi * i / 40)
        c, s = math.cos(a), math.sin(a)
        pendulum = ('<object id="2" frame="1" m00="%.5f" m01="%.5f" m10="%.5f" m11="%.5f" pos_x="0" pos_y="4"/>'
                    % (c, s, -s, c))
        if i == 0:
            frames.append('        <frame><object id="0" pos_x="-50" pos_y="-95"/>%s'
                          '<object id="1" frame="0" pos_x="-39" pos_y="-88"/></frame>' % pendulum)
        else:
            frames.append('        <frame><object id="0"/>%s<object id="1"/></frame>' % pendulum)
    motion.write(os.path.join(folder, "clock.xml"), """<?xml version="1.0"?>
<!-- The hall clock: its pendulum swings once in 40 frames. -->
<animation loop="1" loop_frame="0" fps="30">
    <objects>
        <object res="clock_case" type="texture" w="100" h="190"/>
        <object res="clock_parts" type="frametexture" w="78" h="78"/>
        <object res="clock_parts" type="frametexture" w="0" h="0"/>
    </objects>
    <frames>
%s
    </frames>
</animation>
""" % "\n".join(frames))


# --- the cut-scene --------------------------------------------------------------------------------

BLOOM_FRAMES, BLOOM_SIZE = 90, 320


def bloom_frame(i):
    """Frame i of the moonflower opening: a stem rises, a bud swells, eight petals open under a glow."""
    t = i / float(BLOOM_FRAMES - 1)
    s = BLOOM_SIZE
    cx, base = s // 2, s - 20
    grow = min(1.0, t / 0.3)
    top = int(base - 150 * grow)
    d = ["-size", "%dx%d" % (s, s), "xc:none"]
    opening = max(0.0, min(1.0, (t - 0.3) / 0.55))
    glow = max(0.0, min(1.0, (t - 0.55) / 0.4))
    if glow > 0:
        d += ["(", "-size", "%dx%d" % (s, s), "radial-gradient:#e8f0ff%02x-#e8f0ff00" % int(200 * glow), ")",
              "-compose", "over", "-composite"]
    d += ["-stroke", "#3a7a3a", "-strokewidth", "7", "-fill", "none",
          "-draw", "path 'M %d,%d C %d,%d %d,%d %d,%d'" % (cx, base, cx - 20, base - 60, cx + 16, top + 60, cx, top),
          "-stroke", "none", "-fill", "#3f8a40",
          "-draw", "ellipse %d,%d %d,%d 0,360" % (cx - 30, base - 50, 26 * grow + 1, 9 * grow + 1),
          "-draw", "ellipse %d,%d %d,%d 0,360" % (cx + 28, base - 80, 24 * grow + 1, 8 * grow + 1)]
    if grow >= 1.0:
        petals = 8
        length = 30 + 70 * opening
        for k in range(petals):
            a = -math.pi / 2 + (k - (petals - 1) / 2.0) * (0.25 + 0.55 * opening)
            if opening > 0.5:
                a = -math.pi / 2 + k * 2 * math.pi / petals * (opening - 0.5) * 2 + \
                    (k - (petals - 1) / 2.0) * 0.8 * (1 - (opening - 0.5) * 2)
            tip = (cx + length * math.cos(a), top + length * math.sin(a))
            side = (math.cos(a + math.pi / 2) * 14, math.sin(a + math.pi / 2) * 14)
            mid = (cx + length * 0.55 * math.cos(a), top + length * 0.55 * math.sin(a))
            pts = [(cx, top), (int(mid[0] + side[0]), int(mid[1] + side[1])), (int(tip[0]), int(tip[1])),
                   (int(mid[0] - side[0]), int(mid[1] - side[1]))]
            d += ["-fill", "#f4f4ff", "-stroke", "#b0b8e0", "-strokewidth", "1.5", "-draw", poly(pts)]
        d += ["-stroke", "none", "-fill", "#ffe890", "-draw", "circle %d,%d %d,%d" % (cx, top, cx + 6 + 8 * opening, top)]
    path = art.tmp("bloom")
    run("convert", *d, "PNG32:" + path)
    return path


def cutscene(out, zalpha):
    base = os.path.join(out, "assets", "video", "moonflower")
    frames = [bloom_frame(i) for i in range(BLOOM_FRAMES)]
    motion.video(base, frames, zalpha, background="#102018")
    art.save(os.path.join(out, "assets", "images", "moonflower.png"), frames[-1])
    motion.write(base + ".srt",
                 "1\n00:00:00,400 --> 00:00:02,900\ndemo_sub_bloom_1\n\n"
                 "2\n00:00:03,100 --> 00:00:05,800\ndemo_sub_bloom_2\n\n")


# --- sounds ---------------------------------------------------------------------------------------


def lavfi_sound(path, source, seconds, serial, filters=None, rate=22050):
    """An Ogg Vorbis sound from any ffmpeg audio source (noise sources are seeded)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wav = art.tmp("sound").replace(".png", ".wav")
    args = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-t", "%g" % seconds]
    if filters:
        args += ["-af", filters]
    run(*args, "-ac", "1", "-ar", str(rate), "-fflags", "+bitexact", "-flags", "+bitexact", "-c:a", "pcm_s16le", wav)
    run("oggenc", "--quiet", "--serial", str(serial), "-q", "3", "--discard-comments", "-o", path, wav)
    os.remove(wav)


def notes(seq, step, decay=3.0, gain=0.25, partials=((1, 1.0), (2, 0.3), (3, 0.1))):
    """An aevalsrc expression of plucked notes: seq holds (start seconds, frequency)."""
    terms = []
    for start, freq in seq:
        body = "+".join("%g*sin(2*PI*%g*(t-%g))" % (a, freq * m, start) for m, a in partials)
        terms.append("between(t,%g,%g)*(%s)*exp(-%g*(t-%g))" % (start, start + step * 4, body, decay, start))
    return "%g*(%s)" % (gain, "+".join(terms))


A_MINOR = [220.0, 261.63, 329.63, 392.0, 440.0, 523.25, 349.23, 293.66, 246.94, 196.0]


def sounds(out):
    folder = os.path.join(out, "assets", "sounds")
    # Music: a slow arpeggio over four chords, 16 s, made to loop.
    chords = [(220.0, 261.63, 329.63, 440.0), (174.61, 220.0, 261.63, 349.23),
              (196.0, 246.94, 293.66, 392.0), (164.81, 207.65, 246.94, 329.63)]
    seq = []
    for c, chord in enumerate(chords):
        for k, f in enumerate((0, 1, 2, 3, 2, 1, 2, 3)):
            seq.append((c * 4.0 + k * 0.5, chord[f]))
        seq.append((c * 4.0, chord[0] / 2))
    motion.sound(os.path.join(folder, "music_manor.ogg"), notes(seq, 0.5, decay=1.6, gain=0.22), 16.0, 701,
                 extra_filter="afade=t=in:d=0.05")
    # The ending: the same chords rising, brighter, once.
    seq = [(i * 0.3, f) for i, f in enumerate([220.0, 261.63, 329.63, 440.0, 523.25, 659.25, 880.0])]
    seq += [(2.4, 440.0), (2.4, 554.37), (2.4, 659.25)]
    motion.sound(os.path.join(folder, "music_end.ogg"), notes(seq, 0.5, decay=0.9, gain=0.25), 6.0, 702,
                 extra_filter="afade=t=out:st=5:d=1")
    # Ambience: the hall's clock ticking in a quiet room; rain on glass in the garden.
    tick = "0.5*(lt(mod(t,1),0.012)*sin(2*PI*2400*t)*exp(-300*mod(t,1)))+0.3*(between(mod(t,1),0.5,0.512)*sin(2*PI*1800*t))"
    motion.sound(os.path.join(folder, "env_hall.ogg"), tick, 4.0, 703)
    lavfi_sound(os.path.join(folder, "env_rain.ogg"), "anoisesrc=color=pink:seed=7:amplitude=0.35:r=22050", 6.0, 704,
                "lowpass=f=2600,highpass=f=200,afade=t=in:d=0.2")
    # Effects.
    motion.sound(os.path.join(folder, "sfx_pickup.ogg"), "0.4*sin(2*PI*(500*t+900*t*t))*exp(-6*t)", 0.35, 711)
    motion.sound(os.path.join(folder, "sfx_found.ogg"),
                 notes([(0, 1046.5), (0.06, 1568.0)], 0.1, decay=9, gain=0.5), 0.6, 712)
    motion.sound(os.path.join(folder, "sfx_unlock.ogg"),
                 "0.6*(lt(t,0.03)*sin(2*PI*900*t)+between(t,0.18,0.22)*sin(2*PI*600*t))*exp(-10*t)", 0.5, 713)
    motion.sound(os.path.join(folder, "sfx_wrong.ogg"), "0.35*sin(2*PI*140*t)*sin(2*PI*3*t)*exp(-3*t)", 0.5, 714)
    motion.sound(os.path.join(folder, "sfx_door.ogg"),
                 "0.3*sin(2*PI*(180+60*sin(2*PI*7*t))*t)*exp(-2*t)", 0.9, 715)
    motion.sound(os.path.join(folder, "sfx_dial.ogg"), "0.5*lt(t,0.02)*sin(2*PI*1500*t)+0.3*between(t,0.06,0.08)*sin(2*PI*1100*t)",
                 0.15, 716)
    tune = [(i * 0.22, f) for i, f in enumerate([1318.5, 1568.0, 1760.0, 1568.0, 1318.5, 1174.7, 1318.5, 1046.5])]
    motion.sound(os.path.join(folder, "sfx_musicbox.ogg"), notes(tune, 0.22, decay=4, gain=0.3), 2.6, 717)
    lavfi_sound(os.path.join(folder, "sfx_page.ogg"), "anoisesrc=color=white:seed=3:amplitude=0.3:r=22050", 0.25, 718,
                "highpass=f=1500,afade=t=in:d=0.05,afade=t=out:st=0.1:d=0.15")
    # The voice line of the cut-scene, spoken by espeak-ng.
    voice(os.path.join(folder, "voice_moonflower.ogg"),
          "The moonflower opens only once in a hundred years. Now the manor remembers you.", 719)


def voice(path, words, serial):
    wav = art.tmp("voice").replace(".png", ".wav")
    run("espeak-ng", "-v", "en-gb", "-s", "135", "-p", "38", "-w", wav, words)
    motion_wav = wav + ".22k.wav"
    run("ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-ac", "1", "-ar", "22050", "-af", "aecho=0.6:0.5:40:0.2",
        "-fflags", "+bitexact", "-flags", "+bitexact", "-c:a", "pcm_s16le", motion_wav)
    run("oggenc", "--quiet", "--serial", str(serial), "-q", "3", "--discard-comments", "-o", path, motion_wav)
    os.remove(wav)
    os.remove(motion_wav)


# --- map and guide --------------------------------------------------------------------------------

MAP_SCREENS = [
    (1, "The Manor", dict(river=[(0, 600), (260, 540), (420, 640), (700, 590), (1024, 660)], woods=5),
     [("hall", 330, 380, "manor"), ("library", 560, 290, "tower"), ("study", 720, 440, "house")]),
    (2, "The Grounds", dict(pond=(520, 560, 90, 50), woods=7),
     [("garden", 330, 420, "tree"), ("greenhouse", 640, 330, "glasshouse")]),
]


def map_screens(out):
    for number, title, terrain, rooms in MAP_SCREENS:
        folder = os.path.join(out, "assets", "interface", "map", "screen_%d" % number)
        shutil.rmtree(folder, ignore_errors=True)
        motion.write(os.path.join(folder, "screen.xml"), scenes.screen_file(rooms))
        scenes.map_back(os.path.join(folder, "back.jpg"), number, title, terrain, rooms)
        for index, (name, _, _, kind) in enumerate(rooms):
            scenes.room_picture(os.path.join(folder, name + ".jpg"), name, kind, 10 * number + index)
            scenes.room_highlight(os.path.join(folder, name + "_over.png"))
    for number in (3, 4, 5):
        shutil.rmtree(os.path.join(out, "assets", "interface", "map", "screen_%d" % number), ignore_errors=True)


GUIDE = """<?xml version="1.0"?>
<!-- The demo's strategy guide: three chapters, each opened from the contents; pictures are looked up in
     screens/ beside this file, at positions 0 to 5 on the right-hand page. -->
<strategy_guide>
    <toc>
        <h2>Contents</h2>
        <ul>
            <li>The Hall</li>
            <li>The Library and the Study</li>
            <li>The Grounds</li>
        </ul>
    </toc>
    <guide>
        <chapter>
            <h2>The Hall</h2>
            <page>
                <ul>
                    <li>Listen to Hobb, the butler, then click the writing desk by the stairs.</li>
                    <li>In the close-up, read Aunt Edith's letter and take the brass key.</li>
                    <li>Click beside the close-up to leave it.</li>
                </ul>
                <img src="hall" position="0"/>
                <img src="desk" position="2"/>
            </page>
        </chapter>
        <chapter>
            <h2>Library, Study</h2>
            <page>
                <ul>
                    <li>Take the arrow on the right of the hall to the library.</li>
                    <li>Find the twelve things on the list: three feathers and two candles among them.</li>
                    <li>The hint button marks one of them when you are stuck.</li>
                    <li>The reward is a brass crank for the inventory.</li>
                </ul>
                <img src="library" position="1"/>
            </page>
            <page>
                <ul>
                    <li>Drag the brass key onto the door at the right of the library, then click the door.</li>
                    <li>In the study, drag the crank onto the music box.</li>
                    <li>Turn the dials to star, moon and leaf (or skip the puzzle), then take the green key.</li>
                </ul>
                <img src="study" position="0"/>
                <img src="musicbox" position="2"/>
            </page>
        </chapter>
        <chapter>
            <h2>The Grounds</h2>
            <page>
                <ul>
                    <li>Go back to the hall and out through the front door into the garden.</li>
                    <li>Drag the green key onto the greenhouse door.</li>
                    <li>Open the map and travel to the greenhouse.</li>
                    <li>Watch the moonflower bloom, then touch it.</li>
                </ul>
                <img src="garden" position="0"/>
                <img src="greenhouse" position="2"/>
            </page>
        </chapter>
    </guide>
</strategy_guide>
"""

GUIDE_SHOTS = ["hall", "desk", "library", "study", "musicbox", "garden", "greenhouse"]


def guide_screens(out, images):
    motion.write(os.path.join(out, "assets", "levels", "menu", "strguide", "guide.xml"), GUIDE)
    folder = os.path.join(out, "assets", "levels", "menu", "strguide", "screens")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    sources = {"hall": "hall.jpg", "desk": "desk.png", "library": "library.jpg", "study": "study.jpg",
               "musicbox": "musicbox_closeup.png", "garden": "garden.jpg", "greenhouse": "greenhouse.jpg"}
    for name in GUIDE_SHOTS:
        jpg(os.path.join(folder, name + ".jpg"), os.path.join(images, sources[name]), "-background", "#2a1c12",
            "-flatten", "-resize", "640x480", "-gravity", "center", "-extent", "640x480")


# --- the level ------------------------------------------------------------------------------------


def pictures(out):
    images = os.path.join(out, "assets", "images")
    for stale in ("arrow_left.png", "arrow_right.png", "letter.png"):
        if os.path.exists(os.path.join(images, stale)):
            os.remove(os.path.join(images, stale))
    os.makedirs(images, exist_ok=True)
    hall(os.path.join(images, "hall.jpg"))
    library(os.path.join(images, "library.jpg"))
    study(os.path.join(images, "study.jpg"))
    garden(os.path.join(images, "garden.jpg"))
    greenhouse(os.path.join(images, "greenhouse.jpg"))
    desk(os.path.join(images, "desk.png"))
    musicbox_closeup(os.path.join(images, "musicbox_closeup.png"))
    for name in SYMBOLS:
        dial(os.path.join(images, "dial_%s.png" % name), name)
    musicbox(os.path.join(images, "musicbox.png"), False)
    musicbox(os.path.join(images, "musicbox_open.png"), True)
    door(os.path.join(images, "study_door.png"), False)
    door(os.path.join(images, "study_door_open.png"), True)
    glass_door(os.path.join(images, "greenhouse_door.png"), False)
    glass_door(os.path.join(images, "greenhouse_door_open.png"), True)
    for direction in ("left", "right", "down"):
        arrow(os.path.join(images, "arrow_%s.png" % direction), direction)
    items = os.path.join(images, "items")
    for name, (w, h, draw) in sorted(ITEMS.items()):
        item(os.path.join(items, name + ".png"), w, h, *draw)
    portrait(os.path.join(images, "portrait_hobb.png"), "#e8c0a0", "#b0b0b0", "#202030", 1, beard=True)
    portrait(os.path.join(images, "portrait_edith.png"), "#f0d0b8", "#7a4a2a", "#5a2a4a", 2)
    panel(os.path.join(images, "letter_panel.png"), 520, 420, 61)
    panel(os.path.join(images, "ending_panel.png"), 600, 360, 62)
    plate(os.path.join(images, "plate.png"), 140, 44)
    plate(os.path.join(images, "plate_over.png"), 140, 44, hover=True)
    return images


def generate(out, zalpha):
    work = os.path.join(out, ".demo_work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    art.begin(work)
    try:
        images = pictures(out)
        effects(out)
        clock_flash(out)
        sounds(out)
        map_screens(out)
        guide_screens(out, images)
        cutscene(out, zalpha)
    finally:
        shutil.rmtree(work, ignore_errors=True)


