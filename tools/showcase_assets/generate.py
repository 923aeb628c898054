#!/usr/bin/env python3
"""Generates every asset of games/showcase from nothing but Debian packages.

    tools/showcase_assets/generate.py [--zkfnt PATH] [--zalpha PATH] [--out DIR]

Images come from ImageMagick's `convert`, the video from ffmpeg (libtheora), sounds from ffmpeg
(raw tones and noise) encoded by `oggenc`, the font from DejaVu Serif scrambled by the zkfnt tool,
the video's alpha by the zalpha tool. The scene module (assets/modules/room.xml), the atlases, the
animation and particle files are written here too; the hand-written files (config, strings, the
start module with the game logic) are not touched. The interface pictures, fonts, cursors and effects
the runtime reads from every game folder come from the interface pack, written separately:
`tools/interface_assets/generate.py --out games/showcase`.

Reproducibility: the PNG files carry no time stamps, the JPEG and the Ogg files no random serial
numbers, and every random placement comes from a seeded generator, so a second run with the same
package versions gives the same bytes. Different versions of libvorbis, libtheora, libjpeg-turbo or
ImageMagick may encode differently; the decoded pictures and sounds are then equivalent, not equal.
"""
import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
FONT_LICENSE = "/usr/share/doc/fonts-dejavu-core/copyright"

# PNGs without time stamps or other run-dependent chunks.
PNG_FLAGS = ["-strip", "-define", "png:exclude-chunks=date,time,tIME"]


def run(*args):
    result = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(str(a) for a in args), result.stderr.decode(errors="replace")))


def png(path, *draw):
    run("convert", *draw, *PNG_FLAGS, "PNG32:" + path)


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


# --- images ---------------------------------------------------------------------------------------


def background(out):
    """The study: wall, floor, window, shelves, table, mirror niche; a JPEG, opaque."""
    draw = [
        "-size", "1024x768", "gradient:#4a3b5c-#2a2038",
        # floor with boards
        "-fill", "#4e3424", "-draw", "rectangle 0,560 1023,767",
        "-stroke", "#3a2619", "-strokewidth", "3",
    ]
    for y in range(590, 768, 34):
        draw += ["-draw", "line 0,%d 1023,%d" % (y, y)]
    draw += [
        "-stroke", "none",
        "-fill", "#2f2218", "-draw", "rectangle 0,552 1023,562",  # skirting board
        # the window: night sky in a wooden frame
        "-fill", "#6b4f35", "-draw", "rectangle 70,80 340,400",
        "-fill", "#16243a", "-draw", "rectangle 80,90 330,390",
        # shelves on the right wall
        "-fill", "#7a5534", "-draw", "rectangle 600,244 990,256",
        "-fill", "#7a5534", "-draw", "rectangle 600,394 990,406",
        "-fill", "#5d3f26", "-draw", "rectangle 600,256 990,262",
        "-fill", "#5d3f26", "-draw", "rectangle 600,406 990,412",
        # the table
        "-fill", "#6e4a2e", "-draw", "rectangle 380,512 720,530",
        "-fill", "#553820", "-draw", "rectangle 396,530 414,640",
        "-fill", "#553820", "-draw", "rectangle 686,530 704,640",
        # the mirror's dark niche
        "-fill", "#1c1626", "-draw", "rectangle 420,120 580,250",
        # a rug
        "-fill", "#6a2c2c", "-draw", "ellipse 560,690 170,48 0,360",
        "-fill", "#823a34", "-draw", "ellipse 560,690 140,36 0,360",
    ]
    run("convert", *draw, "-strip", "-quality", "88", "-sampling-factor", "2x2",
        os.path.join(out, "room.jpg"))


def item_images(out):
    """Small PNG sprites: clutter, findable objects, the chest and key, the panel and frames."""
    t = "xc:none"
    items = {
        "book": ["-size", "16x60", "xc:#e4dccd", "-fill", "#b0a690",
                 "-draw", "rectangle 0,8 15,11", "-draw", "rectangle 0,48 15,51"],
        "jar": ["-size", "28x40", t, "-fill", "#a8c8d866", "-draw", "roundrectangle 1,6 26,39 6,6",
                "-fill", "#5b4a3a", "-draw", "rectangle 4,0 23,6"],
        "bottle": ["-size", "18x46", t, "-fill", "#3f7a4acc", "-draw", "roundrectangle 1,16 16,45 4,4",
                   "-draw", "rectangle 6,2 11,18", "-fill", "#8a6a40", "-draw", "rectangle 6,0 11,4"],
        "paper": ["-size", "40x30", t, "-fill", "#e8e0c8",
                  "-draw", "polygon 2,6 30,1 39,18 26,29 4,24", "-stroke", "#b8ac90",
                  "-draw", "line 8,10 28,8", "-draw", "line 8,16 30,14"],
        "star": ["-size", "7x7", t, "-fill", "#fff8e0", "-draw", "circle 3,3 3,1",
                 "-fill", "#fff8e080", "-draw", "point 3,0", "-draw", "point 0,3"],
        "apple": ["-size", "40x42", t, "-fill", "#c8281e", "-draw", "circle 20,24 20,6",
                  "-fill", "#4a2a10", "-draw", "rectangle 19,2 21,9", "-fill", "#3c8c2c",
                  "-draw", "ellipse 27,6 7,3 0,360"],
        "coin": ["-size", "30x30", t, "-fill", "#d8b030", "-draw", "circle 15,15 15,1",
                 "-fill", "#f0d060", "-draw", "circle 15,15 15,6"],
        "cup": ["-size", "44x34", t, "-fill", "#e8e8f0", "-draw", "polygon 2,2 34,2 30,33 6,33",
                "-fill", "none", "-stroke", "#e8e8f0", "-strokewidth", "4", "-draw", "circle 36,14 36,7"],
        "feather": ["-size", "20x64", t, "-fill", "#f0f0e0", "-draw", "ellipse 10,28 8,27 0,360",
                    "-stroke", "#908878", "-strokewidth", "2", "-draw", "line 10,4 10,63"],
        "scroll": ["-size", "56x26", t, "-fill", "#dcc898", "-draw", "rectangle 6,3 49,22",
                   "-fill", "#b89c68", "-draw", "circle 6,13 6,1", "-draw", "circle 49,13 49,1"],
        "dice": ["-size", "30x30", t, "-fill", "#f4f4f4", "-draw", "roundrectangle 1,1 28,28 5,5",
                 "-fill", "#202020", "-draw", "circle 8,8 8,5", "-draw", "circle 15,15 15,12",
                 "-draw", "circle 22,22 22,19"],
        "shell": ["-size", "40x34", t, "-fill", "#f0b0a8",
                  "-draw", "polygon 20,33 1,12 6,4 14,1 26,1 34,4 39,12", "-stroke", "#c07870",
                  "-draw", "line 20,33 8,6", "-draw", "line 20,33 20,2", "-draw", "line 20,33 32,6"],
        "bell": ["-size", "36x40", t, "-fill", "#d0a020", "-draw", "polygon 18,2 28,10 32,32 4,32 8,10",
                 "-draw", "rectangle 2,31 33,35", "-fill", "#806010", "-draw", "circle 18,37 18,34"],
        "glasses": ["-size", "60x24", t, "-fill", "#c0d8e840", "-stroke", "#303030",
                       "-strokewidth", "3", "-draw", "circle 14,12 14,3", "-draw", "circle 46,12 46,3",
                       "-draw", "line 23,10 37,10"],
        "mushroom": ["-size", "36x38", t, "-fill", "#e8dcc0", "-draw", "rectangle 13,16 23,37",
                     "-fill", "#b02a20", "-draw", "ellipse 18,16 17,14 180,360",
                     "-fill", "#f8f0e0", "-draw", "circle 11,9 11,7", "-draw", "circle 24,7 24,5"],
        "hourglass": ["-size", "30x48", t, "-fill", "#7a5534", "-draw", "rectangle 0,0 29,4",
                      "-draw", "rectangle 0,43 29,47", "-fill", "#d8c89880",
                      "-draw", "polygon 3,5 26,5 15,24", "-draw", "polygon 15,24 26,42 3,42",
                      "-fill", "#d8b060", "-draw", "polygon 8,42 22,42 15,33"],
        "brass_key": ["-size", "64x24", t, "-fill", "none", "-stroke", "#c8a040", "-strokewidth", "5",
                      "-draw", "circle 12,12 12,4", "-stroke", "none", "-fill", "#c8a040",
                      "-draw", "rectangle 20,9 62,14", "-draw", "rectangle 50,14 54,22",
                      "-draw", "rectangle 58,14 62,20"],
        "chest_closed": ["-size", "120x80", t, "-fill", "#6a4024", "-draw", "roundrectangle 0,0 119,79 8,8",
                         "-fill", "#4a2c18", "-draw", "rectangle 0,30 119,34",
                         "-fill", "#c8a040", "-draw", "rectangle 52,26 67,44",
                         "-fill", "#202020", "-draw", "rectangle 58,32 61,40"],
        "chest_open": ["-size", "120x80", t, "-fill", "#6a4024", "-draw", "roundrectangle 0,24 119,79 8,8",
                       "-fill", "#4a2c18", "-draw", "rectangle 0,0 119,10",
                       "-fill", "#f0c850", "-draw", "rectangle 8,24 111,40",
                       "-fill", "#fff0a0", "-draw", "circle 40,30 40,25", "-draw", "circle 80,32 80,27"],
        "teacup": ["-size", "40x26", t, "-fill", "#f0e8e0", "-draw", "polygon 2,2 32,2 28,21 6,21",
                   "-draw", "ellipse 17,23 17,3 0,360"],
        "panel": ["-size", "340x356", t, "-fill", "#100c18c0", "-draw", "roundrectangle 0,0 339,355 14,14",
                  "-fill", "none", "-stroke", "#c8a040", "-strokewidth", "2",
                  "-draw", "roundrectangle 3,3 336,352 12,12"],
        "mirror_frame": ["-size", "196x156", t, "-fill", "none", "-stroke", "#b8902c", "-strokewidth", "14",
                         "-draw", "roundrectangle 8,8 187,147 18,18"],
        "window_frame": ["-size", "250x300", t, "-fill", "#6b4f35", "-draw", "rectangle 119,0 130,299",
                         "-draw", "rectangle 0,144 249,155"],
        # Soft dots: a flat colour whose alpha falls off from the centre.
        "spark": ["-size", "16x16", "xc:white", "(", "-size", "16x16", "radial-gradient:white-black", ")",
                  "-alpha", "off", "-compose", "CopyOpacity", "-composite"],
        "mote": ["-size", "10x10", "xc:#fff0a0", "(", "-size", "10x10", "radial-gradient:white-black", ")",
                 "-alpha", "off", "-compose", "CopyOpacity", "-composite"],
        "drop": ["-size", "4x4", "xc:#c8d8f0b0"],
    }
    folder = os.path.join(out, "images")
    for name, draw in items.items():
        png(os.path.join(folder if name not in ("spark", "mote", "drop") else os.path.join(out, "fx"),
                         name + ".png"), *draw)


def candle_atlas(out):
    """Four 20 x 48 candle frames side by side, the flame leaning and changing height."""
    cells = []
    for i, (lean, height) in enumerate([(0, 14), (2, 12), (0, 15), (-2, 13)]):
        cell = os.path.join(out, "anims", "_cell%d.png" % i)
        top = 20 - height
        png(cell, "-size", "20x48", "xc:none",
            "-fill", "#ece4d0", "-draw", "rectangle 5,22 14,47",
            "-fill", "#ffb020c0", "-draw", "ellipse %d,%d 4,%d 0,360" % (10 + lean, top + height // 2 + 2, height // 2),
            "-fill", "#fff4c0", "-draw", "ellipse %d,%d 2,%d 0,360" % (10 + lean, top + height // 2 + 4, height // 3))
        cells.append(cell)
    png(os.path.join(out, "anims", "candle_page.png"), *cells, "+append")
    for cell in cells:
        os.remove(cell)
    frames = "".join('    <frame left="%d" top="0" widht="20" height="48" x="10" y="40" texture="candle_page.png"/>\n'
                     % (20 * i) for i in range(4))
    write(os.path.join(out, "anims", "candle.xml"), '<?xml version="1.0"?>\n<frametexture>\n%s</frametexture>\n' % frames)
    write(os.path.join(out, "anims", "candle_anim.xml"), """<?xml version="1.0"?>
<animation frame_texture="candle">
    <function name="flicker" frametime="90" loop="1" alpha="1">
        <frame idx="0"/><frame idx="1"/><frame idx="2"/><frame idx="3"/>
    </function>
</animation>
""")


def moth_atlas(out):
    """A moth in four wing positions, 32 x 24 each."""
    cells = []
    for i, spread in enumerate([11, 7, 3, 7]):
        cell = os.path.join(out, "anims", "_moth%d.png" % i)
        png(cell, "-size", "32x24", "xc:none", "-fill", "#d8c8a8d0",
            "-draw", "ellipse %d,12 %d,9 0,360" % (16 - spread // 2 - 2, spread // 2 + 3),
            "-draw", "ellipse %d,12 %d,9 0,360" % (16 + spread // 2 + 2, spread // 2 + 3),
            "-fill", "#5a4a38", "-draw", "ellipse 16,12 2,8 0,360")
        cells.append(cell)
    png(os.path.join(out, "anims", "moth_page.png"), *cells, "+append")
    for cell in cells:
        os.remove(cell)
    frames = "".join('    <frame left="%d" top="0" widht="32" height="24" x="16" y="12" texture="moth_page.png"/>\n'
                     % (32 * i) for i in range(4))
    write(os.path.join(out, "anims", "moth.xml"), '<?xml version="1.0"?>\n<frametexture>\n%s</frametexture>\n' % frames)
    write(os.path.join(out, "anims", "moth_anim.xml"), """<?xml version="1.0"?>
<animation frame_texture="moth">
    <function name="flutter" frametime="60" loop="1">
        <frame idx="0"/><frame idx="1"/><frame idx="2"/><frame idx="3"/>
    </function>
</animation>
""")


def clock_flash(out):
    """A wall clock as a flash animation: the case is a plain texture, face and pendulum are atlas
    frames; the pendulum swings in 30 frames at 30 frames per second."""
    folder = os.path.join(out, "flash")
    png(os.path.join(folder, "clock_case.png"), "-size", "90x170", "xc:none",
        "-fill", "#5a3a22", "-draw", "roundrectangle 0,0 89,169 10,10",
        "-fill", "#2a1c12", "-draw", "rectangle 14,84 75,160")
    png(os.path.join(folder, "clock_parts.png"), "-size", "100x96", "xc:none",
        "-fill", "#f0e8d0", "-draw", "circle 36,36 36,2",
        "-stroke", "#202020", "-strokewidth", "3", "-draw", "line 36,36 36,12", "-draw", "line 36,36 52,40",
        "-stroke", "none", "-fill", "#c8a040", "-draw", "rectangle 84,0 87,70", "-draw", "circle 85,82 85,70")
    write(os.path.join(folder, "clock_parts.xml"), """<?xml version="1.0"?>
<frametexture>
    <frame left="0" top="0" widht="74" height="74" x="0" y="0" texture="clock_parts.png"/>
    <frame left="76" top="0" widht="20" height="96" x="10" y="0" texture="clock_parts.png"/>
</frametexture>
""")
    frames = []
    for i in range(30):
        a = 0.35 * math.sin(2 * math.pi * i / 30)
        c, s = math.cos(a), math.sin(a)
        pendulum = ('<object id="2" frame="1" m00="%.5f" m01="%.5f" m10="%.5f" m11="%.5f" pos_x="0" pos_y="-2"/>'
                    % (c, s, -s, c))
        if i == 0:
            frames.append('        <frame><object id="0" pos_x="-45" pos_y="-85"/>%s'
                          '<object id="1" frame="0" pos_x="-37" pos_y="-78"/></frame>' % pendulum)
        else:
            frames.append('        <frame><object id="0"/>%s<object id="1"/></frame>' % pendulum)
    write(os.path.join(folder, "clock.xml"), """<?xml version="1.0"?>
<animation loop="1" loop_frame="0" fps="30">
    <objects>
        <object res="clock_case" type="texture" w="90" h="170"/>
        <object res="clock_parts" type="frametexture" w="74" h="74"/>
        <object res="clock_parts" type="frametexture" w="0" h="0"/>
    </objects>
    <frames>
%s
    </frames>
</animation>
""" % "\n".join(frames))


# --- particles ------------------------------------------------------------------------------------

RUSK_DEFAULTS = dict(
    lifetime=60, lifetime_delta=0, delay=4, delay_delta=0, delay_init=0, born_count=1, born_count_delta=0,
    gflag=0, course=0, pos_x=0, pos_y=0, pos_x_delta=0, pos_y_delta=0, speed_x=0, speed_y=0,
    speed_x_delta=0, speed_y_delta=0, speed_xf=1, speed_yf=1, grav=0, gravf=1, grotate=0, grotate_delta=0,
    grotate_speed=0, grotate_speed_delta=0, grotatef=1, scale_mode=1, scale_x=1, scale_y=1, scale_x_delta=0,
    scale_y_delta=0, scale_x_speed=0, scale_y_speed=0, scale_x_speed_delta=0, scale_y_speed_delta=0,
    scale_xf=1, scale_yf=1, rotate=0, rotate_delta=0, rotate_speed=0, rotate_speed_delta=0, rotatef=1,
    alpha=1, alpha_delta=0, alpha_speed=0, alpha_speed_delta=0, alpha_peak=0, alpha_mode=0, color_r=255,
    color_g=255, color_b=255, color_r_delta=0, color_g_delta=0, color_b_delta=0, color_r_speed=0,
    color_g_speed=0, color_b_speed=0, color_r_speed_delta=0, color_g_speed_delta=0, color_b_speed_delta=0,
    blend=0, res="")


def rusk_file(emitters):
    lines = ['<effect type="rusk">']
    for values in emitters:
        attrs = dict(RUSK_DEFAULTS)
        attrs.update(values)
        text = " ".join('%s="%s"' % (k, v) for k, v in attrs.items())
        lines.append("  <emit %s/>" % text)
    lines.append("</effect>")
    return "\n".join(lines) + "\n"


def particles(out):
    folder = os.path.join(out, "fx")
    # Steam rising from the teacup: soft, slow, widening, fading at mid-life.
    write(os.path.join(folder, "steam.xml"), rusk_file([dict(
        lifetime=110, lifetime_delta=20, delay=5, delay_delta=2, born_count=1, pos_x_delta=6,
        speed_y=-0.5, speed_y_delta=0.1, speed_x_delta=0.12, scale_x=0.8, scale_x_delta=0.2,
        scale_x_speed=0.012, alpha=0.45, alpha_peak=30, res="assets/fx/spark", preproc=8)]))
    # The burst over an object that was found: one emission of gold sparks flying out and falling.
    write(os.path.join(folder, "sparkle.xml"), rusk_file([dict(
        lifetime=40, lifetime_delta=10, delay=1, born_count=40, born_count_delta=5, gflag=1,
        speed_x=2.5, speed_y=2.5, speed_x_delta=1.2, speed_y_delta=1.2, speed_xf=0.97, speed_yf=0.97,
        grav=0.2, gravf=1.02, grotate=180, grotate_delta=180, scale_x=0.9, scale_x_delta=0.3,
        scale_x_speed=-0.01, alpha=1, alpha_peak=10, color_r=255, color_g=220, color_b=120,
        color_b_delta=40, blend=2, res="assets/fx/spark", autooff=1)]))
    # Fireflies around the jars on the upper shelf, driven by their own scripts.
    write(os.path.join(folder, "fireflies.xml"), """<!-- Blend: 2 -->
<effect>
  <emit>
    <firefly res="assets/fx/mote">
      <process>CreateParticles(ps_dt * 6)</process>
      <bornpart>DieAfter(Random(3, 5))
        SetProperty(zk_pos_x, Random(-150, 150)) SetProperty(zk_pos_y, Random(-40, 30))
        Animate(zk_alpha, {0, 0, 30, 1, 70, 1, 100, 0})
        Animate(zk_pos_y, {0, GetProperty(zk_pos_y), 100, GetProperty(zk_pos_y) - Random(20, 60)})</bornpart>
      <processpart>SetProperty(zk_pos_x, GetProperty(zk_pos_x) + math.sin(GetProperty(zk_pos_y) * 0.2) * 0.6)</processpart>
    </firefly>
  </emit>
  <process>if ps_state == 0 then CreateEmitter('firefly', 0, 0) ps_state = 1 end</process>
</effect>
""")


# --- video ----------------------------------------------------------------------------------------

VIDEO_W, VIDEO_H, VIDEO_FPS, VIDEO_SECONDS = 160, 120, 12, 4


def video(out, zalpha, work):
    folder = os.path.join(out, "video")
    base = os.path.join(folder, "mirror")
    run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi",
        "-i", "mandelbrot=size=%dx%d:rate=%d:start_scale=1.5:end_scale=0.05" % (VIDEO_W, VIDEO_H, VIDEO_FPS),
        "-t", str(VIDEO_SECONDS), "-vf", "hue=s=0.6", "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "6",
        "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", base + ".ogg")
    # The alpha: an oval that breathes, soft at its edge; one greyscale PNG per video frame.
    frames = VIDEO_FPS * VIDEO_SECONDS
    masks = os.path.join(work, "alpha")
    os.makedirs(masks)
    for i in range(frames):
        rx = 70 + 6 * math.sin(2 * math.pi * i / frames)
        run("convert", "-size", "%dx%d" % (VIDEO_W, VIDEO_H), "xc:black", "-fill", "white",
            "-draw", "ellipse 80,60 %.1f,52 0,360" % rx, "-blur", "0x3", "-colorspace", "Gray",
            *PNG_FLAGS, os.path.join(masks, "%04d.png" % i))
    if zalpha:
        run(zalpha, "--start", 0, "--frames", frames, base + ".zalpha", os.path.join(masks, "%04d.png"))
    else:
        # Without the zalpha tool the alpha travels as a second Theora stream, which the engine
        # reads the same way.
        run("ffmpeg", "-loglevel", "error", "-y", "-framerate", str(VIDEO_FPS), "-i", os.path.join(masks, "%04d.png"),
            "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "8", "-fflags", "+bitexact",
            "-flags:v", "+bitexact", "-map_metadata", "-1", "-f", "ogg", base + ".oggalpha")
    write(base + ".srt", "1\n00:00:00,300 --> 00:00:01,800\nThe mirror remembers the room.\n\n"
                         "2\n00:00:02,000 --> 00:00:03,700\nFind what was lost before the rain stops.\n\n")


# --- sounds ---------------------------------------------------------------------------------------


def sound(path, lavfi, seconds, work, serial, extra_filter=None):
    wav = os.path.join(work, os.path.basename(path) + ".wav")
    args = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", lavfi, "-t", str(seconds)]
    if extra_filter:
        args += ["-af", extra_filter]
    run(*args, "-ac", "1", "-ar", "22050", "-fflags", "+bitexact", "-flags", "+bitexact", "-c:a", "pcm_s16le", wav)
    run("oggenc", "--quiet", "--serial", serial, "-q", "1", "--discard-comments", "-o", path, wav)


def sounds(out, work):
    folder = os.path.join(out, "sounds")
    sound(os.path.join(folder, "ambient_rain.ogg"), "anoisesrc=color=pink:amplitude=0.35:seed=7", 4, work, 101,
          "lowpass=f=2500,afade=t=in:d=0.05,afade=t=out:st=3.95:d=0.05")
    sound(os.path.join(folder, "click.ogg"), "sine=frequency=1400:sample_rate=22050", 0.08, work, 102,
          "afade=t=out:st=0.02:d=0.06")
    sound(os.path.join(folder, "found.ogg"),
          "sine=frequency=880:sample_rate=22050", 0.5, work, 103,
          "volume=0.6,aecho=0.8:0.7:120:0.5,afade=t=out:st=0.2:d=0.3")
    sound(os.path.join(folder, "unlock.ogg"), "sine=frequency=330:sample_rate=22050", 0.35, work, 104,
          "volume=0.7,tremolo=f=24:d=0.9,afade=t=out:st=0.15:d=0.2")


# --- font -----------------------------------------------------------------------------------------


def font(out, zkfnt):
    folder = os.path.join(out, "fonts")
    run(zkfnt, "scramble", FONT_SOURCE, os.path.join(folder, "serif.zkfnt"))
    shutil.copyfile(FONT_LICENSE, os.path.join(folder, "DejaVu-LICENSE.txt"))


# --- the scene module ----------------------------------------------------------------------------

# Findable objects: name, image, position, scale. The positions are part of the end-to-end tests.
FINDABLES = [
    ("apple", 660, 488, 1.0), ("coin", 475, 740, 1.0), ("cup", 900, 372, 0.9), ("feather", 960, 200, 1.0),
    ("scroll", 640, 230, 1.0), ("dice", 540, 498, 1.0), ("shell", 760, 730, 1.0), ("bell", 820, 220, 0.9),
    ("glasses", 470, 500, 0.9), ("mushroom", 985, 580, 1.0), ("hourglass", 735, 370, 1.0),
    ("bottle", 400, 590, 1.0),
]
STRING_LINES = ["title", "hint"] + ["item_" + f[0] for f in FINDABLES] + [
    "found", "time", "rain", "clock", "moth", "version"]


def sprite(name, res, x, y, z, extra=""):
    return '<spr name="%s" res="%s" pos_x="%g" pos_y="%g" pos_z="%g"%s/>' % (name, res, x, y, z, extra)


def room_module(out):
    rnd = random.Random(20240611)
    objs = []
    add = objs.append
    add(sprite("room_bg", "assets/images/room.jpg", 512, 384, 0, ' input="0"'))
    for i in range(14):
        add(sprite("star_%02d" % i, "assets/images/star", 90 + rnd.random() * 230, 100 + rnd.random() * 130, 1,
                   ' input="0"'))
    add('<ateffect name="rain" pos_x="205" pos_y="240" pos_z="2" input="0" res="assets/fx/drop" '
        'scr_clip_size="250;300" cam_pos="0;0;0" floor_clip="2.2" type="1" particle_scale="2.5" '
        'fast_start="40" dencity="6" croprect_init="1" croprect_x="-125" croprect_y="-150" '
        'croprect_w="250" croprect_h="300"/>')
    add(sprite("window_frame", "assets/images/window_frame", 205, 240, 3, ' input="0"'))
    # Books on both shelves, tinted, leaning now and then.
    n = 0
    for shelf_y in (244, 394):
        x = 608
        while x < 975 and n < 60:
            if shelf_y == 244 and 620 < x < 665 or shelf_y == 394 and 880 < x < 925:
                x += 48  # gaps the scroll and the cup sit in
                continue
            scale = 0.75 + rnd.random() * 0.3
            tint = [0.35 + rnd.random() * 0.6 for _ in range(3)]
            lean = (rnd.random() - 0.5) * 0.3 if rnd.random() < 0.2 else 0.0
            add(sprite("book_%02d" % n, "assets/images/book", x + 8, shelf_y - 30 * scale, 5,
                       ' input="0" scale_y="%.3f" ang="%.3f" color_r="%.3f" color_g="%.3f" color_b="%.3f"'
                       % (scale, lean, *tint)))
            x += 12 + int(rnd.random() * 4)
            n += 1
    for i in range(10):
        shelf_y = 244 if i < 5 else 394
        add(sprite("jar_%02d" % i, "assets/images/jar", 700 + i % 5 * 52 + rnd.random() * 10, shelf_y - 20, 6,
                   ' input="0"'))
    for i in range(10):
        add(sprite("bottle_%02d" % i, "assets/images/bottle", 760 + rnd.random() * 240, 600 + rnd.random() * 40, 4,
                   ' input="0" color_r="%.2f"' % (0.6 + rnd.random() * 0.4)))
    for i in range(14):
        add(sprite("paper_%02d" % i, "assets/images/paper", 380 + rnd.random() * 620, 570 + rnd.random() * 180, 4,
                   ' input="0" ang="%.2f"' % (rnd.random() * 6.28)))
    add('<video name="mirror_video" res="assets/video/mirror" pos_x="500" pos_y="185" pos_z="4" input="0" looped="1"/>')
    add(sprite("mirror_frame", "assets/images/mirror_frame", 500, 185, 5, ' input="0"'))
    add('<flashanim name="clock" res="assets/flash/clock" pos_x="545" pos_y="380" pos_z="5" scale_x="0.7" '
        'scale_y="0.7" input="0" playing="1"/>')
    add(sprite("teacup", "assets/images/teacup", 600, 498, 7, ' input="0"'))
    add('<partsys name="steam" res="assets/fx/steam" pos_x="600" pos_y="480" pos_z="8" input="0"/>')
    add('<partsys name="fireflies" res="assets/fx/fireflies" pos_x="800" pos_y="180" pos_z="8" input="0"/>')
    for i, (x, y) in enumerate([(430, 512), (700, 512), (612, 244), (975, 244), (612, 394), (975, 394),
                                (110, 398), (300, 398)]):
        add('<anim name="candle_%d" res="assets/anims/candle_anim" pos_x="%d" pos_y="%d" pos_z="7" input="0" '
            'animfunc="flicker" playing="1"/>' % (i, x, y))
    add('<anim name="moth" res="assets/anims/moth_anim" pos_x="380" pos_y="150" pos_z="9" input="0" '
        'animfunc="flutter" playing="1"/>')
    add(sprite("chest", "assets/images/chest_closed", 880, 660, 6, ' event_mdown="sc_chest_clicked"'))
    for name, x, y, scale in FINDABLES:
        add(sprite(name, "assets/images/" + name, x, y, 8,
                   ' scale_x="%g" scale_y="%g" event_mdown="sc_find(%s)"' % (scale, scale, name)))
    add(sprite("brass_key", "assets/images/brass_key", 560, 690, 10,
               ' drag="1" realdrag="1" event_dragdrop="sc_key_dropped"'))
    add('<partsys name="sparkle" res="assets/fx/sparkle" pos_x="-100" pos_y="-100" pos_z="11" input="0"/>')
    add(sprite("panel", "assets/images/panel", 190, 586, 12, ' input="0"'))
    for i, key in enumerate(STRING_LINES):
        size, y = (20, 428) if i == 0 else (15, 444 + i * 16.5)
        add('<text name="line_%s" res="assets/fonts/serif" text="sc_%s" fontsize="%d" align="0" pos_x="34" '
            'pos_y="%.1f" pos_z="13" input="0"/>' % (key, key, size, y))
    body = "\n".join("            " + o for o in objs)
    write(os.path.join(out, "modules", "room.xml"), """<?xml version="1.0"?>
<!-- Generated by tools/showcase_assets/generate.py: the objects of the study. -->
<module name="room">
    <objs>
        <obj name="room_holder">
        <obj name="room">
%s
        </obj>
        </obj>
    </objs>
</module>
""" % body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "games", "showcase", "assets"))
    parser.add_argument("--zkfnt", default=os.path.join(ROOT, "build", "tools", "zkfnt", "zkfnt"))
    parser.add_argument("--zalpha", default=os.path.join(ROOT, "build", "tools", "zalpha", "zalpha"))
    args = parser.parse_args()
    if not os.path.exists(args.zkfnt):
        sys.exit("zkfnt not found at %s: build it (cmake --build build --target zkfnt) or pass --zkfnt" % args.zkfnt)
    zalpha = args.zalpha if os.path.exists(args.zalpha) else None
    out = args.out
    for sub in ("images", "anims", "flash", "fx", "video", "sounds", "fonts", "modules"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        background(os.path.join(out, "images"))
        item_images(out)
        candle_atlas(out)
        moth_atlas(out)
        clock_flash(out)
        particles(out)
        video(out, zalpha, work)
        sounds(out, work)
        font(out, args.zkfnt)
        room_module(out)
    print("showcase assets written to %s%s" % (out, "" if zalpha else " (video alpha as .oggalpha: no zalpha tool)"))


if __name__ == "__main__":
    main()
