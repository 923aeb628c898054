// Animations and sounds on a headless 1024 x 768 back buffer:
//   MediaUpdate        one flash animation (40 images, 200 frames) and 100 animated sprites
//                      stepping every frame: the scene update of one frame
//   MediaDraw          the same scene drawn through the engine renderer, GL finished before the
//                      clock stops (wall time includes rasterising)
//   FlashLoad          reading that flash animation's file (8,000 entries)
//   SoundStart/0, /1   the hub starting a 0.3 s sound decoded whole (/0), and a 60 s sound asked
//                      for whole but streamed because of its length (/1); OpenAL's output-less driver
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/anim_sprite.h"
#include "engine/media/flash_anim.h"
#include "engine/media/sound.h"
#include "engine/platform/render_vx4.h"
#include "engine/platform/sound_hub_vx4.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/scene.h"
#include "vxcore/internal.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/sound.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Back buffer size, given both to vxStartHeadless and to the renderer; sprite positions wrap
// inside it.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 100, kImages = 40, kFlashFrames = 200;
// Temporary folder made by MakeFixtures, which also makes it the working directory; main deletes
// it after the runs.
std::string g_folder;

// A flash file of kImages images (every fourth an atlas frame) moving over kFlashFrames frames;
// each frame lists every image with a new position and alpha, as exported animations do.
void WriteFlashFile()
{
    // The path is relative, so this writes into the temporary folder only because MakeFixtures has
    // already changed into it.
    std::ofstream out("flash/show.xml");
    out << "<animation loop='1' fps='30'><objects>";
    for (int i = 0; i < kImages; ++i)
        out << (i % 4 == 0 ? "<object res='../anims/walk' type='frametexture' w='48' h='48'/>"
                           : "<object res='disc.png' type='texture' w='48' h='48'/>");
    out << "</objects><frames>";
    for (int f = 0; f < kFlashFrames; ++f)
    {
        out << "<frame>";
        for (int i = 0; i < kImages; ++i)
        {
            // Each image runs round a circle of radius 300 about (400, 380), offset by its index
            // and advancing 0.05 rad a frame; image 2 at frame 10 gives a = 2.5, so pos_x ≈ 400 +
            // 300 × (−0.80) ≈ 160, and alpha ≈ 0.5 + 0.5 sin 0.75 ≈ 0.84. Atlas images step
            // through the 8 cells as (f + i) % 8.
            const float a = 0.05f * float(f) + float(i);
            out << "<object id='" << i << "' pos_x='" << 400 + 300 * std::cos(a) << "' pos_y='"
                << 380 + 300 * std::sin(a) << "' alp='" << 0.5f + 0.5f * std::sin(a * 0.3f) << "'"
                << (i % 4 == 0 ? " frame='" + std::to_string((f + i) % 8) + "'" : "") << "/>";
        }
        out << "</frame>";
    }
    out << "</frames></animation>";
}

// Builds one flash animation and kSprites animated sprites under the scene origin, loading through
// the resource cache, which the caller must already have created.
void BuildScene()
{
    Scene& scene = GetCore().scene();
    auto flash = std::make_unique<zK_FlashAnim>();
    flash->name = "show";
    flash->SetRes("flash/show");
    flash->Play("");
    Attach(scene, scene.Origin(), std::move(flash));
    for (int i = 0; i < kSprites; ++i)
    {
        auto sprite = std::make_unique<zK_AnimSprite>();
        sprite->name = "walker" + std::to_string(i);
        sprite->SetRes("anims/walker");
        // Multiplying by 97 and 61 scatters the sprites; sprite 11 lands at x = 1067 % 1024 = 43.
        sprite->posX = float((i * 97) % kWidth);
        sprite->posY = float((i * 61) % kHeight);
        // The unique_ptr is moved into the scene, so a raw pointer is kept to start the sprite
        // after it is attached; odd sprites play "walk", even ones "blend".
        zK_AnimSprite* raw = sprite.get();
        Attach(scene, scene.Origin(), std::move(sprite));
        raw->Play(i % 2 ? "walk" : "blend", "");
    }
}

void MediaUpdate(benchmark::State& state)
{
    // Cache first, since BuildScene loads through it; teardown runs in reverse, core before cache.
    CreateResourceCache();
    BuildScene();
    UpdateTime time;
    // Every iteration advances the scene by the same 1/60 s step.
    time.elapsed = time.rawElapsed = 1.0f / 60.0f;
    for (auto _ : state)
        GetCore().scene().Update(time);
    DestroyCore();
    DestroyResourceCache();
}
BENCHMARK(MediaUpdate)->Unit(benchmark::kMicrosecond);

void MediaDraw(benchmark::State& state)
{
    CreateResourceCache();
    zK_Render_Vx4 render;
    render.Init(kWidth, kHeight);
    BuildScene();
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 60.0f;
    VX40::TRenderer* platform = VX40::TRenderer::GetInstance();
    for (auto _ : state)
    {
        // The scene update is left out of the clock, so only the draw submission and the GPU
        // finish are measured.
        state.PauseTiming();
        GetCore().scene().Update(time);
        state.ResumeTiming();
        render.BeginFrame();
        render.Begin2d();
        platform->FillRect(VX40::TRect{0, 0, kWidth, kHeight}, VX40::TColor32(0xFF000000u));
        GetCore().scene().Draw(render);
        render.End2d();
        render.EndFrame();
        // Finish sits inside the timed region, and the benchmark uses real time, so rasterising is
        // counted.
        platform->Finish();
    }
    // The counters come from the last frame only.
    state.counters["draw_calls"] = double(platform->LastFrameStats().drawCalls);
    state.counters["quads"] = double(platform->LastFrameStats().quads);
    DestroyCore();
    render.Release();
    DestroyResourceCache();
}
BENCHMARK(MediaDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void FlashLoad(benchmark::State& state)
{
    zK_FlashAnim flash;
    for (auto _ : state)
        flash.SetRes(state.iterations() % 2 ? "flash/show" : "flash\\show");
    // Frames times images; with 200 frames of 40 images this reports 8,000.
    state.counters["entries"] = double(flash.Frames().size() * size_t(kImages));
}
BENCHMARK(FlashLoad)->Unit(benchmark::kMillisecond);

void SoundStart(benchmark::State& state)
{
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    VX40::internal::SoundStart(false);
    // SkipWithError stops the loop from running any iteration, so no time is recorded without a
    // device.
    if (!VX40::TSoundManager::GetInstance()->HasDevice())
        state.SkipWithError("no audio device");
    zK_SoundHub_Vx4 hub;
    // Argument 0 chooses the 0.3 s mono click, argument 1 the 60 s stereo music.
    const char* name = state.range(0) == 0 ? "sounds/click" : "sounds/music";
    for (auto _ : state)
    {
        hub.Play(name, "sfx", false, true, "", 0.0f);
        state.PauseTiming();
        hub.Clear(); // releases the sound, so the next start opens (and decodes) it again
        state.ResumeTiming();
    }
    VX40::internal::SoundStart(true);
}
BENCHMARK(SoundStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool MakeFixtures()
{
    // mkdtemp fills in the XXXXXX in place; after chdir, every relative path used later resolves
    // inside this folder.
    char folder[] = "/tmp/zk_media_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    // Kept so that main can remove the folder once the benchmarks have run.
    g_folder = folder;
    const char* const commands[] = {
        "mkdir -p anims flash sounds",
        // Eight 48 x 48 cells of soft discs in a row, and a plain disc.
        "convert -size 48x48 radial-gradient:orange-none radial-gradient:skyblue-none "
        "radial-gradient:white-none radial-gradient:pink-none radial-gradient:yellow-none "
        "radial-gradient:red-none radial-gradient:lime-none radial-gradient:blue-none +append "
        "anims/walk_page.png",
        "convert -size 48x48 radial-gradient:white-none flash/disc.png",
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=660:duration=0.3 -c:a libvorbis "
        "sounds/click.ogg",
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=220:duration=60 -ac 2 -c:a libvorbis "
        "sounds/music.ogg",
    };
    // Any tool that fails aborts the fixtures, and main then reports that convert or ffmpeg is
    // needed.
    for (const char* command : commands)
        if (std::system(command) != 0)
            return false;
    std::ofstream atlas("anims/walk.xml");
    atlas << "<frametexture>";
    // Cell i starts at i × 48 (cell 3 at 144), matching the eight 48-wide gradients joined by
    // +append; the anchor at 24, 24 is the cell's centre.
    for (int i = 0; i < 8; ++i)
        atlas << "<frame left='" << i * 48 << "' top='0' widht='48' height='48' x='24' y='24' "
              << "texture='walk_page.png'/>";
    atlas << "</frametexture>";
    atlas.close();
    std::ofstream walker("anims/walker.xml");
    walker << "<animation frame_texture='walk'>"
              "<function name='walk' frametime='50' loop='1'>";
    // "walk" plays cells 0 to 7 at 50 ms each, "blend" plays them backwards at 80 ms with alpha.
    for (int i = 0; i < 8; ++i)
        walker << "<frame idx='" << i << "'/>";
    walker << "</function><function name='blend' frametime='80' loop='1' alpha='1'>";
    for (int i = 0; i < 8; ++i)
        walker << "<frame idx='" << 7 - i << "'/>";
    walker << "</function></animation>";
    walker.close();
    WriteFlashFile();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The headless back buffer is started before the fixtures are made; each benchmark creates its
    // own resource cache and core.
    if (!VX40::vxStartHeadless(kWidth, kHeight))
        return 1;
    if (!MakeFixtures())
    {
        std::fprintf(stderr, "could not write the fixtures (ImageMagick convert, ffmpeg)\n");
        return 1;
    }
    // Runs the benchmarks left after Initialize has read the command-line filters.
    benchmark::RunSpecifiedBenchmarks();
    VX40::vxStopHeadless();
    std::error_code ignored;
    // Errors are ignored, so a failed cleanup still exits with 0.
    std::filesystem::remove_all(g_folder, ignored);
    benchmark::Shutdown();
    return 0;
}
