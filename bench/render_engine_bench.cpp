// Engine-level texture loading and scene drawing on a headless 1024 x 768 back buffer:
//   EngineLoadPng / EngineLoadJpeg     a texture resource loaded from file (platform texture and
//                                      hit mask), against the bare decoder on the same file
//   PlatformGet*                       the platform's share of those loads (decode and upload)
//   SceneFrame300Sprites/0, /1         a 1024 x 768 background and 300 sprites (32-256 px, alpha,
//                                      rotation) drawn through the scene and the engine renderer;
//                                      GL finished before the clock stops; CPU time per frame is
//                                      the figure that matters, wall time includes rasterising;
//                                      /0 interleaves the five sprite textures, /1 groups them
#include "bench/bare_decoders.h"
#include "engine/frame/engine_core.h"
#include "engine/platform/render_vx4.h"
#include "engine/platform/texture_vx4.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 300;
std::string g_folder;

void LoadTexture(benchmark::State& state, const std::string& name)
{
    for (auto _ : state)
    {
        zK_Texture_Vx4 texture;
        if (!texture.Load(name))
            state.SkipWithError("texture did not load");
        benchmark::DoNotOptimize(texture.Mask().Empty());
    }
}

void EngineLoadPng(benchmark::State& state)
{
    LoadTexture(state, "scene_alpha");
}
BENCHMARK(EngineLoadPng)->Unit(benchmark::kMillisecond);

void PlatformGetPng(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VX40::TTexture::Get("scene_alpha.png").get());
}
BENCHMARK(PlatformGetPng)->Unit(benchmark::kMillisecond);

void DecoderAlonePng(benchmark::State& state)
{
    for (auto _ : state)
        if (!DecodePngAlone("scene_alpha.png"))
            state.SkipWithError("PNG did not decode");
}
BENCHMARK(DecoderAlonePng)->Unit(benchmark::kMillisecond);

void EngineLoadJpeg(benchmark::State& state)
{
    LoadTexture(state, "background");
}
BENCHMARK(EngineLoadJpeg)->Unit(benchmark::kMillisecond);

// The platform's own share of a load (decode, upload), to tell it from the engine's mask pass.
void PlatformGetJpeg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VX40::TTexture::Get("background.jpg").get());
}
BENCHMARK(PlatformGetJpeg)->Unit(benchmark::kMillisecond);

void DecoderAloneJpeg(benchmark::State& state)
{
    for (auto _ : state)
        if (!DecodeJpegAlone("background.jpg"))
            state.SkipWithError("JPEG did not decode");
}
BENCHMARK(DecoderAloneJpeg)->Unit(benchmark::kMillisecond);

void SceneFrame300Sprites(benchmark::State& state)
{
    CreateResourceCache();
    zK_Render_Vx4 render;
    render.Init(kWidth, kHeight);
    render.MakeOverlayTextures();
    Scene& scene = GetCore().scene();

    auto background = std::make_unique<zK_Sprite>();
    background->SetRes("background");
    background->posX = kWidth / 2.0f;
    background->posY = kHeight / 2.0f;
    Attach(scene, scene.Origin(), std::move(background));
    const char* const sizes[] = {"disc32", "disc64", "disc128", "disc192", "disc256"};
    std::vector<zK_Object*> sprites;
    for (int i = 0; i < kSprites; ++i)
    {
        auto sprite = std::make_unique<zK_Sprite>();
        // Interleaved: every quad changes texture. Grouped: five runs of one texture each.
        sprite->SetRes(sizes[state.range(0) == 0 ? i % 5 : i * 5 / kSprites]);
        sprite->posX = float((i * 137) % kWidth);
        sprite->posY = float((i * 71) % kHeight);
        sprite->params.alpha = 0.4f + 0.6f * float(i % 7) / 6.0f;
        sprites.push_back(sprite.get());
        Attach(scene, scene.Origin(), std::move(sprite));
    }

    VX40::TRenderer* platform = VX40::TRenderer::GetInstance();
    long frame = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->ang = 0.01f * float(frame + long(i));
        render.BeginFrame();
        render.Begin2d();
        platform->FillRect(VX40::TRect{0, 0, kWidth, kHeight}, VX40::TColor32(0xFF000000u));
        scene.Draw(render);
        render.End2d();
        render.EndFrame();
        platform->Finish();
        ++frame;
    }
    state.counters["draw_calls"] = double(platform->LastFrameStats().drawCalls);
    state.counters["quads"] = double(platform->LastFrameStats().quads);
    DestroyCore();
    render.Release();
    DestroyResourceCache();
}
BENCHMARK(SceneFrame300Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

bool MakeImageFixtures()
{
    char folder[] = "/tmp/zk_render_engine_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    g_folder = folder;
    // A busy picture with a full alpha gradient, an opaque background, and soft discs of each size.
    const char* const commands[] = {
        ("convert -seed 7 -size 1024x768 plasma:fractal \\( -size 1024x768 gradient: \\) "
         "-alpha off -compose CopyOpacity -composite scene_alpha.png"),
        "convert -seed 3 -size 1024x768 plasma:fractal -quality 90 background.jpg",
        "convert -size 32x32 radial-gradient:white-none disc32.png",
        "convert -size 64x64 radial-gradient:orange-none disc64.png",
        "convert -size 128x128 radial-gradient:skyblue-none disc128.png",
        "convert -size 192x192 radial-gradient:yellow-none disc192.png",
        "convert -size 256x256 radial-gradient:pink-none disc256.png",
    };
    for (const char* command : commands)
        if (std::system(command) != 0)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!VX40::vxStartHeadless(kWidth, kHeight))
        return 1;
    if (!MakeImageFixtures())
    {
        std::fprintf(stderr, "could not write the image fixtures (ImageMagick convert)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    VX40::vxStopHeadless();
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    benchmark::Shutdown();
    return 0;
}
