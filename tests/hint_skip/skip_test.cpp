// The skip button through a minigame: fading in over the hint, recharging from the minigame's
// fraction, firing the skip trigger once, fading out.
#include "engine/frame/engine_core.h"
#include "engine/media/video.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "hint_skip_fixture.h"

namespace hint_skip_test {
namespace {

// Any state other than Disabled counts as enabled.
bool Enabled(const nG_ChargeButton& owner)
{
    return owner.Button()->GetState() != nG_InterfButton::Disabled;
}

// The hint's three videos must share one alpha, which is checked on every call, so the fade under
// the skip button can be read from the static video alone.
float HintVideoAlpha(nG_BtnHint& hint)
{
    EXPECT_EQ(hint.ChargeVideo()->params.alpha, hint.StaticVideo()->params.alpha);
    EXPECT_EQ(hint.CloseVideo()->params.alpha, hint.StaticVideo()->params.alpha);
    return hint.StaticVideo()->params.alpha;
}

TEST_F(HintSkipTest, SkipRunsThroughAMinigame)
{
    StartLevel();
    nG_BtnSkip& skip = Skip();
    EXPECT_FALSE(skip.visible);
    EXPECT_FALSE(skip.active) << "a hidden skip button costs nothing per frame";
    EXPECT_EQ(SkipTimer(), 0);

    // Fraction 0.5 sets SkipTimer to 0.5 at once, but the charge waits until the one second
    // fade-in has finished.
    RunLua("ShowMinigame(0.5, 'skip_it', 'reset_it', 'rules')");
    EXPECT_EQ(skip.GetState(), nG_BtnSkip::Shown);
    EXPECT_TRUE(skip.visible && skip.active);
    EXPECT_EQ(SkipTimer(), 0.5f);
    EXPECT_TRUE(skip.ChargeVideo()->visible);
    EXPECT_FALSE(skip.StaticVideo()->visible);

    // Fading in: no input yet.
    Run(0.5f);
    // Half way through the fade the skip button stands at 0.6 and the hint's videos at 0.4, the
    // two summing to one.
    EXPECT_NEAR(skip.ShowAlpha(), 0.6f, 1e-5);
    EXPECT_NEAR(skip.Holder()->params.alpha, 0.6f, 1e-5);
    EXPECT_NEAR(HintVideoAlpha(Hint()), 0.4f, 1e-5);
    EXPECT_FALSE(skip.input);
    EXPECT_EQ(SkipTimer(), 0.5f) << "the charge waits for the fade";
    // The skip button takes no input yet, so the press falls through to the hint button beneath
    // it.
    PressButton(skip);
    EXPECT_EQ(TakeCalls(), "show ng_int_btn_hint") << "the press goes to the hint button underneath";

    Run(0.5f);
    EXPECT_EQ(skip.ShowAlpha(), 1);
    EXPECT_TRUE(skip.input);
    EXPECT_EQ(HintVideoAlpha(Hint()), 0) << "the hint's videos are gone under the skip button";
    RunLua("SetHintTimer(0)");
    EXPECT_FALSE(Hint().StaticVideo()->IsPlaying()) << "the hint's idle loop is not decoded for nobody";
    EXPECT_FALSE(Enabled(skip));
    // The charge began when input came on, so the timer is already below 0.5. Ten seconds of a 40
    // s recharge then take 0.25 off it.
    const float charging = SkipTimer();
    EXPECT_LT(charging, 0.5f);
    Run(10);
    EXPECT_NEAR(SkipTimer(), charging - 10.0f / 40, 1e-3);
    EXPECT_EQ(skip.ChargeVideo()->Frame(),
              nG_BtnSkip::ChargeFrame(skip.Remaining(), 40, skip.ChargeVideo()->GetFrameCount()));
    // Another ten seconds passes the remaining charge: the timer reaches zero, the static video
    // replaces the charge video and the lights pulse.
    Run(10);
    EXPECT_EQ(SkipTimer(), 0);
    EXPECT_TRUE(Enabled(skip));
    EXPECT_FALSE(skip.ChargeVideo()->visible);
    EXPECT_TRUE(skip.StaticVideo()->visible);
    EXPECT_TRUE(skip.StaticVideo()->IsPlaying());
    EXPECT_FALSE(skip.Light(0)->tracks.empty()) << "the ready pulse";

    // The first press fires skip_it and disables the button; the second press finds it disabled
    // and adds no call.
    PressButton(skip);
    EXPECT_EQ(TakeCalls(), "skip ng_int_btn_skip");
    EXPECT_EQ(skip.Button()->GetState(), nG_InterfButton::Disabled);
    PressButton(skip);
    EXPECT_EQ(TakeCalls(), "") << "the trigger fires once";

    // Hiding removes input and clears the trigger at once, while the fade-out takes a full second,
    // with the hint's videos back at 0.6 half way.
    RunLua("HideMinigame()");
    EXPECT_FALSE(skip.input);
    EXPECT_EQ(skip.SkipTrigger(), "");
    Run(0.5f);
    EXPECT_NEAR(HintVideoAlpha(Hint()), 0.6f, 1e-5);
    Run(0.5f);
    EXPECT_FALSE(skip.visible || skip.active || skip.input);
    EXPECT_EQ(HintVideoAlpha(Hint()), 1);
    EXPECT_TRUE(Hint().StaticVideo()->IsPlaying());
}

TEST_F(HintSkipTest, SkipIgnoresMinigamesWithoutSkipTriggerAndClampsTheFraction)
{
    StartLevel();
    nG_BtnSkip& skip = Skip();
    // An empty skip trigger keeps the button hidden and the timer at zero, and the skip cheat then
    // changes nothing; ShowMinigame() with no arguments behaves the same.
    RunLua("ShowMinigame(0.5, '', 'reset_it', 'rules')");
    EXPECT_EQ(skip.GetState(), nG_BtnSkip::Hidden);
    EXPECT_FALSE(skip.visible);
    EXPECT_EQ(SkipTimer(), 0);
    SendMessage(MSG_CHEAT_SKIP, nullptr);
    EXPECT_EQ(SkipTimer(), 0);
    RunLua("ShowMinigame()");
    EXPECT_EQ(skip.GetState(), nG_BtnSkip::Hidden);

    // A negative fraction would leave a button that never charges and never enables.
    RunLua("ShowMinigame(-1, 'skip_it', '', '')");
    // -1 is held at 0, so once the one second fade is over the button is enabled; a later fraction
    // of 5 is held at a full 1.
    EXPECT_EQ(SkipTimer(), 0);
    Run(1);
    EXPECT_TRUE(Enabled(skip));
    EXPECT_TRUE(skip.StaticVideo()->visible);
    RunLua("ShowMinigame(5, 'skip_it', '', '')");
    EXPECT_EQ(SkipTimer(), 1.0f);
}

TEST_F(HintSkipTest, SkipCheatKeyReadiesTheChargeAndANewMinigameFindsItClickable)
{
    StartLevel();
    nG_BtnSkip& skip = Skip();
    // Fraction 1 with one second of frames ends the fade, so input is on before the cheat clears
    // the charge.
    RunLua("ShowMinigame(1, 'skip_it', '', '')");
    Run(1);
    ASSERT_TRUE(skip.input);
    SendMessage(MSG_CHEAT_SKIP, nullptr);
    EXPECT_EQ(SkipTimer(), 0);
    EXPECT_TRUE(Enabled(skip));
    EXPECT_FALSE(skip.Light(1)->tracks.empty());

    // One minigame ends and the next begins in the same script, before any fade could run.
    RunLua("HideMinigame() ShowMinigame(0, 'skip_it', '', '')");
    // Hiding and showing in one script leaves no frame for the fade-out, yet a quarter second
    // later the button takes input and fires skip_it, since fraction 0 needs no charge.
    Run(0.25f);
    EXPECT_TRUE(skip.input);
    PressButton(skip);
    EXPECT_EQ(TakeCalls(), "skip ng_int_btn_skip");
}

} // namespace
} // namespace hint_skip_test
