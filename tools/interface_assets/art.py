"""Drawing primitives of the interface pack: wood, brass, bevels, glows and text, made with ImageMagick.

Every primitive writes an intermediate PNG into the work folder given to `begin` and returns its path,
so pictures are built by chaining small steps: a shape mask, a fill cut to it and shaded, layers laid
over one another, a shadow or glow added, then `save` writes the final picture without time stamps.
Randomness (wood grain, parchment) comes only from ImageMagick's generator seeded per call, so the
bytes repeat from run to run.
"""
import os
import subprocess
import sys

# The palette of the pack: dark stained wood, brass, cream lettering and warm candle light.
WOOD_LIGHT = "#6b4528"
WOOD_DARK = "#24130a"
BRASS_HI = "#fff1bf"
BRASS_MID = "#d9a84e"
BRASS_LO = "#7c5518"
CREAM = "#dcd8b6"
INK = "#3a2412"
GOLD = "#ffd27a"
EMBER = "#ff9a3c"
PARCHMENT_HI = "#efe0b8"
PARCHMENT_LO = "#c7a772"
LEATHER = "#5e2218"

FONT_DIR = "/usr/share/fonts"
DISPLAY_FONT = FONT_DIR + "/truetype/adf/RomandeADFStd-DemiBold.otf"
SCRIPT_FONT = FONT_DIR + "/truetype/adf/RomandeADFScriptStd-Italic.otf"
BOOK_FONT = FONT_DIR + "/opentype/ebgaramond/EBGaramond12-Regular.otf"
SANS_BOLD = FONT_DIR + "/truetype/dejavu/DejaVuSans-Bold.ttf"

# One thread per convert: the pictures are small and the machine is shared, so threads only add waiting.
os.environ.setdefault("MAGICK_THREAD_LIMIT", "1")

PNG_FLAGS = ["-strip", "-define", "png:exclude-chunks=date,time,tIME"]

_work = {"folder": None, "count": 0}


def run(*args):
    result = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(str(a) for a in args), result.stderr.decode(errors="replace")))
    return result.stdout


def png(path, *draw):
    """Runs one `convert` whose result is written as a 32-bit PNG without time stamps."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    run("convert", *draw, *PNG_FLAGS, "PNG32:" + path)


def jpg(path, *draw, quality=82):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    run("convert", *draw, "-strip", "-quality", str(quality), "-sampling-factor", "2x2", path)


def begin(folder):
    """Sets the folder for intermediate pictures (a temporary folder the caller removes)."""
    _work["folder"] = folder
    _work["count"] = 0


def tmp(stem="t"):
    _work["count"] += 1
    return os.path.join(_work["folder"], "%s_%05d.png" % (stem, _work["count"]))


def step(*draw, stem="t"):
    """Runs `convert` with the arguments and returns the intermediate picture it wrote."""
    path = tmp(stem)
    run("convert", *draw, "PNG32:" + path)
    return path


def size_of(path):
    w, h = run("identify", "-format", "%w %h", path).split()
    return int(w), int(h)


# --- masks and fills ------------------------------------------------------------------------------


def shape(w, h, *draw):
    """A grey mask: the drawing in white on black (fill white, no stroke unless the drawing sets one)."""
    return step("-size", "%dx%d" % (w, h), "xc:black", "-fill", "white", "-stroke", "none", *draw,
                "-colorspace", "Gray", stem="mask")


def mask_minus(a, b):
    return step(a, b, "-compose", "minus_src", "-composite", stem="mask")


def mask_grow(mask, pixels):
    """Widens a mask by about `pixels` (a soft dilation: blur, then a hard threshold)."""
    return step(mask, "-morphology", "Dilate", "Disk:%g" % pixels, stem="mask")


def mask_shrink(mask, pixels):
    return step(mask, "-morphology", "Erode", "Disk:%g" % pixels, stem="mask")


def wood(w, h, seed, light=WOOD_LIGHT, dark=WOOD_DARK, vertical=False):
    """Opaque stained wood with long streaks of grain (horizontal unless `vertical`)."""
    if vertical:
        return step(wood(h, w, seed, light, dark), "-rotate", "90", stem="wood")
    return step("-size", "%dx%d" % (w, h), "xc:", "-seed", str(seed), "+noise", "Random",
                "-channel", "G", "-separate", "+channel", "-scale", "5%x100%", "-scale", "%dx%d!" % (w, h),
                "-motion-blur", "0x14+0", "-blur", "0x0.6", "-sigmoidal-contrast", "6x50%", "-auto-level",
                "(", "-size", "1x256", "gradient:%s-%s" % (light, dark), ")", "-clut", stem="wood")


def gradient(w, h, top, bottom, angle=None):
    draw = ["-size", "%dx%d" % (w, h)]
    if angle is not None:
        draw += ["-define", "gradient:angle=%d" % angle]
    return step(*draw, "gradient:%s-%s" % (top, bottom), stem="grad")


def radial(w, h, inner, outer):
    return step("-size", "%dx%d" % (w, h), "radial-gradient:%s-%s" % (inner, outer), stem="grad")


def flat(w, h, colour):
    return step("-size", "%dx%d" % (w, h), "xc:%s" % colour, stem="flat")


def parchment(w, h, seed, light=PARCHMENT_HI, dark=PARCHMENT_LO):
    """Old paper: cloudy stains over a warm ground, darker towards the edges."""
    clouds = step("-size", "%dx%d" % (w, h), "-seed", str(seed), "plasma:grey60-grey40", "-blur", "0x6",
                  "-colorspace", "Gray", "-auto-level", "-level", "20%,100%",
                  "(", "-size", "1x256", "gradient:%s-%s" % (dark, light), ")", "-clut", stem="paper")
    vignette = step("-size", "%dx%d" % (w, h), "radial-gradient:white-#a08060", "-resize", "%dx%d!" % (w, h),
                    stem="paper")
    return step(clouds, vignette, "-compose", "multiply", "-composite", stem="paper")


def cut(fill, mask):
    """The fill with the mask as its alpha."""
    return step(fill, mask, "-alpha", "off", "-compose", "CopyOpacity", "-composite", stem="cut")


def bevel(fill, mask, blur=2.0, azimuth=135, elevation=35, recessed=False, strength=1.0):
    """The fill cut to the mask, lit as a raised (or, `recessed`, a sunken) surface."""
    source = mask if not recessed else step(mask, "-negate")
    light = step(source, "-blur", "0x%g" % blur, "-shade", "%dx%d" % (azimuth, elevation), "-auto-level",
                 "-function", "polynomial", "3.5,-5.05,2.05,0.3", stem="light")
    if strength != 1.0:
        light = step(light, "-fill", "grey50", "-colorize", "%d%%" % int(100 - 100 * strength), stem="light")
    lit = step(fill, light, "-compose", "overlay", "-composite", stem="lit")
    return cut(lit, mask)


def brass(w, h, mask, blur=1.5, hi=BRASS_HI, mid=BRASS_MID, lo=BRASS_LO, flat=False):
    """Polished brass cut to the mask: a bright top, a warm middle, a dark foot, rounded by the bevel.

    `flat` drops the top-to-bottom sheen (for frames whose slices are stretched and flipped, which
    must look alike wherever they are cut).
    """
    if flat:
        fill = step("-size", "%dx%d" % (w, h), "xc:%s" % mid, stem="brass")
    else:
        fill = step("-size", "%dx%d" % (w, max(2, h // 2)), "gradient:%s-%s" % (hi, mid),
                    "-size", "%dx%d" % (w, max(2, h - h // 2)), "gradient:%s-%s" % (mid, lo), "-append",
                    "-resize", "%dx%d!" % (w, h), stem="brass")
    return bevel(fill, mask, blur=blur, elevation=40, strength=0.8)


# --- layers ---------------------------------------------------------------------------------------


def canvas(w, h, *draw):
    """A transparent layer with a drawing on it."""
    return step("-size", "%dx%d" % (w, h), "xc:none", *draw, stem="layer")


def over(base, *layers):
    """Lays each layer over the base; a layer is a path or (path, x, y) for an offset."""
    args = [base]
    for layer in layers:
        if isinstance(layer, tuple):
            path, x, y = layer
            args += [path, "-geometry", "%+d%+d" % (x, y), "-compose", "over", "-composite"]
        else:
            args += [layer, "-compose", "over", "-composite"]
    return step(*args, stem="over")


def shift(src, dx, dy):
    """Moves the picture by whole pixels inside its canvas; what leaves the canvas is lost."""
    w, h = size_of(src)
    return step("-size", "%dx%d" % (w, h), "xc:none", src, "-geometry", "%+d%+d" % (dx, dy), "-compose", "over",
                "-composite", stem="shift")


def shadow(src, blur=3.0, dx=2, dy=3, opacity=0.6):
    """The picture over a soft drop shadow of its own outline (the canvas keeps its size)."""
    shade = step(shift(src, dx, dy), "-alpha", "extract", "-blur", "0x%g" % blur,
                 "-evaluate", "multiply", str(opacity), stem="shadow")
    black = step(shade, "-fill", "black", "-colorize", "100%", shade, "-alpha", "off", "-compose", "CopyOpacity",
                 "-composite", stem="shadow")
    return over(black, src)


def glow(src, colour=GOLD, radius=6.0, strength=1.0, only=False):
    """A soft halo of the colour around the picture's outline (only the halo when `only`)."""
    halo_alpha = step(src, "-alpha", "extract", "-morphology", "Dilate", "Disk:%g" % (radius / 2.0),
                      "-blur", "0x%g" % radius, "-evaluate", "multiply", str(strength), stem="glow")
    halo = step(halo_alpha, "-fill", colour, "-colorize", "100%", halo_alpha, "-alpha", "off",
                "-compose", "CopyOpacity", "-composite", stem="glow")
    return halo if only else over(halo, src)


def tint(src, brightness=100, saturation=100, colour=None, amount=0):
    """Modulates brightness and saturation (percent), optionally colourising by `amount` percent."""
    draw = [src, "-modulate", "%d,%d" % (brightness, saturation)]
    if colour:
        draw += ["-fill", colour, "-colorize", "%d%%" % amount]
    return step(*draw, stem="tint")


def flop(src):
    return step(src, "-flop", stem="flop")


def rotate(src, degrees):
    """Turns the picture about its centre, keeping its size."""
    w, h = size_of(src)
    return step(src, "-background", "none", "-virtual-pixel", "transparent", "-distort", "SRT", str(degrees),
                "-gravity", "center", "-extent", "%dx%d" % (w, h), stem="rot")


def fade_alpha(src, factor):
    return step(src, "-channel", "A", "-evaluate", "multiply", "%g" % factor, "+channel", stem="fade")


def crop(src, x, y, w, h):
    return step(src, "-crop", "%dx%d%+d%+d" % (w, h, x, y), "+repage", stem="crop")


def text(w, h, words, font, size, colour, x=0, y=0, gravity="center", stroke=None, stroke_width=0):
    """A transparent layer with one line of lettering, placed by gravity and offset."""
    draw = ["-gravity", gravity, "-font", font, "-pointsize", str(size)]
    if stroke:
        draw += ["-stroke", stroke, "-strokewidth", str(stroke_width), "-fill", colour,
                 "-annotate", "%+d%+d" % (x, y), words, "-stroke", "none"]
    draw += ["-fill", colour, "-annotate", "%+d%+d" % (x, y), words]
    return canvas(w, h, *draw)


def engraved(w, h, words, font, size, x=0, y=0, colour=CREAM):
    """Lettering cut into a surface: a dark lower-right shadow under light letters."""
    dark = text(w, h, words, font, size, "#100804", x + 1, y + 1)
    light = text(w, h, words, font, size, colour, x, y)
    return over(step(dark, "-blur", "0x0.7", stem="txt"), light)


def save(path, src, *extra):
    """Writes the final picture (optionally after extra convert operations) without time stamps."""
    png(path, src, *extra)


# --- one-command pictures -------------------------------------------------------------------------
# The same operations as argument lists for a single `convert`, for pictures drawn many times
# (video frames), where one process per step would cost more than the drawing.


class X(object):
    """Builders of parenthesised `convert` sub-expressions; each leaves one picture on the stack."""

    @staticmethod
    def shape(w, h, *draw):
        return ["(", "-size", "%dx%d" % (w, h), "xc:black", "-fill", "white", "-stroke", "none", *draw,
                "-colorspace", "Gray", ")"]

    @staticmethod
    def gradient(w, h, top, bottom):
        return ["(", "-size", "%dx%d" % (w, h), "gradient:%s-%s" % (top, bottom), ")"]

    @staticmethod
    def canvas(w, h, *draw):
        return ["(", "-size", "%dx%d" % (w, h), "xc:none", *draw, ")"]

    @staticmethod
    def bevel(fill, mask, blur=2.0, strength=1.0):
        light = ["(", *mask, "-blur", "0x%g" % blur, "-shade", "135x35", "-auto-level",
                 "-function", "polynomial", "3.5,-5.05,2.05,0.3"]
        if strength != 1.0:
            light += ["-fill", "grey50", "-colorize", "%d%%" % int(100 - 100 * strength)]
        light += [")"]
        return ["(", *fill, *light, "-compose", "overlay", "-composite", *mask, "-alpha", "off",
                "-compose", "CopyOpacity", "-composite", ")"]

    @staticmethod
    def over(base, *layers):
        args = list(base)
        for layer in layers:
            args += list(layer) + ["-compose", "over", "-composite"]
        return args

    @staticmethod
    def shadow(picture, w, h, blur=1.5, dy=1, opacity=0.5):
        """The picture over its own soft shadow, moved down by `dy` pixels."""
        return ["(", *picture, "(", "+clone", "-alpha", "extract", "-blur", "0x%g" % blur, "-evaluate", "multiply",
                str(opacity), "-background", "black", "-gravity", "north", "-splice", "0x%d" % dy, "+gravity",
                "-crop", "%dx%d+0+0" % (w, h), "+repage", "-alpha", "shape", ")", "+swap",
                "-compose", "over", "-composite", ")"]


def render(picture, stem="frame"):
    """Runs one `convert` for a sub-expression and returns the picture it wrote."""
    return step(*picture, stem=stem)
