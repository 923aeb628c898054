/*
 * Fixture for the button tests. A global gtest environment prepares the assets: a solid PNG for
 * every button picture, and one ffmpeg-made Theora clip copied under each puppet video name. Each
 * test's SetUp builds the resource cache, the kind registries and the core, then attaches an
 * nG_Application to the scene origin; TearDown takes these down in reverse. StartLevel must follow
 * SetUp. It places the application for a width, writes the level module, and starts the level; the
 * module's triggers append to the Lua table `calls`, which TakeCalls reads and clears.
 */
#include "buttons_fixture.h"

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

#include <cstdlib>
#include <filesystem>

namespace buttons_test {
namespace {

const char* const kPuppetVideos[] = {"puppet_app",       "puppet_disapear",  "puppet_ambient_1",
                                     "puppet_ambient_2", "puppet_ambient_3", "puppet_facepalm",
                                     "puppet_cheers",    "vd_app",           "vd_disapear"};

// Every test starts with the buttons' pictures and a three-frame clip (0.12 s) for each puppet video.
class ButtonsEnvironment : public HeadlessEnvironment
{
public:
    ButtonsEnvironment() : HeadlessEnvironment("buttons", 64, 64) {}

protected:
    void Prepare() override
    {
        // Each parent folder is listed before its children.
        for (const char* folder : {"assets", "assets/interface", "assets/interface/main",
                                   "assets/interface/minigame", "assets/interface/puppet"})
            MakeFolder(folder);
        for (const char* picture :
             {"main/menu_btn", "main/menu_btn_over", "main/guide_btn", "main/guide_btn_over", "main/map",
              "main/map_over", "main/map_arrow", "minigame/info", "minigame/info_over"})
            WriteSolidPng(std::string("assets/interface/") + picture + ".png", 40, 30, 0xff806040);
        const std::string clip = "assets/interface/puppet/clip.ogg";
        const std::string command = "ffmpeg -v error -y -f lavfi -i color=c=gray:s=16x16:r=25:d=0.12 "
                                    "-c:v libtheora -f ogg " +
                                    clip;
        // Fails the environment when ffmpeg is missing or returns an error; the command is printed
        // with the failure.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (const char* video : kPuppetVideos)
            std::filesystem::copy_file(clip, std::string("assets/interface/puppet/") + video + ".ogg");
        // Only the copies under the puppet names remain.
        std::filesystem::remove(clip);
    }
    void Release() override { DestroyCore(); }
};

// gtest takes ownership of the environment; registering it at static initialisation puts it in
// place before any test runs.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ButtonsEnvironment);

// Each trigger records its name and sender; "start" leaves the level empty.
const char* const kModule = R"xml(<module name="buttons">
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code></code></trig>
    <trig name="int_btn_menu_down"><code>calls[#calls + 1] = 'menu ' .. zk_params.sender</code></trig>
    <trig name="int_btn_guide_down"><code>calls[#calls + 1] = 'guide ' .. zk_params.sender</code></trig>
    <trig name="reset_puzzle"><code>calls[#calls + 1] = 'reset ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

} // namespace

PanelMessages::PanelMessages()
{
    for (int id : {MSG_SHOW_DIALOG, MSG_HIDE_DIALOG, MSG_MAP_TOGGLE})
        GetMediator()->Listen(id, this);
}

PanelMessages::~PanelMessages()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void PanelMessages::OnMessage(int id, void* data)
{
    // Every record starts with the numeric id, so MSG_HIDE_DIALOG leaves only the id.
    std::string record = std::to_string(id);
    if (id == MSG_SHOW_DIALOG)
    {
        const auto* dialog = static_cast<const DialogMsg*>(data);
        record += " " + dialog->text + " " + std::to_string(dialog->x) + " " + std::to_string(dialog->y);
    }
    else if (id == MSG_MAP_TOGGLE)
        record += " " + static_cast<const NameMsg*>(data)->name;
    seen.push_back(record);
}

std::vector<std::string> PanelMessages::Take()
{
    std::vector<std::string> taken;
    // Swapping hands over the records and leaves `seen` empty for the next call.
    taken.swap(seen);
    return taken;
}

void ButtonsTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    // Called for its side effect of creating the core, which the scene below needs.
    GetCore();
    auto application = std::make_unique<nG_Application>();
    // The scene owns the application after Attach; `app` is kept only to reach it.
    app = application.get();
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), std::move(application));
}

void ButtonsTest::TearDown()
{
    if (app)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
    DestroyCore();
    // Resets the hover and drag objects so that no object from this test is left in them for the
    // next.
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
}

void ButtonsTest::StartLevel(int width)
{
    DisplayMode mode;
    mode.width = width;
    // Example: 1366 gives a widescreen mode, and 1024 gives a non-widescreen one when it equals
    // kLogicalWidth.
    mode.widescreen = width != kLogicalWidth;
    app->Place(mode);
    WriteText("buttons.xml", kModule);
    app->StartLevel("buttons", "start");
    // One tick lets the level start take effect before the test looks at objects.
    Tick();
}

void ButtonsTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
    GetCore().scene().Draw(renderer);
}

void ButtonsTest::Run(float seconds)
{
    // The float sum decides the count; Run(0.4f) makes about 24 ticks.
    for (float t = 0; t < seconds; t += 1.0f / 60.0f)
        Tick();
}

void ButtonsTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

std::string ButtonsTest::TakeCalls()
{
    // Yields "" when no trigger ran since the last call.
    std::string joined = LuaString("table.concat(calls, ', ')");
    RunLua("calls = {}");
    return joined;
}

zK_Object* ButtonsTest::FindNamed(const std::string& name)
{
    return FindObject(GetCore().scene(), name);
}

} // namespace buttons_test
