/*
 * Builds a headless game for each task test and helpers to drive it. SetUp brings up the resource
 * cache, the registered kinds, the string table, the core and the interface pictures, then
 * attaches an nG_Application under the scene's origin; TearDown undoes this. StartHunt writes the
 * hunt module and starts its level, whose "find" trigger records each clicked object in the Lua
 * table `calls`. Tick runs one update and one draw, and the panel helpers repeat it under a frame
 * cap. Heard is listening from the fixture's construction to its destruction.
 */
#include "tasks_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/text/string_table.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace tasks_test {
namespace {

// Runs during static initialisation, so gtest registers the headless environment before any test
// starts; the pointer is kept only so the call has somewhere to go.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("tasks", 256, 256));

// Only these keys have texts: "interface_tasks_count" fills %1% and %2% from a line's params 0 and
// 1, giving for example "Cup x3", while ho_key, ho_pen and ho_odd have no entry.
const char* const kStrings = R"(<Workbook><Table>
<Row><Cell><Data>interface_tasks_count</Data></Cell><Cell><Data>%1% x%2%</Data></Cell></Row>
<Row><Cell><Data>ho_hat</Data></Cell><Cell><Data>Hat</Data></Cell></Row>
<Row><Cell><Data>ho_cup</Data></Cell><Cell><Data>Cup</Data></Cell></Row>
</Table></Workbook>)";

// Both cup_mul sprites complete the same task "ho_cup", and the vase has no click handler. The
// "start" trigger attaches all four rooms to ng_rooms_hub.
const char* const kHuntModule = R"xml(<module name="hunt">
  <objs><obj name="all">
    <room name="a" res="room">
      <spr name="hat" res="dot" pos_x="100" pos_y="100" event_mdown="find(ho_hat)"/>
      <spr name="cup_mul0" res="dot" pos_x="120" pos_y="100" event_mdown="find(ho_cup)"/>
      <spr name="cup_mul1" res="dot" pos_x="140" pos_y="100" event_mdown="find(ho_cup)"/>
      <spr name="key" res="dot" pos_x="160" pos_y="100" event_mdown="find(ho_key)"/>
      <spr name="vase" res="dot" pos_x="180" pos_y="100"/>
    </room>
    <room name="b" res="room">
      <spr name="pen" res="dot" event_mdown="find(ho_pen)"/>
    </room>
    <room name="c" res="room"/>
    <subroom name="box" res="box" start_x="10" start_y="20" end_x="512" end_y="384">
      <spr name="coin" res="dot" pos_x="30" pos_y="-20"/>
    </subroom>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>for _, r in ipairs({'a', 'b', 'c', 'box'}) do ObjAttach(r, 'ng_rooms_hub') end</code></trig>
    <trig name="find"><code>
      calls[#calls + 1] = zk_params.sender
      CollectHoObject(zk_params.sender)
      CompleteTask(zk_params.param_0)
    </code></trig>
  </trigs>
</module>)xml";

} // namespace

Heard::Heard()
{
    for (int id : {MSG_INVENTORY_INPUT, MSG_HO_REWARD})
        GetMediator()->Listen(id, this);
}

Heard::~Heard()
{
    // The fixture's members are destroyed after TearDown has run DestroyCore, so the mediator is
    // looked up and checked before unlistening.
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void Heard::OnMessage(int id, void* data)
{
    if (id == MSG_INVENTORY_INPUT)
        messages.push_back(std::string("22:") + (*static_cast<bool*>(data) ? "1" : "0"));
    else if (id == MSG_HO_REWARD)
    {
        const auto* reward = static_cast<HoRewardMsg*>(data);
        // A group with no reward data gives empty fields, so the record reads "37:,".
        messages.push_back("37:" + reward->rewardObject + "," + reward->closeTrigger);
    }
}

std::string Heard::Take()
{
    // Joined with single spaces and no leading one: {"22:1", "37:key,close_hunt"} becomes "22:1
    // 37:key,close_hunt".
    std::string joined;
    for (const std::string& message : messages)
        joined += (joined.empty() ? "" : " ") + message;
    messages.clear();
    return joined;
}

void TasksTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    CreateStringTable().LoadStringText(kStrings);
    GetCore();
    MakeFolder("assets");
    MakeFolder("assets/interface");
    MakeFolder("assets/interface/main");
    MakeFolder("assets/interface/inventory_tasks");
    MakeFolder("assets/levels");
    MakeFolder("assets/levels/common");
    WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
    WriteSolidPng("assets/interface/main/paused.png", 40, 10, 0xffc0a060);
    WriteSolidPng("assets/interface/inventory_tasks/back.png", 64, 16, 0xff403020);
    WriteSolidPng("assets/interface/inventory_tasks/place.png", 16, 16, 0xffffffff);
    // An effect without emitters: the collector's effect needs an implementation, not sparkles.
    WriteText("assets/levels/common/ho_collect_effect.xml", "<particles/>");
    // The raw pointer stays in `app` while ownership moves into the scene through Attach; TearDown
    // uses it to detach the application.
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void TasksTest::TearDown()
{
    // `app` is still null if SetUp stopped before assigning it. The child is removed and destroyed
    // before DestroyCore takes the scene down.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyStringTable();
    DestroyResourceCache();
}

void TasksTest::StartHunt(bool settle)
{
    WriteSolidPng("room.png", 64, 48, 0xff804020);
    WriteSolidPng("box.png", 200, 100, 0xff20a040);
    WriteSolidPng("dot.png", 8, 8, 0xffffffff);
    WriteText("hunt.xml", kHuntModule);
    app->StartLevel("hunt", "start");
    // With `settle` false, the level is still restoring, which the flash test needs.
    if (!settle)
        return;
    Ticks(2);
    ASSERT_FALSE(app->Level()->Restoring());
    heard.messages.clear();
}

void TasksTest::Tick(float seconds)
{
    // The draw matters: the panel moves only after it has been drawn, so UpdateEngine alone would
    // leave it still.
    UpdateEngine(Step(seconds));
    GetCore().scene().Draw(renderer);
}

void TasksTest::Ticks(int count)
{
    for (int i = 0; i < count; ++i)
        Tick();
}

void TasksTest::RaisePanel()
{
    // A cap of 300 frames at the default 1/60 s gives the 5 s limit.
    for (int i = 0; i < 300 && Tasks()->Slide() < 1; ++i)
        Tick();
    ASSERT_EQ(Tasks()->Slide(), 1.0f);
}

void TasksTest::LowerPanel()
{
    for (int i = 0; i < 300 && Tasks()->visible; ++i)
        Tick();
    ASSERT_FALSE(Tasks()->visible);
}

std::string TasksTest::TakeCalls()
{
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

std::vector<std::string> TasksTest::Faults() const
{
    std::vector<std::string> faults;
    // Texts containing "could not find" are dropped, since the panels' fonts and pictures are
    // missing here.
    for (const std::string& text : errors.texts)
        if (text.find("could not find") == std::string::npos)
            faults.push_back(text);
    return faults;
}

nG_Tasks* TasksTest::Tasks()
{
    return dynamic_cast<nG_Tasks*>(Find("ng_tasks"));
}

nG_HoCollector* TasksTest::Collector()
{
    return dynamic_cast<nG_HoCollector*>(Find("ng_ho_collector"));
}

zK_Object* TasksTest::Find(const std::string& name)
{
    return FindObject(GetCore().scene(), name);
}

nG_Task* TasksTest::Line(const std::string& group, size_t index)
{
    const std::vector<nG_Task*> lines = Tasks()->Lines(group);
    return index < lines.size() ? lines[index] : nullptr;
}

} // namespace tasks_test
