// The test binary's environment: one headless GL surface, a mediator, and a scratch folder that is
// the working directory (textures are looked up relative to it).
#include "render_fixture.h"

#include "vxcore/platform.h"
#include "vxcore/renderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace fixture {
namespace {

void PutU32(std::string& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char folder[] = "/tmp/zk_render_tests_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(chdir(folder), 0);
        MakeFolder("user");
        setenv("ZEKRON_USER_DIR", (folder_ + "/user").c_str(), 1);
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

void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            raw.push_back(char(p >> 16));
            raw.push_back(char(p >> 8));
            raw.push_back(char(p));
            raw.push_back(char(p >> 24));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);

    std::string header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    WriteText(path, file);
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb)
{
    WritePng(path, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), argb));
}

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

Bgra ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    EXPECT_TRUE(VX40::TRenderer::GetInstance()->ReadPixels(x, y, 1, 1, p));
    return Bgra{p[0], p[1], p[2], p[3]};
}

bool Near(const Bgra& actual, int r, int g, int b, int tolerance)
{
    const bool near = std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
                      std::abs(actual.b - b) <= tolerance;
    if (!near)
        ADD_FAILURE() << "pixel (r " << actual.r << ", g " << actual.g << ", b " << actual.b
                      << "), expected (r " << r << ", g " << g << ", b " << b << ")";
    return near;
}

} // namespace fixture
