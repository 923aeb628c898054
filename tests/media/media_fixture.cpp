// The test binary's environment: one headless surface (silent sound), a mediator, and a scratch
// folder that is the working directory, since data files are looked up relative to it.
#include "media_fixture.h"

#include "vxcore/internal.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {
namespace {

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char folder[] = "/tmp/zk_media_tests_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(chdir(folder), 0);
        mediator_ = new zK_Mediator;
        ASSERT_TRUE(VX40::vxStartHeadless(kScreenWidth, kScreenHeight));
    }
    void TearDown() override
    {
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

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void MakeFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0755);
}

void WritePixels(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    std::vector<unsigned char> bgra;
    for (uint32_t p : argb)
    {
        bgra.push_back((unsigned char)(p));
        bgra.push_back((unsigned char)(p >> 8));
        bgra.push_back((unsigned char)(p >> 16));
        bgra.push_back((unsigned char)(p >> 24));
    }
    ASSERT_TRUE(VX40::internal::WritePngBgra(path, width, height, bgra.data())) << path;
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb)
{
    WritePixels(path, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), argb));
}

void WriteAtlas(const std::string& name, const std::string& page, const std::vector<uint32_t>& colours)
{
    const int cells = int(colours.size());
    std::vector<uint32_t> pixels(size_t(cells) * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < cells * 4; ++x)
            pixels[size_t(y * cells * 4 + x)] = colours[size_t(x / 4)];
    WritePixels(page + ".png", cells * 4, 4, pixels);
    const size_t slash = page.rfind('/');
    const std::string pageName = slash == std::string::npos ? page : page.substr(slash + 1);
    std::string xml = "<frametexture>";
    for (int i = 0; i < cells; ++i)
        xml += "<frame left='" + std::to_string(i * 4) +
               "' top='0' widht='4' height='4' x='0' y='0' texture='" + pageName + ".png'/>";
    WriteText(name + ".xml", xml + "</frametexture>");
}

bool WriteOgg(const std::string& path, double seconds)
{
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=" + std::to_string(seconds) +
        "' -ac 1 -c:a libvorbis '" + path + "'";
    return std::system(command.c_str()) == 0;
}

ErrorLog::ErrorLog()
{
    GetMediator()->Listen(MSG_ERROR, this);
}

ErrorLog::~ErrorLog()
{
    GetMediator()->UnlistenAll(this);
}

void ErrorLog::OnMessage(int id, void* data)
{
    if (id == MSG_ERROR)
        texts.push_back(static_cast<const char*>(data));
}

int ErrorLog::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& t : texts)
        n += t == text;
    return n;
}

Rgb ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    EXPECT_TRUE(VX40::TRenderer::GetInstance()->ReadPixels(x, y, 1, 1, p));
    return Rgb{p[2], p[1], p[0]};
}

bool Near(const Rgb& actual, int r, int g, int b, int tolerance)
{
    const bool near = std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
                      std::abs(actual.b - b) <= tolerance;
    if (!near)
        ADD_FAILURE() << "pixel (r " << actual.r << ", g " << actual.g << ", b " << actual.b
                      << "), expected (r " << r << ", g " << g << ", b " << b << ")";
    return near;
}

} // namespace media
