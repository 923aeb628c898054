// Renderer and texture-loading figures on a headless 1024 x 768 back buffer:
//   Frame10kQuads     whole frame of 10,000 moving 32 x 32 alpha-blended quads, GL finished
//   Submit10kQuads    the same calls, CPU submission only (rasterising excluded)
//   Load*_Get / Load*_DecoderAlone   TTexture::Get against the bare decoder on the same file
#include "bench/bare_decoders.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kQuads = 10000;
// The 32 x 32 disc every quad draws; made in main after the headless start and reset before it is
// stopped, so the texture never outlives the renderer.
std::shared_ptr<TTexture> g_sprite;
// Fixture paths, filled by MakeImageFixtures and removed at the end of main.
std::string g_png, g_jpeg;

// Builds the sprite once through a write lock: colour from the pixel's position, alpha falling off
// with distance from the centre.
std::shared_ptr<TTexture> MakeSprite()
{
    // A soft disc: translucent edges, so every quad really blends.
    auto sprite = TTexture::Create(32, 32, true, TTexture::kGenerated);
    uint8_t* p = nullptr;
    uint32_t pitch = 0;
    sprite->Lock(TTexture::kLockWrite, p, pitch);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // d is the distance from the centre in radii: pixel (15, 15) gives d ≈ 0.044 and alpha
            // 243, while corner (0, 0) gives d ≈ 1.37, which the max clamps to alpha 0.
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            uint8_t* px = p + (y * pitch + x) * 4;
            // x * 8 and y * 8 reach at most 248 at 31, so both colour ramps fit in a byte.
            px[0] = uint8_t(x * 8), px[1] = uint8_t(y * 8), px[2] = 200;
            px[3] = uint8_t(255 * std::max(0.0f, 1.0f - d));
        }
    sprite->Unlock();
    return sprite;
}

// Submits one frame's quads the way the engine does: per quad, clip, matrix, effect, one draw.
void SubmitQuads(TRenderer* r, long frame)
{
    TBasicEffect* effect = r->GetDefault2dEffect();
    TVertex v[4];
    // Corners at ±16 around the origin make a 32 x 32 quad centred on the translation; bit 0 of i
    // picks u and bit 1 picks v, giving (0,0), (1,0), (0,1), (1,1).
    const float corners[4][2] = {{-16, -16}, {16, -16}, {-16, 16}, {16, 16}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].x = corners[i][0], v[i].y = corners[i][1];
        v[i].u = i & 1 ? 1.0f : 0.0f, v[i].v = i & 2 ? 1.0f : 0.0f;
        v[i].color = 0xE0FFFFFFu;
    }
    for (int q = 0; q < kQuads; ++q)
    {
        // Positions move each frame and wrap at the buffer size: q = 100 and frame = 2 give x =
        // 3706 % 1024 = 634.
        const float x = float((q * 37 + frame * 3) % kWidth), y = float((q * 91 + frame * 2) % kHeight);
        // State is set again for every quad even though it never changes, so each draw pays the
        // per-quad set-up the engine pays; the 2048 x 2048 clip is larger than the buffer and cuts
        // nothing.
        r->SetClippingRectangle(TRect{0, 0, 2048, 2048});
        r->SetWorldMatrix(TMat4::Translation(x, y));
        effect->SetTextureMapMode(0, 0);
        effect->SetBlendMode(0);
        effect->SetTexture(g_sprite);
        r->DrawVertices(kDrawQuad, v, 4);
    }
}

// Opens a frame: viewport over the whole buffer, identity matrix so FillRect covers exactly the
// buffer, then filtering set on the default 2D effect.
void BeginFrame(TRenderer* r)
{
    r->BeginDraw();
    r->SetViewport(0, 0, kWidth, kHeight);
    r->Begin2d();
    r->SetWorldMatrix(TMat4::Identity());
    r->FillRect(TRect{0, 0, kWidth, kHeight}, TColor32(0xFF000000u));
    r->GetDefault2dEffect()->SetFilteringMode(1);
}

void Frame10kQuads(benchmark::State& state)
{
    TRenderer* r = TRenderer::GetInstance();
    long frame = 0;
    for (auto _ : state)
    {
        BeginFrame(r);
        SubmitQuads(r, frame++);
        r->End2d();
        r->EndDraw(true);
        // llvmpipe only rasterises when synchronised: a frame is done after Finish.
        r->Finish();
    }
    // Taken from the last frame only; every frame submits the same number of quads.
    state.counters["draw_calls"] = double(r->LastFrameStats().drawCalls);
    state.counters["quads"] = double(r->LastFrameStats().quads);
}
// UseRealTime because most of the frame's cost lies in the GL work that Finish waits for, not in
// this thread's CPU.
BENCHMARK(Frame10kQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void Submit10kQuads(benchmark::State& state)
{
    TRenderer* r = TRenderer::GetInstance();
    long frame = 0;
    for (auto _ : state)
    {
        // The frame opening and its Flush are paused out so the clear is submitted before the
        // clock resumes; EndDraw and Finish are paused out too, leaving only SubmitQuads timed.
        state.PauseTiming();
        BeginFrame(r);
        r->Flush();
        state.ResumeTiming();
        SubmitQuads(r, frame++);
        state.PauseTiming();
        r->EndDraw(true);
        r->Finish();
        state.ResumeTiming();
    }
    // Shown as seconds per quad (e.g. "40n" is 40 ns).
    state.counters["per_quad"] = benchmark::Counter(
        double(state.iterations()) * kQuads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = double(r->LastFrameStats().drawCalls);
}
BENCHMARK(Submit10kQuads)->Unit(benchmark::kMicrosecond);

// Times a full TTexture::Get on the PNG fixture per iteration, against LoadPng_DecoderAlone on the
// same file.
void LoadPng_Get(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto texture = TTexture::Get(g_png);
        if (!texture)
            state.SkipWithError("PNG did not load");
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK(LoadPng_Get)->Unit(benchmark::kMillisecond);

void LoadPng_DecoderAlone(benchmark::State& state)
{
    for (auto _ : state)
        if (!DecodePngAlone(g_png))
            state.SkipWithError("PNG did not decode");
}
BENCHMARK(LoadPng_DecoderAlone)->Unit(benchmark::kMillisecond);

void LoadJpeg_Get(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto texture = TTexture::Get(g_jpeg);
        if (!texture)
            state.SkipWithError("JPEG did not load");
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK(LoadJpeg_Get)->Unit(benchmark::kMillisecond);

void LoadJpeg_DecoderAlone(benchmark::State& state)
{
    for (auto _ : state)
        if (!DecodeJpegAlone(g_jpeg))
            state.SkipWithError("JPEG did not decode");
}
BENCHMARK(LoadJpeg_DecoderAlone)->Unit(benchmark::kMillisecond);

// The process id in the names keeps concurrent runs from sharing files; both images come from seed
// 7, the PNG with a gradient copied into its alpha.
bool MakeImageFixtures()
{
    const std::string base = "/tmp/zekron_renderer_bench_" + std::to_string(::getpid());
    g_png = base + "_scene.png";
    g_jpeg = base + "_scene.jpg";
    // A busy picture with a full alpha gradient, like a layered scene element.
    const std::string png = "convert -seed 7 -size 1024x768 plasma:fractal \\( -size 1024x768 gradient: \\) "
                            "-alpha off -compose CopyOpacity -composite " +
                            g_png;
    const std::string jpeg = "convert -seed 7 -size 1024x768 plasma:fractal -quality 90 " + g_jpeg;
    // The JPEG command is run only if the PNG one succeeded.
    return std::system(png.c_str()) == 0 && std::system(jpeg.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The headless renderer must be up before MakeSprite creates a texture; a failure here returns
    // before any fixture is written.
    if (!vxStartHeadless(kWidth, kHeight))
        return 1;
    if (!MakeImageFixtures())
    {
        std::fprintf(stderr, "could not write the image fixtures (ImageMagick convert)\n");
        return 1;
    }
    g_sprite = MakeSprite();
    benchmark::RunSpecifiedBenchmarks();
    // The sprite is released before vxStopHeadless, and the fixture files are removed, once the
    // last benchmark has run.
    g_sprite.reset();
    std::remove(g_png.c_str());
    std::remove(g_jpeg.c_str());
    vxStopHeadless();
    benchmark::Shutdown();
    return 0;
}
