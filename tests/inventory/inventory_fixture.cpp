/*
 * Sets up each inventory test on a fresh engine core. SetUp creates the resource cache and kinds
 * and a ShapeCursor with shape 1 selected. It then writes the interface pictures, item images,
 * coin animation, atlas and module, and attaches the application last. StartLevel defines on_start
 * before the level starts, because the start trigger calls it. Move and Press set the cursor
 * position and then route mouse events through the scene, so hover and drag follow the pointer.
 * TearDown removes the application before destroying the core, cursor and cache.
 */
#include "inventory_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace inventory_test {
namespace {

// One 256 x 256 headless environment, registered before the tests run and owned by gtest.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("inventory", 256, 256));

// Only key is draggable, and it names "drop" as its drop trigger. That trigger counts each call
// and, when take_drop is set, removes the sender from the inventory inside the trigger itself.
const char* const kModule = R"xml(<module name="inv">
  <objs><obj name="all">
    <spr name="key" res="item" drag="1" event_dragdrop="drop"/>
    <spr name="gem" res="item"/>
    <anim name="coin" res="coin"/>
    <spr name="key_part" res="part" pos_x="100" pos_y="100"/>
    <spr name="shard1" res="part" pos_x="100" pos_y="100"/>
    <spr name="shard2" res="part" pos_x="300" pos_y="100"/>
    <spr name="shard3" res="part" pos_x="500" pos_y="100"/>
  </obj></objs>
  <code>landed = {} drops = 0</code>
  <trigs>
    <trig name="start"><code>if on_start then on_start() end</code></trig>
    <trig name="landed"><code>landed[#landed + 1] = zk_params.sender</code></trig>
    <trig name="drop"><code>drops = drops + 1 if take_drop then DelObjectFromInv(zk_params.sender) end</code></trig>
  </trigs>
</module>)xml";

// Each SetCountN function shows the single atlas frame with index N - 1.
const char* const kCoinAnimation = R"xml(<animation frame_texture="coin_atlas">
  <function name="SetCount1" frametime="100"><frame idx="0"/></function>
  <function name="SetCount2" frametime="100"><frame idx="1"/></function>
  <function name="SetCount3" frametime="100"><frame idx="2"/></function>
</animation>)xml";

// Three cells 40 wide, at left 0, 40 and 80, cover the 120 x 40 page that SetUp writes.
const char* const kCoinAtlas = R"xml(<frametexture>
  <frame left='0' top='0' widht='40' height='40' x='0' y='0' texture='coin_page.png'/>
  <frame left='40' top='0' widht='40' height='40' x='0' y='0' texture='coin_page.png'/>
  <frame left='80' top='0' widht='40' height='40' x='0' y='0' texture='coin_page.png'/>
</frametexture>)xml";

// Writes the pictures the inventory panel loads: the black fill, the back, the glow, and each
// arrow in three variants with the suffixes "", "_over" and "_na", which makes six arrow files.
// Folders are made parent first.
void WriteInterfacePictures()
{
    MakeFolder("assets");
    MakeFolder("assets/interface");
    MakeFolder("assets/interface/main");
    MakeFolder("assets/interface/inventory_tasks");
    WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
    const std::string art = "assets/interface/inventory_tasks/";
    WriteSolidPng(art + "back.png", 760, 160,
                  0xff403020); // tall enough to stay under the pointer as it slides
    WriteSolidPng(art + "glow.png", 74, 74, 0x80ffffc0);
    for (const char* arrow : {"left_arrow", "right_arrow"})
        for (const char* suffix : {"", "_over", "_na"})
            WriteSolidPng(art + arrow + suffix + ".png", 20, 20, 0xffc0a060);
}

} // namespace

// Every file is written per test into the working folder before the application is attached, so
// each file it may load already exists.
void InventoryTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    cursor = std::make_unique<ShapeCursor>();
    cursor->Select(1);
    WriteInterfacePictures();
    WriteSolidPng("item.png", 40, 40, 0xff2080ff);
    WriteSolidPng("part.png", 10, 10, 0xffff8020);
    WriteSolidPng("coin_page.png", 120, 40, 0xffffd020);
    WriteText("coin.xml", kCoinAnimation);
    WriteText("coin_atlas.xml", kCoinAtlas);
    WriteText("inv.xml", kModule);
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void InventoryTest::TearDown()
{
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    cursor.reset();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
}

void InventoryTest::StartLevel(const std::string& onStart)
{
    // With empty code no function is defined, and the start trigger's nil check skips the call.
    if (!onStart.empty())
        RunLua("function on_start() " + onStart + " end");
    app->StartLevel("inv", "start");
    // Two ticks of 1/60 s carry the level past its restoring phase.
    Tick();
    Tick();
}

void InventoryTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
    GetCore().scene().Draw(renderer);
}

void InventoryTest::Run(float seconds)
{
    // Ticks of 1/60 s until the summed time reaches `seconds`; float rounding of the sum can add
    // or drop one tick, so Run(1) makes about 60.
    for (float t = 0; t < seconds; t += 1.0f / 60)
        Tick();
}

void InventoryTest::Move(float x, float y)
{
    // The cursor moves first, so anything that reads it while the event is routed sees the new
    // position; the event carries the same coordinates.
    cursor->SetPosition(x, y);
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    move.key = EngineEvent::kMouseKey;
    move.x = x;
    move.y = y;
    GetCore().scene().RouteInput(move);
}

// A click is a down and then an up at the same point; the up is copied from the down, so only the
// type differs.
void InventoryTest::Press(float x, float y)
{
    cursor->SetPosition(x, y);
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

nG_Inventory& InventoryTest::Inv()
{
    auto* inventory = dynamic_cast<nG_Inventory*>(FindObject(GetCore().scene(), "ng_inventory"));
    EXPECT_NE(inventory, nullptr);
    return *inventory;
}

VX40::TVec3 InventoryTest::ScreenPos(const std::string& name)
{
    // The translation row m[3] of the world matrix: the object's origin on screen, with its z.
    const VX40::TMat4 world = WorldMatrix(FindObject(GetCore().scene(), name));
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

void InventoryTest::AddPlainItems(const std::string& prefix, int count)
{
    // Example: prefix "p" and count 3 run one Lua loop that creates p1, p2 and p3 as sprites,
    // adding each one to the inventory before making the next.
    RunLua("for i = 1, " + std::to_string(count) + " do ObjCreate('" + prefix +
           "' .. i, 'spr') AddObjectToInv('" + prefix + "' .. i) end");
}

} // namespace inventory_test
