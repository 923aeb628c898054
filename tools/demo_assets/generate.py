#!/usr/bin/env python3
"""Generates the pictures of games/demo (rooms and menu), then the interface asset pack into the same folder.

    tools/demo_assets/generate.py [--out DIR]

Images come from ImageMagick's `convert` with DejaVu fonts; PNG and JPEG files carry no time stamps,
so a second run gives the same bytes with the same package versions. The modules, strings and
configuration of the demo are hand-written and not touched.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "interface_assets"))
import generate as interface_pack  # noqa: E402
import menu as menu_pictures  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
run, png = interface_pack.run, interface_pack.png


def jpg(path, *draw):
    run("convert", *draw, "-strip", "-quality", "88", path)


def label(text, size, colour, where):
    return ["-fill", colour, "-font", FONT, "-pointsize", str(size), "-gravity", "northwest",
            "-annotate", where, text]


def hall(path):
    """The entrance hall: panelled walls, a staircase, a writing desk and a door to the library."""
    jpg(path, "-size", "1024x768", "gradient:#5a4632-#2b2016",
        "-fill", "#3b2a1c", "-draw", "rectangle 0,560 1023,767",
        "-fill", "#6d5238", "-draw", "polygon 620,560 1000,200 1023,200 1023,560",
        "-fill", "#4a3725", "-draw", "rectangle 120,150 320,560",
        "-fill", "#241a12", "-draw", "rectangle 140,170 300,560",
        "-fill", "#7b5a3b", "-draw", "rectangle 420,420 640,440",
        "-fill", "#5e4329", "-draw", "rectangle 430,440 450,560",
        "-fill", "#5e4329", "-draw", "rectangle 610,440 630,560",
        "-fill", "#8e6b46", "-draw", "rectangle 460,360 600,420",
        *label("The Hall", 44, "#e8d3a8", "+40+30"))


def library(path):
    """The library: shelves of books under a round window."""
    draw = ["-size", "1024x768", "gradient:#2f3a4a-#151b24",
            "-fill", "#2a1f17", "-draw", "rectangle 0,600 1023,767",
            "-fill", "#1b2a3e", "-draw", "circle 512,180 512,80"]
    for row, y in enumerate(range(300, 600, 75)):
        draw += ["-fill", "#5b3c24", "-draw", "rectangle 60,%d 964,%d" % (y + 60, y + 72)]
        for i, x in enumerate(range(70, 950, 22)):
            shade = ["#7d2f2f", "#2f5a7d", "#3f6d3a", "#8a6d2e", "#5a3a6e"][(i + row) % 5]
            draw += ["-fill", shade, "-draw", "rectangle %d,%d %d,%d" % (x, y + 12 + (i % 3) * 4, x + 16, y + 60)]
    jpg(path, *draw, *label("The Library", 44, "#d8e2f0", "+40+30"))


def desk(path):
    """The close-up of the writing desk: a leather top with a drawer."""
    png(path, "-size", "560x400", "xc:#6b4a2c",
        "-fill", "#4a2f1a", "-draw", "rectangle 0,0 559,399",
        "-fill", "#7a2f2a", "-draw", "roundrectangle 20,20 539,300 12,12",
        "-fill", "#5a3a22", "-draw", "rectangle 20,310 539,380",
        "-fill", "#c9a45c", "-draw", "circle 280,345 280,333",
        *label("Writing desk", 26, "#f0dfb4", "+30+26"))


def arrow(path, flip):
    """A pointing arrow to walk to the next room."""
    points = "10,40 70,40 70,10 120,60 70,110 70,80 10,80" if not flip else "120,40 60,40 60,10 10,60 60,110 60,80 120,80"
    png(path, "-size", "130x120", "xc:none", "-fill", "#f0dfb4c0", "-stroke", "#3b2a1c", "-strokewidth", "4",
        "-draw", "polygon " + points)


def letter(path):
    """A folded letter lying on the desk."""
    png(path, "-size", "120x80", "xc:none", "-fill", "#efe6cf", "-stroke", "#8a7a5a", "-strokewidth", "2",
        "-draw", "polygon 4,10 110,2 116,70 8,76", "-stroke", "#b06040", "-draw", "line 20,40 100,36")


def generate(out):
    images = os.path.join(out, "assets", "images")
    os.makedirs(images, exist_ok=True)
    hall(os.path.join(images, "hall.jpg"))
    library(os.path.join(images, "library.jpg"))
    desk(os.path.join(images, "desk.png"))
    arrow(os.path.join(images, "arrow_right.png"), False)
    arrow(os.path.join(images, "arrow_left.png"), True)
    letter(os.path.join(images, "letter.png"))
    menu_pictures.generate(out)
    interface_pack.generate(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "games", "demo"))
    generate(parser.parse_args().out)


if __name__ == "__main__":
    main()
