// How long the demo game keeps a player waiting, run headless on a virtual 60 Hz clock with a scratch
// per-user folder, a few times in one process (the first run also pays the cold file cache):
//   menu        start-up to the menu's first drawn frame (the start trigger builds the menu)
//   game room   from Continue (the menu's level switch) to the first drawn frame of a game room
// Wall time, GL finished at every frame, so the software rasteriser's work is counted; and the CPU
// time of the whole process (every thread, the rasteriser's included), which a loaded machine
// inflates much less than the wall time.
//
//   demo_startup_bench [--runs N]
#include "bench/bench_clock.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "game/flow/game_main.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/system.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench_clock;

namespace fs = std::filesystem;

// The level and start trigger the demo's menu switches to on Continue.
constexpr const char* kEnterGame = "SwitchLevel('assets/modules/start', 'demo_start')";

// The source tree, from the build (ccache may make __FILE__ relative to the build folder).
std::string SourceDir()
{
    return ZK_SOURCE_DIR;
}



void RunTurn()
{
    VX40::vxAdvanceFixedClock();
    FrameUpdateCallback(1.0f / 60.0f);
    FrameDrawCallback();
    VX40::TRenderer::GetInstance()->Finish();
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

struct Run
{
    double menuMs = 0, roomMs = 0, menuCpu = 0, roomCpu = 0;
    int roomFrames = 0;
    bool ok = false;
};

Run RunOnce()
{
    Run run;
    const double start = WallMs(), startCpu = ProcessCpuMs();
    GamePreStart();
    if (!GameStartup())
        return run;
    RunTurn();
    run.menuMs = WallMs() - start;
    run.menuCpu = ProcessCpuMs() - startCpu;
    for (int i = 0; i < 30; ++i)
        RunTurn();

    // The menu is a room of its own: the game level is in when another room is current.
    const std::string menuRoom = CurrentRoom();
    const double leave = WallMs(), leaveCpu = ProcessCpuMs();
    if (luaL_dostring(GetCore().lua(), kEnterGame) != 0)
    {
        std::fprintf(stderr, "demo_startup_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        GameShutdown();
        return run;
    }
    // The room is known at the end of an update; the turn's draw is its first frame on screen.
    auto inGame = [&] {
        const std::string room = CurrentRoom();
        return !room.empty() && room != menuRoom;
    };
    while (run.roomFrames < 600 && !inGame())
    {
        RunTurn();
        ++run.roomFrames;
    }
    run.roomMs = WallMs() - leave;
    run.roomCpu = ProcessCpuMs() - leaveCpu;
    run.ok = inGame();
    GameShutdown();
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
        {
            std::fprintf(stderr, "usage: demo_startup_bench [--runs N]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path userDir = fs::temp_directory_path() / ("zk_demo_startup_" + std::to_string(getpid()));
    fs::create_directories(userDir);
    setenv("ZEKRON_USER_DIR", userDir.c_str(), 1);
    const std::string game = SourceDir() + "/games/demo";
    if (chdir(game.c_str()) != 0)
    {
        std::fprintf(stderr, "demo_startup_bench: no data folder %s\n", game.c_str());
        return 1;
    }
    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;

    std::vector<double> menu, room, menuCpu, roomCpu;
    std::printf("demo_startup_bench: ms, GL finished every frame (goals: menu 300, game room 500)\n");
    std::printf("%-6s %10s %10s %12s %12s %8s\n", "run", "menu wall", "menu CPU", "room wall", "room CPU",
                "frames");
    for (int i = 0; i < runs; ++i)
    {
        const Run run = RunOnce();
        if (!run.ok)
        {
            std::fprintf(stderr, "demo_startup_bench: run %d did not reach a game room\n", i + 1);
            VX40::vxStopHeadless();
            return 1;
        }
        std::printf("%-6d %10.1f %10.1f %12.1f %12.1f %8d\n", i + 1, run.menuMs, run.menuCpu, run.roomMs,
                    run.roomCpu, run.roomFrames);
        menu.push_back(run.menuMs);
        menuCpu.push_back(run.menuCpu);
        room.push_back(run.roomMs);
        roomCpu.push_back(run.roomCpu);
    }
    std::printf("%-6s %10.1f %10.1f %12.1f %12.1f\n", "median", Median(menu), Median(menuCpu), Median(room),
                Median(roomCpu));
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(userDir, ignored);
    return 0;
}
