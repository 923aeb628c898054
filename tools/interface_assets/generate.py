#!/usr/bin/env python3
"""Generates the interface asset pack: the fixed pictures the runtime itself reads from a game folder.

    tools/interface_assets/generate.py --out GAME_DIR

Writes under GAME_DIR/assets/interface/. Every game folder can start from this pack and replace
pictures with its own, keeping the names. Images come from ImageMagick's `convert` with DejaVu Sans;
the PNGs carry no time stamps, so a second run gives the same bytes with the same package versions.

    main/black    2 x 2 opaque black: the level's black cover and the dark pause layer are this
                  picture scaled up
    main/paused   the "Paused" banner shown over a paused game
"""
import argparse
import os
import subprocess
import sys

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
PNG_FLAGS = ["-strip", "-define", "png:exclude-chunks=date,time,tIME"]


def run(*args):
    result = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(str(a) for a in args), result.stderr.decode(errors="replace")))


def png(path, *draw):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run("convert", *draw, *PNG_FLAGS, "PNG32:" + path)


def generate(out):
    main = os.path.join(out, "assets", "interface", "main")
    png(os.path.join(main, "black.png"), "-size", "2x2", "xc:black")
    png(os.path.join(main, "paused.png"),
        "-size", "420x140", "xc:none",
        "-fill", "#1b1410e0", "-stroke", "#c9a45c", "-strokewidth", "4",
        "-draw", "roundrectangle 4,4 415,135 24,24",
        "-stroke", "none", "-fill", "#f0dfb4", "-font", FONT, "-pointsize", "64",
        "-gravity", "center", "-annotate", "+0+0", "Paused")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the game folder (holding assets/)")
    generate(parser.parse_args().out)


if __name__ == "__main__":
    main()
