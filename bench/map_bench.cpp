// What the map costs, run headless through the game's own start-up on a virtual 60 Hz clock with the
// demo's interface pack and a map of 5 screens of 12 rooms each, every room discovered.
// - Opening: the frame in which the map button's message arrives (the screen is attached and its
//   pictures loaded), update and draw with GL finished, wall time; the first opening and the mean of
//   the next ones. Goal: at most 10 ms.
// - A location card: the frame in which the card is composed, against a plain frame of the open map.
//   Goal: composition at most 3 ms.
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "game/screens/map.h"
#include "game/screens/map_popup.h"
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

constexpr int kScreens = 5;
constexpr int kRooms = 12;

// The source tree; a relative __FILE__ (ccache's base directory) is relative to the build folder,
// the parent of this program's own folder.
std::string SourceDir()
{
    std::string path = __FILE__;
    const size_t cut = path.rfind("/bench/");
    const fs::path source = cut == std::string::npos ? std::string(".") : path.substr(0, cut);
    if (source.is_absolute())
        return source.string();
    std::error_code error;
    const fs::path build = fs::canonical("/proc/self/exe", error).parent_path().parent_path();
    return fs::weakly_canonical(build / source, error).string();
}

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One frame, GL finished; wall milliseconds including whatever `before` does first.
template <typename F> double Frame(F before)
{
    VX40::vxAdvanceFixedClock();
    const double start = NowMs();
    before();
    FrameUpdateCallback(1.0f / 60.0f);
    FrameDrawCallback();
    VX40::TRenderer::GetInstance()->Finish();
    return NowMs() - start;
}

double Frame()
{
    return Frame([] {});
}

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void Lua(const std::string& code)
{
    if (luaL_dostring(GetCore().lua(), code.c_str()) != 0)
    {
        std::fprintf(stderr, "map_bench: %s\n", lua_tostring(GetCore().lua(), -1));
        lua_pop(GetCore().lua(), 1);
    }
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string RoomName(int screen, int room)
{
    return "r" + std::to_string(screen) + "_" + std::to_string(room);
}

// The pack's interface with a map of its own: its markers and buttons, and five screens whose
// pictures are the pack's first sample screen under new names.
void MakeMap(const fs::path& assets)
{
    const fs::path pack = SourceDir() + "/games/demo/assets/interface";
    fs::create_directories(assets / "interface" / "map");
    for (const auto& entry : fs::directory_iterator(pack))
        if (entry.path().filename() != "map")
            fs::create_directory_symlink(entry.path(), assets / "interface" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(pack / "map"))
        if (!entry.is_directory())
            fs::create_symlink(entry.path(), assets / "interface" / "map" / entry.path().filename());
    const fs::path sample = pack / "map" / "screen_1";
    for (int s = 1; s <= kScreens; ++s)
    {
        const fs::path folder = assets / "interface" / "map" / ("screen_" + std::to_string(s));
        fs::create_directories(folder);
        fs::create_symlink(sample / "back.jpg", folder / "back.jpg");
        std::string xml = "<screen>\n";
        for (int r = 0; r < kRooms; ++r)
        {
            const std::string name = RoomName(s, r);
            xml += "<room name=\"" + name + "\" pos_x=\"" + std::to_string(120 + (r % 4) * 250) +
                   "\" pos_y=\"" + std::to_string(150 + (r / 4) * 220) + "\"/>\n";
            fs::create_symlink(sample / "hall.jpg", folder / (name + ".jpg"));
            fs::create_symlink(sample / "hall_over.png", folder / (name + "_over.png"));
        }
        Write(folder / "screen.xml", xml + "</screen>\n");
    }
}

nG_Map* Map()
{
    return static_cast<nG_Map*>(FindObject(GetCore().scene(), "ng_map"));
}

void Toggle()
{
    NameMsg button{"ng_btn_map_b"};
    SendMessage(MSG_MAP_TOGGLE, &button);
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("zk_map_bench_" + std::to_string(getpid()));
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "modules");
    fs::create_directories(folder / "user");
    fs::create_directory_symlink(SourceDir() + "/bench/data/flow/images", assets / "images");
    for (const char* shared : {"fonts", "levels", "cursors"})
        if (fs::exists(SourceDir() + "/games/demo/assets/" + shared))
            fs::create_directory_symlink(SourceDir() + "/games/demo/assets/" + shared, assets / shared);
    MakeMap(assets);
    Write(assets / "config.xml", "<config><start_point module=\"assets/modules/room\" trigger=\"start\"/>"
                                 "<default_settings fullscreen=\"0\" widescreen=\"0\"/></config>");
    Write(assets / "modules" / "room.xml",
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
    Frames(30);
    std::string visits;
    for (int s = 1; s <= kScreens; ++s)
        for (int r = 0; r < kRooms; ++r)
            visits +=
                "VisitMapRoom('" + RoomName(s, r) + "') AddMapRoomTask('" + RoomName(s, r) + "', 'task_a') ";
    Lua(visits + "VisitMapRoom('" + RoomName(1, 0) + "')");
    Frames(10);

    // Opening, then closing (half a second of fade) and opening again.
    const double first = Frame(Toggle);
    Frames(40);
    double again = 0;
    constexpr int kOpenings = 10;
    for (int i = 0; i < kOpenings; ++i)
    {
        Toggle();
        Frames(40);
        again += Frame(Toggle);
        Frames(40);
    }
    again /= kOpenings;
    double toggleOnly = 0;
    for (int i = 0; i < kOpenings; ++i)
    {
        Toggle();
        Frames(40);
        const double start = NowMs();
        Toggle();
        toggleOnly += NowMs() - start;
        Frames(40);
    }
    toggleOnly /= kOpenings;

    // Cards: the frame that composes one, against the open map's plain frames.
    nG_Map* map = Map();
    const nG_MapScreen* screen = map ? map->ShownScreen() : nullptr;
    if (!screen || screen->Rooms().empty())
    {
        std::fprintf(stderr, "map_bench: the map did not open\n");
        return 1;
    }
    nG_MapPopup* popup = map->Popup();
    double plain = 0, card = 0;
    int plainCount = 0, cardCount = 0;
    for (int i = 0; i < 12; ++i)
    {
        const auto& room = screen->Rooms()[size_t(i) % screen->Rooms().size()];
        popup->RequestHide();
        Frames(20);
        popup->RequestShow(screen->Folder() + room->name, room->name, room);
        for (int guard = 0; guard < 60; ++guard)
        {
            const bool building = popup->GetMode() == nG_MapPopup::Waiting && popup->Delay() <= 1.5f / 60.0f;
            const double ms = Frame();
            if (building && popup->GetMode() == nG_MapPopup::Showing)
            {
                card += ms, ++cardCount;
                break;
            }
            if (!building)
                plain += ms, ++plainCount;
        }
    }
    plain /= std::max(1, plainCount);
    card /= std::max(1, cardCount);

    std::printf("map_bench: %d screens of %d rooms; wall time per frame, update and draw, GL finished\n",
                kScreens, kRooms);
    std::printf("%-40s %8.3f ms\n", "first opening frame", first);
    std::printf("%-40s %8.3f ms\n", "later opening frames (mean)", again);
    std::printf("%-40s %8.3f ms\n", "  of which the screen's attachment", toggleOnly);
    std::printf("%-40s %8.3f ms\n", "open map, plain frame (mean)", plain);
    std::printf("%-40s %8.3f ms\n", "frame composing a card (mean)", card);
    std::printf("%-40s %8.3f ms\n", "card composition (difference)", card - plain);
    GameShutdown();
    VX40::vxStopHeadless();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
