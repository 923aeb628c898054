// What the hint and skip buttons cost per frame, run headless through the game's own start-up on a
// virtual 60 Hz clock. A room with the whole interface is measured without the two buttons, then
// with them: the hint ready (its idle video looping) and the skip button hidden; both recharging
// (charge videos seeked every frame, the hint's closing video played first); both ready (both idle
// videos looping, the worst case). The buttons' files are the demo's interface pack where it has
// them; otherwise stand-ins are made here with ffmpeg: videos of the pack's size and length (with an
// alpha stream), flat pictures, and the demo's one font under the interface's font names.
// Per frame: main-thread CPU of the update and the draw submission (GL is finished outside the
// clock), as the best of three trimmed means.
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
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The source tree. ccache may have made __FILE__ relative to the build folder, which holds the
// benchmark's own folder: the source tree is then found from the executable's place.
fs::path SourceDir()
{
    const fs::path file = __FILE__;
    fs::path base;
    if (file.is_relative())
    {
        std::error_code error;
        base = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
    }
    return fs::weakly_canonical(base / file).parent_path().parent_path();
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The mean CPU of `count` frames without their slowest 2 %: the videos decode on some frames and
// not on others, so only a mean shows their cost, while other work on the machine lands on a few
// frames that the trim drops.
double RunTurns(int count)
{
    std::vector<double> cpu;
    cpu.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        VX40::vxAdvanceFixedClock();
        const double start = ThreadCpuMs();
        FrameUpdateCallback(1.0f / 60.0f);
        FrameDrawCallback();
        cpu.push_back(ThreadCpuMs() - start);
        VX40::TRenderer::GetInstance()->Finish();
    }
    std::sort(cpu.begin(), cpu.end());
    const size_t kept = std::max<size_t>(1, cpu.size() - cpu.size() / 50);
    double sum = 0;
    for (size_t i = 0; i < kept; ++i)
        sum += cpu[i];
    return sum / double(kept);
}

// The best of three runs of `count` frames each.
double Measure(int count)
{
    double best = RunTurns(count);
    for (int round = 1; round < 3; ++round)
        best = std::min(best, RunTurns(count));
    return best;
}

void Lua(const std::string& code)
{
    if (luaL_dostring(GetCore().lua(), code.c_str()) != 0)
    {
        std::fprintf(stderr, "hint_skip_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

std::string Module()
{
    std::string xml = "<module name=\"room\"><objs><obj name=\"all\">\n<room name=\"hall\" "
                      "res=\"assets/images/room_a\">\n";
    for (int i = 0; i < 20; ++i)
        xml += "<spr name=\"s" + std::to_string(i) + "\" res=\"assets/images/sprite\" pos_x=\"" +
               std::to_string(40 + (i % 10) * 95) + "\" pos_y=\"" + std::to_string(60 + (i / 10) * 60) +
               "\"/>\n";
    xml += "</room>\n</obj></objs><trigs><trig name=\"start\"><code>"
           "ObjAttach('hall', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig></trigs></module>\n";
    return xml;
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

bool Ffmpeg(const std::string& arguments)
{
    return std::system(("ffmpeg -v error -y " + arguments).c_str()) == 0;
}

// A 96 x 96 clip of the pack's length at 25 fps with a moving picture, and an alpha stream beside it.
bool MakeClip(const fs::path& base, int frames)
{
    const std::string count = " -frames:v " + std::to_string(frames);
    return Ffmpeg("-f lavfi -i testsrc2=s=96x96:r=25" + count + " -c:v libtheora -q:v 7 -f ogg '" +
                  base.string() + ".ogg'") &&
           Ffmpeg("-f lavfi -i \"color=c=black:s=96x96:r=25,geq=lum='mod(X+Y+N*4\\,256)':cb=128:cr=128\"" +
                  count + " -c:v libtheora -q:v 7 -f ogg '" + base.string() + ".oggalpha'");
}

// A real folder holding links to every file of the pack's folder, so that what the pack still lacks
// can be made here without writing into the pack.
void MirrorFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    if (fs::exists(from))
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

// The demo's interface pack and fonts, with stand-ins for the buttons' files the pack lacks.
bool LinkAssets(const fs::path& assets, bool& madeVideos)
{
    const fs::path demo = SourceDir() / "games" / "demo" / "assets";
    const fs::path interface = assets / "interface";
    fs::create_directories(interface);
    if (fs::exists(demo / "interface"))
        for (const fs::directory_entry& entry : fs::directory_iterator(demo / "interface"))
            if (entry.path().filename() != "main" && entry.path().filename() != "hint")
                fs::create_directory_symlink(entry.path(), interface / entry.path().filename());
    MirrorFolder(demo / "interface" / "main", interface / "main");
    MirrorFolder(demo / "interface" / "hint", interface / "hint");
    MirrorFolder(demo / "fonts", assets / "fonts");
    for (const char* font : {"benguat_regular.zkfnt", "garapremrpro.zkfnt"})
        if (!fs::exists(assets / "fonts" / font) && fs::exists(assets / "fonts" / "dejavu_sans.zkfnt"))
            fs::create_symlink(demo / "fonts" / "dejavu_sans.zkfnt", assets / "fonts" / font);
    const std::pair<const char*, const char*> pictures[] = {
        {"main/menu_btn", "color=c=0x806040:s=152x56"},
        {"main/menu_btn_over", "color=c=0xa08060:s=152x56"},
        {"hint/hint_light", "color=c=white@0.5:s=128x128,format=rgba"},
        {"hint/hint_effect_1", "color=c=white@0.5:s=128x128,format=rgba"},
        {"hint/hint_effect_2", "color=c=white@0.5:s=128x128,format=rgba"},
    };
    for (const auto& [name, source] : pictures)
    {
        const fs::path png = interface / (std::string(name) + ".png");
        if (!fs::exists(png) &&
            !Ffmpeg("-f lavfi -i \"" + std::string(source) + "\" -frames:v 1 '" + png.string() + "'"))
            return false;
    }
    const fs::path hint = interface / "hint";
    madeVideos = !fs::exists(hint / "hint.ogg");
    return !madeVideos || (MakeClip(hint / "hint", 60) && MakeClip(hint / "hint_close", 15) &&
                           MakeClip(hint / "hint_static", 30));
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("zk_hint_skip_bench_" + std::to_string(getpid()));
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "modules");
    fs::create_directories(folder / "user");
    fs::create_directory_symlink(SourceDir() / "bench" / "data" / "flow" / "images", assets / "images");
    for (const char* shared : {"levels", "cursors"})
        if (fs::exists(SourceDir() / "games" / "demo" / "assets" / shared))
            fs::create_directory_symlink(SourceDir() / "games" / "demo" / "assets" / shared, assets / shared);
    bool madeVideos = false;
    if (!LinkAssets(assets, madeVideos))
    {
        std::fprintf(stderr, "hint_skip_bench: ffmpeg could not make the buttons' stand-in files\n");
        return 1;
    }
    Write(assets / "config.xml", "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
                                 "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>");
    Write(assets / "modules" / "room.xml", Module());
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

    Lua("RemoveChildFromInterface(INT_BTN_HINT) RemoveChildFromInterface(INT_BTN_SKIP)");
    RunTurns(30);
    const double bare = Measure(300);

    Lua("AddChildToInterface(INT_BTN_SKIP) AddChildToInterface(INT_BTN_HINT)");
    RunTurns(30);
    const double idle = Measure(300);

    // The skip button fades in over 0.83 s before its charge runs; the hint's closing video lasts 0.6 s.
    Lua("SetHintTimer(1) ShowMinigame(1, 'ng_bench_skip', '', '')");
    RunTurns(60);
    const double charging = Measure(300);

    Lua("SetHintTimer(0) ShowMinigame(0, 'ng_bench_skip', '', '')");
    RunTurns(30);
    const double ready = Measure(300);

    std::printf("hint_skip_bench: per frame, update and draw submission CPU (main thread), best of three "
                "trimmed means%s\n",
                madeVideos ? "; videos made here, 96 x 96 with an alpha stream" : "; the demo pack's videos");
    std::printf("%-44s %8.3f ms\n", "room and interface without hint and skip", bare);
    const std::pair<const char*, double> rows[] = {
        {"hint ready, skip hidden", idle},
        {"hint and skip recharging (charge videos)", charging},
        {"hint and skip ready (idle videos looping)", ready},
    };
    for (const auto& [label, cpu] : rows)
        std::printf("%-44s %8.3f ms, the buttons add %6.3f ms\n", label, cpu, cpu - bare);
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
