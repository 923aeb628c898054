// The test binary's environment: one headless GL surface, a mediator, and a scratch folder that is
// the working directory (videos are looked up relative to it).
#include "video_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/media/subtitle_track.h"
#include "engine/media/video.h"
#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/texture.h"
#include "vxcore/platform.h"
#include "vxcore/texture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

namespace vfix {
namespace {

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char folder[] = "/tmp/zk_video_tests_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(chdir(folder), 0);
        mediator_ = new zK_Mediator;
        ASSERT_TRUE(VX40::vxStartHeadless(64, 64));
    }
    void TearDown() override
    {
        DestroyCore();
        VX40::vxStopHeadless();
        delete mediator_;
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

private:
    std::string folder_;
    zK_Mediator* mediator_ = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

int RampLuma(int frame)
{
    return 30 + 10 * frame;
}

Sample GreyRamp(int frame, int, int)
{
    return Sample{uint8_t(RampLuma(frame)), 128, 128};
}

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
    WriteFile(rawPath, raw);
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt " + clip.pixelFormat + " -s " + std::to_string(clip.width) +
        "x" + std::to_string(clip.height) + " -r " + std::to_string(clip.fps) + " -i '" + rawPath +
        "' -c:v libtheora -q:v 10 -pix_fmt " + clip.pixelFormat + " -f ogg '" + path + "'";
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
        uLongf size = compressBound(uLong(plane.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(plane.data()),
                 uLong(plane.size()));
        packed.resize(size);
        for (int i = 0; i < 4; ++i)
            file.push_back(char((size >> (8 * i)) & 0xFF));
        file += packed;
    }
    WriteFile(path, file);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

Bgra TexturePixel(zK_Video& video, int x, int y)
{
    Bgra pixel;
    auto texture = video.GetTextureRef();
    auto platform = PlatformTextureOf(texture.get(), 0);
    uint8_t* data = nullptr;
    uint32_t pitch = 0;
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

bool Near(const Bgra& pixel, int r, int g, int b, int tolerance)
{
    const bool near = std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
                      std::abs(pixel.b - b) <= tolerance;
    if (!near)
        ADD_FAILURE() << "pixel (r " << pixel.r << ", g " << pixel.g << ", b " << pixel.b << "), expected (r "
                      << r << ", g " << g << ", b " << b << ")";
    return near;
}

Messages::Messages()
{
    GetMediator()->Listen(MSG_ERROR, this);
    GetMediator()->Listen(MSG_SUBTITLE, this);
}

Messages::~Messages()
{
    GetMediator()->UnlistenAll(this);
}

void Messages::OnMessage(int id, void* data)
{
    if (id == MSG_ERROR)
        errors.push_back(static_cast<const char*>(data));
    else if (id == MSG_SUBTITLE)
    {
        const auto* message = static_cast<const zK_SubtitleMsg*>(data);
        subtitles.push_back(message->show ? "show:" + message->text : "hide");
    }
}

} // namespace vfix
