/*
 * Fixture for the map tests. A global test environment writes the fonts, the plain pictures and
 * three map screen files into the working folders. For each test, SetUp brings up the resource
 * cache, object kinds, core and renderer and attaches a new application under the scene origin;
 * TearDown takes them down in reverse order. StartLevel places the application for a screen width
 * and starts a one-room module whose triggers record calls in the Lua table `calls`. Tick, Run,
 * Press and Move drive time and routed pointer input, and TakeCalls reads the record and then
 * empties it.
 */
#include "map_fixture.h"

#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace map_test {
namespace {

// Cuts ZK_TEST_DIR at its last "/tests/"; for example "/src/proj/tests/map" gives "/src/proj". If
// there is no "/tests/", rfind gives npos and the whole path is kept.
std::string SourceRoot()
{
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

// Every test starts with the map's pictures, its card font and three screens.
class MapEnvironment : public HeadlessEnvironment
{
public:
    MapEnvironment() : HeadlessEnvironment("map", MapTest::kScreenSize, MapTest::kScreenSize) {}

protected:
    // Folders are listed parent first, so each one exists before its children are made. The font
    // is a copy of the demo game's font stored under the name gara.zkfnt.
    void Prepare() override
    {
        for (const char* folder :
             {"assets", "assets/fonts", "assets/interface", "assets/interface/main", "assets/interface/map",
              "assets/interface/popup", "assets/levels", "assets/levels/common"})
            MakeFolder(folder);
        WriteText("assets/fonts/gara.zkfnt",
                  ReadFile(SourceRoot() + "/games/demo/assets/fonts/dejavu_sans.zkfnt"));
        WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
        WriteSolidPng("assets/interface/main/left_layer.png", 140, 78, 0xff403020);
        WriteSolidPng("assets/interface/main/map.png", 112, 64, 0xff806040);
        WriteSolidPng("assets/levels/common/gate_down.png", 360, 72, 0xff202020);
        for (const char* marker : {"undiscovered", "objective", "player", "locked_location"})
            WriteSolidPng(std::string("assets/interface/map/") + marker + ".png", 32, 32, 0xffffffff);
        WriteSolidPng("assets/interface/map/btn_close.png", 56, 56, 0xff800000);
        WriteSolidPng("assets/interface/map/btn_close_light.png", 56, 56, 0xffff0000);
        WriteSolidPng("assets/interface/popup/popup_0.png", 30, 26, 0xff604020);
        WriteSolidPng("assets/interface/popup/popup_1.png", 2, 20, 0xff604020);
        WriteSolidPng("assets/interface/popup/popup_2.png", 26, 2, 0xff604020);
        WriteSolidPng("assets/interface/popup/popup_3.png", 2, 2, 0xff302010);
        // Rows with fewer than three names are filled with null pointers, which the `if (room)`
        // below skips.
        const char* const screens[3][3] = {{"hall", "library", "study"}, {"garden"}, {"chapel"}};
        const char* const files[3] = {
            (R"(<screen><room name="hall" pos_x="200" pos_y="200"/><room name="library" pos_x="400" pos_y="200"/>)"
             R"(<room name="study" pos_x="600" pos_y="200"/></screen>)"),
            R"(<screen><room name="garden" pos_x="200" pos_y="400"/></screen>)",
            R"(<screen><room name="chapel" pos_x="300" pos_y="300"/></screen>)",
        };
        // Folders are numbered from 1 (screen_1 to screen_3), while the tests look screens up by
        // index from 0. Each room gets a 120 x 80 picture and an 80 x 60 "_over" picture.
        for (int i = 0; i < 3; ++i)
        {
            const std::string folder = "assets/interface/map/screen_" + std::to_string(i + 1) + "/";
            MakeFolder(folder);
            WriteText(folder + "screen.xml", files[i]);
            WriteSolidPng(folder + "back.png", 64, 48, 0xff405060);
            for (const char* room : screens[i])
                if (room)
                {
                    WriteSolidPng(folder + room + ".png", 120, 80, 0xff80a0c0);
                    WriteSolidPng(folder + room + "_over.png", 80, 60, 0xffffff00);
                }
        }
    }
    void Release() override { DestroyCore(); }
};

// gtest takes ownership of the environment. Keeping the pointer in a namespace-scope constant
// makes the registration happen during static initialisation, before any test runs.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MapEnvironment);

// The start trigger attaches the room and the subroom to ng_rooms_hub and switches to the hall.
// "call" and "ng_map_teleport" append "<param_0> <sender>" to `calls`, the latter prefixed with
// "teleport".
const char* const kModule = R"xml(<module name="map">
  <objs><obj name="all">
    <room name="hall" res="room"/>
    <subroom name="box" res="box" start_x="10" start_y="20" end_x="512" end_y="384"/>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>ObjAttach('hall', 'ng_rooms_hub') ObjAttach('box', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig>
    <trig name="call"><code>calls[#calls + 1] = zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
    <trig name="ng_map_teleport"><code>calls[#calls + 1] = 'teleport ' .. zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

} // namespace

// The resource cache and the registered kinds must exist before the core builds anything. The
// application is owned by the unique_ptr until Attach takes it; `app` keeps only a raw pointer.
void MapTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    renderer.Init(kScreenSize, kScreenSize);
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void MapTest::TearDown()
{
    // The application is detached and destroyed while the core still exists. Hover and drag are
    // then cleared so the next test cannot see objects from this one.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    renderer.Release();
    DestroyResourceCache();
}

// `number` is the folder number, counted from 1. The file is read when the level starts, so call
// this before StartLevel.
void MapTest::WriteScreen(int number, const std::string& xml)
{
    WriteText("assets/interface/map/screen_" + std::to_string(number) + "/screen.xml", xml);
}

void MapTest::StartLevel(int width)
{
    DisplayMode mode;
    mode.width = width;
    // Any width other than kLogicalWidth counts as widescreen. offsetX is half the extra width:
    // 342 pixels more gives 171.
    mode.widescreen = width != kLogicalWidth;
    // The design screen stays centred on a wider one.
    mode.offsetX = float(width - kLogicalWidth) / 2;
    app->Place(mode);
    // room.png and box.png are the pictures the module's "res" attributes name.
    WriteSolidPng("room.png", 64, 48, 0xff804020);
    WriteSolidPng("box.png", 200, 100, 0xff20a040);
    WriteText("map.xml", kModule);
    app->StartLevel("map", "start");
    Tick();
    Run(0.5f);
    // Clears whatever the start trigger recorded, so a test's first TakeCalls holds only its own
    // calls.
    TakeCalls();
}

void MapTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
    // Rooms move on only once they have been drawn.
    GetCore().scene().Draw(frameSink);
}

void MapTest::Run(float seconds)
{
    // The 1e-4 margin stops rounding from adding an extra tick: 0.5 s runs exactly 30 ticks of
    // 1/60.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
        Tick();
}

void MapTest::Press(float x, float y)
{
    // The cursor moves first, then down and up are routed back to back at the same point, as a
    // click with no time between.
    cursor.SetPosition(x, y);
    EngineEvent press;
    press.type = EngineEvent::MouseDown;
    press.key = EngineEvent::kMouseKey;
    press.x = x;
    press.y = y;
    GetCore().scene().RouteInput(press);
    EngineEvent release = press;
    release.type = EngineEvent::MouseUp;
    GetCore().scene().RouteInput(release);
}

void MapTest::Move(float x, float y)
{
    cursor.SetPosition(x, y);
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    move.key = EngineEvent::kMouseKey;
    move.x = x;
    move.y = y;
    GetCore().scene().RouteInput(move);
}

std::string MapTest::TakeCalls()
{
    // Returns "" when no call has been recorded since the last take.
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

nG_Map& MapTest::Map()
{
    // Expects an "ng_map" object to exist in the scene.
    return *static_cast<nG_Map*>(Find("ng_map"));
}

const nG_MapRoom* MapTest::Room(int screen, const std::string& name)
{
    // Gives null when there is no screen at index `screen` or it has no room of that name.
    nG_MapScreen* found = Map().Screen(screen);
    return found ? found->FindRoom(name) : nullptr;
}

zK_Object* MapTest::Find(const std::string& name)
{
    return FindObject(GetCore().scene(), name);
}

void MapTest::ToggleMap()
{
    // Names ng_btn_map_b as the button sending the message.
    NameMsg button{"ng_btn_map_b"};
    SendMessage(MSG_MAP_TOGGLE, &button);
}

} // namespace map_test
