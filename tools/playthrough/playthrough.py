#!/usr/bin/env python3
"""Turns a short, readable play script into an events file for `zekron --events`.

    tools/playthrough/playthrough.py SCRIPT --events OUT.events [--shots DIR] [--args OUT.txt]
                                     [--expect OUT.txt]

The events file replays the script frame by frame under `--fixed-step` (60 frames per second). The
screenshots the script asks for become `--screenshot FRAME:DIR/NAME.png` arguments, one per line, written
to --args (or printed). The log lines the script expects are written to --expect, one per line, in
order. The last frame used is printed on stderr (a hint for `--frames`).

A script is one action per line; `#` at the start of a line or after a blank starts a comment (so a
typed or expected text may hold a `#` inside a word). Positions are logical screen pixels, given as
`X Y` or as a name from the table at the top of the script:

    place continue 250 340      # name a position (may be used by any later line)
    place key 560 690
    place door 880 660

    start 5                     # first frame of the next action (default 5)
    click continue              # hover, press, release (a pointer move first, so hover effects run)
    click 400 300
    move door                   # hover only
    drag key onto door          # press on key, glide in small moves, release on door
    type Ann                    # one character per frame
    key 13                      # press and release a key (a number, or: enter escape tab space
                                #   backspace left right up down f1 ... f12)
    wait 1.5                    # seconds (90 frames)
    screenshot menu             # the next frame drawn, before any later action: DIR/menu.png
    expect demo: the door opens # a log line, after the ones expected before it
    quit                        # ask the program to close

Each action leaves `pace` frames (default 3) before the next, so scripts need no spacing of their own;
`pace N` changes it. Frames are absolute, so a script is reproducible as long as the game is.
"""
import argparse
import re
import sys

FPS = 60
KEYS = {"enter": 13, "return": 13, "escape": 27, "esc": 27, "tab": 9, "space": 32, "backspace": 8,
        # SDL key codes of the arrow and function keys
        "right": 0x4000004F, "left": 0x40000050, "down": 0x40000051, "up": 0x40000052}
KEYS.update({"f%d" % n: 0x4000003A + n - 1 for n in range(1, 13)})
DRAG_STEPS = 8
COMMENT = re.compile(r"(^|\s)#.*")


class ScriptError(Exception):
    pass


class Player:
    def __init__(self, shots_dir):
        self.places = {}
        self.frame = 5
        self.pace = 3
        self.lines = []  # (frame, order, text): stable order inside a frame
        self.shots = []  # (frame, name)
        self.expected = []  # log lines, in order
        self.shots_dir = shots_dir
        self.last = 0

    def emit(self, frame, text):
        self.lines.append((frame, len(self.lines), text))
        self.last = max(self.last, frame)

    def point(self, words):
        """Reads a position from the front of `words`: a name or two numbers. Returns (x, y, rest)."""
        if not words:
            raise ScriptError("a position is missing")
        if words[0] in self.places:
            x, y = self.places[words[0]]
            return x, y, words[1:]
        try:
            return int(words[0]), int(words[1]), words[2:]
        except (ValueError, IndexError):
            raise ScriptError("'%s' is neither a named place nor X Y" % " ".join(words))

    def done(self, used):
        self.frame += used + self.pace

    def run(self, action, words, raw):
        f = self.frame
        if action == "place":
            if len(words) != 3:
                raise ScriptError("place NAME X Y")
            self.places[words[0]] = (int(words[1]), int(words[2]))
        elif action == "start":
            self.frame = int(words[0])
        elif action == "pace":
            self.pace = int(words[0])
        elif action in ("click", "move"):
            x, y, rest = self.point(words)
            if rest:
                raise ScriptError("unexpected '%s'" % " ".join(rest))
            self.emit(f, "move %d %d" % (x, y))
            if action == "move":
                return self.done(1)
            self.emit(f + 1, "mousedown %d %d" % (x, y))
            self.emit(f + 2, "mouseup %d %d" % (x, y))
            self.done(3)
        elif action == "drag":
            x0, y0, rest = self.point(words)
            if not rest or rest[0] != "onto":
                raise ScriptError("drag A onto B")
            x1, y1, rest = self.point(rest[1:])
            if rest:
                raise ScriptError("unexpected '%s'" % " ".join(rest))
            self.emit(f, "move %d %d" % (x0, y0))
            self.emit(f + 1, "mousedown %d %d" % (x0, y0))
            for step in range(1, DRAG_STEPS + 1):
                x = x0 + (x1 - x0) * step // DRAG_STEPS
                y = y0 + (y1 - y0) * step // DRAG_STEPS
                self.emit(f + 1 + step, "move %d %d" % (x, y))
            self.emit(f + 2 + DRAG_STEPS, "mouseup %d %d" % (x1, y1))
            self.done(3 + DRAG_STEPS)
        elif action == "type":
            text = raw.split(None, 1)[1]
            for i, c in enumerate(text):
                self.emit(f + i, "char %d" % ord(c))
            self.done(len(text))
        elif action == "key":
            if len(words) != 1:
                raise ScriptError("key CODE")
            name = words[0].lower()
            if name in KEYS:
                code = KEYS[name]
            elif name.isdigit():
                code = int(name)
            else:
                raise ScriptError("unknown key '%s' (a number, or one of: %s)" % (name, " ".join(KEYS)))
            self.emit(f, "keydown %d" % code)
            self.emit(f + 1, "keyup %d" % code)
            self.done(2)
        elif action == "wait":
            self.frame += round(float(words[0]) * FPS)
        elif action == "screenshot":
            if len(words) != 1:
                raise ScriptError("screenshot NAME")
            self.shots.append((f, words[0]))
            self.last = max(self.last, f)
            # The shot's frame is the screen as it stands: the next action starts one frame later.
            self.frame += 1
        elif action == "expect":
            self.expected.append(raw.split(None, 1)[1])
        elif action == "quit":
            self.emit(f, "quit")
            self.done(1)
        else:
            raise ScriptError("unknown action '%s'" % action)

    def events_text(self, source):
        out = ["# generated from %s by tools/playthrough/playthrough.py" % source]
        for frame, _, text in sorted(self.lines):
            out.append("%d %s" % (frame, text))
        return "\n".join(out) + "\n"

    def screenshot_args(self):
        return ["--screenshot\n%d:%s/%s.png" % (frame, self.shots_dir, name) for frame, name in self.shots]


def play(script_path, shots_dir):
    player = Player(shots_dir)
    with open(script_path, encoding="utf-8") as script:
        for number, line in enumerate(script, 1):
            raw = COMMENT.sub("", line).strip()
            words = raw.split()
            if not words:
                continue
            try:
                player.run(words[0], words[1:], raw)
            except (ScriptError, ValueError, KeyError, IndexError) as e:
                raise SystemExit("%s:%d: %s" % (script_path, number, e))
    return player


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("script")
    parser.add_argument("--events", required=True, help="events file to write")
    parser.add_argument("--shots", default=".", help="folder of the screenshots")
    parser.add_argument("--args", help="file for the --screenshot arguments (default: standard output)")
    parser.add_argument("--expect", help="file for the expected log lines")
    options = parser.parse_args()
    player = play(options.script, options.shots)
    with open(options.events, "w", encoding="utf-8") as out:
        out.write(player.events_text(options.script))
    args = "".join(a + "\n" for a in player.screenshot_args())
    if options.args:
        with open(options.args, "w", encoding="utf-8") as out:
            out.write(args)
    else:
        sys.stdout.write(args)
    if options.expect:
        with open(options.expect, "w", encoding="utf-8") as out:
            out.write("".join(line + "\n" for line in player.expected))
    sys.stderr.write("last frame %d\n" % player.last)


if __name__ == "__main__":
    main()
