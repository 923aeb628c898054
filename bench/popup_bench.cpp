// What the popup costs, run headless through the game's own start-up on a virtual 60 Hz clock, in a
// 1024 x 768 room with every other interface child removed. Figures per frame:
// - the frame the popup is composed on (text layout, nine frame pieces and the text drawn into a
//   render target), as main-thread CPU of update and draw submission and as wall time with the GL
//   work finished; every showing has a new text, so nothing is reused from the last one;
// - a frame with the grown popup on screen, and one without it.
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/interface/popup.h"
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
#include <string>
#include <unistd.h>
#include <vector>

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

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Frame
{
    double cpu = 0;  // update and draw submission, main thread
    double wall = 0; // the same with the GL work finished
};

Frame Turn()
{
    VX40::vxAdvanceFixedClock();
    const double wall = WallMs(), cpu = ThreadCpuMs();
    FrameUpdateCallback(1.0f / 60.0f);
    FrameDrawCallback();
    Frame frame;
    frame.cpu = ThreadCpuMs() - cpu;
    VX40::TRenderer::GetInstance()->Finish();
    frame.wall = WallMs() - wall;
    return frame;
}

Frame Mean(int count)
{
    Frame sum;
    for (int i = 0; i < count; ++i)
    {
        const Frame f = Turn();
        sum.cpu += f.cpu;
        sum.wall += f.wall;
    }
    sum.cpu /= count;
    sum.wall /= count;
    return sum;
}

void Lua(const std::string& code)
{
    if (luaL_dostring(GetCore().lua(), code.c_str()) != 0)
    {
        std::fprintf(stderr, "popup_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("zk_popup_bench_" + std::to_string(getpid()));
    fs::create_directories(folder / "assets" / "modules");
    fs::create_directories(folder / "user");
    fs::create_directory_symlink(SourceDir() + "/bench/data/flow/images", folder / "assets" / "images");
    for (const char* shared : {"interface", "fonts", "levels", "cursors"})
        if (fs::exists(SourceDir() + "/games/demo/assets/" + shared))
            fs::create_directory_symlink(SourceDir() + "/games/demo/assets/" + shared,
                                         folder / "assets" / shared);
    Write(folder / "assets" / "config.xml",
          "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
          "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>");
    Write(folder / "assets" / "modules" / "room.xml",
          "<module name=\"room\"><objs><obj name=\"all\"><room name=\"hall\" res=\"assets/images/room_a\"/>"
          "</obj></objs><trigs><trig name=\"start\"><code>ObjAttach('hall', 'ng_rooms_hub') "
          "SwitchRoom('hall', 0)</code></trig></trigs></module>\n");
    setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 1;

    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    GamePreStart();
    if (!GameStartup())
        return 1;
    Mean(30);
    Lua("for id = 0, 21 do RemoveChildFromInterface(id) end");
    Mean(30);
    const Frame bare = Mean(60);

    auto* popup = static_cast<nG_Popup*>(FindObject(GetCore().scene(), "ng_popup"));
    if (!popup)
        return 1;
    constexpr int kShowings = 40;
    std::vector<double> composeCpu, composeWall;
    for (int i = 0; i < kShowings; ++i)
    {
        Lua("ShowPopup('remark_number_" + std::to_string(i) + "')");
        // The popup is composed on the frame its delay runs out.
        for (int turn = 0; turn < 60 && popup->GetState() == nG_Popup::Waiting; ++turn)
        {
            const Frame f = Turn();
            if (popup->GetState() == nG_Popup::Shown)
            {
                composeCpu.push_back(f.cpu);
                composeWall.push_back(f.wall);
            }
        }
        Mean(15);
        if (i + 1 < kShowings)
        {
            Lua("HidePopup()");
            Mean(15);
        }
    }
    const Frame shown = Mean(60);

    std::printf(
        "popup_bench: per frame, update and draw submission CPU (main thread); wall with GL finished\n");
    std::printf("%-36s %8.3f ms cpu %8.3f ms wall\n", "room, no popup", bare.cpu, bare.wall);
    std::printf("%-36s %8.3f ms cpu %8.3f ms wall  (median of %zu)\n", "the frame the popup is composed on",
                Median(composeCpu), Median(composeWall), composeCpu.size());
    std::printf("%-36s %8.3f ms cpu %8.3f ms wall\n", "room with the grown popup", shown.cpu, shown.wall);
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
