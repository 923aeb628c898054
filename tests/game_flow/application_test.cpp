// The application's pause layers and level switches, and the level's cheat keys and saving.
#include "engine/frame/engine_core.h"
#include "engine/frame/timers.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/persistence/profiles.h"
#include "game_flow_fixture.h"
#include "tests/support/files.h"

#include <vector>

namespace game_flow_test {
namespace {

// Records which of the cheat messages arrive.
class CheatListener : public zK_Listener
{
public:
    // Subscribes to each of the five cheat ids through the mediator, so every one sent is appended
    // to `ids` in arrival order.
    CheatListener()
    {
        for (int id : {MSG_CHEAT_HINT, MSG_CHEAT_SKIP, MSG_CHEAT_COLLECT_ALL, MSG_CHEAT_HIGHLIGHT,
                       MSG_CHEAT_COLLECT_ONE})
            GetMediator()->Listen(id, this);
    }
    // Unsubscribes on destruction so the mediator keeps no pointer to a listener that has gone out
    // of scope.
    ~CheatListener() override { GetMediator()->UnlistenAll(this); }
    void OnMessage(int id, void*) override { ids.push_back(id); }
    std::vector<int> ids;
};

// Sends one key-down event straight into the scene's input routing with no tick, so the cheat
// handling reacts during the call.
void PressKey(int key)
{
    EngineEvent event;
    event.type = EngineEvent::KeyDown;
    event.key = key;
    GetCore().scene().RouteInput(event);
}

TEST_F(GameFlowTest, PausingTwiceDoesNothingMoreAndResumingFadesTheLayersOut)
{
    StartRoomsLevel();
    zK_Sprite* dark = app->PauseLayer(0);
    zK_Sprite* banner = app->PauseLayer(1);
    app->SetPaused(true);
    EXPECT_TRUE(dark->visible && banner->visible);
    EXPECT_TRUE(GetCore().timers().IsPaused());
    EXPECT_FALSE(level().active);
    EXPECT_FALSE(level().input);
    Ticks(10);
    // Snapshot after 10 ticks of the pause animation; the second pause must neither add a track
    // nor reset the elapsed time of the first.
    const size_t tracks = dark->tracks.size();
    const float elapsed = dark->tracks.front().track->elapsed;
    app->SetPaused(true);
    EXPECT_EQ(dark->tracks.size(), tracks);
    EXPECT_EQ(dark->tracks.front().track->elapsed, elapsed) << "the second pause restarts nothing";

    // Resuming unpauses the timers and reactivates the level, then plays the fade-out tracks on
    // the layers.
    app->SetPaused(false);
    EXPECT_FALSE(GetCore().timers().IsPaused());
    EXPECT_TRUE(level().active);
    EXPECT_EQ(banner->tracks.size(), 3u) << "alpha and the two scale tracks";
    // At the default 1/60 s step, 12 ticks (0.2 s) leave the dark layer still visible, and 32
    // ticks in total hide both layers.
    Ticks(12);
    EXPECT_TRUE(dark->visible) << "still fading out";
    Ticks(20);
    EXPECT_FALSE(dark->visible);
    EXPECT_FALSE(banner->visible);
}

TEST_F(GameFlowTest, LevelSwitchRequestedByAScriptWaitsForTheApplicationsUpdate)
{
    StartRoomsLevel();
    WriteText("next.xml", R"(<module name="next"><code>next_loaded = true</code>
        <trigs><trig name="next_start"><code>next_started = zk_params.sender</code></trig></trigs></module>)");
    Ticks(2);
    // The script only requests the switch: the next module is not loaded until the application's
    // update in the next Tick.
    RunLua("SwitchLevel('next', 'next_start')");
    EXPECT_FALSE(level().Restoring()) << "still the old level";
    EXPECT_EQ(LuaString("tostring(next_loaded)"), "nil");
    Tick();
    EXPECT_TRUE(level().Restoring()) << "a new level, one update old";
    EXPECT_EQ(LuaString("tostring(next_loaded)"), "true");
    EXPECT_EQ(FindObject(GetCore().scene(), "a"), nullptr) << "the old level's rooms are gone";
    // The start trigger named in the request runs one update after the load, with the level object
    // as its sender.
    Tick();
    EXPECT_EQ(LuaString("next_started"), "ng_level");
}

TEST_F(GameFlowTest, CheatKeysWorkOnlyForTheCheatProfile)
{
    StartRoomsLevel();
    WriteText("cheat.xml", R"(<module name="cheat"><trigs><trig name="ng_cheatkeypressed">
        <code>pressed = (pressed or '') .. zk_params.param_0 .. ' '</code></trig></trigs></module>)");
    RunLua("ModLoad('cheat')");
    CheatListener listener;
    // Seven keys that map to cheat messages, plus 'x' and 27, which map to none; all are pressed
    // first with no profile selected.
    const int keys[] = {13, 9, 'h', 'H', 's', 'S', ' ', 'x', 27};
    for (int key : keys)
        PressKey(key);
    EXPECT_TRUE(listener.ids.empty());
    EXPECT_EQ(LuaString("tostring(pressed)"), "nil");

    // Making the cheat profile current is what turns the keys on.
    GetProfiles()->Add("PlumWik");
    GetProfiles()->SetCurrent("PlumWik");
    for (int key : keys)
        PressKey(key);
    // Messages arrive in press order for 13, 9, 'h', 'H', 's', 'S' and ' '; both cases of a letter
    // give the same cheat.
    const std::vector<int> expected = {MSG_CHEAT_COLLECT_ONE, MSG_CHEAT_HIGHLIGHT, MSG_CHEAT_HINT,
                                       MSG_CHEAT_HINT,        MSG_CHEAT_SKIP,      MSG_CHEAT_SKIP,
                                       MSG_CHEAT_COLLECT_ALL};
    EXPECT_EQ(listener.ids, expected);
    // Keys with no cheat reach the module's trigger with their character code as param_0, so 'x'
    // shows as 120.
    EXPECT_EQ(LuaString("pressed"), "120 27 ");
}

TEST_F(GameFlowTest, ALevelSavesTheProfileOnlyAfterTwoUpdates)
{
    GetProfiles()->Add("Ann");
    GetProfiles()->SetCurrent("Ann");
    StartRoomsLevel(); // one update
    RunLua("ng_global.mark = 7");
    // Restarting the level destroys the old one after a single update, and that level must not
    // write the profile file.
    app->StartLevel("rooms", "start");
    EXPECT_EQ(ReadFile("user/p_Ann.xml"), "") << "a level destroyed after one update saves nothing";
    // Two more updates make the new level eligible to save, so discarding it writes the profile
    // with mark 8.
    Ticks(2);
    RunLua("ng_global.mark = 8");
    app->DiscardLevel();
    EXPECT_NE(ReadFile("user/p_Ann.xml").find("<n_mark v=\"8\" />"), std::string::npos);
}

TEST_F(GameFlowTest, ApplicationAnswersItsPlacementAndScriptGlobalsExist)
{
    DisplayMode wide;
    wide.width = 1920;
    wide.height = 1080;
    wide.fullscreen = wide.widescreen = true;
    wide.scaleX = wide.scaleY = 1.40625f;
    wide.offsetX = 240;
    app->Place(wide);
    EXPECT_FLOAT_EQ(QueryAppWidth(), 1366);
    VX40::TMat4 matrix;
    SendMessage(MSG_APP_MATRIX, &matrix);
    // Traced: x = 240 + 1024 * 1.40625 = 1680 and y = 768 * 1.40625 = 1080, so the matrix scales
    // both axes by the mode's scale and shifts x by offsetX.
    const VX40::TVec3 corner = matrix.Transform({1024, 768, 0});
    EXPECT_FLOAT_EQ(corner.x, 240 + 1024 * 1.40625f);
    EXPECT_FLOAT_EQ(corner.y, 1080);

    StartRoomsLevel();
    // Starting a level publishes the script tables ng_global and ng_var, including the cursor
    // constants.
    EXPECT_EQ(LuaString("type(ng_global)"), "table");
    EXPECT_EQ(LuaNumber("ng_var.CURSOR_FINGER"), 10);
    EXPECT_EQ(LuaNumber("ng_var.CURSOR_LOUPE"), 2);
}

} // namespace
} // namespace game_flow_test
