/*
 * A headless test fixture for the dialog tests. It registers a global environment, writes fonts
 * and solid-colour pictures into the working folder, and attaches a fresh application under the
 * scene's origin in SetUp. StartLevel writes a small module and starts it, and Tick and Run
 * advance the engine. Press and Move route pointer events, and TakeCalls reads and clears the
 * module's Lua `calls` table, so each test sees only its own presses. TearDown undoes SetUp in
 * roughly reverse order: application, core, hover and drag, renderer, then the resource cache.
 */
#include "dialogs_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/level.h"
#include "game/interface/interface.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace dialogs_test {
namespace {

// The environment is registered during static initialisation, so it is set up once, before any
// test in this program, with a square screen of kScreenSize on both sides.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(
    new HeadlessEnvironment("dialogs", DialogsTest::kScreenSize, DialogsTest::kScreenSize));

// A press anywhere on the full-screen catcher runs trigger "call" with parameter "scene". This
// appends param_0, a space and the sender, e.g. "scene catcher", which is the string the tests
// expect from TakeCalls.
const char* const kModule = R"xml(<module name="dlg">
  <objs><obj name="all">
    <room name="hall" res="room">
      <obj name="catcher" pos_x="512" pos_y="384" inputrect_init="1" inputrect_x="-512" inputrect_y="-384"
           inputrect_w="1024" inputrect_h="768" event_mdown="call(scene)"/>
    </room>
    <spr name="face_a" res="face"/>
    <spr name="face_b" res="face"/>
    <spr name="gem" res="gem"/>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>ObjAttach('hall', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig>
    <trig name="call"><code>calls[#calls + 1] = zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

// ZK_TEST_DIR is cut at its last "/tests/", e.g. "/src/zk/tests/data" gives "/src/zk"; with no
// such part, rfind gives npos and the whole string is kept.
std::string SourceRoot()
{
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

} // namespace

void DialogsTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    renderer.Init(kScreenSize, kScreenSize);

    // The five interface fonts are one font here; the pictures are plain blocks of their sizes.
    const std::string font = ReadFile(SourceRoot() + "/games/demo/assets/fonts/dejavu_sans.zkfnt");
    // Setup stops here if the demo game's font cannot be read, since every text object needs it.
    ASSERT_FALSE(font.empty());
    for (const char* folder :
         {"assets", "assets/fonts", "assets/interface", "assets/interface/main", "assets/interface/dialogs",
          "assets/interface/bbtext", "assets/interface/hodialog", "assets/interface/videoframe"})
        MakeFolder(folder);
    // One font file is written under several names, so each font the interface asks for resolves
    // to the same data.
    for (const char* name : {"garapremrpro", "18century", "benguat_regular"})
        WriteText(std::string("assets/fonts/") + name + ".zkfnt", font);
    WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
    // Corners, two-pixel strips for the edges and the centre, all stretched round the box.
    const struct
    {
        const char* name;
        int width, height;
    } pieces[] = {{"frame_0", 94, 94}, {"frame_1", 82, 2}, {"frame_2", 2, 80}, {"frame_3", 2, 2}};
    // Every frame piece is the colour 0x406080 that the composed-dialog pixel test checks against.
    for (const auto& piece : pieces)
        WriteSolidPng(std::string("assets/interface/dialogs/") + piece.name + ".png", piece.width,
                      piece.height, 0xff406080);
    WriteSolidPng("assets/interface/bbtext/frame.png", 2, 2, 0xff000000);
    WriteSolidPng("assets/interface/videoframe/frame.png", 2, 2, 0xff000000);
    WriteSolidPng("assets/interface/hodialog/back.png", 400, 300, 0xff302010);
    WriteSolidPng("assets/interface/hodialog/ok.png", 80, 30, 0xff808080);
    WriteSolidPng("assets/interface/hodialog/ok_1.png", 80, 30, 0xff606060);

    // The scene takes ownership through Attach; `app` is only a raw pointer to it.
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void DialogsTest::TearDown()
{
    // A null `app` is skipped, and the application is detached from the origin and destroyed
    // before the core goes.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    renderer.Release();
    DestroyResourceCache();
}

void DialogsTest::StartLevel()
{
    WriteSolidPng("room.png", 64, 48, 0xff804020);
    WriteSolidPng("face.png", 40, 60, 0xffc0a080);
    WriteSolidPng("gem.png", 30, 30, 0xff20c0ff);
    WriteText("dlg.xml", kModule);
    // Trigger "start" attaches the room to the rooms hub and switches to it.
    app->StartLevel("dlg", "start");
    Tick();
    // The level's black cover has gone and the room is open.
    Run(0.5f);
    // Calls made while the level starts are dropped, so each test's TakeCalls sees only its own
    // presses.
    TakeCalls();
}

void DialogsTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
}

void DialogsTest::DrawFrame()
{
    renderer.BeginFrame();
    renderer.Begin2d();
    GetCore().scene().Draw(renderer);
    renderer.End2d();
    renderer.EndFrame();
}

void DialogsTest::Run(float seconds)
{
    // Run counts in steps of 1/60 of a second, and the 1e-4 slack keeps float rounding from adding
    // a step: Run(0.5f) gives 30 ticks and Run(1.0f / 6) gives 10.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
        Tick();
}

std::string DialogsTest::TakeCalls()
{
    // The calls made so far are returned joined with ", " and the table is then reset, so a second
    // call returns "".
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

void DialogsTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

void DialogsTest::Move(float x, float y)
{
    zk_test::RoutePointer(EngineEvent::MouseMove, x, y);
}

zK_Object* DialogsTest::Find(const std::string& name)
{
    // A missing name records a non-fatal failure, but null is still returned to the caller.
    zK_Object* found = FindObject(GetCore().scene(), name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

nG_Interface& DialogsTest::Interface()
{
    return Child<nG_Interface>("ng_interface");
}

bool DialogsTest::InStorage(const zK_Object* object)
{
    // The parent chain is walked up to the root, so an object anywhere below the scene's storage
    // counts.
    for (; object; object = object->Parent())
        if (object == GetCore().scene().Storage())
            return true;
    return false;
}

} // namespace dialogs_test
