"""The pictures of the demo's menu level, written into assets/levels/menu/ of the game folder.

    back            1366 x 768 JPEG: Wendmire manor on its hill under the moon, the title above it;
                    the middle 1024 columns are the 4:3 screen, the rest shows in wide screen
    panel           480 x 600, a parchment sheet in a wooden frame (main menu, players, settings)
    panel_small     400 x 220, the same for the delete question
    button, button_over               280 x 64 name plates (hover warmed by candle light)
    button_small, button_small_over   150 x 56
    row_over, row_sel                 340 x 40 soft highlights behind a player's name
    field           340 x 52, the sunken wooden slot of the name entry
    check, check_mark                 36 x 36, a brass-ringed box and the ink tick drawn into it
    track, knob     220 x 18 sunken groove of a slider and its 28 x 28 brass knob

Drawn with the interface pack's primitives (tools/interface_assets/art.py), so the menu shares the
game panel's wood, brass and parchment; the same bytes come out of every run.
"""
import os
import shutil
import tempfile

import art
import widgets


def manor_view(w=1366, h=768):
    """Night over the manor: a gradient sky with a haloed moon, the house on its hill with lit windows,
    a belt of mist and dark trees in front, the title engraved in gold above."""
    sky = art.gradient(w, h, "#0d1630", "#3b3350")
    moon_halo = art.step(widgets.soft_glow(360, 360, "#d8dcff", core=0.55, falloff=1.8), stem="moon")
    moon = art.canvas(w, h, "-fill", "#f2efd8", "-draw", "circle 400,130 400,92")
    stars = ["-fill", "#e8e8ff"]
    for i in range(70):
        # A fixed scatter (multiplicative hashing), so the stars fall the same way in every run.
        x, y = (i * 2654435761) % 4093 % w, (i * 40503 + 977) % 65521 % 400
        r = 0.8 + (i % 3) * 0.5
        stars += ["-draw", "circle %d,%d %g,%d" % (x, y, x + r, y)]
    star_layer = art.canvas(w, h, *stars)
    hill = art.cut(art.gradient(w, h, "#1c2218", "#07090a"),
                   art.shape(w, h, "-draw", "bezier 0,560 300,470 700,440 1366,540",
                             "-draw", "polygon 0,560 700,440 1366,540 1366,768 0,768"))
    # The house stands right of the middle: the menu's panels take the left of the screen.
    dx, dy = 190, 12
    house = ["-fill", "#0b0c12"]
    for kind, points in (("rectangle", (520, 330, 850, 470)),                   # main block
                         ("polygon", (500, 335, 685, 250, 870, 335)),           # roof
                         ("rectangle", (560, 230, 590, 300)),                   # chimneys
                         ("rectangle", (780, 240, 806, 300)),
                         ("rectangle", (430, 380, 530, 470)),                   # wing
                         ("polygon", (420, 385, 480, 340, 540, 385)),
                         ("rectangle", (660, 180, 710, 330)),                   # tower
                         ("polygon", (650, 185, 685, 120, 720, 185))):
        moved = [v + (dx if i % 2 == 0 else dy) for i, v in enumerate(points)]
        house += ["-draw", kind + " " + " ".join("%d,%d" % (moved[i], moved[i + 1]) for i in range(0, len(moved), 2))]
    windows = ["-fill", "#ffcf6a"]
    for x, y in ((560, 360), (610, 360), (740, 360), (790, 360), (560, 415), (790, 415), (455, 410),
                 (675, 215), (675, 270)):
        windows += ["-draw", "rectangle %d,%d %d,%d" % (x + dx, y + dy, x + dx + 18, y + dy + 26)]
    house_layer = art.canvas(w, h, *house)
    light = art.canvas(w, h, *windows)
    window_glow = art.glow(light, colour="#ffb040", radius=7, strength=0.8)
    mist = art.step(art.canvas(w, h, "-fill", "#c8ccd880", "-draw", "ellipse 683,520 760,40 0,360"),
                    "-blur", "0x24", stem="mist")
    trees = ["-fill", "#040506"]
    for i, x in enumerate(range(-40, w + 60, 70)):
        top = 560 + (i * 37) % 90
        trees += ["-draw", "polygon %d,768 %d,%d %d,768" % (x - 60, x, top, x + 60)]
    tree_layer = art.canvas(w, h, *trees)
    title = art.glow(art.engraved(w, 150, "Wendmire", art.DISPLAY_FONT, 96, y=-4, colour="#f3d48a"),
                     colour="#000000", radius=8, strength=0.9)
    subtitle = art.text(w, 40, "a hidden-object mystery", art.SCRIPT_FONT, 30, "#d8cfb0")
    return art.over(sky, (moon_halo, 220, -50), star_layer, moon, hill, house_layer, window_glow, mist, tree_layer,
                    (title, 0, 0), (subtitle, 0, 112))


def framed_sheet(w, h, seed):
    """Parchment in a wooden frame with a brass inner edge and a corner stud at each corner."""
    outer = art.shape(w, h, "-draw", "roundrectangle 6,6 %d,%d 18,18" % (w - 7, h - 7))
    inner = art.shape(w, h, "-draw", "roundrectangle 26,26 %d,%d 8,8" % (w - 27, h - 27))
    frame = art.bevel(art.wood(w, h, seed, light="#7b5030"), art.mask_minus(outer, inner), blur=4)
    paper = art.bevel(art.parchment(w, h, seed + 1), inner, blur=3, strength=0.5)
    edge = art.brass(w, h, art.mask_minus(art.mask_grow(inner, 3), inner), blur=1)
    studs = ["-fill", art.BRASS_HI, "-stroke", widgets.OUTLINE, "-strokewidth", "1"]
    for x, y in ((16, 16), (w - 17, 16), (16, h - 17), (w - 17, h - 17)):
        studs += ["-draw", "circle %d,%d %g,%d" % (x, y, x + 4.5, y)]
    return art.shadow(art.over(paper, frame, edge, art.canvas(w, h, *studs)), blur=6, dx=3, dy=5, opacity=0.65)


def highlight(w, h, colour, core):
    return widgets.soft_glow(w, h, colour, core=core, falloff=1.2)


def field(w, h, seed):
    """The name slot: dark wood sunk into the parchment behind a thin brass lip."""
    slot = art.shape(w, h, "-draw", "roundrectangle 3,3 %d,%d 8,8" % (w - 4, h - 4))
    well = art.bevel(art.wood(w, h, seed, light="#3e2614", dark="#140a04"), slot, blur=4, recessed=True)
    lip = art.brass(w, h, art.mask_minus(art.mask_grow(slot, 2.5), slot), blur=1)
    return art.over(well, lip)


def check_box(size, seed):
    box = art.shape(size, size, "-draw", "roundrectangle 4,4 %d,%d 5,5" % (size - 5, size - 5))
    hollow = art.mask_shrink(box, 3)
    wood = art.bevel(art.wood(size, size, seed, light="#5a3a20"), hollow, blur=2, recessed=True)
    ring = art.brass(size, size, art.mask_minus(box, hollow), blur=1)
    return art.shadow(art.over(wood, ring), blur=1.5, dx=1, dy=1, opacity=0.5)


def check_mark(size):
    tick = art.shape(size, size, "-stroke", "white", "-strokewidth", "5", "-fill", "none",
                     "-draw", "polyline 8,18 15,26 29,7")
    return art.shadow(art.cut(art.gradient(size, size, "#fff2c0", "#e0a84a"), tick), blur=1, dx=1, dy=1,
                      opacity=0.8)


def track(w, h, seed):
    groove = art.shape(w, h, "-draw", "roundrectangle 2,3 %d,%d 6,6" % (w - 3, h - 4))
    return art.over(art.bevel(art.wood(w, h, seed, light="#3e2614", dark="#140a04"), groove, blur=2,
                              recessed=True),
                    art.brass(w, h, art.mask_minus(art.mask_grow(groove, 1.5), groove), blur=0.8))


def knob(size):
    c = size / 2.0 - 0.5
    disc = art.shape(size, size, "-draw", "circle %g,%g %g,%g" % (c, c, c + size / 2.0 - 3, c))
    return art.shadow(art.brass(size, size, disc, blur=2), blur=1.5, dx=1, dy=2, opacity=0.6)


def generate(out):
    """Writes the menu pictures into OUT/assets/levels/menu/."""
    folder = os.path.join(out, "assets", "levels", "menu")
    work = tempfile.mkdtemp(prefix="menu_assets_")
    try:
        art.begin(work)
        art.jpg(os.path.join(folder, "back.jpg"), manor_view(), quality=88)
        art.save(os.path.join(folder, "panel.png"), framed_sheet(480, 600, 71))
        art.save(os.path.join(folder, "panel_small.png"), framed_sheet(400, 220, 73))
        for suffix, hover in (("", False), ("_over", True)):
            art.save(os.path.join(folder, "button%s.png" % suffix), widgets.plaque(280, 64, 75, hover=hover))
            art.save(os.path.join(folder, "button_small%s.png" % suffix),
                     widgets.plaque(150, 56, 76, hover=hover))
        art.save(os.path.join(folder, "row_over.png"), highlight(340, 40, "#fff3c8", 0.55))
        art.save(os.path.join(folder, "row_sel.png"), highlight(340, 40, "#d08a2a", 0.6))
        art.save(os.path.join(folder, "field.png"), field(340, 52, 77))
        art.save(os.path.join(folder, "check.png"), check_box(36, 78))
        art.save(os.path.join(folder, "check_mark.png"), check_mark(36))
        art.save(os.path.join(folder, "track.png"), track(220, 18, 79))
        art.save(os.path.join(folder, "knob.png"), knob(28))
    finally:
        shutil.rmtree(work)
