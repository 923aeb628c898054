// Whole-frame cost of real scenes, run headless through the game's own start-up on a virtual
// 60 Hz clock: after a warm-up, 600 frames are measured and the per-frame averages printed.
//
//   frame_cost [--frames N] [--warmup N] [SCENE...]     scenes: showcase, sprite_storm, particles, demo
//
// Start ms: the game's start-up and the first frame, which runs the start trigger.
//
// demo: the demo game's level entered from its menu (with a scratch per-user folder); one row for each
// of its rooms, opened at once, the pointer resting on the inventory so the interface's strip is out.
// A room that starts something when it opens (a cut-scene, a dialog) is measured with it playing.
//
// Per frame: update = the engine tick (triggers, timers, scene update, sounds), main-thread CPU;
// draw = the draw pass with GL finished before the clock stops, main-thread CPU and wall time
// (the wall time includes the software rasteriser's threads, the CPU time does not); all CPU = the
// CPU time of every thread of the process, rasteriser included (what a loaded machine inflates far
// less than the wall time); GL draw calls and quads from the renderer's frame statistics; peak
// resident memory of the process so far.
#include "bench/bench_clock.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/system.h"

extern "C" {
#include <lua.h>
#include <lauxlib.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench_clock;

struct SceneSpec
{
    const char* name;
    const char* folder; // relative to the source tree
    bool enterGame;     // leave the menu for the game level and its richest room before measuring
};

// The source tree, from the build (ccache may make __FILE__ relative to the build folder).
std::string SourceDir()
{
    return ZK_SOURCE_DIR;
}

const SceneSpec kScenes[] = {
    {"showcase", "games/showcase", false},
    {"sprite_storm", "bench/data/sprite_storm", false},
    {"particles", "bench/data/particles", false},
    {"demo", "games/demo", true},
};

// The level and start trigger the demo's menu switches to on Continue.
constexpr const char* kDemoGameModule = "assets/modules/start";
constexpr const char* kDemoEnterGame = "SwitchLevel('assets/modules/start', 'demo_start')";




long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Live particles of every emitter effect in the subtree.
long CountParticles(const zK_Object* object)
{
    long count = 0;
    if (auto* system = dynamic_cast<const zK_ParticleSystem*>(object))
        if (auto* rusk = dynamic_cast<const zK_PartSysImpl_Rusk*>(system->Impl()))
            for (const auto& emitter : rusk->emitters)
                count += long(emitter.particles.size());
    for (const auto& child : object->Children())
        count += CountParticles(child.get());
    return count;
}

long CountObjects(const zK_Object* object)
{
    long count = 1;
    for (const auto& child : object->Children())
        count += CountObjects(child.get());
    return count;
}

// One loop turn as the platform runs it with --fixed-step: the clock moves one 1/60 s step, the
// update callback ticks the engine, the draw callback draws (its tick is already done).
struct Turn
{
    double updateCpu, drawCpu, drawWall;
};

Turn RunTurn()
{
    VX40::vxAdvanceFixedClock();
    const double c0 = ThreadCpuMs();
    FrameUpdateCallback(1.0f / 60.0f);
    const double c1 = ThreadCpuMs();
    const double w1 = WallMs();
    FrameDrawCallback();
    VX40::TRenderer::GetInstance()->Finish();
    return {c1 - c0, ThreadCpuMs() - c1, WallMs() - w1};
}

bool Lua(const std::string& code)
{
    lua_State* L = GetCore().lua();
    if (luaL_dostring(L, code.c_str()) == 0)
        return true;
    std::fprintf(stderr, "frame_cost: %s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

std::string CurrentRoom()
{
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    std::string room;
    if (luaL_dostring(L, "return GetCurrentRoom()") == 0 && lua_isstring(L, -1))
        room = lua_tostring(L, -1);
    lua_settop(L, top);
    return room;
}

// The rooms (not sub-rooms) the game level's module declares, in its order: a room that is not open
// is not in the scene tree.
std::vector<std::string> ModuleRooms(const char* module)
{
    std::ifstream in(std::string(module) + ".xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex room("<room[^>]*\\sname=\"([^\"]+)\"");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), room); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

void PointerAt(float x, float y)
{
    VX40::TEvent move;
    move.type = VX40::TEvent::kMouseMove;
    move.x = x;
    move.y = y;
    FrameEventCallback(move);
}

// From the menu into the game level: returns its rooms.
bool EnterGame(std::vector<std::string>& rooms)
{
    // The menu is a room of its own: the game level is in when another room is current.
    const std::string menuRoom = CurrentRoom();
    if (!Lua(kDemoEnterGame))
        return false;
    for (int i = 0; i < 600 && (CurrentRoom().empty() || CurrentRoom() == menuRoom); ++i)
        RunTurn();
    rooms = ModuleRooms(kDemoGameModule);
    if (!rooms.empty() && CurrentRoom() != menuRoom)
        return true;
    std::fprintf(stderr, "frame_cost: the game level did not open a room\n");
    return false;
}

// Opens a room at once and lets it settle, with the interface's strip out.
bool OpenRoom(const std::string& room)
{
    Lua("SwitchRoom('" + room + "', 0)");
    for (int i = 0; i < 60; ++i)
        RunTurn();
    // The inventory slides out while the pointer is over it.
    PointerAt(512, 740);
    if (CurrentRoom() == room)
        return true;
    std::fprintf(stderr, "frame_cost: room %s did not open\n", room.c_str());
    return false;
}

// Runs the warm-up and the measured frames and prints one row.
void Measure(const std::string& label, int warmup, int frames, double loadMs)
{
    for (int i = 1; i < warmup; ++i)
        RunTurn();

    double update = 0, draw = 0, drawWall = 0;
    long drawCalls = 0, quads = 0;
    const double cpuStart = ProcessCpuMs();
    for (int i = 0; i < frames; ++i)
    {
        const Turn turn = RunTurn();
        update += turn.updateCpu;
        draw += turn.drawCpu;
        drawWall += turn.drawWall;
        const VX40::TRenderer::TStats& stats = VX40::TRenderer::GetInstance()->LastFrameStats();
        drawCalls += stats.drawCalls;
        quads += stats.quads;
    }
    const double allCpu = ProcessCpuMs() - cpuStart;
    const zK_Object* origin = GetCore().scene().Origin();
    std::printf("%-16s %8.2f %8.2f %9.2f %9.2f %8.2f %7.1f %9.0f %8ld %10ld %9.1f %9.0f\n", label.c_str(),
                update / frames, draw / frames, drawWall / frames, (update + drawWall) / frames, allCpu / frames,
                double(drawCalls) / frames, double(quads) / frames, CountObjects(origin),
                CountParticles(origin), PeakRssKb() / 1024.0, loadMs);
    std::fflush(stdout);
}

bool RunScene(const SceneSpec& scene, int warmup, int frames)
{
    // An absolute folder (a scene of another benchmark) is taken as it is.
    const std::string folder = scene.folder[0] == '/' ? scene.folder : SourceDir() + "/" + scene.folder;
    if (chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "frame_cost: no data folder %s\n", folder.c_str());
        return false;
    }
    const double loadStart = WallMs();
    GamePreStart();
    if (!GameStartup())
        return false;
    // The start trigger is queued: the first turn runs it and builds the scene.
    RunTurn();
    const double loadMs = WallMs() - loadStart;
    bool ok = true;
    if (!scene.enterGame)
        Measure(scene.name, warmup, frames, loadMs);
    else
    {
        std::vector<std::string> rooms;
        ok = EnterGame(rooms);
        for (size_t i = 0; ok && i < rooms.size(); ++i)
        {
            ok = OpenRoom(rooms[i]);
            if (ok)
                Measure(std::string(scene.name) + ":" + rooms[i], warmup, frames, loadMs);
        }
    }
    GameShutdown();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600, warmup = 150;
    std::vector<const SceneSpec*> chosen;
    std::vector<std::unique_ptr<SceneSpec>> folders;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc)
            warmup = std::atoi(argv[++i]);
        else
        {
            const SceneSpec* found = nullptr;
            for (const SceneSpec& scene : kScenes)
                if (!std::strcmp(argv[i], scene.name))
                    found = &scene;
            if (!found && argv[i][0] == '/')
            {
                folders.push_back(std::make_unique<SceneSpec>(SceneSpec{argv[i], argv[i], false}));
                found = folders.back().get();
            }
            if (!found)
            {
                std::fprintf(
                    stderr,
                    "usage: frame_cost [--frames N] [--warmup N] [showcase|sprite_storm|particles|demo|/data/folder]...\n");
                return 2;
            }
            chosen.push_back(found);
        }
    }
    if (chosen.empty())
        for (const SceneSpec& scene : kScenes)
            chosen.push_back(&scene);
    if (frames < 1)
        frames = 1;

    // Headless, silent, on the virtual clock: every run sees the same frames.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A game with players writes its profiles: keep them out of the real per-user folder.
    namespace fs = std::filesystem;
    const fs::path userDir = fs::temp_directory_path() / ("zk_frame_cost_" + std::to_string(getpid()));
    fs::create_directories(userDir);
    setenv("ZEKRON_USER_DIR", userDir.c_str(), 1);
    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    std::printf("%d frames after %d warm-up frames; ms per frame (update and draw CPU: main thread; "
                "draw wall: GL finished)\n",
                frames, warmup);
    std::printf("%-16s %8s %8s %9s %9s %8s %7s %9s %8s %10s %9s %9s\n", "scene", "update", "draw", "draw wall",
                "frame", "all CPU", "calls", "quads", "objects", "particles", "peak MB", "start ms");
    int failures = 0;
    for (const SceneSpec* scene : chosen)
        if (!RunScene(*scene, warmup, frames))
            ++failures;
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(userDir, ignored);
    return failures == 0 ? 0 : 1;
}
