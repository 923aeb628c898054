// Video frame costs on a 1024 x 768, 25 fps clip made with ffmpeg at start-up: Theora decoding
// alone, the colour conversion alone, the texture upload alone, and the whole path a playing video
// takes per shown frame (decode, convert straight into the texture's storage, upload). Uploads are
// followed by a one-pixel read-back so the GL work is finished inside the timed region.
#include "engine/media/theora_stream.h"
#include "engine/media/video_decoder.h"
#include "engine/media/yuv_convert.h"
#include "engine/platform/generated_texture_vx4.h"
#include "engine/platform/tex_impl_vx4.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFrames = 50;

std::string g_clip;

bool MakeClip()
{
    char folder[] = "/tmp/zk_video_bench_XXXXXX";
    if (!mkdtemp(folder))
        return false;
    g_clip = std::string(folder) + "/clip.ogg";
    // A moving test pattern: detail and motion like real footage, not flat colour.
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=s=" + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + ":r=25 -frames:v " + std::to_string(kFrames) +
                                " -c:v libtheora -q:v 7 -pix_fmt yuv420p -f ogg " + g_clip;
    return std::system(command.c_str()) == 0;
}

void FinishGl()
{
    uint8_t pixel[4];
    VX40::TRenderer::GetInstance()->ReadPixels(0, 0, 1, 1, pixel);
}

// Decoding only: every frame's packet through libtheora and its planes handed out.
void BM_DecodeOnly(benchmark::State& state)
{
    TheoraStream stream;
    if (!stream.Open(g_clip))
    {
        state.SkipWithError("no clip");
        return;
    }
    YCbCrImage image;
    for (auto _ : state)
    {
        if (!stream.NextFrame(&image))
        {
            state.PauseTiming();
            stream.Rewind();
            state.ResumeTiming();
            stream.NextFrame(&image);
        }
        benchmark::DoNotOptimize(image.y);
    }
    state.SetItemsProcessed(state.iterations());
}

// The colour conversion of one decoded frame into a buffer.
void BM_ConvertOnly(benchmark::State& state)
{
    TheoraStream stream;
    YCbCrImage image;
    if (!stream.Open(g_clip) || !stream.NextFrame(&image))
    {
        state.SkipWithError("no clip");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        ConvertToBgra(image, nullptr, pixels.data(), kWidth);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Uploading one frame's pixels into the texture it replaces.
void BM_UploadOnly(benchmark::State& state)
{
    zK_GeneratedTexture_Vx4 texture;
    texture.CreateFromPixels(nullptr, kWidth, kHeight, zK_GeneratedTexture::kRawPixels);
    for (auto _ : state)
    {
        uint8_t* pixels = nullptr;
        int pitch = 0;
        texture.LockPixels(pixels, pitch);
        pixels[0] ^= 1; // the texture is written, as a frame would be
        texture.UnlockPixels();
        FinishGl();
    }
    state.SetItemsProcessed(state.iterations());
}

// The path of one shown frame: decode, convert into the locked texture storage, upload.
void BM_DecodeConvertUpload(benchmark::State& state)
{
    VideoDecoder decoder;
    if (!decoder.Open(g_clip))
    {
        state.SkipWithError("no clip");
        return;
    }
    zK_GeneratedTexture_Vx4 texture;
    texture.CreateFromPixels(nullptr, kWidth, kHeight, zK_GeneratedTexture::kRawPixels);
    for (auto _ : state)
    {
        if (!decoder.DecodeNext())
        {
            state.PauseTiming();
            decoder.Rewind();
            state.ResumeTiming();
            decoder.DecodeNext();
        }
        uint8_t* pixels = nullptr;
        int pitch = 0;
        if (texture.LockPixels(pixels, pitch))
        {
            decoder.Convert(pixels, pitch);
            texture.UnlockPixels();
        }
        FinishGl();
    }
    state.SetItemsProcessed(state.iterations());
}

// A late frame: decoded and dropped without conversion (what frame skipping costs).
void BM_SkipFrame(benchmark::State& state)
{
    VideoDecoder decoder;
    if (!decoder.Open(g_clip))
    {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state)
    {
        if (!decoder.Skip())
        {
            state.PauseTiming();
            decoder.Rewind();
            state.ResumeTiming();
            decoder.Skip();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeConvertUpload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!MakeClip() || !VX40::vxStartHeadless(64, 64))
    {
        std::fprintf(stderr, "video_bench: cannot make the clip or start headless GL\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    VX40::vxStopHeadless();
    std::system(("rm -rf '" + g_clip.substr(0, g_clip.rfind('/')) + "'").c_str());
    return 0;
}
