#!/usr/bin/env python3
"""Generates games/demo: the interface asset pack, then the game level's own assets over it.

    tools/demo_assets/generate.py [--out DIR] [--only-game]

The interface pack (tools/interface_assets) writes every file the runtime opens by a fixed name; the
game level (game.py beside this file) then draws the rooms, items, portraits, panels, effects, sounds,
the cut-scene, the map's two screens and the strategy guide's pictures, replacing the pack's samples.
Other levels (the menu) add their own module beside game.py and a call below. Every step is
reproducible: a second run gives the same bytes with the same package versions. The modules, strings
and configuration of the demo are hand-written and not touched.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "interface_assets"))
import generate as interface_pack  # noqa: E402

sys.path.insert(0, HERE)
import game  # noqa: E402
import menu as menu_pictures  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "games", "demo"))
    parser.add_argument("--only-game", action="store_true", help="skip the interface pack (the levels only)")
    args = parser.parse_args()
    if not args.only_game:
        interface_pack.generate(args.out)
    menu_pictures.generate(args.out)
    game.generate(args.out, interface_pack.find_tool(None, "zalpha"))


if __name__ == "__main__":
    main()
