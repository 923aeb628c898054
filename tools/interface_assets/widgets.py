"""Reusable interface pieces of the pack: plaques, round knobs, arrows, glows and nine-piece frames.

Each function returns an intermediate picture (see art.py); generate.py decides names and sizes.
"""
import math

import art

OUTLINE = "#22120a"


def plaque(w, h, seed, radius=10, rim=4, pad=6, hover=False, dim=False):
    """A wooden name plate with a brass rim, centred in a w x h canvas with `pad` pixels around it.

    `hover` warms it with candle light and a halo, `dim` greys it for a disabled state.
    """
    x0, y0, x1, y1 = pad, pad, w - 1 - pad, h - 1 - pad
    outer = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d %d,%d" % (x0, y0, x1, y1, radius, radius))
    inner = art.shape(w, h, "-draw", "roundrectangle %d,%d %d,%d %d,%d"
                      % (x0 + rim, y0 + rim, x1 - rim, y1 - rim, max(2, radius - rim), max(2, radius - rim)))
    wood = art.bevel(art.wood(w, h, seed), inner, blur=4, recessed=True)
    rim_layer = art.brass(w, h, art.mask_minus(outer, inner), blur=1.2)
    studs = art.canvas(w, h, "-fill", art.BRASS_HI, "-stroke", OUTLINE, "-strokewidth", "0.8",
                       "-draw", "circle %d,%d %d,%d" % (x0 + rim + 5, h // 2, x0 + rim + 7, h // 2),
                       "-draw", "circle %d,%d %d,%d" % (x1 - rim - 5, h // 2, x1 - rim - 3, h // 2))
    picture = art.shadow(art.over(wood, rim_layer, studs), blur=2, dx=1, dy=2, opacity=0.55)
    return finish(picture, inner, hover, dim)


def finish(picture, inner, hover=False, dim=False):
    """The hover and disabled looks shared by every button picture."""
    if hover:
        warm = art.cut(art.radial(*art.size_of(picture), "#ffd27a", "#000000"), inner)
        lit = art.step(picture, art.fade_alpha(warm, 0.55), "-compose", "screen", "-composite", stem="hover")
        lit = art.tint(lit, brightness=118, saturation=110)
        return art.glow(lit, colour=art.GOLD, radius=3.5, strength=0.9)
    if dim:
        return art.tint(art.fade_alpha(picture, 0.85), brightness=62, saturation=20)
    return picture


def knob(size, symbol_draw, seed, hover=False, ring=4):
    """A round brass knob with a dark wooden face and a brass symbol drawn on it."""
    c = size / 2.0 - 0.5
    r = size / 2.0 - 4
    outer = art.shape(size, size, "-draw", "circle %g,%g %g,%g" % (c, c, c + r, c))
    inner = art.shape(size, size, "-draw", "circle %g,%g %g,%g" % (c, c, c + r - ring, c))
    face = art.bevel(art.wood(size, size, seed), inner, blur=3, recessed=True)
    rim = art.brass(size, size, art.mask_minus(outer, inner))
    symbol_mask = art.shape(size, size, *symbol_draw)
    symbol = art.shadow(art.brass(size, size, symbol_mask, blur=0.8), blur=1, dx=1, dy=1, opacity=0.7)
    picture = art.shadow(art.over(face, rim, symbol), blur=1.5, dx=1, dy=2, opacity=0.5)
    return finish(picture, inner, hover=hover)


def cross(size, arm=0.22, width=4.5):
    """Drawing arguments of an X across the middle of a square of `size` (for knobs)."""
    c = size / 2.0 - 0.5
    a = size * arm
    return ["-stroke", "white", "-strokewidth", str(width), "-draw", "line %g,%g %g,%g" % (c - a, c - a, c + a, c + a),
            "-draw", "line %g,%g %g,%g" % (c - a, c + a, c + a, c - a)]


def soft_glow(w, h, colour=art.GOLD, core=0.9, falloff=1.0):
    """A soft elliptic patch of light filling the canvas, brightest in the middle."""
    alpha = art.step("-size", "%dx%d" % (w, h), "radial-gradient:white-black", "-evaluate", "pow", str(falloff),
                     "-evaluate", "multiply", str(core), stem="glow")
    return art.cut(art.flat(w, h, colour), alpha)


def sparkle(size, rays=4, colour="#fff4d0", thickness=0.12, halo=0.45):
    """A star of light: a soft core with long thin rays (for effects drawn additively)."""
    c = size / 2.0
    draw = []
    for i in range(rays):
        a = math.pi * i / rays
        dx, dy = math.cos(a) * c, math.sin(a) * c
        px, py = -math.sin(a) * c * thickness, math.cos(a) * c * thickness
        draw += ["-draw", "polygon %g,%g %g,%g %g,%g %g,%g" % (c + dx, c + dy, c + px, c + py, c - dx, c - dy,
                                                                 c - px, c - py)]
    star = art.shape(size, size, *draw)
    star = art.step(star, "-blur", "0x%g" % (size / 48.0), stem="star")
    core = art.step("-size", "%dx%d" % (size, size), "radial-gradient:white-black", "-evaluate", "pow", "3",
                    stem="star")
    halo_mask = art.step("-size", "%dx%d" % (size, size), "radial-gradient:white-black", "-evaluate", "multiply",
                         str(halo), stem="star")
    alpha = art.step(star, core, "-compose", "lighten", "-composite", halo_mask, "-compose", "lighten", "-composite",
                     stem="star")
    return art.cut(art.flat(size, size, colour), alpha)


def nine_piece(reference, pieces):
    """Cuts the pieces of a nine-piece frame out of one reference drawing of the whole frame.

    `pieces` maps a name to (x, y, w, h) in the reference; drawing the frame once and cutting it keeps
    corners, edges and centre seamless when the runtime stretches the edge and centre slices.
    """
    return {name: art.crop(reference, *box) for name, box in pieces.items()}
