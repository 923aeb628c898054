// Cost of the game flow's heavy frames, run headless through the game's own start-up on a virtual
// 60 Hz clock:
//   start       from start-up to the first drawn frame of a level whose module holds 500 objects
//   ordinary    an average frame of a 1024 x 768 room with 100 sprites, alone and with a sub-room open
//   switch      the frame in which an animated room switch takes the new room's snapshot
//   open sub    the frame in which a sub-room opens: its snapshot, the room rendered and blurred
//   close sub   the frame in which an open sub-room starts closing: its snapshot
// Every frame's time is main-thread CPU of the update plus the draw's wall time with GL finished.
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double WallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double RunTurn()
{
    VX40::vxAdvanceFixedClock();
    const double start = WallMs();
    FrameUpdateCallback(1.0f / 60.0f);
    FrameDrawCallback();
    VX40::TRenderer::GetInstance()->Finish();
    return WallMs() - start;
}

double RunTurns(int count)
{
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += RunTurn();
    return total / count;
}

void Lua(const char* code)
{
    if (luaL_dostring(GetCore().lua(), code) != 0)
    {
        std::fprintf(stderr, "flow_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

// Two rooms of 100 sprites each, a sub-room with 20, and 278 plain objects: 500 objects in all.
std::string RoomsModule()
{
    std::string xml = "<module name=\"rooms\"><objs><obj name=\"all\">\n";
    for (const char* room : {"a", "b"})
    {
        xml += std::string("<room name=\"") + room + "\" res=\"assets/images/room_" + room + "\">\n";
        for (int i = 0; i < 100; ++i)
            xml += "<spr name=\"" + std::string(room) + "_s" + std::to_string(i) +
                   "\" res=\"assets/images/sprite\" pos_x=\"" + std::to_string(40 + (i % 10) * 95) +
                   "\" pos_y=\"" + std::to_string(60 + (i / 10) * 70) + "\" ang=\"" + std::to_string(i * 7) +
                   "\"/>\n";
        xml += "</room>\n";
    }
    xml += "<subroom name=\"box\" res=\"assets/images/box\" start_x=\"300\" start_y=\"300\" end_x=\"512\" "
           "end_y=\"384\">\n";
    for (int i = 0; i < 20; ++i)
        xml += "<spr name=\"box_s" + std::to_string(i) + "\" res=\"assets/images/sprite\" pos_x=\"" +
               std::to_string(-200 + i * 20) + "\"/>\n";
    xml += "</subroom>\n";
    for (int i = 0; i < 277; ++i)
        xml += "<obj name=\"extra" + std::to_string(i) + "\"/>\n";
    xml += "</obj></objs><trigs><trig name=\"start\"><code>"
           "for _, r in ipairs({'a', 'b', 'box'}) do ObjAttach(r, 'ng_rooms_hub') end SwitchRoom('a', 0)"
           "</code></trig></trigs></module>\n";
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
    const fs::path folder = fs::temp_directory_path() / ("zk_flow_bench_" + std::to_string(getpid()));
    fs::create_directories(folder / "assets" / "modules");
    fs::create_directories(folder / "user");
    fs::create_directory_symlink(SourceDir() + "/bench/data/flow/images", folder / "assets" / "images");
    fs::create_directory_symlink(SourceDir() + "/games/demo/assets/interface",
                                 folder / "assets" / "interface");
    Write(folder / "assets" / "config.xml",
          "<config><start_point module=\"assets/modules/rooms\" trigger=\"start\"/>"
          "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>");
    Write(folder / "assets" / "modules" / "rooms.xml", RoomsModule());
    setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 1;

    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    const double startAt = WallMs();
    GamePreStart();
    if (!GameStartup())
        return 1;
    RunTurn();
    const double startMs = WallMs() - startAt;
    RunTurns(60);

    const int rounds = 10;
    double ordinary = 0, withSubRoom = 0, switching = 0, opening = 0, closing = 0;
    for (int round = 0; round < rounds; ++round)
    {
        ordinary += RunTurns(30);
        Lua(round % 2 ? "SwitchRoom('a')" : "SwitchRoom('b')");
        switching += RunTurn();
        RunTurns(60);
        Lua("OpenSubRoom('box', 0, 0, 0, 0)");
        opening += RunTurn();
        RunTurns(40);
        withSubRoom += RunTurns(20);
        Lua("CloseSubRoom()");
        closing += RunTurn();
        RunTurns(60);
    }
    ordinary /= rounds;
    withSubRoom /= rounds;
    std::printf("flow_bench: ms per frame (update CPU + draw wall, GL finished), %d rounds\n", rounds);
    std::printf("%-28s %8.2f\n", "start to first frame", startMs);
    std::printf("%-28s %8.2f\n", "ordinary frame", ordinary);
    std::printf("%-28s %8.2f  (%.2fx ordinary)\n", "room switch (snapshot)", switching / rounds,
                switching / rounds / ordinary);
    std::printf("%-28s %8.2f\n", "ordinary, sub-room open", withSubRoom);
    std::printf("%-28s %8.2f  (%.2fx ordinary, %.2fx with the sub-room open)\n", "sub-room opens",
                opening / rounds, opening / rounds / ordinary, opening / rounds / withSubRoom);
    std::printf("%-28s %8.2f  (%.2fx ordinary, %.2fx with the sub-room open)\n", "sub-room starts closing",
                closing / rounds, closing / rounds / ordinary, closing / rounds / withSubRoom);
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
