// Video frame costs at 1024 x 768, 25 fps, on clips made with ffmpeg at start-up: Theora decoding
// alone, the colour conversion alone, the texture upload alone, and the whole path a playing video
// takes per shown frame (decode, convert straight into the texture's storage, upload). Each clip
// runs every benchmark: "pattern" is ffmpeg's moving test pattern, which decodes unusually cheaply
// (flat areas, little motion); "fractal" is a slowly zooming Mandelbrot set, with the fine detail
// and everywhere-motion of real footage at a realistic bit rate. Uploads are followed by a one-pixel
// read-back: on a software rasteriser the GL work is done only once something waits for it.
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
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFrames = 50;

struct Clip
{
    const char* name;
    const char* source; // an ffmpeg lavfi source without its size and rate
    std::string path;
};

Clip g_clips[] = {
    {"pattern", "testsrc2", {}},
    {"fractal", "mandelbrot", {}},
};

std::string g_folder;

bool MakeClip(Clip& clip)
{
    clip.path = g_folder + "/" + clip.name + ".ogg";
    const std::string command = "ffmpeg -v error -y -f lavfi -i " + std::string(clip.source) +
                                "=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                ":r=25 -frames:v " + std::to_string(kFrames) +
                                " -c:v libtheora -q:v 7 -pix_fmt yuv420p -f ogg " + clip.path;
    return std::system(command.c_str()) == 0;
}

bool MakeClips()
{
    char folder[] = "/tmp/zk_video_bench_XXXXXX";
    if (!mkdtemp(folder))
        return false;
    g_folder = folder;
    for (Clip& clip : g_clips)
        if (!MakeClip(clip))
            return false;
    return true;
}

void FinishGl()
{
    uint8_t pixel[4];
    VX40::TRenderer::GetInstance()->ReadPixels(0, 0, 1, 1, pixel);
}

// Decoding only: every frame's packet through libtheora and its planes handed out.
void BM_DecodeOnly(benchmark::State& state, const Clip* clip)
{
    TheoraStream stream;
    if (!stream.Open(clip->path))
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
void BM_ConvertOnly(benchmark::State& state, const Clip* clip)
{
    TheoraStream stream;
    YCbCrImage image;
    if (!stream.Open(clip->path) || !stream.NextFrame(&image))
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

// Uploading one frame's pixels into the texture it replaces (the same for every clip).
void BM_UploadOnly(benchmark::State& state)
{
    // Opaque content, as a video frame without alpha brings.
    const std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4, 0xFF);
    zK_GeneratedTexture_Vx4 texture;
    texture.CreateFromPixels(frame.data(), kWidth, kHeight, zK_GeneratedTexture::kRawPixels);
    for (auto _ : state)
    {
        uint8_t* pixels = nullptr;
        int pitch = 0;
        texture.LockPixels(pixels, pitch);
        pixels[0] ^= 1; // the texture is written, as a frame would be
        texture.UnlockPixels(zK_GeneratedTexture::kOpacityOpaque);
        FinishGl();
    }
    state.SetItemsProcessed(state.iterations());
}

// The path of one shown frame: decode, convert into the locked texture storage, upload.
void BM_DecodeConvertUpload(benchmark::State& state, const Clip* clip)
{
    VideoDecoder decoder;
    if (!decoder.Open(clip->path))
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
            texture.UnlockPixels(zK_GeneratedTexture::kOpacityOpaque);
        }
        FinishGl();
    }
    state.SetItemsProcessed(state.iterations());
}

// A late frame: decoded and dropped without conversion (what frame skipping costs).
void BM_SkipFrame(benchmark::State& state, const Clip* clip)
{
    VideoDecoder decoder;
    if (!decoder.Open(clip->path))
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

void RegisterBenchmarks()
{
    using Function = void (*)(benchmark::State&, const Clip*);
    const std::pair<const char*, Function> perClip[] = {
        {"BM_DecodeOnly", BM_DecodeOnly},
        {"BM_SkipFrame", BM_SkipFrame},
        {"BM_ConvertOnly", BM_ConvertOnly},
        {"BM_DecodeConvertUpload", BM_DecodeConvertUpload},
    };
    for (const auto& [name, function] : perClip)
        for (const Clip& clip : g_clips)
            benchmark::RegisterBenchmark((std::string(name) + "/" + clip.name).c_str(), function, &clip)
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UploadOnly", BM_UploadOnly)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!MakeClips() || !VX40::vxStartHeadless(64, 64))
    {
        std::fprintf(stderr, "video_bench: cannot make the clips or start headless GL\n");
        return 1;
    }
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    return 0;
}
