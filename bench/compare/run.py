#!/usr/bin/env python3
"""Times Zekron and LÖVE 11.4 (and a one-draw SDL + GL program, the limit for the sprite scene) on
the same scenes, interleaved, under a private Xvfb, every frame finished by the same preloaded
shim (frame_shim.c). Prints per-scene medians, ratios per repetition and start-to-first-frame.

  bench/compare/run.py [--build DIR] [--reps N] [--frames N] [--warmup N] [--scenes room,sprites,...]

Pricing the fill path one choice at a time: configure a second build with -DZK_FILL_CHOICES=ON and
pass it as --choices-build; each --choice NAME=LIST runs that build's zekron with ZK_FILL=LIST
(vxcore/fill_choices.h names the choices; an empty LIST is the path taken), reported as NAME:

  bench/compare/run.py --choices-build build-price --choice taken= --choice nearest=nearest

The one-draw program prices vertex layouts the same way: --limit-choice NAME=LIST runs it with
LIMIT_FILL=LIST (limit_sprites.c names them), reported as NAME beside "limit".

Needs: a build with zekron, frame_shim and cmp_limit_sprites; Xvfb, ImageMagick and love (scripts/setup).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PROP_SHAPES = [
    ("#e0b040", "circle 32,32 32,4"), ("#a04040", "rectangle 8,8 56,56"), ("#40a060", "polygon 32,2 62,60 2,60"),
    ("#6080e0", "ellipse 32,32 30,16 0,360"), ("#c060c0", "roundrectangle 4,12 60,52 10,10"),
    ("#60c0c0", "polygon 2,32 32,2 62,32 32,62"), ("#e08040", "circle 32,32 32,16"),
    ("#f0f0a0", "rectangle 20,2 44,62"),
]


def sh(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def make_assets(work):
    """Images and font shared by both engines, so both draw the same pixels."""
    a = os.path.join(work, "shared")
    os.makedirs(os.path.join(a, "images"))
    os.makedirs(os.path.join(a, "fx"))
    os.makedirs(os.path.join(a, "fonts"))
    sh("convert", "-size", "1024x768", "gradient:#304050-#806040", "-quality", "90",
       os.path.join(a, "images", "bg.jpg"))
    for i, (colour, shape) in enumerate(PROP_SHAPES, 1):
        sh("convert", "-size", "64x64", "xc:none", "-fill", colour, "-draw", shape,
           "PNG32:" + os.path.join(a, "images", "prop%d.png" % i))
    shutil.copy(os.path.join(ROOT, "bench/data/sprite_storm/assets/images/ball.png"), os.path.join(a, "images"))
    shutil.copy(os.path.join(ROOT, "bench/data/particles/assets/fx/dot.png"), os.path.join(a, "fx"))
    shutil.copy(FONT, os.path.join(a, "fonts", "dejavu.ttf"))
    return a


def merge(src, dst):
    shutil.copytree(src, dst, dirs_exist_ok=True)


def make_module10k(path):
    """10,000 sprites declared in one module: the start-up cost of a big level."""
    os.makedirs(os.path.join(path, "assets", "modules"), exist_ok=True)
    shutil.copy(os.path.join(ROOT, "bench/data/sprite_storm/assets/config.xml"), os.path.join(path, "assets"))
    shutil.copy(os.path.join(ROOT, "bench/data/sprite_storm/assets/strings.xml"), os.path.join(path, "assets"))
    rows = "\n".join('<spr name="ball_%d" res="assets/images/ball" input="0" pos_x="%d" pos_y="%d"/>'
                     % (i, (i * 37) % 1024, (i * 53) % 768) for i in range(1, 10001))
    with open(os.path.join(path, "assets", "modules", "start.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<module name="start">\n<objs><obj name="holder"><obj name="storm">\n%s\n'
                '</obj></obj></objs>\n'
                '<trigs><trig name="ng_close"/><trig name="bench_start"><code>ObjAttach(\'storm\', \'zk_origin\')'
                '</code></trig></trigs>\n</module>\n' % rows)


def prepare(work):
    shared = make_assets(work)
    folders = {}
    for scene in ("room", "sprites", "particles"):
        love_dir = os.path.join(work, scene, "love")
        merge(os.path.join(HERE, "scenes", scene, "love"), love_dir)
        merge(shared, os.path.join(love_dir, "assets"))
        z_dir = os.path.join(work, scene, "zekron")
        src = (os.path.join(ROOT, "bench/data/sprite_storm") if scene == "sprites"
               else os.path.join(HERE, "scenes", scene, "zekron"))
        merge(src, z_dir)
        merge(shared, os.path.join(z_dir, "assets"))
        folders[scene] = (z_dir, love_dir)
    module10k = os.path.join(work, "module10k")
    make_module10k(module10k)
    merge(shared, os.path.join(module10k, "assets"))
    folders["module10k"] = (module10k, None)
    return folders


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        display += chunk
    os.close(r)
    return proc, ":" + display.decode().strip()


def run_one(cmd, cwd, env_extra, out, timeout):
    env = dict(os.environ, **env_extra)
    env["CMP_OUT"] = out
    env["CMP_LAUNCH_NS"] = str(time.monotonic_ns())
    try:
        subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None
    if not os.path.exists(out):
        return None
    with open(out) as f:
        first = float(f.readline().split()[1])
        column = 1 if CPU_TIME else 0
        frames = [float(x.split()[column]) for x in f if x.strip()]
    os.remove(out)
    return first, frames


CPU_TIME = False


def load():
    return open("/proc/loadavg").read().split()[0]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--reps", type=int, default=3)
    p.add_argument("--frames", type=int, default=120)
    p.add_argument("--warmup", type=int, default=20)
    p.add_argument("--scenes", default="room,sprites,particles,module10k")
    p.add_argument("--no-love", action="store_true")
    p.add_argument("--cpu", action="store_true",
                   help="compare the CPU time of each frame (all threads) instead of its wall time: "
                        "steadier on a busy machine")
    p.add_argument("--zekron", action="append", default=[], metavar="NAME=BUILD",
                   help="also time the zekron of another build, reported as NAME (to price a change)")
    p.add_argument("--choices-build", help="a build configured with -DZK_FILL_CHOICES=ON")
    p.add_argument("--choice", action="append", default=[], metavar="NAME=LIST",
                   help="also time the choices build with ZK_FILL=LIST, reported as NAME")
    p.add_argument("--limit-choice", action="append", default=[], metavar="NAME=LIST",
                   help="also time the one-draw program with LIMIT_FILL=LIST, reported as NAME")
    args = p.parse_args()
    global CPU_TIME
    CPU_TIME = args.cpu
    args.build = os.path.abspath(args.build)
    zekron = os.path.join(args.build, "app", "zekron")
    shim = os.path.join(args.build, "bench", "compare", "frame_shim.so")
    limit = os.path.join(args.build, "bench", "compare", "cmp_limit_sprites")
    variants = [("zekron", zekron, {})] + [
        (v.split("=", 1)[0], os.path.join(os.path.abspath(v.split("=", 1)[1]), "app", "zekron"), {})
        for v in args.zekron]
    if args.choice and not args.choices_build:
        sys.exit("run.py: --choice needs --choices-build")
    for c in args.choice:
        name, _, fill = c.partition("=")
        variants.append((name, os.path.join(os.path.abspath(args.choices_build), "app", "zekron"), {"ZK_FILL": fill}))
    for f in [shim, limit] + [v[1] for v in variants]:
        if not os.path.exists(f):
            sys.exit("run.py: missing %s (build zekron, frame_shim and cmp_limit_sprites)" % f)
    scenes = args.scenes.split(",")
    work = tempfile.mkdtemp(prefix="zk_compare_")
    xvfb = None
    try:
        folders = prepare(work)
        xvfb, display = start_xvfb()
        env = {"DISPLAY": display, "LD_PRELOAD": shim, "CMP_FRAMES": str(args.frames),
               "CMP_WARMUP": str(args.warmup), "SDL_AUDIODRIVER": "dummy"}
        results = {}  # (scene, program) -> list of (first_ms, median_frame_ms)
        print("load at start: %s" % load())
        for rep in range(args.reps):
            for scene in scenes:
                z_dir, love_dir = folders[scene]
                runs = [(name, [binary, "--data", z_dir, "--fixed-step", "--user-dir", os.path.join(work, "user")],
                         work, extra) for name, binary, extra in variants]
                if love_dir and not args.no_love:
                    runs.append(("love", ["love", love_dir], love_dir, {}))
                if scene == "sprites":
                    runs.append(("limit", [limit], work, {}))
                    for c in args.limit_choice:
                        name, _, fill = c.partition("=")
                        runs.append((name, [limit], work, {"LIMIT_FILL": fill}))
                if rep % 2:
                    runs.reverse()
                for name, cmd, cwd, extra in runs:
                    frames = args.frames if scene != "module10k" else 2
                    r = run_one(cmd, cwd, dict(env, CMP_FRAMES=str(frames), **extra),
                                os.path.join(work, "frames.txt"), timeout=180)
                    if r is None:
                        print("  %s/%s rep %d: no frames" % (scene, name, rep + 1))
                        continue
                    first, times = r
                    results.setdefault((scene, name), []).append((first, statistics.median(times)))
                    print(("  rep %d %-9s %-6s first frame %7.0f ms  median frame %7.2f ms" + (" CPU" if CPU_TIME else "")
                           + "  (load %s)") % (rep + 1, scene, name, first, statistics.median(times), load()),
                          flush=True)
        print("\nload at end: %s" % load())
        print("%-10s %-22s %s" % ("scene", "ratio", "per repetition"))
        for scene in scenes:
            for zname, _, _ in variants:
                for other in ("love", "limit"):
                    z, o = results.get((scene, zname)), results.get((scene, other))
                    if not z or not o or scene == "module10k":
                        continue
                    per = [a[1] / b[1] for a, b in zip(z, o)]
                    print("%-10s %s/%-6s %6.3f    %s" % (scene, zname, other, statistics.median(per),
                                                        " ".join("%.3f" % x for x in per)))
            for zname, _, _ in variants[1:]:
                z, o = results.get((scene, "zekron")), results.get((scene, zname))
                if z and o and scene != "module10k":
                    per = [a[1] / b[1] for a, b in zip(z, o)]
                    print("%-10s zekron/%-6s %6.3f    %s" % (scene, zname, statistics.median(per),
                                                        " ".join("%.3f" % x for x in per)))
            for c in args.limit_choice:
                name = c.partition("=")[0]
                z, o = results.get((scene, name)), results.get((scene, "limit"))
                if z and o:
                    per = [a[1] / b[1] for a, b in zip(z, o)]
                    print("%-10s %s/limit %6.3f    %s" % (scene, name, statistics.median(per),
                                                        " ".join("%.3f" % x for x in per)))
            if (scene, "love") in results and (scene, "limit") in results:
                per = [a[1] / b[1] for a, b in zip(results[(scene, "love")], results[(scene, "limit")])]
                print("%-10s love/limit    %6.3f    %s" % (scene, statistics.median(per),
                                                       " ".join("%.3f" % x for x in per)))
        print("\nstart to first frame (median ms)")
        for scene in scenes:
            line = "  %-10s" % scene
            for name in [v[0] for v in variants] + ["love", "limit"] + [c.partition("=")[0] for c in args.limit_choice]:
                if (scene, name) in results:
                    line += "  %s %6.0f" % (name, statistics.median(x[0] for x in results[(scene, name)]))
            print(line)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
