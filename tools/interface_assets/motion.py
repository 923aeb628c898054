"""Videos, sounds, particle and animation files of the interface pack.

Videos are Theora in Ogg, encoded by ffmpeg from numbered PNG frames; their alpha goes into a
".zalpha" companion written by the zalpha tool from the same frames' alpha channel (or, without the
tool, into a second Theora stream ".oggalpha" whose grey level the engine reads as alpha). Picture
sizes are multiples of 16 so that the Theora frame and picture sizes agree. Sounds are rendered by
ffmpeg and encoded by oggenc with a fixed serial number. Every encoder runs in bit-exact mode without
metadata, so the files repeat from run to run with the same package versions.
"""
import glob
import os

import art

FPS = 15


def _theora(frames_pattern, out, fps=FPS, quality=7, keyframes=30):
    """Encodes numbered PNG frames into an Ogg/Theora file."""
    art.run("ffmpeg", "-loglevel", "error", "-y", "-framerate", str(fps), "-start_number", "0",
            "-i", frames_pattern, "-vf", "format=yuv420p", "-c:v", "libtheora", "-q:v", str(quality), "-g", str(keyframes),
            "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", "-f", "ogg", out)


STAMP = 4


def video(base, frames, zalpha=None, with_alpha=True, background="#1c120a", fps=FPS, quality=7):
    """Writes base.ogg (and base.zalpha or base.oggalpha) from a list of RGBA frame pictures.

    The colour stream shows each frame over `background`, so half-transparent edges keep a colour
    close to their surroundings; the alpha stream carries the frames' own alpha. The Theora encoder
    leaves out a frame that repeats the one before, which would shorten the stream against its
    alpha, so a video with alpha gets a frame-numbered stamp in its bottom-left corner, where every
    frame must be fully transparent (the runtime blacks out pixels without alpha). Returns the
    number of frames written.
    """
    os.makedirs(os.path.dirname(base), exist_ok=True)
    folder = art.tmp("video").replace(".png", "")
    os.makedirs(folder)
    w, h = art.size_of(frames[0])
    corner = "%dx%d+0+%d" % (STAMP, STAMP, h - STAMP)
    for i, frame in enumerate(frames):
        colour = [frame, "-background", background, "-alpha", "remove", "-alpha", "off"]
        if with_alpha:
            if art.run("convert", frame, "-crop", corner, "-alpha", "extract", "-format", "%[fx:maxima]", "info:") \
                    .strip() not in (b"0", b"0.0"):
                raise SystemExit("%s: frame %d is not transparent in its bottom-left corner" % (base, i))
            colour += ["-fill", "gray%d" % (i * 37 % 100), "-draw", "rectangle 0,%d %d,%d" % (h - STAMP, STAMP - 1, h - 1)]
            os.link(frame, os.path.join(folder, "a%04d.png" % i))
        art.run("convert", *colour, "PNG24:" + os.path.join(folder, "c%04d.png" % i))
    _theora(os.path.join(folder, "c%04d.png"), base + ".ogg", fps=fps, quality=quality)
    _check_frames(base + ".ogg", len(frames))
    for stale in (base + ".zalpha", base + ".oggalpha"):
        if os.path.exists(stale):
            os.remove(stale)
    if with_alpha:
        if zalpha:
            art.run(zalpha, "--channel", "alpha", "--start", "0", "--frames", str(len(frames)), base + ".zalpha",
                    os.path.join(folder, "a%04d.png"))
        else:
            # The alpha as grey: its corner stamp stays below 4 % so that it cannot be seen.
            for i in range(len(frames)):
                path = os.path.join(folder, "a%04d.png" % i)
                art.run("convert", path, "-alpha", "extract", "-fill", "gray%d" % (i % 2 * 3), "-draw",
                        "rectangle 0,%d %d,%d" % (h - STAMP, STAMP - 1, h - 1), "PNG24:" + path + ".g.png")
                os.replace(path + ".g.png", path)
            _theora(os.path.join(folder, "a%04d.png"), base + ".oggalpha", fps=fps, quality=8)
            _check_frames(base + ".oggalpha", len(frames))
    for leftover in glob.glob(os.path.join(folder, "*.png")):
        os.remove(leftover)
    os.rmdir(folder)
    return len(frames)


def _check_frames(path, expected):
    counted = art.run("ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                      "stream=nb_read_packets", "-of", "csv=p=0", path).strip()
    if int(counted) != expected:
        raise SystemExit("%s: %s frames encoded, %d expected (repeated frames are dropped)" % (path, counted, expected))


def sound(path, expression, seconds, serial, extra_filter=None, rate=22050):
    """A mono Ogg Vorbis sound from an ffmpeg `aevalsrc` expression of t (seconds)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wav = art.tmp("sound").replace(".png", ".wav")
    args = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi",
            "-i", "aevalsrc=exprs='%s':s=%d:d=%g" % (expression, rate, seconds)]
    if extra_filter:
        args += ["-af", extra_filter]
    art.run(*args, "-ac", "1", "-ar", str(rate), "-fflags", "+bitexact", "-flags", "+bitexact",
            "-c:a", "pcm_s16le", wav)
    art.run("oggenc", "--quiet", "--serial", str(serial), "-q", "3", "--discard-comments", "-o", path, wav)
    os.remove(wav)


# Every attribute an emitter of the particle file needs, with neutral values; the effects below
# override what they use.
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


def rusk_file(comment, emitters):
    """The text of an emitter particle file: one "emit" element per dictionary of overrides."""
    lines = ['<?xml version="1.0"?>', "<!-- %s -->" % comment, '<effect type="rusk">']
    for values in emitters:
        attrs = dict(RUSK_DEFAULTS)
        attrs.update(values)
        lines.append("  <emit %s/>" % " ".join('%s="%s"' % (k, v) for k, v in attrs.items()))
    lines.append("</effect>")
    return "\n".join(lines) + "\n"


def atlas_animation(folder, name, frames, pivot, frame_ms, sequence=None, function="DoAnim"):
    """An animated sprite: the frames side by side on one page, its atlas and its animation file.

    Writes name_page.png, name_frames.xml (the atlas, every frame pivoted at `pivot`) and name.xml
    (one looping animation called `function` that shows the atlas frames in `sequence` order, each
    for `frame_ms`; by default every frame once).
    """
    w, h = art.size_of(frames[0])
    art.save(os.path.join(folder, name + "_page.png"), art.step(*frames, "+append"))
    rows = "".join('    <frame left="%d" top="0" widht="%d" height="%d" x="%d" y="%d" texture="%s_page.png"/>\n'
                   % (w * i, w, h, pivot[0], pivot[1], name) for i in range(len(frames)))
    write(os.path.join(folder, name + "_frames.xml"),
          '<?xml version="1.0"?>\n<frametexture>\n%s</frametexture>\n' % rows)
    steps = "".join('<frame idx="%d"/>' % i for i in (sequence or range(len(frames))))
    write(os.path.join(folder, name + ".xml"),
          '<?xml version="1.0"?>\n<animation frame_texture="%s_frames">\n'
          '    <function name="%s" frametime="%d" loop="1" alpha="0">%s</function>\n</animation>\n'
          % (name, function, frame_ms, steps))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="utf-8") as f:
        f.write(text)
