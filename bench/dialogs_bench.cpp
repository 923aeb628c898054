// What the dialogs cost, run headless through the game's own start-up on a virtual 60 Hz clock, in
// a 1024 x 768 room with the other interface children removed. Two figures:
// - the frame a dialog opens on: the script call, the update and the draw submission (text layout,
//   the bubble's render target and composition) as main-thread CPU, and the same with the GL work
//   finished as wall time; every opening shows a new text, so nothing is reused from the last one;
// - each dialog while it stays open: main-thread CPU per frame of the update and of the draw
//   submission, over the same frames with the dialog closed.
// The pictures, fonts and puppet video are the demo game's interface pack when it has one; otherwise
// plain blocks of the pack's sizes, DejaVu Sans for every font and the showcase's 160 x 120 video
// with alpha as the puppet.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/zekron.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "vxcore/internal.h"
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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The compiler may name this file relative to the build folder, which holds the executable's folder.
std::string SourceDir()
{
    static const std::string dir = [] {
        fs::path file = __FILE__;
        if (file.is_relative())
            file = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / file;
        return fs::weakly_canonical(file).parent_path().parent_path().string();
    }();
    return dir;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Lua(const std::string& code)
{
    if (luaL_dostring(GetCore().lua(), code.c_str()) != 0)
    {
        std::fprintf(stderr, "dialogs_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

void Press(float x, float y)
{
    EngineEvent press;
    press.type = EngineEvent::MouseDown;
    press.key = EngineEvent::kMouseKey;
    press.x = x;
    press.y = y;
    GetCore().scene().RouteInput(press);
}

struct Frame
{
    double cpu = 0;  // update and draw submission, main thread
    double wall = 0; // the same with the GL work finished
};

// One loop turn; `before` runs inside the clock, as a script call at the start of the frame would.
Frame Turn(const std::function<void()>& before = nullptr)
{
    VX40::vxAdvanceFixedClock();
    const double wall = WallMs(), cpu = ThreadCpuMs();
    if (before)
        before();
    FrameUpdateCallback(1.0f / 60.0f);
    FrameDrawCallback();
    Frame frame;
    frame.cpu = ThreadCpuMs() - cpu;
    VX40::TRenderer::GetInstance()->Finish();
    frame.wall = WallMs() - wall;
    return frame;
}

// Main-thread CPU of the update and of the draw submission over a run of frames, each the lower
// quartile of its frames: the draw submission waits on the GL driver's threads, and on a busy
// machine the typical frame says more than a mean that a few descheduled frames dominate.
struct Steady
{
    double update = 0, draw = 0;
};

Steady Measure(int count)
{
    std::vector<double> update, draw;
    for (int i = 0; i < count; ++i)
    {
        VX40::vxAdvanceFixedClock();
        const double start = ThreadCpuMs();
        FrameUpdateCallback(1.0f / 60.0f);
        const double updated = ThreadCpuMs();
        FrameDrawCallback();
        draw.push_back(ThreadCpuMs() - updated);
        update.push_back(updated - start);
        VX40::TRenderer::GetInstance()->Finish();
    }
    auto quartile = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 4), v.end());
        return v[v.size() / 4];
    };
    return Steady{quartile(update), quartile(draw)};
}

Frame MeanFrame(int count)
{
    Frame mean;
    for (int i = 0; i < count; ++i)
    {
        const Frame frame = Turn();
        mean.cpu += frame.cpu / count;
        mean.wall += frame.wall / count;
    }
    return mean;
}

void Turns(int count)
{
    for (int i = 0; i < count; ++i)
        Turn();
}

void Block(const fs::path& path, int width, int height, uint32_t argb)
{
    std::vector<unsigned char> bgra(size_t(width) * height * 4);
    for (size_t i = 0; i < bgra.size(); i += 4)
    {
        bgra[i] = argb & 0xff;
        bgra[i + 1] = (argb >> 8) & 0xff;
        bgra[i + 2] = (argb >> 16) & 0xff;
        bgra[i + 3] = argb >> 24;
    }
    fs::create_directories(path.parent_path());
    VX40::internal::WritePngBgra(path.string(), width, height, bgra.data());
}

// Stand-ins of the interface pack's sizes, for a checkout where the demo game has not been given it.
void WriteAssets(const fs::path& assets)
{
    const fs::path ui = assets / "interface";
    Block(ui / "dialogs" / "frame_0.png", 94, 94, 0xe0203040);
    Block(ui / "dialogs" / "frame_1.png", 82, 2, 0xe0203040);
    Block(ui / "dialogs" / "frame_2.png", 2, 80, 0xe0203040);
    Block(ui / "dialogs" / "frame_3.png", 2, 2, 0xe0203040);
    Block(ui / "bbtext" / "frame.png", 2, 2, 0xc0000000);
    Block(ui / "videoframe" / "frame.png", 2, 2, 0xff000000);
    Block(ui / "hodialog" / "back.png", 460, 420, 0xf0302010);
    Block(ui / "hodialog" / "ok.png", 152, 56, 0xff808060);
    Block(ui / "hodialog" / "ok_1.png", 152, 56, 0xff606040);
    Block(ui / "main" / "black.png", 2, 2, 0xff000000);
    fs::create_directories(assets / "fonts");
    for (const char* font : {"garapremrpro", "18century", "benguat_regular"})
        fs::copy_file(SourceDir() + "/games/demo/assets/fonts/dejavu_sans.zkfnt",
                      assets / "fonts" / (std::string(font) + ".zkfnt"));
    for (const char* ext : {".ogg", ".zalpha"})
        fs::create_symlink(SourceDir() + "/games/showcase/assets/video/mirror" + std::string(ext),
                           ui / "dialogs" / ("vd_puppettalk" + std::string(ext)));
}

// The demo game's interface pack and fonts when it has them; the stand-ins otherwise.
bool UseDemoAssets(const fs::path& assets)
{
    const std::string demo = SourceDir() + "/games/demo/assets/";
    const bool fonts =
        fs::exists(demo + "fonts/garapremrpro.zkfnt") || fs::exists(demo + "fonts/garapremrpro.ttf");
    if (!fonts || !fs::exists(demo + "interface/dialogs/frame_0.png") ||
        !fs::exists(demo + "interface/hodialog/back.png"))
        return false;
    for (const char* shared : {"interface", "fonts"})
        fs::create_directory_symlink(demo + shared, assets / shared);
    return true;
}

std::string Module()
{
    return "<module name=\"room\"><objs><obj name=\"all\">\n"
           "<room name=\"hall\" res=\"assets/images/room_a\"/>\n"
           "<spr name=\"face\" res=\"assets/images/face\"/>\n"
           "<spr name=\"gem\" res=\"assets/images/sprite\"/>\n"
           "</obj></objs><trigs><trig name=\"start\"><code>"
           "ObjAttach('hall', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig></trigs></module>\n";
}

// The line of the n-th opening: always new, about as long as a line of conversation is.
std::string Line(int n)
{
    return "[[Line " + std::to_string(n) +
           ": the lamps went out one by one, and by the time we reached the mill the river had "
           "swallowed the road behind us.]]";
}

struct Opening
{
    const char* what;
    std::function<void(int n)> open;
    std::function<void(int n)> close;
    int settle; // frames until it is fully shown
};

void Report(const char* what, const std::vector<Frame>& frames, const Frame& closed)
{
    double cpu = 0, wall = 0, worstCpu = 0, worstWall = 0;
    for (const Frame& f : frames)
    {
        cpu += f.cpu / double(frames.size());
        wall += f.wall / double(frames.size());
        worstCpu = std::max(worstCpu, f.cpu);
        worstWall = std::max(worstWall, f.wall);
    }
    std::printf("%-28s %6.3f ms (worst %6.3f) %+7.3f ms   %7.3f ms (worst %7.3f) %+7.3f ms\n", what, cpu,
                worstCpu, cpu - closed.cpu, wall, worstWall, wall - closed.wall);
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("zk_dialogs_bench_" + std::to_string(getpid()));
    fs::create_directories(folder / "assets" / "modules");
    fs::create_directories(folder / "user");
    fs::create_directories(folder / "assets" / "images");
    for (const char* image : {"room_a.jpg", "sprite.png"})
        fs::create_symlink(SourceDir() + "/bench/data/flow/images/" + image,
                           folder / "assets" / "images" / image);
    const bool demo = UseDemoAssets(folder / "assets");
    if (!demo)
        WriteAssets(folder / "assets");
    Block(folder / "assets" / "images" / "face.png", 180, 260, 0xffc0a080);
    std::ofstream(folder / "assets" / "config.xml")
        << "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
           "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>";
    std::ofstream(folder / "assets" / "modules" / "room.xml") << Module();
    setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 1;

    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    GamePreStart();
    if (!GameStartup())
        return 1;
    Turns(30);
    // Only the dialogs stay: the black bar, the bubble, the character, story and HO dialogs.
    Lua("for id = 0, 22 do if id ~= 14 and id ~= 15 and id ~= 16 and id ~= 20 and id ~= 6 then "
        "RemoveChildFromInterface(id) end end");
    Turns(30);

    auto bubble = [](int n, bool wrapped) {
        const std::string text = wrapped ? Line(n) : "'Look " + std::to_string(n) + "'";
        Lua("ShowDialog(" + text + ", 400, 300)");
    };
    const Opening openings[] = {
        {"character dialog",
         [](int n) { Lua("ShowCharacterDialog(" + Line(n) + ", 'face', '', '', 400, 600)"); },
         [](int) { Lua("CloseCharacterDialog()"); }, 32},
        {"story dialog", [](int n) { Lua("ShowStoryDialog(" + Line(n) + ", 'face', '', '')"); },
         [](int) { Lua("CloseStoryDialog()"); }, 32},
        // The same text again puts the bubble away.
        {"bubble (short)", [&](int n) { bubble(n, false); }, [&](int n) { bubble(n, false); }, 22},
        {"bubble (wrapped, 3 lines)", [&](int n) { bubble(n, true); }, [&](int n) { bubble(n, true); }, 22},
        {"black bar", [](int n) { Lua("ShowBlackBarText('Chapter " + std::to_string(n) + "')"); },
         [](int) { Lua("ShowBlackBarText('')"); }, 22},
        // Sent by the tasks panel when a group is done; the level blurs the room behind it.
        {"HO dialog",
         [](int) {
             HoRewardMsg reward{"gem", ""};
             SendMessage(MSG_HO_REWARD, &reward);
         },
         [](int) { Press(50, 700); }, 32},
    };
    constexpr int kOpenings = 10;
    std::printf("dialogs_bench: %s\n",
                demo ? "the demo game's interface pack and fonts"
                     : "stand-in pictures of the pack's sizes, DejaVu Sans for every font, "
                       "the showcase's 160 x 120 video as the puppet");
    std::printf("dialogs_bench: the frame a dialog opens on, %d openings each: script call, update and draw "
                "submission on the main thread (CPU), and with the GL work finished (wall); each also over a "
                "frame with the dialogs closed\n",
                kOpenings);
    std::printf("%-28s %30s   %30s\n", "", "CPU", "wall");
    std::vector<Steady> openCost(std::size(openings)), closedCost(std::size(openings));
    int line = 0;
    for (size_t k = 0; k < std::size(openings); ++k)
    {
        const Opening& o = openings[k];
        std::vector<Frame> frames;
        const Frame before = MeanFrame(30);
        for (int i = 0; i < kOpenings; ++i)
        {
            const int n = line++;
            frames.push_back(Turn([&] { o.open(n); }));
            Turns(o.settle);
            const Steady open = Measure(30);
            Turn([&] { o.close(n); });
            Turns(35);
            const Steady closed = Measure(30);
            openCost[k].update += open.update / kOpenings;
            openCost[k].draw += open.draw / kOpenings;
            closedCost[k].update += closed.update / kOpenings;
            closedCost[k].draw += closed.draw / kOpenings;
        }
        Report(o.what, frames, before);
    }

    std::printf(
        "\ndialogs_bench: per frame while the dialog stays open, main-thread CPU (lower quartile of the "
        "frames), over the same frames with the dialog closed\n");
    std::printf("%-28s %10s %10s %10s\n", "", "update", "draw", "together");
    for (size_t k = 0; k < std::size(openings); ++k)
    {
        const double update = openCost[k].update - closedCost[k].update;
        const double draw = openCost[k].draw - closedCost[k].draw;
        std::printf("%-28s %+7.3f ms %+7.3f ms %+7.3f ms\n", openings[k].what, update, draw, update + draw);
    }
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
