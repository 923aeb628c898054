#include "particles_fixture.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "vxcore/platform.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace particles_test {
namespace {

void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// The binary's environment: a headless surface, a mediator, and a scratch working directory.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char folder[] = "/tmp/zk_particle_tests_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(chdir(folder), 0);
        ::mkdir("user", 0755);
        setenv("ZEKRON_USER_DIR", (folder_ + "/user").c_str(), 1);
        mediator_ = std::make_unique<zK_Mediator>();
        ASSERT_TRUE(VX40::vxStartHeadless(256, 256));
    }
    void TearDown() override
    {
        VX40::vxStopHeadless();
        mediator_.reset();
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

private:
    std::string folder_;
    std::unique_ptr<zK_Mediator> mediator_;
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

void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb)
{
    WritePng(path, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), argb));
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            raw += {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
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
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    WriteText(path, file);
}

void ParticleTest::SetUp()
{
    std::srand(1); // the sequence an unseeded rand() gives, whatever ran before
    CreateResourceCache();
    RegisterEngineKinds();
    GetMediator()->Listen(MSG_ERROR, this);
    GetCore();
}

void ParticleTest::TearDown()
{
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    GetMediator()->UnlistenAll(this);
    DestroyResourceCache();
}

void ParticleTest::OnMessage(int id, void* data)
{
    if (id == MSG_ERROR)
        errors.emplace_back(static_cast<const char*>(data));
}

void ParticleTest::Lua(const std::string& code)
{
    lua_State* L = GetCore().lua();
    if (luaL_dostring(L, code.c_str()) != 0)
    {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
    }
}

UpdateTime ParticleTest::Step(float seconds)
{
    UpdateTime time;
    time.elapsed = time.rawElapsed = seconds;
    return time;
}

} // namespace particles_test
