/*
 * Builds each popup test's world and the helpers the tests drive it with. SetUp writes fonts and
 * solid-colour pictures into asset folders and then attaches the application to the scene origin.
 * StartLevel writes the level module and the panel module, starts the level and lets its opening
 * transition finish. Tick advances the engine one step and draws one frame; Run, Press, Move and
 * TakeCalls are built on that. TearDown detaches the application and releases the core, the
 * renderer and the resource cache in turn.
 */
#include "popup_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace popup_test {
namespace {

// Registered during static initialisation, so the headless environment exists before any test's
// SetUp runs. Its screen size is kScreenSize on both sides.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(
    new HeadlessEnvironment("popup_modal", PopupTest::kScreenSize, PopupTest::kScreenSize));

// The catcher's input rectangle is offset by half of 1024 x 768 from its position at (512, 384),
// so it covers that whole area under everything else. The start trigger attaches both rooms to the
// rooms hub before switching to "hall".
const char* const kModule = R"xml(<module name="pm">
  <objs><obj name="all">
    <room name="hall" res="room">
      <obj name="catcher" pos_x="512" pos_y="384" inputrect_init="1" inputrect_x="-512" inputrect_y="-384"
           inputrect_w="1024" inputrect_h="768" event_mdown="call(scene)"/>
    </room>
    <subroom name="closeup" res="closeup" start_x="512" start_y="384" end_x="512" end_y="384"/>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>ObjAttach('hall', 'ng_rooms_hub') ObjAttach('closeup', 'ng_rooms_hub')
      SwitchRoom('hall', 0)</code></trig>
    <trig name="call"><code>calls[#calls + 1] = zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
    <trig name="ng_modalwindow_click"><code>calls[#calls + 1] = 'click ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

const char* const kPanel = R"xml(<module name="panel">
  <objs><obj name="all">
    <spr name="panel" res="panel" pos_x="512" pos_y="384" event_mdown="call(panel)"/>
    <spr name="badge" res="badge" pos_x="100" pos_y="100"/>
  </obj></objs>
</module>)xml";

// Cuts ZK_TEST_DIR at its last "/tests/", for example "/src/zk/tests/popup_modal" becomes
// "/src/zk". If there is no such segment, rfind gives npos and the whole path is kept.
std::string SourceRoot()
{
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

} // namespace

void PopupTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    renderer.Init(kScreenSize, kScreenSize);

    // The one demo font is copied under each font name the interface asks for. An empty read fails
    // the test before anything is attached.
    const std::string font = ReadFile(SourceRoot() + "/games/demo/assets/fonts/dejavu_sans.zkfnt");
    ASSERT_FALSE(font.empty());
    for (const char* folder : {"assets", "assets/fonts", "assets/interface", "assets/interface/main",
                               "assets/interface/popup", "assets/interface/subroom"})
        MakeFolder(folder);
    for (const char* name : {"garapremrpro", "18century", "benguat_regular"})
        WriteText(std::string("assets/fonts/") + name + ".zkfnt", font);
    WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
    // These sizes set the popup and frame geometry the tests expect. For example, the 40 x 120 and
    // 120 x 40 edge pictures give the 120 divisor in the frame test.
    const struct
    {
        const char* name;
        int width, height;
    } pieces[] = {{"popup/popup_0", 30, 26},    {"popup/popup_1", 2, 20},      {"popup/popup_2", 26, 2},
                  {"popup/popup_3", 2, 2},      {"subroom/frame_0", 100, 100}, {"subroom/frame_1", 100, 100},
                  {"subroom/frame_2", 40, 120}, {"subroom/frame_3", 120, 40},  {"subroom/btn_close", 48, 48}};
    for (const auto& piece : pieces)
        WriteSolidPng(std::string("assets/interface/") + piece.name + ".png", piece.width, piece.height,
                      0xff406080);

    // The raw pointer is kept before ownership moves to the scene origin, so TearDown can find and
    // remove the application.
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void PopupTest::TearDown()
{
    // The hover and drag pointers are cleared after the core is gone, so the next test does not
    // start with a stale object in them.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    renderer.Release();
    DestroyResourceCache();
}

void PopupTest::StartLevel()
{
    // The close-up picture is 400 x 300, which the frame test relies on for its bounds.
    WriteSolidPng("room.png", 64, 48, 0xff804020);
    WriteSolidPng("closeup.png", 400, 300, 0xff208040);
    WriteSolidPng("panel.png", 200, 100, 0xffc0a080);
    WriteSolidPng("badge.png", 30, 30, 0xff20c0ff);
    WriteText("pm.xml", kModule);
    WriteText("panel.xml", kPanel);
    app->StartLevel("pm", "start");
    // One tick followed by half a second lets the level's cover fade and the room open. TakeCalls
    // then throws away any calls made during the start.
    Tick();
    // The level's black cover has gone and the room is open.
    Run(0.5f);
    TakeCalls();
}

void PopupTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
    renderer.BeginFrame();
    renderer.Begin2d();
    GetCore().scene().Draw(renderer);
    renderer.End2d();
    renderer.EndFrame();
}

int PopupTest::ReportsAbout(const std::string& what) const
{
    int count = 0;
    for (const std::string& text : errors.texts)
        count += text.find(what) != std::string::npos;
    return count;
}

void PopupTest::Run(float seconds)
{
    // Steps of 1/60 s until the time is covered; for example, Run(0.5f) gives 30 ticks. The 1e-4
    // slack keeps rounding in the summed time from adding a 31st tick.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
        Tick();
}

std::string PopupTest::TakeCalls()
{
    // The table is emptied after it is read, so each call returns only the calls made since the
    // previous one.
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

void PopupTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

void PopupTest::Move(float x, float y)
{
    zk_test::RoutePointer(EngineEvent::MouseMove, x, y);
}

zK_Object* PopupTest::Find(const std::string& name)
{
    // A missing object fails the test with its name but does not stop it, and null is returned.
    zK_Object* found = FindObject(GetCore().scene(), name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

bool PopupTest::InStorage(const zK_Object* object)
{
    // The walk starts with the object itself and climbs parents to the root, so anything anywhere
    // under storage counts. A null object gives false.
    for (; object; object = object->Parent())
        if (object == GetCore().scene().Storage())
            return true;
    return false;
}

} // namespace popup_test
