#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/interface/popup.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

// After the delay the popup grows; a little slack covers the frame the delay ends in.
constexpr float kPastDelay = nG_Popup::kDelay + 0.05f;
constexpr float kPastGrowth = 1 / nG_Popup::kGrowSpeed + 0.05f;

class PopupPlacement : public PopupTest
{
protected:
    nG_Popup& Popup() { return Child<nG_Popup>("ng_popup"); }
};

TEST_F(PopupPlacement, GrowsUpwardOutOfThePointerAndStaysInsideTheScreen)
{
    StartLevel();
    enum Rule
    {
        Free, // the pointer itself
        Low,  // pulled in from the left or top edge
        High, // pulled in from the right or bottom edge
    };
    const struct
    {
        const char* name;
        float x, y;
        Rule ruleX, ruleY;
    } cases[] = {
        {"centre", 500, 400, Free, Free},      {"left edge", 3, 400, Low, Free},
        {"right edge", 1021, 400, High, Free}, {"top edge", 500, 4, Free, Low},
        {"bottom edge", 500, 766, Free, High},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Move(c.x, c.y);
        ASSERT_TRUE(RunLua("ShowPopup('remark_" + std::to_string(round++) + "')"));
        Run(kPastDelay);
        nG_Popup& popup = Popup();
        ASSERT_EQ(popup.GetState(), nG_Popup::Shown);
        const float w = popup.BoxWidth(), h = popup.BoxHeight();
        EXPECT_GE(w, nG_Popup::kMinWidth);
        EXPECT_EQ(int(w) % 2, 0);
        EXPECT_EQ(int(h) % 2, 0);
        const float halfWidth = w / 2 + 30, halfHeight = h / 2;

        const float fromX = c.ruleX == Free ? c.x : c.ruleX == Low ? halfWidth : 1024 - halfWidth;
        const float fromY = c.ruleY == Free ? c.y : c.ruleY == Low ? halfHeight + 50 : 768 - halfHeight;
        // Near the top the end point stays 14 pixels below the edge.
        const float toY = std::max(fromY - 50 - halfHeight, halfHeight + 14);
        EXPECT_FLOAT_EQ(popup.FromX(), fromX);
        EXPECT_FLOAT_EQ(popup.FromY(), fromY);
        EXPECT_FLOAT_EQ(popup.ToX(), fromX);
        EXPECT_FLOAT_EQ(popup.ToY(), toY);
        // On its way from the pointer to the end point.
        EXPECT_LE(popup.posY, fromY);
        EXPECT_GE(popup.posY, toY);
        EXPECT_LT(popup.scaleX, 1);

        Run(kPastGrowth);
        EXPECT_FLOAT_EQ(popup.Grow(), 1);
        EXPECT_FLOAT_EQ(popup.posX, popup.ToX());
        EXPECT_FLOAT_EQ(popup.posY, popup.ToY());
        EXPECT_FLOAT_EQ(popup.params.alpha, 1);
        EXPECT_FLOAT_EQ(popup.scaleX, 1);
        // The whole card, frame included, lies on the screen once grown.
        EXPECT_GE(popup.posX - w / 2 - 18, 0);
        EXPECT_LE(popup.posX + w / 2 + 18, 1024);
        EXPECT_GE(popup.posY - halfHeight, 14);
        // The frame and text were composed into one picture with room for the frame round the box.
        const zK_Rect picture = popup.FinalSprite()->GetDrawRect();
        EXPECT_FLOAT_EQ(picture.width, w + nG_Popup::kPadWidth);
        EXPECT_FLOAT_EQ(picture.height, h + nG_Popup::kPadHeight);

        ASSERT_TRUE(RunLua("HidePopup()"));
        Run(kPastGrowth);
        EXPECT_FALSE(popup.visible);
        EXPECT_FALSE(popup.active);
    }
}

TEST_F(PopupPlacement, SecondTextWaitsUntilTheFirstHasShrunk)
{
    StartLevel();
    Move(400, 400);
    ASSERT_TRUE(RunLua("ShowPopup('first')"));
    Run(kPastDelay + kPastGrowth);
    nG_Popup& popup = Popup();
    ASSERT_EQ(popup.GetState(), nG_Popup::Shown);
    ASSERT_EQ(popup.TextObject()->GetText(), "first");

    ASSERT_TRUE(RunLua("ShowPopup('second')"));
    EXPECT_EQ(popup.GetState(), nG_Popup::Shrinking);
    Run(0.1f);
    EXPECT_TRUE(popup.visible);
    EXPECT_LT(popup.Grow(), 1);
    EXPECT_EQ(popup.TextObject()->GetText(), "first");
    Run(0.15f);
    // Shrunk away: hidden while the new text waits for its delay.
    EXPECT_EQ(popup.GetState(), nG_Popup::Waiting);
    EXPECT_FALSE(popup.visible);
    Run(kPastDelay);
    EXPECT_EQ(popup.GetState(), nG_Popup::Shown);
    EXPECT_EQ(popup.TextObject()->GetText(), "second");
}

TEST_F(PopupPlacement, RequestsDuringTheDelayRestartItAndTheSameTextChangesNothing)
{
    StartLevel();
    Move(400, 400);
    nG_Popup& popup = Popup();
    ASSERT_TRUE(RunLua("ShowPopup('a')"));
    Run(0.2f);
    ASSERT_TRUE(RunLua("ShowPopup('b')"));
    EXPECT_EQ(popup.GetState(), nG_Popup::Waiting);
    EXPECT_FLOAT_EQ(popup.Delay(), nG_Popup::kDelay);
    Run(0.2f);
    EXPECT_EQ(popup.GetState(), nG_Popup::Waiting);
    Run(0.2f);
    ASSERT_EQ(popup.GetState(), nG_Popup::Shown);
    EXPECT_EQ(popup.TextObject()->GetText(), "b");
    Run(kPastGrowth);

    // Other parameters with the same text are not looked at.
    ASSERT_TRUE(RunLua("ShowPopup('b', 'x')"));
    EXPECT_EQ(popup.GetState(), nG_Popup::Shown);
    EXPECT_FLOAT_EQ(popup.Grow(), 1);
    EXPECT_EQ(popup.TextObject()->GetParam(0), "");

    // Nothing to show puts the popup away instead of growing an empty card.
    ASSERT_TRUE(RunLua("ShowPopup('')"));
    EXPECT_EQ(popup.GetState(), nG_Popup::Shrinking);
    Run(kPastGrowth + kPastDelay);
    EXPECT_FALSE(popup.visible);
    EXPECT_FALSE(popup.active);
    EXPECT_EQ(ReportsAbout("popup"), 0);
}

TEST_F(PopupPlacement, PressPutsAGrownPopupAwayAndStillReachesTheScene)
{
    StartLevel();
    Move(400, 400);
    nG_Popup& popup = Popup();
    ASSERT_TRUE(RunLua("ShowPopup('remark')"));
    Run(kPastDelay);
    // Still growing: a press leaves it.
    Press(200, 600);
    Tick();
    EXPECT_EQ(TakeCalls(), "scene catcher");
    EXPECT_EQ(popup.GetState(), nG_Popup::Shown);
    Run(kPastGrowth);

    Press(200, 600);
    EXPECT_EQ(popup.GetState(), nG_Popup::Shrinking);
    EXPECT_EQ(popup.Text(), "");
    Tick();
    EXPECT_EQ(TakeCalls(), "scene catcher");
    Run(kPastGrowth + kPastDelay);
    EXPECT_FALSE(popup.visible);
    EXPECT_FALSE(popup.input);
    // The text it showed may be shown again.
    ASSERT_TRUE(RunLua("ShowPopup('remark')"));
    EXPECT_EQ(popup.GetState(), nG_Popup::Waiting);
}

} // namespace
} // namespace popup_test
