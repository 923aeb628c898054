#!/usr/bin/env python3
"""Generates the interface asset pack: every file the runtime itself opens by a fixed name.

    tools/interface_assets/generate.py --out GAME_DIR [--zkfnt PATH] [--zalpha PATH]

A game folder holds its own rooms, scripts and strings; the executable also reads a fixed set of
interface files from it, listed below with the component that opens each. Every game folder can
start from this pack and replace files with its own, keeping the names. The look is one theme: dark
stained wood, polished brass, cream lettering and warm candle light.

Everything is made from Debian packages: pictures by ImageMagick's `convert`, videos by ffmpeg
(Theora) with alpha by the zalpha tool, the hint sound by ffmpeg and oggenc, fonts copied from
Debian font packages and scrambled by the zkfnt tool. PNGs carry no time stamps, random textures use
fixed seeds and the encoders run bit-exact, so a second run gives the same bytes with the same
package versions. Font files that already exist in the game folder are left as they are.

Sizes are in pixels; pictures are drawn centred on their object's position.

assets/cursors/  (the engine cursor, registered at start-up; the hot spot is where the
pointer is, and each shape's registered offset places the picture around it)
    cursor                     48 x 48, arrow, hot spot (12, 1)
    cursor_magglass            animated: .xml animation "DoAnim" over a 6-frame atlas
                               (_frames.xml, _page.png) of a loupe with a passing glint, 48 x 64,
                               hot spot (20, 16) in the middle of the lens
    cursor_get                 48 x 48, grasping glove, hot spot (10, 6)
    cursor_hand                48 x 48, open glove, hot spot (8, 4)
    cursor_use                 animated: 8-frame atlas of an arrow with a turning cog, hot spot (1, 2)
    cursor_down, cursor_up     48 x 48, brass arrows, hot spot (26, 20)
    cursor_left, cursor_right  48 x 48, brass arrows, hot spot (24, 24)
    cursor_finger              48 x 48, pointing glove, hot spot (7, 5)

assets/interface/main/
    black                      2 x 2 opaque black: the level's black cover, the dark pause layer and
                               the guide's big-view backdrop are this picture scaled up (nG_Level,
                               nG_Application, nG_StrategyGuide)
    paused                     420 x 140, the "Paused" banner over a paused game (nG_Application)
    left_layer, right_layer    160 x 128, the wooden corner plinths of the side panels; the left one
                               cradles the hint orb, the right one the map (nG_InterfaceBg0/1; the
                               map shows left_layer again above itself)
    bgr_2                      200 x 40, the bottom rail between a plinth and the strip; mirrored on
                               the left (nG_InterfaceBg0)
    menu_btn, menu_btn_over    152 x 56, name plate of the menu button; mirrored under the hint and
                               skip buttons (nG_BtnMenu, nG_BtnHint, nG_BtnSkip)
    guide_btn, guide_btn_over  112 x 88, a leather-bound book (nG_BtnGuide)
    map, map_over              112 x 64, a rolled map with a compass rose (nG_BtnMap)
    map_arrow                  12 x 44, the compass needle that swings over it (nG_BtnMap)

assets/interface/inventory_tasks/  (nG_Inventory, nG_InventoryObj, nG_Tasks)
    back                       744 x 150, the strip: a title tab over a recessed tray 666 wide
    left_arrow, right_arrow    40 x 56 scroll arrows, each with _over (hover) and _na (disabled)
    glow                       74 x 74, the light behind an item in its slot
    place                      200 x 40, the flash over a struck task line (drawn additively)

assets/interface/hint/  (nG_BtnHint, nG_BtnSkip, nG_HoHintEffect)
    hint                       96 x 96 video, 60 frames: the orb filling with light; the buttons seek
                               through it in step with the recharge timer
    hint_close                 96 x 96 video, 15 frames: the light going out after a click
    hint_static                96 x 96 video, 30 frames, looped: the charged orb
    hint_light                 128 x 128, the ready pulse (drawn additively)
    hint_effect_1, _2          128 x 128, ring and star that mark a hinted object (additive)

assets/interface/minigame/info, info_over   108 x 44 tab sliding in from the left edge
                               (nG_BtnInfo, nG_BtnReset)
assets/interface/puppet/  (nG_Puppet: 64 x 80 videos with alpha of a little owl)
    puppet_app, puppet_disapear                appear and vanish, 15 frames each
    puppet_ambient_1, _2, _3                   idles (blink, look about, ruffle), 30 frames each
    puppet_facepalm, puppet_cheers             24 frames each
    vd_app, vd_disapear        128 x 256 videos without alpha: sparkles gathering at and leaving the
                               owl, drawn additively 32 left of and 100 above it
assets/interface/bbtext/frame  2 x 2, the black bar behind one line of text (nG_BlackBarText)
assets/interface/dialogs/  (nG_Dialog, nG_CharacterDialog; nine pieces: corner, left edge,
                               top edge and centre, the edge and centre slices 2 pixels thick)
    frame_0 94 x 94, frame_1 82 x 2, frame_2 2 x 80, frame_3 2 x 2
    vd_puppettalk              128 x 160 video with alpha, 30 frames, looped: the owl talking
                               (nG_StoryDialog)
assets/interface/hodialog/  (nG_HoDialog)
    back                       460 x 420, the reward panel; ok_1, ok 152 x 56 its OK plate and hover
assets/interface/popup/  (nG_Popup, nG_MapPopup)
    popup_0 30 x 26 corner, popup_1 2 x 20 top edge, popup_2 26 x 2 left edge, popup_3 2 x 2 centre
assets/interface/subroom/  (nG_FrameSubroom)
    frame_0 100 x 100 corner, frame_1 100 x 100 top-right corner with the close knob,
    frame_2 40 x 120 left edge, frame_3 120 x 40 top edge, btn_close 48 x 48 the knob lit (hover)
assets/interface/videoframe/frame   2 x 2 opaque black: letterbox bars (nG_VideoFrame,
                               nG_StoryDialog)
assets/interface/map/  (nG_Map, nG_MapScreen)
    btn_close, btn_close_light 56 x 56 knob and its lit hover
    undiscovered, objective, player, locked_location   room markers, 32 x 32 to 32 x 40
    screen_1 ... screen_5/     one map screen each: screen.xml (rooms with name, pos_x, pos_y),
                               back.jpg 1024 x 768, and per room NAME.jpg (200 x 130, the picture
                               on the room's map card, nG_MapPopup) and NAME_over.png (160 x 130,
                               the hover light of the room's button); the sample rooms are hall,
                               library, study / garden, greenhouse, stables / inn, square, chapel /
                               docks, lighthouse / mill, cellar
assets/levels/common/
    ho_collect_effect.xml      emitter particle file: gold sparks rising from a collected object's
                               opaque pixels (nG_HoCollector); textures ho_collect_spark (24 x 24)
                               and ho_collect_glow (40 x 40) beside it
    audio/ad_clickhint_sfx.ogg a short chime when the hint is used (nG_BtnHint)
    gate_down                  360 x 72, the lit band of the map's bottom close button (nG_Map)
assets/levels/menu/strguide/
    light                      440 x 48, the hover light of a contents entry (nG_StrategyGuide)
    guide.xml, screens/*.jpg   a sample guide file with 640 x 480 screenshots, and book.jpg, a
                               1024 x 768 open book to place under the guide object
assets/fonts/  (zK_Font, as .zkfnt; the licence of each font beside it)
    benguat_regular            Romande ADF Std DemiBold (buttons, panel headers)
    garapremrpro               EB Garamond 12 (dialogs, tasks, subtitles of the story dialog)
    18century                  Romande ADF Script Std Italic (guide headings, continue prompts)
    aparaj                     Berenis ADF Pro (guide text, page numbers, subtitles)
    gara                       Goudy Bookletter 1911 (map cards)
"""
import argparse
import math
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import animations  # noqa: E402
import art  # noqa: E402
import motion  # noqa: E402
import scenes  # noqa: E402
import widgets  # noqa: E402

# Kept for the other generators, which draw with the same helpers.
run, png = art.run, art.png

OUTLINE = widgets.OUTLINE


def out_path(out, *parts):
    return os.path.join(out, "assets", *parts)


# --- cursors --------------------------------------------------------------------------------------


def outlined(w, h, mask, fill=None, line=1.4, shade=True):
    """A cursor-style shape: a brass (or given) fill, a dark outline and a small drop shadow."""
    body = art.bevel(fill, mask, blur=1.0, elevation=35) if fill else art.brass(w, h, mask, blur=1.0)
    edge = art.mask_minus(art.step(mask, "-morphology", "Dilate", "Disk:%g" % line, stem="mask"), mask)
    edge = art.cut(art.flat(w, h, OUTLINE), edge)
    picture = art.over(body, edge)
    return art.shadow(picture, blur=1.5, dx=2, dy=2, opacity=0.45) if shade else picture


def glove(w, h, fingers, thumb, extra=()):
    """A cream glove with a brass cuff: `fingers` are (x0, y0, x1, y1) capsules, `thumb` a polygon.

    The fingers stand two pixels apart, so the outline runs down between them to the palm.
    """
    draw = ["-draw", "roundrectangle 4,18 34,42 8,8", "-draw", "polygon " + thumb]
    for x0, y0, x1, y1 in fingers:
        r = (x1 - x0) / 2.0
        draw += ["-draw", "roundrectangle %g,%g %g,%g %g,%g" % (x0, y0, x1, y1, r, r)]
    mask = art.shape(w, h, *draw)
    cream = art.gradient(w, h, "#fbf3dc", "#cdb690")
    hand = outlined(w, h, mask, fill=cream, shade=False)
    cuff = outlined(w, h, art.shape(w, h, "-draw", "roundrectangle 3,38 35,46 3,3"), shade=False)
    layers = [hand]
    if extra:
        layers.append(art.canvas(w, h, "-stroke", "#8a6a44", "-strokewidth", "1", "-fill", "none", *extra))
    return art.shadow(art.over(*layers, cuff), blur=1.5, dx=2, dy=2, opacity=0.45)


def cursor_arrow():
    points = "12,1 12,34 19.5,27.5 24.5,38.5 29.5,36.5 24.5,25.5 34,25.5"
    return outlined(48, 48, art.shape(48, 48, "-draw", "polygon " + points))


def direction_arrow(hot_x, hot_y, angle):
    """A broad brass arrow pointing up, turned by `angle` degrees, centred on the hot spot."""
    up = art.shape(48, 48, "-draw", "polygon 24,4 42,24 31,24 31,42 17,42 17,24 6,24")
    arrow = outlined(48, 48, art.rotate(up, angle) if angle else up)
    return art.shift(arrow, hot_x - 24, hot_y - 24)


def loupe_frames():
    """Six pictures of the loupe: five with a glint sweeping across the glass, one at rest."""
    w, h, cx, cy, r = 48, 64, 20, 16, 12
    ring = art.shape(w, h, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r + 3, cy))
    glass = art.shape(w, h, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r - 1, cy))
    handle = art.shape(w, h, "-draw", "polygon 27,27 32,22 46,38 41,43")
    collar = art.shape(w, h, "-draw", "polygon 26,25 30,21 34,25 30,29")
    wood = outlined(w, h, handle, fill=art.wood(w, h, 11, light="#8a5a32"), shade=False)
    brass = outlined(w, h, art.mask_minus(ring, glass), shade=False)
    collar = outlined(w, h, collar, shade=False)
    tint = art.cut(art.radial(w, h, "#d8ecf0", "#7fa0a8"), glass)
    tint = art.fade_alpha(tint, 0.45)
    frames = []
    for i in range(6):
        sweep = -14 + 9 * i if i < 5 else None
        layers = [tint]
        if sweep is not None:
            streak = art.shape(w, h, "-draw", "polygon %d,0 %d,0 %d,40 %d,40" % (cx + sweep, cx + sweep + 5,
                                                                                cx + sweep - 11, cx + sweep - 16))
            streak = art.step(streak, glass, "-compose", "multiply", "-composite", "-blur", "0x0.8", stem="mask")
            layers.append(art.fade_alpha(art.cut(art.flat(w, h, "white"), streak), 0.8))
        lens = art.over(*layers)
        frames.append(art.shadow(art.over(wood, collar, lens, brass), blur=1.5, dx=2, dy=2, opacity=0.45))
    return frames


def cog_frames():
    """Eight frames of the 'use' cursor: a small arrow and a cog turning by one tooth in all."""
    w = h = 48
    arrow = outlined(w, h, art.shape(w, h, "-draw", "polygon 1,2 1,20 6,15 14,15"), shade=False)
    frames = []
    for i in range(8):
        teeth = []
        for k in range(8):
            a = math.radians(k * 45 + i * 45 / 8.0)
            teeth.append("-draw")
            cx, cy = 29 + 11 * math.cos(a), 29 + 11 * math.sin(a)
            teeth.append("circle %.2f,%.2f %.2f,%.2f" % (cx, cy, cx + 3.6, cy))
        body = art.shape(w, h, "-draw", "circle 29,29 40,29", *teeth)
        hole = art.shape(w, h, "-draw", "circle 29,29 33.5,29")
        cog = outlined(w, h, art.mask_minus(body, hole), shade=False)
        frames.append(art.shadow(art.over(cog, arrow), blur=1.5, dx=2, dy=2, opacity=0.45))
    return frames


def cursors(out, tools):
    folder = out_path(out, "cursors")
    open_fingers = [(4.5, 4, 11, 26), (13, 2, 19.5, 26), (21.5, 4, 28, 26), (30, 9, 35, 28)]
    bent_fingers = [(6.5, 6, 13, 24), (15, 5, 21.5, 24), (23.5, 7, 30, 25), (32, 11, 36, 26)]
    pointing = [(3.5, 5, 10, 28), (12, 17, 18.5, 27), (20.5, 18, 27, 28), (29, 20, 34, 29)]
    creases = ["-draw", "arc 6,12 14,18 20,160", "-draw", "arc 14,11 22,17 20,160", "-draw", "arc 22,13 30,19 20,160"]
    pictures = {
        "cursor": cursor_arrow(),
        "cursor_hand": glove(48, 48, open_fingers, "33,28 44,20 46,24 36,36"),
        "cursor_get": glove(48, 48, bent_fingers, "33,26 42,24 44,28 35,34", creases),
        "cursor_finger": glove(48, 48, pointing, "30,30 40,27 41,31 32,36"),
        "cursor_up": direction_arrow(26, 20, 0),
        "cursor_down": direction_arrow(26, 20, 180),
        "cursor_left": direction_arrow(24, 24, -90),
        "cursor_right": direction_arrow(24, 24, 90),
    }
    for name, picture in pictures.items():
        art.save(os.path.join(folder, name + ".png"), picture)
    # Animated shapes: the engine prefers NAME.xml (an animation) over NAME.png. The pivot is the
    # picture's centre, as for a plain sprite, so the registered offsets mean the same.
    motion.atlas_animation(folder, "cursor_magglass", loupe_frames(), (24, 32), 70,
                           sequence=[0, 1, 2, 3, 4] + [5] * 20)
    motion.atlas_animation(folder, "cursor_use", cog_frames(), (24, 24), 70)


# --- the main panel -------------------------------------------------------------------------------


def banner(w, h, words, seed):
    """A framed wooden board with engraved lettering (the pause banner)."""
    board = widgets.plaque(w, h, seed, radius=22, rim=7, pad=8)
    return art.over(board, art.engraved(w, h, words, art.DISPLAY_FONT, 60, y=2))


def plinth(seed, flopped=False):
    """A corner plinth, 160 x 128: a wooden block with a brass edge and two rivets.

    The bottom 25 rows lie below the screen; the top 40 are left for what the plinth carries.
    """
    w, h = 160, 128
    block = art.shape(w, h, "-draw", "roundrectangle -30,40 %d,160 26,26" % (w - 1))
    if flopped:
        block = art.flop(block)
    face = art.mask_shrink(block, 5)
    wood = art.bevel(art.wood(w, h, seed, light="#7b5030"), face, blur=5, recessed=True)
    edge = art.brass(w, h, art.mask_minus(block, face), blur=1.5)
    rivets = art.canvas(w, h, "-fill", art.BRASS_HI, "-stroke", OUTLINE, "-strokewidth", "1",
                        *sum((["-draw", "circle %d,%d %g,%d" % (x, 52, x + 3.5, 52)] for x in (30, 130)), []))
    return art.shadow(art.over(wood, edge, rivets), blur=4, dx=0, dy=-2, opacity=0.6)


def socket(cx, cy, r):
    """A round brass socket ring at (cx, cy) with a dark hollow: the seat of the hint orb."""
    w, h = 160, 128
    outer = art.shape(w, h, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r, cy))
    hollow = art.shape(w, h, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + r - 7, cy))
    dark = art.bevel(art.radial(w, h, "#3a2414", "#0c0603"), hollow, blur=6, recessed=True)
    return art.shadow(art.over(dark, art.brass(w, h, art.mask_minus(outer, hollow), blur=1.5)), blur=3, dx=0,
                      dy=2, opacity=0.6)


def shelf(x0, x1, y0, y1, seed):
    """A small wooden shelf with a brass front edge (the right plinth's rest for the map)."""
    w, h = 160, 128
    board = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d 4,4" % (x0, y0, x1, y1))
    front = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d 3,3" % (x0 - 2, y1 - 5, x1 + 2, y1 + 1))
    picture = art.over(art.bevel(art.wood(w, h, seed, light="#7b5030"), board, blur=2), art.brass(w, h, front))
    return art.shadow(picture, blur=3, dx=0, dy=3, opacity=0.6)


def rail(w, h, seed):
    """The bottom rail: wood with a brass top edge, ending on the left in a rounded brass cap."""
    bar = art.shape(w, h, "-draw", "roundrectangle 6,10 %d,%d 10,10" % (w + 20, h + 10))
    wood = art.bevel(art.wood(w, h, seed, light="#6a4226"), bar, blur=3)
    top = art.brass(w, h, art.shape(w, h, "-draw", "roundrectangle 4,8 %d,14 3,3" % (w + 20)))
    cap = art.brass(w, h, art.shape(w, h, "-draw", "roundrectangle 2,8 16,%d 6,6" % (h + 6)))
    return art.shadow(art.over(wood, top, cap), blur=3, dx=0, dy=-2, opacity=0.5)


def book(w, h, hover=False):
    """The guide button: a leather-bound book lying closed, brass corners, a label band for the caption."""
    cover = art.shape(w, h, "-draw", "roundrectangle 14,8 100,78 5,5")
    leather = art.bevel(art.tint(art.wood(w, h, 21, light="#7a2e20", dark="#3a0f0a"), saturation=80), cover,
                        blur=3)
    spine = art.bevel(art.wood(w, h, 22, light="#5a1c12", dark="#260806"),
                      art.shape(w, h, "-draw", "roundrectangle 10,6 24,80 4,4"), blur=2)
    pages = art.bevel(art.gradient(w, h, "#f4ead0", "#c8b488"),
                      art.shape(w, h, "-draw", "roundrectangle 96,12 104,74 2,2"), blur=1)
    corners = art.brass(w, h, art.shape(w, h, "-draw", "polygon 84,8 100,8 100,24",
                                        "-draw", "polygon 84,78 100,78 100,62"))
    band = art.shape(w, h, "-draw", "roundrectangle 28,46 92,68 4,4")
    label = art.over(art.bevel(art.wood(w, h, 23), band, blur=2, recessed=True),
                     art.brass(w, h, art.mask_minus(art.mask_grow(band, 2), band)))
    emblem = art.brass(w, h, art.shape(w, h, "-draw", "polygon 58,16 66,26 58,36 50,26"))
    picture = art.shadow(art.over(pages, leather, spine, corners, label, emblem), blur=2.5, dx=2, dy=3,
                         opacity=0.55)
    return widgets.finish(picture, cover, hover=hover)


def rolled_map(w, h, hover=False):
    """The map button: a parchment map held open by two wooden rollers, a compass rose on it."""
    sheet = art.shape(w, h, "-draw", "rectangle 16,10 %d,%d" % (w - 17, h - 9))
    paper = art.bevel(art.parchment(w, h, 31), sheet, blur=2, strength=0.6)
    ink = art.canvas(w, h, "-fill", "none", "-stroke", "#6a4a2a", "-strokewidth", "1.2",
                     "-draw", "bezier 22,20 34,14 40,30 52,22", "-draw", "bezier 66,16 78,28 86,18 92,24",
                     "-stroke", "#8a2a1a", "-draw", "line 24,46 30,40", "-draw", "line 24,40 30,46",
                     "-stroke", "#6a4a2a", "-fill", "none", "-draw", "circle %d,%d %d,%d" % (w // 2, 43, w // 2 + 13, 43),
                     "-draw", "line %d,29 %d,57" % (w // 2, w // 2), "-draw", "line %d,43 %d,43" % (w // 2 - 14, w // 2 + 14))
    rollers = art.shape(w, h, "-draw", "roundrectangle 6,4 18,%d 6,6" % (h - 4),
                        "-draw", "roundrectangle %d,4 %d,%d 6,6" % (w - 19, w - 7, h - 4))
    wood = art.bevel(art.wood(w, h, 32, light="#8a5a32", vertical=True), rollers, blur=3)
    caps = art.brass(w, h, art.shape(w, h, "-draw", "roundrectangle 5,1 19,6 3,3",
                                     "-draw", "roundrectangle 5,%d 19,%d 3,3" % (h - 7, h - 2),
                                     "-draw", "roundrectangle %d,1 %d,6 3,3" % (w - 20, w - 6),
                                     "-draw", "roundrectangle %d,%d %d,%d 3,3" % (w - 20, h - 7, w - 6, h - 2)))
    picture = art.shadow(art.over(paper, ink, wood, caps), blur=2.5, dx=2, dy=3, opacity=0.55)
    return widgets.finish(picture, sheet, hover=hover)


def needle(w, h):
    """The swinging compass needle: a red north half and a dark steel south half with a brass pin."""
    north = art.shape(w, h, "-draw", "polygon %g,1 %g,%g %g,%g" % (w / 2.0, w - 1, h / 2.0, 1, h / 2.0))
    south = art.shape(w, h, "-draw", "polygon %g,%d %g,%g %g,%g" % (w / 2.0, h - 2, w - 1, h / 2.0, 1, h / 2.0))
    red = art.bevel(art.gradient(w, h, "#e8563a", "#7a1a10"), north, blur=0.8)
    steel = art.bevel(art.gradient(w, h, "#5a6068", "#202428"), south, blur=0.8)
    pin = art.brass(w, h, art.shape(w, h, "-draw", "circle %g,%g %g,%g" % (w / 2.0 - 0.5, h / 2.0, w / 2.0 + 2, h / 2.0)))
    return art.shadow(art.over(red, steel, pin), blur=1, dx=1, dy=1, opacity=0.5)


def main_panel(out, tools):
    folder = out_path(out, "interface", "main")
    art.save(os.path.join(folder, "black.png"), art.flat(2, 2, "black"))
    art.save(os.path.join(folder, "paused.png"), banner(420, 140, "Paused", 41))
    # Left plinth: the hint orb (96 x 96, centred 16 right of and 69 above the plinth's centre)
    # rests in a socket whose centre lies just above the picture's top edge.
    art.save(os.path.join(folder, "left_layer.png"), art.over(plinth(51), socket(96, -5, 55)))
    # Right plinth: a shelf for the rolled map, whose centre lies 61 above the plinth's centre.
    art.save(os.path.join(folder, "right_layer.png"), art.over(plinth(52, flopped=True), shelf(24, 136, 28, 44, 55)))
    art.save(os.path.join(folder, "bgr_2.png"), rail(200, 40, 53))
    for suffix, hover in (("", False), ("_over", True)):
        art.save(os.path.join(folder, "menu_btn%s.png" % suffix), widgets.plaque(152, 56, 54, hover=hover))
        art.save(os.path.join(folder, "guide_btn%s.png" % suffix), book(112, 88, hover=hover))
        art.save(os.path.join(folder, "map%s.png" % suffix), rolled_map(112, 64, hover=hover))
    art.save(os.path.join(folder, "map_arrow.png"), needle(12, 44))


# --- inventory and tasks strip --------------------------------------------------------------------


def strip_back(w=744, h=150):
    """The strip: a wooden body with a brass edge, a title tab on top and a sunken tray 666 wide.

    The strip's centre is row 75: the header sits on the tab at row 51, items at row 109, the
    arrows at columns 20 and 724, the task lines in rows 87 to 129.
    """
    body = art.shape(w, h, "-draw", "roundrectangle 0,38 %d,%d 18,18" % (w - 1, h + 20))
    body_face = art.mask_shrink(body, 5)
    tray = art.shape(w, h, "-draw", "roundrectangle 40,76 %d,%d 10,10" % (w - 41, h - 4))
    tab = art.shape(w, h, "-draw", "roundrectangle 262,28 %d,74 12,12" % (w - 263))
    tab_face = art.mask_shrink(tab, 4)
    wood = art.bevel(art.wood(w, h, 61, light="#7b5030"), body_face, blur=5)
    rim = art.brass(w, h, art.mask_minus(body, body_face), blur=1.5)
    well = art.bevel(art.wood(w, h, 62, light="#3e2614", dark="#140a04"), tray, blur=5, recessed=True)
    lip = art.brass(w, h, art.mask_minus(art.mask_grow(tray, 2.5), tray), blur=1)
    tab_wood = art.bevel(art.wood(w, h, 63, light="#5a3a20"), tab_face, blur=3, recessed=True)
    tab_rim = art.brass(w, h, art.mask_minus(tab, tab_face), blur=1.2)
    return art.shadow(art.over(wood, rim, well, lip, tab_wood, tab_rim), blur=5, dx=0, dy=-3, opacity=0.6)


def scroll_arrow(w, h, state):
    """A brass arrowhead pointing left on a small wooden boss; `state` is "", "_over" or "_na"."""
    boss = art.shape(w, h, "-draw", "roundrectangle 4,4 %d,%d 8,8" % (w - 5, h - 5))
    head = art.shape(w, h, "-draw", "polygon 9,%d %d,10 %d,%d %d,%d %d,%d %d,%d" % (
        h // 2, w - 12, w - 12, h // 2 - 7, w - 20, h // 2, w - 12, h // 2 + 7, w - 12, h - 11))
    wood = art.bevel(art.wood(w, h, 64, light="#5a3a20"), boss, blur=3, recessed=True)
    arrow = art.shadow(art.brass(w, h, head, blur=1), blur=1.5, dx=1, dy=2, opacity=0.6)
    picture = art.over(wood, arrow)
    return widgets.finish(picture, boss, hover=state == "_over", dim=state == "_na")


def inventory_tasks(out, tools):
    folder = out_path(out, "interface", "inventory_tasks")
    art.save(os.path.join(folder, "back.png"), strip_back())
    for state in ("", "_over", "_na"):
        left = scroll_arrow(40, 56, state)
        art.save(os.path.join(folder, "left_arrow%s.png" % state), left)
        art.save(os.path.join(folder, "right_arrow%s.png" % state), art.flop(left))
    art.save(os.path.join(folder, "glow.png"), widgets.soft_glow(74, 74, art.GOLD, core=0.8, falloff=1.6))
    art.save(os.path.join(folder, "place.png"), widgets.soft_glow(200, 40, "#ffe2a0", core=1.0, falloff=1.3))


# --- hint, skip and minigame buttons --------------------------------------------------------------


def side_tab(w, h, seed, hover=False):
    """A tab that slides in from the left screen edge: square on the left, rounded on the right."""
    outer = art.shape(w, h, "-draw", "roundrectangle -20,4 %d,%d 14,14" % (w - 6, h - 6))
    inner = art.mask_shrink(outer, 4)
    wood = art.bevel(art.wood(w, h, seed), inner, blur=4, recessed=True)
    rim = art.brass(w, h, art.mask_minus(outer, inner), blur=1.2)
    stud = art.brass(w, h, art.shape(w, h, "-draw", "circle %d,%d %d,%d" % (w - 20, h // 2 - 1, w - 14, h // 2 - 1)))
    picture = art.shadow(art.over(wood, rim, stud), blur=2, dx=1, dy=2, opacity=0.55)
    return widgets.finish(picture, inner, hover=hover)


def hint_marks(out, tools):
    """The still pictures of the hint button: its ready pulse and the two marks on a hinted object."""
    folder = out_path(out, "interface", "hint")
    art.save(os.path.join(folder, "hint_light.png"), widgets.soft_glow(128, 128, "#fff0c8", core=0.9, falloff=2.2))
    ring = art.mask_minus(art.shape(128, 128, "-draw", "circle 63.5,63.5 63.5,16"),
                          art.shape(128, 128, "-draw", "circle 63.5,63.5 63.5,26"))
    ring = art.step(ring, "-blur", "0x5", "-evaluate", "multiply", "1.4", stem="ring")
    halo = art.step("-size", "128x128", "radial-gradient:grey35-black", stem="ring")
    alpha = art.step(ring, halo, "-compose", "lighten", "-composite", stem="ring")
    art.save(os.path.join(folder, "hint_effect_1.png"), art.cut(art.flat(128, 128, "#ffd98a"), alpha))
    art.save(os.path.join(folder, "hint_effect_2.png"), widgets.sparkle(128, rays=4, colour="#fff2c0"))
    tabs = out_path(out, "interface", "minigame")
    art.save(os.path.join(tabs, "info.png"), side_tab(108, 44, 71))
    art.save(os.path.join(tabs, "info_over.png"), side_tab(108, 44, 71, hover=True))


# --- frames: dialogs, popup, sub-room, bars, reward panel -----------------------------------------


def dialog_frame(out):
    """The dialog bubble's nine pieces, cut from one drawing of a 300 x 200 box with 49 pixels round it.

    The runtime puts a corner's centre on each box corner, the edge slices 6 (sides) and 7 (top and
    bottom) pixels inside the box edge and stretches them, and fills the rest with the centre slice.
    """
    w, h, m = 398, 298, 49
    box = (m, m, m + 299, m + 199)

    def rect(grow, radius):
        return "roundrectangle %d,%d %d,%d %d,%d" % (box[0] - grow, box[1] - grow, box[2] + grow, box[3] + grow,
                                                      radius, radius)
    shadow_mask = art.step(art.shape(w, h, "-draw", rect(14, 24)), "-blur", "0x6", stem="mask")
    shade = art.cut(art.flat(w, h, "black"), art.step(shadow_mask, "-evaluate", "multiply", "0.6", stem="mask"))
    outer = art.shape(w, h, "-draw", rect(9, 16))
    inner = art.shape(w, h, "-draw", rect(4, 12))
    fill = art.cut(art.flat(w, h, "#1d130b"), inner)
    rim = art.brass(w, h, art.mask_minus(outer, inner), blur=1.2, flat=True)
    line = art.canvas(w, h, "-fill", "none", "-stroke", "#b08a48", "-strokewidth", "1.2", "-draw", rect(-4, 8))
    corners = []
    for cx, cy in ((box[0], box[1]), (box[2], box[1]), (box[0], box[3]), (box[2], box[3])):
        corners += ["-draw", "polygon %d,%d %d,%d %d,%d %d,%d" % (cx - 7, cy - 17, cx + 3, cy - 7, cx - 7, cy + 3,
                                                                 cx - 17, cy - 7)]
    studs = art.shadow(art.brass(w, h, art.shape(w, h, *corners), flat=True), blur=1.5, dx=1, dy=1, opacity=0.7)
    reference = art.over(shade, fill, line, rim, studs)
    folder = out_path(out, "interface", "dialogs")
    pieces = widgets.nine_piece(reference, {"frame_0": (2, 2, 94, 94), "frame_1": (14, 149, 82, 2),
                                            "frame_2": (199, 16, 2, 80), "frame_3": (199, 149, 2, 2)})
    for name, picture in pieces.items():
        art.save(os.path.join(folder, name + ".png"), picture)
    return reference


def popup_frame(out):
    """The popup card's nine pieces, cut from a 200 x 120 box drawn with 18 / 13 pixels round it.

    Corners are centred 2 pixels below the box corners, the side slices 2 and the top slice 5
    pixels inside the box edge; the centre slice overlaps them, so the inside is opaque.
    """
    w, h, mx, my = 236, 146, 18, 13
    l, t, r, b = mx, my, mx + 199, my + 119
    outer = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d 9,9" % (l - 5, t - 4, r + 5, b + 4))
    inner = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d 7,7" % (l - 2, t - 1, r + 2, b + 1))
    fill = art.cut(art.flat(w, h, "#21160d"), inner)
    rim = art.brass(w, h, art.mask_minus(outer, inner), blur=0.8, flat=True)
    studs = sum((["-draw", "circle %d,%d %d,%d" % (x, y, x + 3, y)] for x in (l - 2, r + 2) for y in (t, b)), [])
    rivets = art.brass(w, h, art.shape(w, h, *studs), flat=True)
    reference = art.over(fill, rim, rivets)
    folder = out_path(out, "interface", "popup")
    pieces = widgets.nine_piece(reference, {"popup_0": (3, 2, 30, 26), "popup_2": (7, 72, 26, 2),
                                            "popup_1": (117, 8, 2, 20), "popup_3": (117, 72, 2, 2)})
    for name, picture in pieces.items():
        art.save(os.path.join(folder, name + ".png"), picture)
    return reference


def subroom_frame(out):
    """The picture frame round an open close-up, cut from a 400 x 300 opening with 40 pixels round it.

    A moulding 32 pixels wide straddles the opening's edge (22 outside, 10 inside); corners are
    100 x 100 centred 18 pixels inside the opening's corners, edge slices 120 long. The top-right
    corner carries the close knob, 72 / 31 pixels from its top-left.
    """
    w, h, m = 480, 380, 40
    x0, y0, x1, y1 = m, m, m + 399, m + 299

    def rect(grow, radius=4):
        return "roundrectangle %d,%d %d,%d %d,%d" % (x0 - grow, y0 - grow, x1 + grow, y1 + grow, radius, radius)
    # A varnished moulding without grain, so that the stretched edge slices meet the corners unseen.
    moulding = art.bevel(art.flat(w, h, "#6c4224"),
                         art.mask_minus(art.shape(w, h, "-draw", rect(18, 6)), art.shape(w, h, "-draw", rect(-6, 2))),
                         blur=5, strength=1.0)
    outer_line = art.brass(w, h, art.mask_minus(art.shape(w, h, "-draw", rect(22, 8)),
                                                art.shape(w, h, "-draw", rect(18, 6))), blur=1, flat=True)
    lip = art.brass(w, h, art.mask_minus(art.shape(w, h, "-draw", rect(-6, 2)),
                                         art.shape(w, h, "-draw", rect(-10, 2))), blur=1, flat=True)
    inner_shade = art.mask_minus(art.shape(w, h, "-draw", rect(-10, 2)), art.shape(w, h, "-draw", rect(-15, 2)))
    inner_shade = art.cut(art.flat(w, h, "black"), art.step(inner_shade, "-evaluate", "multiply", "0.35",
                                                           stem="mask"))
    plates = []
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        plates += ["-draw", "polygon %d,%d %d,%d %d,%d %d,%d %d,%d %d,%d" % (
            cx - 23 * sx, cy - 23 * sy, cx + 36 * sx, cy - 23 * sy, cx + 26 * sx, cy - 13 * sy,
            cx - 13 * sx, cy - 13 * sy, cx - 13 * sx, cy + 26 * sy, cx - 23 * sx, cy + 36 * sy)]
    plate = art.shadow(art.brass(w, h, art.shape(w, h, *plates), blur=1.5, flat=True, mid="#c08f3e"),
                       blur=2, dx=1, dy=2, opacity=0.6)
    fleur = art.text(w, h, "\u269c", art.SANS_BOLD, 30, "white", gravity="northwest", x=x0 - 30, y=y0 - 34)
    fleur_mask = art.step(fleur, "-alpha", "extract", stem="mask")
    ornament = art.shadow(art.brass(w, h, fleur_mask, blur=0.8, flat=True, mid="#e0b860"), blur=1, dx=1, dy=1,
                          opacity=0.8)
    grooves = art.canvas(w, h, "-fill", "none", "-stroke", "#2e1808", "-strokewidth", "1.5", "-draw", rect(7, 6),
                         "-draw", rect(-1, 3), "-stroke", "#a0704a", "-strokewidth", "1", "-draw", rect(6, 5),
                         "-draw", rect(-2, 3))
    reference = art.over(inner_shade, moulding, grooves, outer_line, lip, plate, ornament)
    folder = out_path(out, "interface", "subroom")
    pieces = widgets.nine_piece(reference, {"frame_0": (8, 8, 100, 100), "frame_2": (15, 130, 40, 120),
                                            "frame_3": (180, 17, 120, 40)})
    for name, picture in pieces.items():
        art.save(os.path.join(folder, name + ".png"), picture)
    knob = widgets.knob(40, widgets.cross(40, width=3.5), 82)
    corner = art.over(art.flop(pieces["frame_0"]), (knob, 72 - 20, 31 - 20))
    art.save(os.path.join(folder, "frame_1.png"), corner)
    lit = widgets.knob(40, widgets.cross(40, width=3.5), 82, hover=True)
    art.save(os.path.join(folder, "btn_close.png"), art.over(art.canvas(48, 48), (lit, 4, 4)))
    return reference


def reward_panel(w=460, h=420):
    """The panel of a finished hidden-object scene: title plaque, velvet cushion for the reward."""
    outer = art.shape(w, h, "-draw", "roundrectangle 6,6 %d,%d 24,24" % (w - 7, h - 7))
    face = art.mask_shrink(outer, 7)
    wood = art.bevel(art.wood(w, h, 91, light="#6e4528"), face, blur=6, recessed=True)
    rim = art.brass(w, h, art.mask_minus(outer, face), blur=1.5)
    cushion = art.shape(w, h, "-draw", "ellipse %d,236 150,104 0,360" % (w // 2))
    velvet = art.bevel(art.radial(w, h, "#6a1c24", "#1e0508"), cushion, blur=10, strength=0.7)
    ring = art.brass(w, h, art.mask_minus(art.mask_grow(cushion, 3), cushion), blur=1)
    title = art.shape(w, h, "-draw", "roundrectangle 80,58 %d,102 10,10" % (w - 81))
    title_face = art.mask_shrink(title, 3)
    plaque = art.over(art.bevel(art.wood(w, h, 92, light="#4e3019"), title_face, blur=3, recessed=True),
                      art.brass(w, h, art.mask_minus(title, title_face)))
    return art.shadow(art.over(wood, rim, velvet, ring, plaque), blur=6, dx=0, dy=5, opacity=0.7)


def frames(out, tools):
    dialog_frame(out)
    popup_frame(out)
    subroom_frame(out)
    art.save(out_path(out, "interface", "bbtext", "frame.png"), art.flat(2, 2, "#0c0804c0"))
    art.save(out_path(out, "interface", "videoframe", "frame.png"), art.flat(2, 2, "black"))
    folder = out_path(out, "interface", "hodialog")
    art.save(os.path.join(folder, "back.png"), reward_panel())
    art.save(os.path.join(folder, "ok_1.png"), widgets.plaque(152, 56, 93))
    art.save(os.path.join(folder, "ok.png"), widgets.plaque(152, 56, 93, hover=True))


# --- map furniture and the level's common files ---------------------------------------------------


def disc_marker(size, face_top, face_bottom, symbol, symbol_colour, seed):
    """A round marker: a coloured disc with a brass ring and one engraved symbol."""
    c = size / 2.0 - 0.5
    outer = art.shape(size, size, "-draw", "circle %g,%g %g,%g" % (c, c, c + size / 2.0 - 2, c))
    face = art.mask_shrink(outer, 2.5)
    disc = art.bevel(art.gradient(size, size, face_top, face_bottom), face, blur=2)
    ring = art.brass(size, size, art.mask_minus(outer, face), blur=0.8)
    mark = art.engraved(size, size, symbol, art.DISPLAY_FONT, int(size * 0.62), y=1, colour=symbol_colour)
    return art.shadow(art.over(disc, ring, mark), blur=1.2, dx=1, dy=2, opacity=0.6)


def pin(w, h):
    """The 'you are here' pin: a red glass head on a steel needle."""
    needle = art.shape(w, h, "-draw", "polygon %g,18 %g,18 %g,%d" % (w / 2.0 - 2, w / 2.0 + 1, w / 2.0 - 0.5, h - 2))
    steel = art.bevel(art.gradient(w, h, "#d0d4d8", "#50565c"), needle, blur=0.6)
    head = art.shape(w, h, "-draw", "circle %g,12 %g,12" % (w / 2.0 - 0.5, w / 2.0 + 9))
    glass = art.bevel(art.radial(w, h, "#ff6a4a", "#7a0c06"), head, blur=3)
    shine = art.canvas(w, h, "-fill", "#ffffffb0", "-draw", "ellipse %g,8 3,2 -30,330" % (w / 2.0 - 4))
    return art.shadow(art.over(steel, glass, shine), blur=1.5, dx=2, dy=2, opacity=0.6)


def padlock(w, h):
    """The locked marker: a brass padlock with a steel shackle and a dark keyhole."""
    shackle = art.mask_minus(art.shape(w, h, "-draw", "roundrectangle 8,2 %d,22 8,8" % (w - 9)),
                             art.shape(w, h, "-draw", "roundrectangle 12,6 %d,22 5,5" % (w - 13)))
    steel = art.bevel(art.gradient(w, h, "#d8dce0", "#4a5056"), shackle, blur=0.8)
    body = art.brass(w, h, art.shape(w, h, "-draw", "roundrectangle 4,15 %d,%d 4,4" % (w - 5, h - 2)))
    hole = art.canvas(w, h, "-fill", "#1a0e06", "-draw", "circle %g,23 %g,23" % (w / 2.0 - 0.5, w / 2.0 + 2.5),
                      "-draw", "polygon %g,24 %g,24 %g,30 %g,30" % (w / 2.0 - 2, w / 2.0 + 1, w / 2.0 + 2, w / 2.0 - 3))
    return art.shadow(art.over(steel, body, hole), blur=1.5, dx=1, dy=2, opacity=0.6)


def chevrons(w, h, count=2):
    """A lit band with downward chevrons: the hover light of the map's bottom close button."""
    band = widgets.soft_glow(w, h, "#ffd890", core=0.55, falloff=1.2)
    draw = []
    for i in range(count):
        y = 14 + 16 * i
        draw += ["-draw", "polygon %g,%d %g,%d %g,%d %g,%d %g,%d %g,%d" % (
            w / 2.0 - 34, y, w / 2.0, y + 18, w / 2.0 + 34, y, w / 2.0 + 34, y + 7, w / 2.0, y + 25, w / 2.0 - 34, y + 7)]
    arrows = art.glow(art.brass(w, h, art.shape(w, h, *draw), blur=1), colour=art.GOLD, radius=4)
    return art.over(band, arrows)


def map_furniture(out, tools):
    folder = out_path(out, "interface", "map")
    art.save(os.path.join(folder, "btn_close.png"), widgets.knob(56, widgets.cross(56), 101))
    art.save(os.path.join(folder, "btn_close_light.png"), widgets.knob(56, widgets.cross(56), 101, hover=True))
    art.save(os.path.join(folder, "undiscovered.png"), disc_marker(32, "#6a5a44", "#2e2418", "?", art.CREAM, 102))
    art.save(os.path.join(folder, "objective.png"), disc_marker(32, "#c8402a", "#5a1008", "!", "#fff0c8", 103))
    art.save(os.path.join(folder, "player.png"), pin(32, 40))
    art.save(os.path.join(folder, "locked_location.png"), padlock(32, 36))
    art.save(out_path(out, "levels", "common", "gate_down.png"), chevrons(360, 72))
    art.save(out_path(out, "levels", "menu", "strguide", "light.png"),
             widgets.soft_glow(440, 48, "#ffdc96", core=0.65, falloff=1.4))


# --- videos ---------------------------------------------------------------------------------------

# The owl's clips: name, motion, frame count (15 frames a second). Appear, disappear, facepalm and
# cheers hand over to an idle clip, so every clip starts and ends at rest.
PUPPET_CLIPS = [
    ("puppet_app", "app", 15), ("puppet_disapear", "disapear", 15),
    ("puppet_ambient_1", "ambient_1", 30), ("puppet_ambient_2", "ambient_2", 30),
    ("puppet_ambient_3", "ambient_3", 30), ("puppet_facepalm", "facepalm", 24), ("puppet_cheers", "cheers", 24),
]


def hint_videos(out, tools):
    folder = out_path(out, "interface", "hint")
    motion.video(os.path.join(folder, "hint"), animations.orb_charge(60), tools["zalpha"])
    motion.video(os.path.join(folder, "hint_close"), animations.orb_close(15), tools["zalpha"])
    motion.video(os.path.join(folder, "hint_static"), animations.orb_static(30), tools["zalpha"])


def puppet_videos(out, tools):
    folder = out_path(out, "interface", "puppet")
    for name, kind, frames in PUPPET_CLIPS:
        motion.video(os.path.join(folder, name), animations.owl_clip(kind, frames), tools["zalpha"])
    # The sparkles are drawn additively: a black picture without alpha adds nothing.
    motion.video(os.path.join(folder, "vd_app"), animations.sparkle_swirl(20, gather=True), with_alpha=False)
    motion.video(os.path.join(folder, "vd_disapear"), animations.sparkle_swirl(20, gather=False), with_alpha=False)
    talk = animations.owl_clip("talk", 30, w=128, h=160, k=2.0)
    motion.video(out_path(out, "interface", "dialogs", "vd_puppettalk"), talk, tools["zalpha"])


# --- map screens and the sample guide -------------------------------------------------------------


def map_screens(out, tools):
    for number, title, terrain, rooms in scenes.SCREENS:
        folder = out_path(out, "interface", "map", "screen_%d" % number)
        motion.write(os.path.join(folder, "screen.xml"), scenes.screen_file(rooms))
        scenes.map_back(os.path.join(folder, "back.jpg"), number, title, terrain, rooms)
        for index, (name, _, _, kind) in enumerate(rooms):
            scenes.room_picture(os.path.join(folder, name + ".jpg"), name, kind, 10 * number + index)
            scenes.room_highlight(os.path.join(folder, name + "_over.png"))


def guide_sample(out, tools):
    folder = out_path(out, "levels", "menu", "strguide")
    motion.write(os.path.join(folder, "guide.xml"), scenes.GUIDE)
    for index, kind in enumerate(("hall", "desk", "library")):
        scenes.guide_screen(os.path.join(folder, "screens", kind + ".jpg"), kind, 500 + index)
    scenes.guide_book(os.path.join(folder, "book.jpg"))


# --- the hidden-object collector's effect and the hint sound --------------------------------------


def level_common(out, tools):
    folder = out_path(out, "levels", "common")
    art.save(os.path.join(folder, "ho_collect_spark.png"), widgets.sparkle(24, rays=4, colour="#fff0c0", halo=0.3))
    art.save(os.path.join(folder, "ho_collect_glow.png"), widgets.soft_glow(40, 40, "#ffcf70", core=0.8, falloff=1.8))
    # Times are in ticks of 1/60 s and speeds in pixels per tick, as the file format has them. The
    # sparks are born on the object's opaque pixels (the collector makes the object the mask) for
    # about 0.6 s while it fades, rise, turn and shrink away; soft glows swell under them. All are
    # gone before the collector removes the effect, 1.5 s after the object was found.
    motion.write(os.path.join(folder, "ho_collect_effect.xml"), motion.rusk_file(
        "Gold sparks rising from an object that was found.", [
            dict(lifetime=36, lifetime_delta=8, delay=2, born_count=3, born_count_delta=1,
                 speed_x_delta=0.5, speed_y=-0.9, speed_y_delta=0.4, speed_xf=0.98, speed_yf=0.985, grav=-0.02,
                 scale_x=0.8, scale_x_delta=0.35, scale_x_speed=-0.012, rotate_delta=45, rotate_speed=3,
                 rotate_speed_delta=2, alpha=1, alpha_peak=25, color_r=255, color_g=226, color_b=150,
                 color_g_delta=20, color_b_delta=40, blend=2, res="assets/levels/common/ho_collect_spark",
                 autooff=18),
            dict(lifetime=40, lifetime_delta=4, delay=5, born_count=1, speed_y=-0.3,
                 speed_y_delta=0.2, scale_x=0.6, scale_x_delta=0.2, scale_x_speed=0.02, alpha=0.55, alpha_peak=40,
                 color_r=255, color_g=200, color_b=110, blend=2, res="assets/levels/common/ho_collect_glow",
                 autooff=8),
        ]))
    # A bright chime: three bell-like notes a little apart, each a sum of decaying partials.
    notes = []
    for start, freq in ((0.0, 1046.5), (0.07, 1318.5), (0.14, 1568.0)):
        partials = "+".join("%g*sin(2*PI*%g*(t-%g))*exp(-%g*(t-%g))" % (a, freq * m, start, d, start)
                            for a, m, d in ((0.5, 1, 5), (0.22, 2.01, 8), (0.1, 3.02, 12)))
        notes.append("gte(t,%g)*(%s)" % (start, partials))
    motion.sound(os.path.join(folder, "audio", "ad_clickhint_sfx.ogg"), "0.5*(%s)" % "+".join(notes), 1.1, 601,
                 extra_filter="afade=t=out:st=0.9:d=0.2")


# --- fonts ----------------------------------------------------------------------------------------

GPL = "/usr/share/common-licenses/GPL-2"

# Font name, source file, Debian package, licence file written beside it (the package's copyright
# notice; for the GPL fonts with the GPL's text after it).
FONTS = [
    ("benguat_regular", "/usr/share/fonts/truetype/adf/RomandeADFStd-DemiBold.otf", "fonts-adf-romande",
     "RomandeADF-LICENSE.txt"),
    ("garapremrpro", "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "fonts-ebgaramond",
     "EBGaramond-LICENSE.txt"),
    ("18century", "/usr/share/fonts/truetype/adf/RomandeADFScriptStd-Italic.otf", "fonts-adf-romande",
     "RomandeADF-LICENSE.txt"),
    ("aparaj", "/usr/share/fonts/truetype/adf/BerenisADFPro-Regular.otf", "fonts-adf-berenis",
     "BerenisADF-LICENSE.txt"),
    ("gara", "/usr/share/fonts/opentype/sortsmill/GoudyBookletter1911.otf", "fonts-goudybookletter",
     "GoudyBookletter1911-LICENSE.txt"),
]


def fonts(out, tools):
    """The five interface fonts, scrambled into .zkfnt (or, without the zkfnt tool, as plain files
    under .ttf, which the engine also loads). Fonts a game already has are kept."""
    folder = out_path(out, "fonts")
    os.makedirs(folder, exist_ok=True)
    for name, source, package, licence in FONTS:
        if not os.path.exists(source):
            sys.exit("%s not found: install the Debian package %s (scripts/setup)" % (source, package))
        target = os.path.join(folder, name)
        if not (os.path.exists(target + ".zkfnt") or os.path.exists(target + ".ttf")):
            if tools["zkfnt"]:
                art.run(tools["zkfnt"], "scramble", source, target + ".zkfnt")
            else:
                shutil.copyfile(source, target + ".ttf")
        licence_path = os.path.join(folder, licence)
        if not os.path.exists(licence_path):
            with open("/usr/share/doc/%s/copyright" % package, encoding="utf-8") as f:
                text = f.read()
            if "GPL-2" in text and "public-domain" not in text:
                with open(GPL, encoding="utf-8") as f:
                    text += "\n\n" + f.read()
            motion.write(licence_path, text)


# --- the pack -------------------------------------------------------------------------------------

# What is made, group by group, in order.
GROUPS = [
    ("cursors", cursors),
    ("main_panel", main_panel),
    ("inventory_tasks", inventory_tasks),
    ("hint_marks", hint_marks),
    ("frames", frames),
    ("map_furniture", map_furniture),
    ("level_common", level_common),
    ("map_screens", map_screens),
    ("guide_sample", guide_sample),
    ("hint_videos", hint_videos),
    ("puppet_videos", puppet_videos),
    ("fonts", fonts),
]


def find_tool(given, name):
    """The tool at `given`, else the first built one in the usual build folders, else None."""
    if given:
        if not os.path.exists(given):
            sys.exit("%s not found at %s" % (name, given))
        return given
    for build in ("build", "build-lead"):
        path = os.path.join(ROOT, build, "tools", name, name)
        if os.path.exists(path):
            return path
    return None


def generate(out, zkfnt=None, zalpha=None, only=None):
    """Writes the pack into the game folder `out` (the folder that holds assets/)."""
    tools = {"zkfnt": find_tool(zkfnt, "zkfnt"), "zalpha": find_tool(zalpha, "zalpha")}
    work = tempfile.mkdtemp(prefix="interface_assets_")
    try:
        art.begin(work)
        for name, group in GROUPS:
            if only and name not in only:
                continue
            group(out, tools)
    finally:
        shutil.rmtree(work)
    missing = [name for name, path in tools.items() if not path]
    if missing:
        print("interface pack: built without %s (fonts as .ttf, video alpha as .oggalpha)" % " and ".join(missing))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the game folder (holding assets/)")
    parser.add_argument("--zkfnt", help="the zkfnt tool (default: build/ or build-lead/tools/zkfnt/zkfnt)")
    parser.add_argument("--zalpha", help="the zalpha tool (default: build/ or build-lead/tools/zalpha/zalpha)")
    parser.add_argument("--only", action="append", choices=[name for name, _ in GROUPS],
                        help="make only this group (may be repeated)")
    args = parser.parse_args()
    generate(args.out, args.zkfnt, args.zalpha, args.only)


if __name__ == "__main__":
    main()
