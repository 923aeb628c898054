// The hint button: its recharge and charge video, the markers it puts on hidden objects, and what it
// hands to the scripts.
#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/media/video.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/ho_hint_effect.h"
#include "game/interface/interf_button.h"
#include "hint_skip_fixture.h"

#include <cstdio>

namespace hint_skip_test {
namespace {

bool Enabled(const nG_ChargeButton& owner)
{
    return owner.Button()->GetState() != nG_InterfButton::Disabled;
}

bool Pulsing(const nG_ChargeButton& owner)
{
    return !owner.Light(0)->tracks.empty() && !owner.Light(1)->tracks.empty();
}

TEST(HintSkipFrames, ChargeFramesFollowTheProgressAndAreNeverNegative)
{
    struct Case
    {
        float remaining, seconds;
        int frameCount, hint, skip;
    };
    const Case cases[] = {
        {1.0f, 40, 100, 0, 0},           // the click: the hint's quotient is negative
        {1 - 0.25f / 40, 40, 100, 0, 0}, // a closing video shorter than half a second
        {1 - 0.5f / 40, 40, 100, 0, 1},  // the hint's fill starts here
        {0.5f, 40, 100, 49, 50},         // truncated toward zero
        {0.5f, 60, 100, 49, 50},
        {0.25f, 60, 100, 74, 75},
        {0.0625f, 40, 100, 93, 93},
        {0.0f, 40, 100, -1, -1}, // over: nothing to seek
        {1.0f, 40, 0, 0, 0},     // a video that never opened
        {1.5f, 40, 100, 0, 0},   // more than a full recharge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.remaining << " of " << c.seconds << " s");
        EXPECT_EQ(nG_BtnHint::ChargeFrame(c.remaining, c.seconds, c.frameCount), c.hint);
        EXPECT_EQ(nG_BtnSkip::ChargeFrame(c.remaining, c.seconds, c.frameCount), c.skip);
    }
}

TEST_F(HintSkipTest, HintTimerReadsTheRechargeInEachGameMode)
{
    StartLevel();
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_TRUE(Enabled(Hint()));
    struct Case
    {
        int mode;
        float seconds, timer;
    };
    const Case cases[] = {
        {0, 0, 1.0f},  {0, 20, 0.5f}, {0, 39.75f, 0.25f / 40}, {0, 40, 0}, {1, 0, 1.0f},
        {1, 30, 0.5f}, {1, 60, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " after " << c.seconds << " s");
        RunLua("SetHintTimer(0) UpdateGameMode(" + std::to_string(c.mode) + ")");
        PressButton(Hint());
        EXPECT_EQ(HintTimer(), 1.0f) << "a click starts a full recharge";
        EXPECT_EQ(Hint().RechargeSeconds(), c.mode == 0 ? 40 : 60);
        // One frame more: a sum of float steps may leave a sliver of the recharge at the exact time.
        Run(c.seconds + 1.0f / 60);
        EXPECT_NEAR(HintTimer(), c.timer, 1e-3);
        const bool ready = c.timer == 0;
        EXPECT_EQ(Hint().GetState(), ready ? nG_BtnHint::Ready : nG_BtnHint::Recharging);
        EXPECT_EQ(Enabled(Hint()), ready);
        EXPECT_EQ(Hint().StaticVideo()->visible, ready);
        EXPECT_EQ(Hint().ChargeVideo()->visible, !ready && c.seconds > 0);
        EXPECT_TRUE(!ready || Pulsing(Hint())) << "readiness is announced by the lights";
    }
    EXPECT_EQ(Hub().plays.front(), "assets/levels/common/audio/ad_clickhint_sfx|sfx");
}

TEST_F(HintSkipTest, SetHintTimerJumpsAndTheCheatKeyReadiesAtOnce)
{
    StartLevel();
    RunLua("SetHintTimer(0.5)");
    EXPECT_EQ(HintTimer(), 0.5f);
    EXPECT_FALSE(Enabled(Hint()));
    RunLua("SetHintTimer(0)");
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_TRUE(Enabled(Hint()));
    EXPECT_FALSE(Pulsing(Hint())) << "no pulse when a script readies the hint";

    RunLua("SetHintTimer(0.25)");
    EXPECT_EQ(Hint().GetState(), nG_BtnHint::Recharging);
    EXPECT_TRUE(Hint().CloseVideo()->visible);
    EXPECT_TRUE(Hint().CloseVideo()->IsPlaying());
    Run(9.5f);
    EXPECT_NEAR(HintTimer(), 0.5f / 40, 1e-3);
    Run(0.5f + 1.0f / 60);
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_TRUE(Pulsing(Hint()));

    // Out-of-range fractions are held to a recharge that can end.
    RunLua("SetHintTimer(-2)");
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_EQ(Hint().GetState(), nG_BtnHint::Ready);
    RunLua("SetHintTimer(7)");
    EXPECT_EQ(HintTimer(), 1.0f);

    SendMessage(MSG_CHEAT_HINT, nullptr);
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_TRUE(Enabled(Hint()));
}

TEST_F(HintSkipTest, ChargeVideoFillsInStepFromItsFirstFrame)
{
    StartLevel();
    zK_Video* charge = Hint().ChargeVideo();
    ASSERT_EQ(charge->GetFrameCount(), kChargeFrames);
    PressButton(Hint());
    Run(0.25f); // the closing video (0.2 s) ends
    EXPECT_FALSE(charge->visible);
    Run(0.25f);
    EXPECT_TRUE(charge->visible);
    EXPECT_FALSE(Hint().CloseVideo()->visible);
    EXPECT_EQ(charge->Frame(), 0);
    Run(20);
    EXPECT_EQ(charge->Frame(), nG_BtnHint::ChargeFrame(Hint().Remaining(), 40, kChargeFrames));
    EXPECT_GT(charge->Frame(), 45);

    // The next recharge starts its fill from the first frame, not where the last one stopped,
    // even when the fill appears before the closing video's half second is over.
    SendMessage(MSG_CHEAT_HINT, nullptr);
    PressButton(Hint());
    Run(0.25f);
    Run(1.0f / 60);
    EXPECT_TRUE(charge->visible);
    EXPECT_EQ(charge->Frame(), 0);
}

TEST_F(HintSkipTest, HintMarksTheObjectsOfALineOrHandsOverToTheScripts)
{
    StartLevel();
    FakeTasks tasks;
    struct Case
    {
        const char* line;
        bool tasksShown, noRoom;
        std::vector<std::string> marked;
        const char* calls;
        int asks;
    };
    const std::string pressed = "pressed ng_int_btn_hint", shown = "show ng_int_btn_hint";
    const Case cases[] = {
        // One object: every input-taking child whose name holds it.
        {"t_key", true, false, {"key", "key_shadow", "monkey"}, "pressed ng_int_btn_hint", 1},
        // Interchangeable copies: the first in child order only.
        {"t_cup", true, false, {"cup_mul0"}, "pressed ng_int_btn_hint", 1},
        // Nothing in the room answers: twenty tries, then the scripts' own hint.
        {"t_vase", true, false, {}, "pressed ng_int_btn_hint, show ng_int_btn_hint", 20},
        {"t_", true, false, {}, "pressed ng_int_btn_hint, show ng_int_btn_hint", 20},
        {"t_key", true, true, {}, "pressed ng_int_btn_hint, show ng_int_btn_hint", 0},
        // No hidden-object scene.
        {"t_key", false, false, {}, "show ng_int_btn_hint", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.line << (c.tasksShown ? "" : ", tasks down") << (c.noRoom ? ", no room" : ""));
        tasks.line = c.line;
        tasks.shown = c.tasksShown;
        tasks.hideRoom = c.noRoom;
        tasks.lineAsks = 0;
        RunLua("SetHintTimer(0)");
        PressButton(Hint());
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(tasks.lineAsks, c.asks);
        const std::vector<nG_HoHintEffect*> markers = Hint().Markers();
        ASSERT_EQ(markers.size(), c.marked.size());
        for (size_t i = 0; i < markers.size(); ++i)
        {
            const zK_Object* target = FindObject(GetCore().scene(), c.marked[i]);
            EXPECT_EQ(markers[i]->name, "ng_int_btn_hint_eff" + c.marked[i]);
            EXPECT_EQ(markers[i]->Parent(), &Hint());
            // The room sits at (10, 20): the marker is where the player sees the object.
            EXPECT_FLOAT_EQ(markers[i]->Ring()->posX, 10 + target->posX);
            EXPECT_FLOAT_EQ(markers[i]->Star()->posY, 20 + target->posY);
            EXPECT_TRUE(markers[i]->Ring()->visible);
        }
        Run(2.75f);
        EXPECT_EQ(Hint().Markers().size(), c.marked.size()) << "markers stay three seconds";
        Run(0.5f);
        EXPECT_TRUE(Hint().Markers().empty());
        for (const std::string& target : c.marked)
            EXPECT_EQ(FindObject(GetCore().scene(), "ng_int_btn_hint_eff" + target), nullptr);
    }
}

TEST_F(HintSkipTest, HintWithoutItsVideosStillRecharges)
{
    for (const char* video : {"hint", "hint_close", "hint_static"})
        std::remove((std::string("assets/interface/hint/") + video + ".ogg").c_str());
    StartLevel();
    EXPECT_TRUE(errors.Saw(
        "Error: video ng_int_btn_hint_close could not find \"assets/interface/hint/hint_close\" ogg file!"));
    PressButton(Hint());
    Run(0.25f);
    EXPECT_TRUE(Hint().ChargeVideo()->visible) << "a closing video that cannot play counts as played";
    Run(40);
    EXPECT_EQ(HintTimer(), 0);
    EXPECT_TRUE(Enabled(Hint()));
}

TEST_F(HintSkipTest, ButtonsKeepTheirDistanceToTheLeftEdgeAndHideInOtherGameModes)
{
    DisplayMode wide;
    wide.width = 1366;
    wide.widescreen = true;
    app->Place(wide);
    StartLevel();
    EXPECT_FLOAT_EQ(Hint().Holder()->posX, 512 - 683 + 86);
    EXPECT_FLOAT_EQ(Hint().Holder()->posY, 660);
    RunLua("ShowMinigame(1, 'skip_it', '', '')");
    EXPECT_FLOAT_EQ(Skip().Holder()->posX, 512 - 683 + 86);

    RunLua("UpdateGameMode(2)");
    for (const nG_ChargeButton* owner :
         {static_cast<nG_ChargeButton*>(&Hint()), static_cast<nG_ChargeButton*>(&Skip())})
    {
        EXPECT_FALSE(owner->Button()->visible);
        EXPECT_FALSE(owner->Button()->input);
        EXPECT_FALSE(owner->Light(0)->visible);
        EXPECT_FALSE(owner->Light(1)->visible);
        EXPECT_EQ(owner->RechargeSeconds(), 60);
    }
    RunLua("UpdateGameMode(0)");
    EXPECT_TRUE(Hint().Button()->visible);
    EXPECT_TRUE(Hint().Button()->input);
    EXPECT_TRUE(Skip().Light(1)->visible);
    EXPECT_EQ(Skip().RechargeSeconds(), 40);
}

} // namespace
} // namespace hint_skip_test
