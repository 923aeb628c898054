// The test binary's environment: one headless GL surface, a mediator, and a fresh scratch folder per
// test that is the working directory (videos and their companions are looked up relative to it).
#include "video_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/subtitle_track.h"
#include "engine/media/video.h"
#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/texture.h"
#include "tests/support/environment.h"
#include "vxcore/texture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <zlib.h>

namespace vfix {

// The video is named "vid" and activated before it is returned, so callers get a video that has
// already tried to open its resource.
std::unique_ptr<zK_Video> OpenVideo(const std::string& res)
{
    auto video = std::make_unique<zK_Video>();
    video->name = "vid";
    video->SetRes(res);
    Activate(video.get());
    return video;
}

// Plays in fixed 0.02 s steps, at most 100 of them. It returns the current frame whether playback
// ended or the updates ran out, and the two cases cannot be told apart from the result.
int PlayOut(zK_Video& video)
{
    video.Play("");
    UpdateTime time;
    time.rawElapsed = time.elapsed = 0.02f;
    for (int i = 0; i < 100 && video.IsPlaying(); ++i)
        video.Update(time);
    return video.Frame();
}
namespace {

// Cores made by a test's videos go before the surface they drew on.
class VideoEnvironment : public HeadlessEnvironment
{
public:
    VideoEnvironment() : HeadlessEnvironment("video", 64, 64) {}

protected:
    // Release runs DestroyCore before the base environment's surface goes away.
    void Release() override { DestroyCore(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

} // namespace

int RampLuma(int frame)
{
    // Frame 0 has luma 30 and frame 5 has 80. From frame 23 on, the value passes 255 and wraps in
    // the uint8_t cast.
    return 30 + 10 * frame;
}

Sample GreyRamp(int frame, int, int)
{
    return Sample{uint8_t(RampLuma(frame)), 128, 128};
}

// Writes planar raw frames, each as the luma plane followed by the subsampled Cb and Cr planes.
// Each chroma sample comes from the pixel at the top-left of its block. ffmpeg then encodes the
// raw file to Theora in Ogg, so ffmpeg must be on the PATH.
void MakeClip(const std::string& path, const Clip& clip, const PixelFn& pixel)
{
    const int sx = clip.pixelFormat == "yuv444p" ? 0 : 1;
    const int sy = clip.pixelFormat == "yuv420p" ? 1 : 0;
    const int cw = (clip.width + sx) >> sx, ch = (clip.height + sy) >> sy;
    std::string raw;
    for (int f = 0; f < clip.frames; ++f)
    {
        for (int y = 0; y < clip.height; ++y)
            for (int x = 0; x < clip.width; ++x)
                raw.push_back(char(pixel(f, x, y).y));
        for (int plane = 0; plane < 2; ++plane)
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                {
                    const Sample s = pixel(f, x << sx, y << sy);
                    raw.push_back(char(plane == 0 ? s.cb : s.cr));
                }
    }
    const std::string rawPath = path + ".yuv";
    WriteText(rawPath, raw);
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt " + clip.pixelFormat + " -s " + std::to_string(clip.width) +
        "x" + std::to_string(clip.height) + " -r " + std::to_string(clip.fps) + " -i '" + rawPath +
        "' -c:v libtheora -q:v 10 -pix_fmt " + clip.pixelFormat + " -f ogg '" + path + "'";
    // A failed assertion returns early from this function, before the raw file is removed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(rawPath.c_str());
}

void MakeZAlpha(const std::string& path, int width, int height, int frames,
                const std::function<uint8_t(int, int, int)>& alpha)
{
    std::string file;
    for (int f = 0; f < frames; ++f)
    {
        std::string plane;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane.push_back(char(alpha(f, x, y)));
        // compressBound sizes the buffer for the worst case, compress replaces size with the bytes
        // it actually used, and resize trims the rest away. The 4-byte count is that size in
        // little-endian order.
        uLongf size = compressBound(uLong(plane.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(plane.data()),
                 uLong(plane.size()));
        packed.resize(size);
        for (int i = 0; i < 4; ++i)
            file.push_back(char((size >> (8 * i)) & 0xFF));
        file += packed;
    }
    WriteText(path, file);
}

Bgra TexturePixel(zK_Video& video, int x, int y)
{
    Bgra pixel;
    auto texture = video.GetTextureRef();
    auto platform = PlatformTextureOf(texture.get(), 0);
    uint8_t* data = nullptr;
    uint32_t pitch = 0;
    // If there is no platform texture or it cannot be locked, this records a failure and returns a
    // default pixel.
    if (!platform || !platform->Lock(VX40::TTexture::kLockRead, data, pitch))
    {
        ADD_FAILURE() << "the video has no readable texture";
        return pixel;
    }
    const uint8_t* p = data + (size_t(y) * pitch + size_t(x)) * 4;
    pixel = Bgra{p[0], p[1], p[2], p[3]};
    platform->Unlock();
    return pixel;
}

Messages::Messages()
{
    // Subscribes only to subtitle messages. Every other message id is passed on to ErrorLog.
    GetMediator()->Listen(MSG_SUBTITLE, this);
}

void Messages::OnMessage(int id, void* data)
{
    if (id == MSG_SUBTITLE)
    {
        const auto* message = static_cast<const zK_SubtitleMsg*>(data);
        // Produces "show:" plus the cue text, or "hide": the strings the subtitle tests expect.
        subtitles.push_back(message->show ? "show:" + message->text : "hide");
    }
    else
        ErrorLog::OnMessage(id, data);
}

} // namespace vfix
