// What the game interface costs per frame, run headless through the game's own start-up on a
// virtual 60 Hz clock. The same room (1024 x 768, 100 sprites) is measured twice: with every
// interface child removed, and with the core loop's panels busy (side panels, an inventory of 12
// items with 2 parts in flight, a task panel of 12 lines raised, 3 found objects fading in the
// collector).
// Per frame: main-thread CPU of the update and of the draw submission (GL is finished outside the
// clock), and the GL draw calls of the frame.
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

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The source tree, from the build (ccache may make __FILE__ relative to the build folder).
std::string SourceDir()
{
    return ZK_SOURCE_DIR;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Sample
{
    double cpu = 0;
    double drawCalls = 0;
};

Sample RunTurns(int count)
{
    Sample sum;
    for (int i = 0; i < count; ++i)
    {
        VX40::vxAdvanceFixedClock();
        const double start = ThreadCpuMs();
        FrameUpdateCallback(1.0f / 60.0f);
        FrameDrawCallback();
        sum.cpu += ThreadCpuMs() - start;
        VX40::TRenderer::GetInstance()->Finish();
        sum.drawCalls += double(VX40::TRenderer::GetInstance()->LastFrameStats().drawCalls);
    }
    sum.cpu /= count;
    sum.drawCalls /= count;
    return sum;
}

void Lua(const std::string& code)
{
    if (luaL_dostring(GetCore().lua(), code.c_str()) != 0)
    {
        std::fprintf(stderr, "interface_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

std::string Module()
{
    std::string xml = "<module name=\"room\"><objs><obj name=\"all\">\n<room name=\"hall\" "
                      "res=\"assets/images/room_a\">\n";
    for (int i = 0; i < 100; ++i)
        xml += "<spr name=\"s" + std::to_string(i) + "\" res=\"assets/images/sprite\" pos_x=\"" +
               std::to_string(40 + (i % 10) * 95) + "\" pos_y=\"" + std::to_string(60 + (i / 10) * 60) +
               "\"/>\n";
    // Things to pick up, parts to fly in and objects to find: 12 + 2 + 3.
    for (int i = 0; i < 17; ++i)
        xml += "<spr name=\"item" + std::to_string(i) + "\" res=\"assets/images/sprite\" pos_x=\"" +
               std::to_string(100 + i * 50) + "\" pos_y=\"600\"/>\n";
    xml += "</room>\n</obj></objs><trigs><trig name=\"start\"><code>"
           "ObjAttach('hall', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig></trigs></module>\n";
    return xml;
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("zk_interface_bench_" + std::to_string(getpid()));
    fs::create_directories(folder / "assets" / "modules");
    fs::create_directories(folder / "user");
    fs::create_directory_symlink(SourceDir() + "/bench/data/flow/images", folder / "assets" / "images");
    for (const char* shared : {"interface", "fonts", "levels", "cursors"})
        if (fs::exists(SourceDir() + "/games/demo/assets/" + shared))
            fs::create_directory_symlink(SourceDir() + "/games/demo/assets/" + shared, folder / "assets" / shared);
    Write(folder / "assets" / "config.xml",
          "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
          "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>");
    Write(folder / "assets" / "modules" / "room.xml", Module());
    setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 1;

    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    GamePreStart();
    if (!GameStartup())
        return 1;
    RunTurns(30);

    // The room alone: every interface child removed.
    Lua("for id = 0, 22 do RemoveChildFromInterface(id) end");
    RunTurns(30);
    const Sample bare = RunTurns(30);

    // The panels of the core loop, busy: side panels, inventory, tasks, collector. (The buttons with
    // their videos and the dialogs have benchmarks of their own.)
    Lua("for _, id in ipairs({INT_BG0, INT_BG1, INT_INVENTORY, INT_TASKS, INT_HO_COLLECTOR}) do "
        "AddChildToInterface(id) end");
    std::string busy;
    for (int i = 0; i < 12; ++i)
        busy += "AddTask('line" + std::to_string(i) + "', 1, 'hall') ";
    for (int i = 0; i < 12; ++i)
        busy += "AddObjectToInv('item" + std::to_string(i) + "') ";
    Lua(busy);
    RunTurns(90); // the items have appeared, the task panel is up
    Lua("AddObjectToInv('item0', 'item12', '') AddObjectToInv('item1', 'item13', '') "
        "CollectHoObject('item14') CollectHoObject('item15') CollectHoObject('item16')");
    const Sample full = RunTurns(30); // parts in flight, found objects fading

    std::printf("interface_bench: per frame, update and draw submission CPU (main thread), GL draw calls\n");
    std::printf("%-32s %8.3f ms %7.1f draws\n", "room alone", bare.cpu, bare.drawCalls);
    std::printf("%-32s %8.3f ms %7.1f draws\n", "room with the busy panels", full.cpu, full.drawCalls);
    std::printf("%-32s %8.3f ms %7.1f draws\n", "the panels add", full.cpu - bare.cpu,
                full.drawCalls - bare.drawCalls);
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
