/*
 * Builds a fresh engine for each game-flow test and tears it down again. SetUp creates the
 * resource cache, registers the engine and game object kinds, creates the core, writes two images
 * under assets/interface/main, and attaches an application placed at the default display mode to
 * the scene origin. StartRoomsLevel writes the room images and the rooms module, starts the level
 * on its start trigger and runs one Tick, so every test that calls it begins after the level's
 * first update. Tick updates the engine by a fixed step and then draws, and TearDown destroys the
 * application before the core and the cache.
 */
#include "game_flow_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace game_flow_test {
namespace {

// Registered once for the whole test binary when this file's statics initialise; gtest takes
// ownership of the environment.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("game_flow", 256, 256));

// Rooms a and b route all four hooks to the call trigger, c has no hooks and box routes only open
// and close. TakeCalls sees only hooked rooms, each recorded as "<hook> <sender>".
const char* const kRoomsModule = R"xml(<module name="rooms">
  <objs><obj name="all">
    <room name="a" res="room" trg_open="call(open)" trg_close="call(close)"
          trg_preopen="call(preopen)" trg_preclose="call(preclose)">
      <spr name="a_thing" res="dot" pos_x="100" pos_y="100"/>
    </room>
    <room name="b" res="room" trg_open="call(open)" trg_close="call(close)"
          trg_preopen="call(preopen)" trg_preclose="call(preclose)"/>
    <room name="c" res="room"/>
    <subroom name="box" res="box" start_x="10" start_y="20" end_x="512" end_y="384"
             trg_open="call(open)" trg_close="call(close)">
      <spr name="box_thing" res="dot"/>
    </subroom>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>for _, r in ipairs({'a', 'b', 'c', 'box'}) do ObjAttach(r, 'ng_rooms_hub') end</code></trig>
    <trig name="call"><code>calls[#calls + 1] = zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

} // namespace

void GameFlowTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    // Called only to create the core before anything below uses it.
    GetCore();
    MakeFolder("assets");
    MakeFolder("assets/interface");
    MakeFolder("assets/interface/main");
    WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
    WriteSolidPng("assets/interface/main/paused.png", 40, 10, 0xffc0a060);
    // The raw pointer is kept before ownership moves into the scene, so tests can reach the
    // application through `app`.
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void GameFlowTest::TearDown()
{
    // The application leaves the scene and is destroyed while the core still exists; DestroyCore
    // comes after it.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    // Hover and drag are cleared so no object pointer carries over into the next test.
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
}

void GameFlowTest::StartRoomsLevel()
{
    WriteSolidPng("room.png", 64, 48, 0xff804020);
    WriteSolidPng("box.png", 200, 100, 0xff20a040);
    WriteSolidPng("dot.png", 8, 8, 0xffffffff);
    WriteText("rooms.xml", kRoomsModule);
    app->StartLevel("rooms", "start");
    // This single update makes the level one update old when the test body starts.
    Tick();
}

void GameFlowTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
    // The draw follows the update, as in the frame loop, so animations whose clocks start on a
    // drawn frame move forward.
    GetCore().scene().Draw(renderer);
}

void GameFlowTest::Ticks(int count)
{
    for (int i = 0; i < count; ++i)
        Tick();
}

std::string GameFlowTest::TakeCalls()
{
    // Reads the table first and then replaces it, so the next TakeCalls returns only later calls.
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

void GameFlowTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

nG_Room* GameFlowTest::Room(const std::string& name)
{
    return static_cast<nG_Room*>(FindObject(GetCore().scene(), name));
}

nG_SubRoom* GameFlowTest::Box()
{
    return static_cast<nG_SubRoom*>(FindObject(GetCore().scene(), "box"));
}

} // namespace game_flow_test
