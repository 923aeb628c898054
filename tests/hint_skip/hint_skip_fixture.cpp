/*
 * Builds the world for the hint and skip button tests. A global environment writes the buttons'
 * videos, their pictures and the room's images once. Each test's SetUp installs a sound hub
 * factory that records plays, creates the resource cache, registers kinds and attaches a fresh
 * application to the scene origin. StartLevel writes the module, sets the Lua flag that the start
 * trigger reads, starts the level, removes the interface's task panel and runs one second before
 * emptying `calls`. TearDown undoes SetUp, ending by clearing the hub pointer.
 */
#include "hint_skip_fixture.h"

#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>

namespace hint_skip_test {
namespace {

// A 25 fps clip whose frames all differ in level, so that the encoder keeps every one of them.
bool MakeClip(const std::string& path, int frames)
{
    // The shell command has ffmpeg render a 32 x 32 colour source at 25 fps whose luma changes
    // with the frame number N. It stops after `frames` frames and encodes them with libtheora into
    // an Ogg file at `path`, which is wrapped in single quotes.
    const std::string command = "ffmpeg -v error -y -f lavfi -i \"color=c=black:s=32x32:r=25,"
                                "geq=lum='mod(N*2+30\\,250)':cb=128:cr=128\" -frames:v " +
                                std::to_string(frames) + " -c:v libtheora -q:v 10 -f ogg '" + path + "'";
    // Only a zero exit status counts as success; any other status, including no ffmpeg on the
    // path, makes the ASSERT_TRUE in Prepare fail.
    return std::system(command.c_str()) == 0;
}

// The buttons' own assets, made once and copied into every test's folder.
class HintSkipEnvironment : public HeadlessEnvironment
{
public:
    HintSkipEnvironment() : HeadlessEnvironment("hint_skip", 64, 64) {}

protected:
    // Folders are made parent first, since each entry lies inside the one before it. The clips
    // take their frame counts from the header's constants, so kCloseFrames = 5 at 25 fps gives the
    // 0.2 s closing video.
    void Prepare() override
    {
        for (const char* folder :
             {"assets", "assets/interface", "assets/interface/main", "assets/interface/hint"})
            MakeFolder(folder);
        ASSERT_TRUE(MakeClip("assets/interface/hint/hint.ogg", kChargeFrames));
        ASSERT_TRUE(MakeClip("assets/interface/hint/hint_close.ogg", kCloseFrames));
        ASSERT_TRUE(MakeClip("assets/interface/hint/hint_static.ogg", kStaticFrames));
        WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
        WriteSolidPng("assets/interface/main/paused.png", 40, 10, 0xffc0a060);
        for (const char* picture : {"main/menu_btn", "main/menu_btn_over", "hint/hint_light",
                                    "hint/hint_effect_1", "hint/hint_effect_2"})
            WriteSolidPng(std::string("assets/interface/") + picture + ".png", 16, 16, 0xffffffff);
        // These two files match the res names "room" and "dot" in kModule and sit in the working
        // folder, not under assets.
        WriteSolidPng("room.png", 64, 48, 0xff804020);
        WriteSolidPng("dot.png", 8, 8, 0xffffffff);
    }
    void Release() override { DestroyCore(); }
};

// Registering at namespace scope adds the environment before the tests run; gtest takes ownership
// of the new object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new HintSkipEnvironment);

// The trigger "start" attaches the room and switches to it only when the Lua global open_room is
// true, which StartLevel sets before starting the level.
const char* const kModule = R"xml(<module name="ho">
  <objs><obj name="all">
    <room name="ho" res="room" pos_x="10" pos_y="20">
      <spr name="key" res="dot" pos_x="100" pos_y="100"/>
      <spr name="key_shadow" res="dot" pos_x="120" pos_y="100"/>
      <spr name="monkey" res="dot" pos_x="140" pos_y="100"/>
      <spr name="key_off" res="dot" pos_x="160" pos_y="100" input="0"/>
      <spr name="cup_mul0" res="dot" pos_x="300" pos_y="200"/>
      <spr name="cup_mul1" res="dot" pos_x="400" pos_y="200"/>
      <spr name="vase" res="dot" pos_x="500" pos_y="200" input="0"/>
    </room>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>ObjAttach('ho', 'ng_rooms_hub') if open_room then SwitchRoom('ho', 0) end</code></trig>
    <trig name="ng_hint_ho_pressed"><code>calls[#calls + 1] = 'pressed ' .. zk_params.sender</code></trig>
    <trig name="ng_show_hint"><code>calls[#calls + 1] = 'show ' .. zk_params.sender</code></trig>
    <trig name="skip_it"><code>calls[#calls + 1] = 'skip ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

// Set each time the factory builds a hub and cleared in TearDown, so Hub() is usable only between
// the two, and only if a hub was actually made.
RecordingHub* g_hub = nullptr;

} // namespace

FakeTasks::FakeTasks()
{
    // These three listens let the hint's questions reach this object; the destructor unlistens all
    // of them, so the mediator does not keep a pointer to a destroyed listener.
    for (int id : {MSG_TASKS_SHOWN, MSG_HINT_TASK, MSG_CURRENT_ROOM})
        GetMediator()->Listen(id, this);
}

FakeTasks::~FakeTasks()
{
    GetMediator()->UnlistenAll(this);
}

// Each message's data points at the asker's answer slot, typed by id as bool, std::string or
// zK_Object*. MSG_CURRENT_ROOM's slot is left untouched unless hideRoom is set.
void FakeTasks::OnMessage(int id, void* data)
{
    if (id == MSG_TASKS_SHOWN)
        *static_cast<bool*>(data) = shown;
    else if (id == MSG_HINT_TASK)
    {
        // Counting every ask lets a test check, for example, the 20 tries made when nothing in the
        // room matches the line.
        ++lineAsks;
        *static_cast<std::string*>(data) = line;
    }
    else if (id == MSG_CURRENT_ROOM && hideRoom)
        *static_cast<zK_Object**>(data) = nullptr;
}

// Only name and category are kept, joined by "|", so a test compares one string; the loop, load,
// end trigger and fade arguments are dropped.
void RecordingHub::Play(const std::string& name, const std::string& category, bool, bool, const std::string&,
                        float)
{
    plays.push_back(name + "|" + category);
}

void HintSkipTest::SetUp()
{
    // The factory is installed before CreateSoundHubIfMissing so that the hub it builds is a
    // RecordingHub. The unique_ptr goes to the caller, and g_hub keeps only a non-owning pointer.
    SetSoundHubFactory([]() -> std::unique_ptr<zK_SoundHub> {
        auto hub = std::make_unique<RecordingHub>();
        g_hub = hub.get();
        return hub;
    });
    CreateSoundHubIfMissing();
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    // app keeps a raw pointer while ownership moves to the scene in Attach; Place runs first, with
    // a default DisplayMode.
    auto application = std::make_unique<nG_Application>();
    app = application.get();
    app->Place(DisplayMode());
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void HintSkipTest::TearDown()
{
    // The application is taken off the scene origin and destroyed before the core goes, and only
    // if SetUp got as far as creating it.
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
    DestroySoundHub();
    // The factory is removed after the hub is destroyed, so the next SetUp starts from its own
    // factory.
    SetSoundHubFactory(nullptr);
    g_hub = nullptr;
}

void HintSkipTest::StartLevel(bool room)
{
    WriteText("ho.xml", kModule);
    RunLua(room ? "open_room = true" : "open_room = false");
    app->StartLevel("ho", "start");
    // The interface's task panel would answer the hint's questions too; FakeTasks does instead.
    RunLua("RemoveChildFromInterface(INT_TASKS)");
    // One second of frames lets the level settle; TakeCalls then empties `calls`, so a test sees
    // only what its own actions add.
    Run(1.0f);
    TakeCalls();
}

void HintSkipTest::Run(float seconds)
{
    // Example: Run(0.6) steps 0.25, 0.25, then 0.1, each with one engine update and one draw.
    while (seconds > 0)
    {
        const float step = std::min(seconds, 0.25f);
        UpdateEngine(Step(step));
        GetCore().scene().Draw(renderer);
        seconds -= step;
    }
}

std::string HintSkipTest::TakeCalls()
{
    // For example "pressed ng_int_btn_hint, show ng_int_btn_hint"; an empty table gives an empty
    // string.
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

void HintSkipTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

// The input rectangle's centre is in the button's local space, and the world matrix moves it to
// screen coordinates. A null button fails the assertion and returns before any press.
void HintSkipTest::PressButton(const nG_ChargeButton& owner)
{
    const nG_InterfButton* button = owner.Button();
    ASSERT_NE(button, nullptr);
    const zK_Rect& rect = button->inputRect;
    const VX40::TVec3 centre =
        WorldMatrix(button).Transform(VX40::TVec3{rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
    Press(centre.x, centre.y);
}

nG_BtnHint& HintSkipTest::Hint()
{
    // Looked up by name across the whole scene on every call, so the result follows whatever
    // object holds that name at the time.
    auto* hint = dynamic_cast<nG_BtnHint*>(FindObject(GetCore().scene(), "ng_int_btn_hint"));
    EXPECT_NE(hint, nullptr);
    return *hint;
}

nG_BtnSkip& HintSkipTest::Skip()
{
    auto* skip = dynamic_cast<nG_BtnSkip*>(FindObject(GetCore().scene(), "ng_int_btn_skip"));
    EXPECT_NE(skip, nullptr);
    return *skip;
}

RecordingHub& HintSkipTest::Hub()
{
    return *g_hub;
}

} // namespace hint_skip_test
