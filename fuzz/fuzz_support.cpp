// The fuzz targets' shared setup. libFuzzer calls a target many thousand times in one process, so
// everything an input leaves behind (core, scene, Lua state) goes before the next one starts.
#include "fuzz/fuzz_support.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/frame/timers.h"
#include "engine/render/render.h"
#include "engine/render/resource_cache.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger_manager.h"
#include "vxcore/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zk_fuzz {
namespace {

// An 8 x 8 RGBA page with transparent cells, so hit masks have holes.
const unsigned char kPagePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4, 0x0f, 0xbe, 0x8b, 0x00,
    0x00, 0x00, 0x7e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x15, 0xcd, 0x31, 0x11, 0x00, 0x31, 0x08, 0x05,
    0x51, 0x94, 0x44, 0x49, 0x94, 0x44, 0x09, 0x4a, 0x50, 0x82, 0x88, 0xd4, 0x18, 0xba, 0x7b, 0x29, 0x76,
    0x76, 0x0b, 0xe6, 0x13, 0x37, 0x22, 0xee, 0x8a, 0xef, 0x6e, 0x1c, 0x9d, 0x5c, 0x68, 0x3d, 0xf1, 0xc5,
    0x8d, 0xf5, 0xdd, 0x85, 0xbd, 0xe2, 0x1e, 0x4e, 0x94, 0x6e, 0x9e, 0xf5, 0x0e, 0xb6, 0x83, 0x1d, 0x77,
    0xf3, 0x41, 0xea, 0xe2, 0xc6, 0x6c, 0x33, 0x71, 0xbc, 0x38, 0x16, 0x70, 0x74, 0x72, 0xa1, 0xf5, 0x9c,
    0xb7, 0x90, 0x16, 0xb0, 0xd3, 0x0b, 0x4e, 0x94, 0x6e, 0x9e, 0x7c, 0x07, 0xe5, 0xa0, 0xbc, 0xe0, 0x83,
    0xd4, 0xc5, 0x8d, 0xa9, 0xf7, 0xa2, 0xbd, 0x68, 0x0b, 0x38, 0x3a, 0xb9, 0xd0, 0x7a, 0xfa, 0x2d, 0x8c,
    0x05, 0xec, 0xf1, 0x82, 0x13, 0xa5, 0x9b, 0x67, 0xbe, 0x1f, 0x17, 0x7f, 0x91, 0x56, 0xd2, 0xb5, 0x5f,
    0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

const char* const kAtlas = "<frametexture>"
                           "<frame left='0' top='0' widht='4' height='4' x='2' y='2' texture='page.png'/>"
                           "<frame left='4' top='0' widht='4' height='8' x='0' y='0' texture='page.png'/>"
                           "<frame left='2' top='2' widht='6' height='6' x='3' y='3' texture='page.png'/>"
                           "</frametexture>";

// Per call into Lua: enough for any sane script in the data, small enough that an input whose
// script loops or hoards costs milliseconds.
constexpr long long kLuaInstructionBudget = 1000000;
constexpr size_t kLuaMemoryBudget = size_t(64) << 20;
constexpr size_t kParticleLuaMemoryBudget = size_t(16) << 20;

std::unique_ptr<zK_Mediator> g_mediator;
// Removed when the run ends normally; a run stopped by a finding keeps it for a look.
std::string g_scratch;

// Draws nothing but reads every vertex it is handed, so a list longer than its storage shows.
class TouchingRender : public zK_Render
{
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>&, const zK_DrawParams&) override { ++draws; }
    // Reads every vertex so that the sanitizers see a list's memory, but is no code under test:
    // traced, its loop over thousands of particle corners was a fifth of an effect input's time
    // and fed the fuzzer comparisons that say nothing about the input.
    __attribute__((no_sanitize("coverage")))
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList* list,
                        const zK_DrawParams&) override
    {
        if (!list)
            return;
        for (int i = 0; i < list->Count(); ++i)
            sum += list->Vertices()[i].x + list->Vertices()[i].y;
        ++draws;
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float[4], const zK_DrawParams&) override {}

    long long draws = 0;
    float sum = 0;
};

void WriteBytes(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void AbsolutePaths(int argc, char** argv)
{
    char here[4096];
    if (!getcwd(here, sizeof here))
        return;
    const std::string prefixFlag = "-artifact_prefix=";
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string flag;
        if (arg.compare(0, prefixFlag.size(), prefixFlag) == 0)
        {
            flag = prefixFlag;
            arg = arg.substr(flag.size());
        }
        else if (arg.empty() || arg[0] == '-')
            continue;
        if (arg.empty() || arg[0] == '/')
            continue;
        // Lives as long as libFuzzer's view of the command line: the whole run.
        argv[i] = strdup((flag + here + "/" + arg).c_str());
    }
}

} // namespace

void Init(int* argc, char*** argv)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    AbsolutePaths(*argc, *argv);
    // Every input is written as a file and read back: on a memory file system that costs no disk
    // work (on ext4, rewriting a file in place flushes it on close).
    struct stat shm;
    std::string folder = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0
                             ? "/dev/shm/zk_fuzz_XXXXXX"
                             : "/tmp/zk_fuzz_XXXXXX";
    if (!mkdtemp(&folder[0]) || chdir(folder.c_str()) != 0)
        std::abort();
    g_scratch = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_scratch, ignored);
    });
    mkdir("user", 0755);
    mkdir("a", 0755);
    mkdir("assets", 0755);
    setenv("ZEKRON_USER_DIR", (std::string(folder) + "/user").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteBytes("a/page.png", kPagePng, sizeof kPagePng);
    WriteBytes("a/atlas.xml", kAtlas, std::char_traits<char>::length(kAtlas));
    g_mediator = std::make_unique<zK_Mediator>();
    if (!VX40::vxStartHeadless(64, 64))
        std::abort();
    CreateResourceCache();
    RegisterEngineKinds();
    // Small pictures share large texture pages that the driver clears when a page is made. Held
    // here, the fixture's page picture keeps its page (and its own cache entry) alive across
    // inputs, so an input pays for its own files only.
    static std::shared_ptr<zK_Texture> keepPage = GetTexture("a/page.png");
    if (!keepPage)
        std::abort();
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    WriteBytes(path, data, size);
}

std::string AsText(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

void StartCore()
{
    // The engine's own sandbox keeps scripts in mutated data off the machine's files and programs.
    ScriptLimits limits;
    limits.instructions = kLuaInstructionBudget;
    limits.memory = kLuaMemoryBudget;
    limits.particleMemory = kParticleLuaMemoryBudget;
    SetScriptLimits(limits);
    GetCore();
}

void EndCore()
{
    DestroyCore();
}

void RunScene(int frames)
{
    EngineCore& core = GetCore();
    TouchingRender render;
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 30.0f;
    const float points[][2] = {{0, 0}, {3, 3}, {6, 1}, {-2, 5}};
    for (int frame = 0; frame < frames; ++frame)
    {
        for (const auto& p : points)
        {
            EngineEvent event;
            event.key = EngineEvent::kMouseKey;
            event.x = p[0];
            event.y = p[1];
            event.type = frame % 3 == 1   ? EngineEvent::MouseDown
                         : frame % 3 == 2 ? EngineEvent::MouseUp
                                          : EngineEvent::MouseMove;
            core.scene().RouteInput(event);
        }
        core.triggers().RunQueued();
        core.timers().UpdateTimers(time);
        core.scene().Update(time);
        core.scene().Draw(render);
    }
}

zK_Object* AttachAndRun(std::unique_ptr<zK_Object> object, int frames)
{
    zK_Object* raw = object.get();
    Scene& scene = GetCore().scene();
    if (!object || !Attach(scene, scene.Origin(), std::move(object)))
        return nullptr;
    RunScene(frames);
    return raw;
}

} // namespace zk_fuzz
