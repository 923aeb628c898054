// What turning a strategy-guide page costs, run headless through the game's own start-up on a
// virtual 60 Hz clock, in a 1024 x 768 room holding a guide of twelve pages with six 640 x 480
// JPEG screenshots each (the interface pack's sample screenshots under distinct names, so no page
// finds another's pictures in the cache). Figures, main-thread CPU and wall time with the GL work
// finished:
// - the frame a page turns on (StrategyGuideNext: the old page has faded out, the new one is built:
//   six picture buttons, the description, header and page number), and the worst frame of the
//   fade-out before it, where the new page's pictures are loaded one per frame;
// - StrategyGuideSetPage, which builds the page at once with nothing loaded ahead;
// - a steady frame with a page shown, for scale: on a machine without a GPU the wall time is mostly
//   the rasteriser filling the screen.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/zekron.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/screens/strategy_guide.h"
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

constexpr int kPages = 12;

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
        std::fprintf(stderr, "guide_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

struct Frame
{
    double cpu = 0;  // script call, update and draw submission, main thread
    double wall = 0; // the same with the GL work finished
};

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

void Turns(int count)
{
    for (int i = 0; i < count; ++i)
        Turn();
}

std::string Book()
{
    std::string xml = "<book><toc><h2>Contents</h2><ul><li>One</li><li>Two</li></ul></toc><guide>";
    for (int chapter = 0; chapter < 2; ++chapter)
    {
        xml += "<chapter><h2>Chapter " + std::to_string(chapter + 1) + "</h2>";
        for (int page = chapter * kPages / 2; page < (chapter + 1) * kPages / 2; ++page)
        {
            xml += "<page><ul>";
            for (int line = 0; line < 4; ++line)
                xml += "<li>Page " + std::to_string(page + 1) + ", step " + std::to_string(line + 1) +
                       ": look behind the curtain, take the brass key and try it on the chest.</li>";
            xml += "</ul>";
            for (int slot = 0; slot < 6; ++slot)
                xml += "<img src=\"s" + std::to_string(page) + "_" + std::to_string(slot) + "\" position=\"" +
                       std::to_string(slot) + "\"/>";
            xml += "</page>";
        }
        xml += "</chapter>";
    }
    return xml + "</guide></book>\n";
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Medians, since a busy two-core machine deschedules the odd frame; the worst frame beside them.
void Report(const char* what, const std::vector<Frame>& frames)
{
    std::vector<double> cpu, wall;
    for (const Frame& f : frames)
    {
        cpu.push_back(f.cpu);
        wall.push_back(f.wall);
    }
    std::printf("%-42s %7.3f ms CPU (worst %7.3f)   %7.3f ms wall (worst %7.3f)\n", what, Median(cpu),
                *std::max_element(cpu.begin(), cpu.end()), Median(wall),
                *std::max_element(wall.begin(), wall.end()));
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string demo = SourceDir() + "/games/demo/assets/";
    const std::string screens = demo + "levels/menu/strguide/screens/";
    if (!fs::exists(screens + "hall.jpg") || !fs::exists(demo + "fonts/aparaj.zkfnt"))
    {
        std::fprintf(stderr, "guide_bench: the demo game has no interface pack (tools/interface_assets)\n");
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("zk_guide_bench_" + std::to_string(getpid()));
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "modules");
    fs::create_directories(assets / "book" / "screens");
    fs::create_directories(folder / "user");
    for (const char* shared : {"interface", "fonts", "levels", "cursors"})
        fs::create_directory_symlink(demo + shared, assets / shared);
    const char* const shots[] = {"hall.jpg", "desk.jpg", "library.jpg"};
    for (int page = 0; page < kPages; ++page)
        for (int slot = 0; slot < 6; ++slot)
            fs::create_symlink(screens + shots[(page + slot) % 3],
                               assets / "book" / "screens" /
                                   ("s" + std::to_string(page) + "_" + std::to_string(slot) + ".jpg"));
    std::ofstream(assets / "book" / "guide.xml") << Book();
    std::ofstream(assets / "strings.xml") << "<Workbook></Workbook>\n";
    std::ofstream(assets / "config.xml")
        << "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
           "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>";
    std::ofstream(assets / "modules" / "room.xml")
        << "<module name=\"room\"><objs><obj name=\"all\">\n"
           "<room name=\"study\" res=\"assets/levels/menu/strguide/book\">"
           "<str_guide name=\"ng_guide\" res=\"assets/book/guide\" pos_z=\"10\"/></room>\n"
           "</obj></objs><trigs><trig name=\"start\"><code>"
           "ObjAttach('study', 'ng_rooms_hub') SwitchRoom('study', 0) ManageInterface(0, 0, 0)"
           "</code></trig><trig name=\"ng_close\"><code></code></trig></trigs></module>\n";
    setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 1;

    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    GamePreStart();
    if (!GameStartup())
        return 1;
    Turns(60);
    auto* guide = dynamic_cast<nG_StrategyGuide*>(FindObject(GetCore().scene(), "ng_guide"));
    if (!guide || guide->Book().pages.size() != size_t(kPages))
    {
        std::fprintf(stderr, "guide_bench: the guide did not load its book\n");
        return 1;
    }

    // Next through every page and back to the contents: each turn's swap frame, and the worst frame
    // of the fade-out before it.
    std::vector<Frame> swaps, fadeOut, steady;
    for (int turn = 0; turn < kPages; ++turn)
    {
        const int from = guide->Current();
        Frame worst;
        Frame first = Turn([] { Lua("StrategyGuideNext()"); });
        worst = first;
        for (;;)
        {
            const Frame frame = Turn();
            if (guide->Current() != from)
            {
                swaps.push_back(frame);
                break;
            }
            worst.cpu = std::max(worst.cpu, frame.cpu);
            worst.wall = std::max(worst.wall, frame.wall);
        }
        fadeOut.push_back(worst);
        Turns(25);
        for (int i = 0; i < 10; ++i)
            steady.push_back(Turn());
    }
    // SetPage far from the page shown, so that its pictures are not in the cache.
    std::vector<Frame> setPage;
    for (int i = 0; i < kPages; ++i)
    {
        const int page = (i * 5 + 3) % kPages;
        setPage.push_back(Turn([page] { Lua("StrategyGuideSetPage(" + std::to_string(page) + ")"); }));
        Turns(10);
        Lua("StrategyGuideTOC()");
        Turns(50);
    }

    std::printf("guide_bench: %d pages of six 640 x 480 JPEG screenshots, four bullets each\n", kPages);
    Report("page shown, steady frame", steady);
    Report("StrategyGuideNext: fade-out, worst frame", fadeOut);
    Report("StrategyGuideNext: the frame it turns on", swaps);
    Report("StrategyGuideSetPage: the frame it builds", setPage);

    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
