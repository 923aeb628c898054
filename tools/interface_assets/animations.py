"""Frame painters for the pack's videos: the hint orb, the owl companion and its sparkle effects.

Each painter returns a list of RGBA frame pictures (intermediate files, see art.py) that motion.video
encodes. Motion is computed from the frame number only, so every run paints the same frames.
"""
import math
import random

import art

# --- the hint orb ---------------------------------------------------------------------------------

ORB = 96
ORB_C = ORB / 2.0 - 0.5
GLASS_R = 38


def _orb_parts():
    """The parts every orb frame shares: bezel ring, dark glass, the glass's shine."""
    c, s = ORB_C, ORB
    outer = art.shape(s, s, "-draw", "circle %g,%g %g,%g" % (c, c, c + 46, c))
    glass = art.shape(s, s, "-draw", "circle %g,%g %g,%g" % (c, c, c + GLASS_R, c))
    bezel = art.brass(s, s, art.mask_minus(outer, glass), blur=2)
    studs = []
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        x, y = c + 42 * math.cos(a), c + 42 * math.sin(a)
        studs += ["-draw", "circle %.2f,%.2f %.2f,%.2f" % (x, y, x + 1.6, y)]
    studs = art.canvas(s, s, "-fill", "#5a3a12", *studs)
    dark = art.cut(art.radial(s, s, "#2e1d10", "#080403"), glass)
    shine = art.canvas(s, s, "-fill", "#ffffff", "-draw", "ellipse %g,%g 15,8 0,360" % (c - 11, c - 21))
    shine = art.cut(art.flat(s, s, "white"),
                    art.step(shine, "-alpha", "extract", "-blur", "0x3", "-evaluate", "multiply", "0.35",
                             glass, "-compose", "multiply", "-composite", stem="mask"))
    return {"glass": glass, "bezel": art.over(bezel, studs), "dark": dark, "shine": shine}


def _light(parts, level, phase, brightness=1.0, radius=None, sparks=()):
    """The light inside the glass: below a wavy surface at `level` (0 empty, 1 full), or, when
    `radius` is given, a ball of that radius in the middle. Sparks are (x, y, size) points of light."""
    c, s = ORB_C, ORB
    if radius is None:
        top = c + GLASS_R - 2 * GLASS_R * level
        points = ["%g,%g" % (x, top + 2.6 * math.sin(x / 8.0 + phase)) for x in range(0, s + 1, 4)]
        region = art.shape(s, s, "-draw", "polygon " + " ".join(points + ["%d,%d" % (s, s), "0,%d" % s]))
    else:
        region = art.shape(s, s, "-draw", "circle %g,%g %g,%g" % (c, c, c + radius, c), "-blur", "0x4")
    region = art.step(region, parts["glass"], "-compose", "multiply", "-composite", "-evaluate", "multiply",
                      "%g" % brightness, stem="mask")
    gold = art.radial(s, s, "#fff6cc", "#c8701c")
    layer = art.cut(gold, region)
    if sparks:
        dots = sum((["-draw", "circle %.2f,%.2f %.2f,%.2f" % (x, y, x + r, y)] for x, y, r in sparks), [])
        dots = art.step(art.shape(s, s, *dots), "-blur", "0x0.8", parts["glass"], "-compose", "multiply",
                        "-composite", stem="mask")
        layer = art.over(layer, art.cut(art.flat(s, s, "#fffbe8"), dots))
    return layer


def _orb_frame(parts, light):
    return art.over(parts["dark"], light, parts["shine"], parts["bezel"])


def _sparks(seed, count, t, rise, region_top):
    """Points of light drifting upward through the lit part of the glass; `t` runs 0 to 1 per loop."""
    rnd = random.Random(seed)
    sparks = []
    for _ in range(count):
        x0, y0, r, speed = rnd.uniform(22, 74), rnd.uniform(0, 1), rnd.uniform(0.8, 1.8), rnd.choice((1, 2))
        y = ORB_C + GLASS_R - ((y0 + t * speed) % 1.0) * rise
        x = x0 + 3 * math.sin(6.283 * (t * speed + y0))
        if y > region_top:
            sparks.append((x, y, r))
    return sparks


def orb_charge(frames=60):
    """The orb filling with light from empty (first frame) to full (last frame)."""
    parts = _orb_parts()
    out = []
    for i in range(frames):
        level = i / float(frames - 1)
        top = ORB_C + GLASS_R - 2 * GLASS_R * level
        sparks = _sparks(7, 10, i / 30.0, 2 * GLASS_R * max(level, 0.05), top + 3)
        out.append(_orb_frame(parts, _light(parts, level, i * 0.45, 0.55 + 0.45 * level, sparks=sparks)))
    return out


def orb_static(frames=30):
    """The charged orb, looping: the light breathes and sparks rise through it."""
    parts = _orb_parts()
    out = []
    for i in range(frames):
        t = i / float(frames)
        breath = 0.85 + 0.15 * math.sin(6.283 * t)
        sparks = _sparks(11, 14, t, 2 * GLASS_R, 0)
        out.append(_orb_frame(parts, _light(parts, 1.0, 6.283 * t, breath, sparks=sparks)))
    return out


def orb_close(frames=15):
    """The light going out after a click: it flares, gathers into the middle and dies."""
    parts = _orb_parts()
    out = []
    for i in range(frames):
        t = i / float(frames - 1)
        if t < 0.2:
            light = _light(parts, 1.0, 0, 1.0 + t)
        else:
            k = (t - 0.2) / 0.8
            light = _light(parts, 1.0, 0, 1.0 - k, radius=GLASS_R * (1.0 - k) + 1)
        out.append(_orb_frame(parts, light))
    return out


# --- the owl --------------------------------------------------------------------------------------

FEATHER_TOP = "#9a6a3e"
FEATHER_BOTTOM = "#4e2e16"
WING = "#6a4222"
FACE = "#ead8b0"
BELLY = "#d9bb8a"
EYE = "#f2a824"
BEAK = "#e0a040"


class Pose(object):
    """Everything that moves: body offset and squash, head tilt, blink, gaze, wing lift, beak."""

    def __init__(self, **values):
        self.dx = self.dy = 0.0
        self.squash = 1.0
        self.scale = 1.0
        self.alpha = 1.0
        self.tilt = 0.0
        self.blink = 0.0
        self.gaze = 0.0
        self.happy = False
        self.left_wing = self.right_wing = 0.0
        self.cover = 0.0
        self.beak = 0.0
        self.__dict__.update(values)


def _wing(cx, cy, lift, side, k):
    """Drawing of one wing hanging from the shoulder at (cx, cy), lifted by `lift` degrees."""
    angle = side * lift
    return ["-draw", "translate %g,%g rotate %g ellipse 0,%g %g,%g 0,360" % (cx, cy, angle, 14 * k, 7 * k, 16 * k)]


def owl(w, h, pose, k=1.0):
    """One picture of the owl in a w x h canvas; `k` scales the drawing (1 for 64 x 80)."""
    X = art.X
    cx = w / 2.0 + pose.dx * k
    base = h - 4 * k + pose.dy * k

    def at(x, y):
        return cx + x * k, base + (y - 76) * k * pose.squash

    bx, by = at(0, 50)
    hx, hy = at(0, 28)
    body = ["-draw", "ellipse %g,%g %g,%g 0,360" % (bx, by, 20 * k, 24 * k * pose.squash)]
    head = ["-draw", "translate %g,%g rotate %g ellipse 0,0 %g,%g 0,360" % (hx, hy, pose.tilt, 19 * k, 16 * k),
            "-draw", "translate %g,%g rotate %g polygon %g,%g %g,%g %g,%g" % (
                hx, hy, pose.tilt, -17 * k, -5 * k, -15 * k, -19 * k, -7 * k, -12 * k),
            "-draw", "translate %g,%g rotate %g polygon %g,%g %g,%g %g,%g" % (
                hx, hy, pose.tilt, 17 * k, -5 * k, 15 * k, -19 * k, 7 * k, -12 * k)]
    feathers = X.bevel(X.gradient(w, h, FEATHER_TOP, FEATHER_BOTTOM), X.shape(w, h, *(body + head)),
                       blur=3 * k, strength=0.8)
    sx, sy = at(0, 40)
    wing_draw = _wing(sx - 17 * k, sy, pose.left_wing, 1, k) + _wing(sx + 17 * k, sy, pose.right_wing, -1, k)
    wings = X.bevel(X.gradient(w, h, "#7a4e2a", "#3e2410"), X.shape(w, h, *wing_draw), blur=2 * k, strength=0.8)
    lx, ly = at(0, 57)
    belly = X.bevel(X.gradient(w, h, "#ecd4a4", BELLY),
                    X.shape(w, h, "-draw", "ellipse %g,%g %g,%g 0,360" % (lx, ly, 12 * k, 14 * k * pose.squash)),
                    blur=2 * k, strength=0.5)
    marks = []
    for mx, my in ((-5, 52), (5, 52), (0, 58), (-6, 63), (6, 63)):
        px, py = at(mx, my)
        marks += ["-draw", "polyline %g,%g %g,%g %g,%g" % (px - 2 * k, py, px, py + 2 * k, px + 2 * k, py)]
    marks = X.canvas(w, h, "-fill", "none", "-stroke", "#8a6a44", "-strokewidth", "%g" % (0.9 * k), *marks)
    feet = X.canvas(w, h, "-fill", BEAK, "-stroke", "none", *sum((["-draw", "ellipse %g,%g %g,%g 0,360" % (
        at(x, 75)[0], at(x, 75)[1], 4 * k, 2.2 * k)] for x in (-7, 7)), []))
    layers = [feathers, belly, marks, wings, X.canvas(w, h, *_face(hx, hy, pose, k))]
    if pose.cover > 0:
        # The right wing raised in front of the eyes.
        wx, wy = hx + 10 * k + (1 - pose.cover) * 14 * k, hy + 2 * k + (1 - pose.cover) * 22 * k
        cover = X.shape(w, h, "-draw", "translate %g,%g rotate %g ellipse 0,0 %g,%g 0,360" % (
            wx, wy, -70 * pose.cover, 8 * k, 17 * k))
        layers.append(X.bevel(X.gradient(w, h, "#8a5a32", "#4a2c14"), cover, blur=2 * k))
    picture = X.over(feet, *layers)
    if pose.scale != 1.0 or pose.alpha != 1.0:
        size = max(1, int(round(w * pose.scale))), max(1, int(round(h * pose.scale)))
        small = ["(", *picture, "-resize", "%dx%d!" % size, "-channel", "A", "-evaluate", "multiply",
                 "%g" % pose.alpha, "+channel", ")"]
        picture = X.canvas(w, h) + small + ["-geometry", "%+d%+d" % (int(round((w - size[0]) / 2.0)), h - size[1]),
                                             "-compose", "over", "-composite", "+geometry"]
    return art.render(X.shadow(picture, w, h, blur=1.5 * k, dy=1, opacity=0.5), stem="owl")


def _face(hx, hy, pose, k):
    """Drawing of the face disc, the eyes (with lids for blinking, arcs when happy) and the beak,
    turned with the head."""
    def rot(x, y):
        a = math.radians(pose.tilt)
        return hx + (x * math.cos(a) - y * math.sin(a)) * k, hy + (x * math.sin(a) + y * math.cos(a)) * k
    draw = ["-stroke", "none", "-fill", FACE]
    for ex in (-8, 8):
        x, y = rot(ex, 0)
        draw += ["-draw", "circle %g,%g %g,%g" % (x, y, x + 8.5 * k, y)]
    for ex in (-8, 8):
        x, y = rot(ex, 0)
        if pose.happy:
            draw += ["-fill", "none", "-stroke", "#2a1608", "-strokewidth", "%g" % (1.6 * k),
                     "-draw", "arc %g,%g %g,%g 200,340" % (x - 4.5 * k, y - 2 * k, x + 4.5 * k, y + 5 * k),
                     "-stroke", "none"]
            continue
        draw += ["-fill", EYE, "-draw", "circle %g,%g %g,%g" % (x, y, x + 5 * k, y)]
        px, py = rot(ex + 2.2 * pose.gaze, 0.3)
        draw += ["-fill", "#140a04", "-draw", "circle %g,%g %g,%g" % (px, py, px + 2.6 * k, py),
                 "-fill", "#ffffff", "-draw", "circle %g,%g %g,%g" % (px - 1.1 * k, py - 1.2 * k, px - 0.2 * k, py - 1.2 * k)]
        if pose.blink >= 0.6:
            # Shut: the lid covers the eye, a dark lash line across it.
            draw += ["-fill", "#8a5a30", "-draw", "circle %g,%g %g,%g" % (x, y, x + 5.4 * k, y),
                     "-fill", "none", "-stroke", "#2a1608", "-strokewidth", "%g" % (1.2 * k),
                     "-draw", "arc %g,%g %g,%g 20,160" % (x - 4.5 * k, y - 3 * k, x + 4.5 * k, y + 2 * k),
                     "-stroke", "none"]
        elif pose.blink > 0.2:
            # Half shut: the upper half of the eye under the lid.
            draw += ["-fill", "#8a5a30", "-draw", "translate %g,%g rotate %g ellipse 0,0 %g,%g 180,360" % (
                x, y, pose.tilt, 5.4 * k, 5.4 * k)]
    tx, ty = rot(0, 4)
    open_ = 3.5 * pose.beak
    draw += ["-fill", BEAK, "-stroke", "#7a4a10", "-strokewidth", "%g" % (0.6 * k),
             "-draw", "translate %g,%g rotate %g polygon %g,%g %g,%g %g,%g" % (
                 tx, ty, pose.tilt, -3 * k, 0, 3 * k, 0, 0, (5 - open_ * 0.4) * k)]
    if pose.beak > 0:
        draw += ["-fill", "#a06020", "-draw", "translate %g,%g rotate %g polygon %g,%g %g,%g %g,%g" % (
            tx, ty, pose.tilt, -2.2 * k, (2 + open_) * k, 2.2 * k, (2 + open_) * k, 0, (4.5 + open_) * k)]
    return draw + ["-stroke", "none"]


def _ease(t):
    return 0.5 - 0.5 * math.cos(math.pi * max(0.0, min(1.0, t)))


def _bump(t, start, end):
    """0 outside [start, end], rising to 1 and back in between (a smooth hump)."""
    if t <= start or t >= end:
        return 0.0
    return math.sin(math.pi * (t - start) / (end - start))


def owl_clip(kind, frames, w=64, h=80, k=1.0):
    """The frames of one owl clip; every clip that loops or hands over starts and ends at rest."""
    out = []
    for i in range(frames):
        t = i / float(frames - 1)
        breath = 1.0 + 0.02 * math.sin(2 * math.pi * i / float(frames))
        if kind == "app":
            s = _ease(t * 1.15) * (1.0 + 0.06 * _bump(t, 0.6, 1.0))
            pose = Pose(scale=max(0.05, min(1.06, s)), alpha=min(1.0, t * 2.5), blink=1.0 - _ease((t - 0.6) / 0.4))
        elif kind == "disapear":
            pose = Pose(scale=max(0.05, 1.0 - _ease(t)), alpha=1.0 - _ease((t - 0.3) / 0.7), dy=-6 * _bump(t, 0, 0.5),
                        blink=min(1.0, t * 3))
        elif kind == "ambient_1":
            pose = Pose(squash=breath, blink=_bump(t, 0.45, 0.6) * 1.0)
        elif kind == "ambient_2":
            look = math.sin(2 * math.pi * t)
            pose = Pose(squash=breath, gaze=look, tilt=9 * look * _bump(t, 0, 1))
        elif kind == "ambient_3":
            ruffle = _bump(t, 0.1, 0.45) + _bump(t, 0.5, 0.85)
            pose = Pose(squash=1.0 + 0.05 * ruffle, left_wing=14 * ruffle, right_wing=14 * ruffle,
                        dx=1.2 * math.sin(12 * math.pi * t) * ruffle, blink=0.5 * ruffle)
        elif kind == "facepalm":
            cover = _ease(t / 0.3) if t < 0.75 else _ease((1.0 - t) / 0.25)
            pose = Pose(cover=cover, tilt=6 * math.sin(4 * math.pi * t) * _bump(t, 0.3, 0.75), blink=cover)
        elif kind == "cheers":
            hop = _bump(t, 0.15, 0.55) + 0.5 * _bump(t, 0.6, 0.85)
            pose = Pose(dy=-10 * hop, squash=1.0 - 0.06 * _bump(t, 0.0, 0.15) + 0.04 * hop,
                        left_wing=120 * _bump(t, 0.1, 0.9), right_wing=120 * _bump(t, 0.1, 0.9),
                        happy=0.12 < t < 0.88)
        elif kind == "talk":
            syllable = abs(math.sin(math.pi * i * 4.0 / frames)) * _bump(t, 0.02, 0.98)
            pose = Pose(squash=breath, beak=syllable, tilt=4 * math.sin(2 * math.pi * t),
                        right_wing=30 * _bump(t, 0.3, 0.7), blink=_bump(t, 0.8, 0.9))
        else:
            raise ValueError(kind)
        out.append(owl(w, h, pose, k))
    return out


# --- sparkle effects (drawn additively over the owl) ----------------------------------------------


def sparkle_swirl(frames, gather, w=128, h=256, target=(96, 228), seed=5):
    """Sparks spiralling down onto the target point and flashing (`gather`), or bursting from it and
    rising away. Black background: drawn additively, black adds nothing."""
    rnd = random.Random(seed)
    sparks = [(rnd.uniform(0, 6.283), rnd.uniform(0.6, 1.0), rnd.uniform(1.0, 2.4), rnd.uniform(-0.15, 0.15))
              for _ in range(26)]
    out = []
    tx, ty = target
    for i in range(frames):
        t = i / float(frames - 1)
        p = 1.0 - t if gather else t
        dots = []
        for angle, reach, size, lag in sparks:
            q = max(0.0, min(1.0, p + lag))
            a = angle + 5.0 * q
            radius = 44 * q * reach
            x = tx - 30 * q * reach + radius * math.cos(a)
            y = ty - 200 * q * q * reach + 0.5 * radius * math.sin(a)
            fade = (1.0 - q) if not gather else min(1.0, 1.5 * (1.0 - q) + 0.3)
            r = size * (0.6 + 0.8 * fade)
            dots += ["-fill", "gray%d" % int(40 + 60 * fade), "-draw", "circle %.1f,%.1f %.1f,%.1f" % (x, y, x + r, y)]
        flash = _bump(t, 0.7, 1.0) if gather else _bump(t, 0.0, 0.3)
        layer = art.step("-size", "%dx%d" % (w, h), "xc:black", *dots, "(", "+clone", "-blur", "0x3", ")",
                         "-compose", "screen", "-composite", stem="fx")
        if flash > 0:
            glow = art.step("-size", "%dx%d" % (w, h), "xc:black", "-fill", "white",
                            "-draw", "circle %d,%d %g,%d" % (tx, ty, tx + 6 + 22 * flash, ty), "-blur", "0x10",
                            "-evaluate", "multiply", "%g" % flash, stem="fx")
            layer = art.step(layer, glow, "-compose", "screen", "-composite", stem="fx")
        out.append(art.step(layer, "(", "-size", "%dx%d" % (w, h), "xc:#ffd890", ")", "-compose", "multiply",
                            "-composite", stem="fx"))
    return out
