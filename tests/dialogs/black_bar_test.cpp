// The black bar: a line shown twice, lines replacing each other, the empty line, and clicks.
#include "dialogs_fixture.h"
#include "engine/text/text.h"
#include "game/interface/black_bar_text.h"

namespace dialogs_test {
namespace {

TEST_F(DialogsTest, BlackBarShownTwiceStaysUpWithoutAFade)
{
    StartLevel();
    auto& bar = Child<nG_BlackBarText>("ng_black_bar");
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(bar.active);
    RunLua("ShowBlackBarText('bar_line')");
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.TextObject()->GetText(), "bar_line");
    Run(1.0f / 6);
    EXPECT_NEAR(bar.Alpha(), 0.5f, 0.02f);
    Run(0.2f);
    ASSERT_EQ(bar.Alpha(), 1);

    RunLua("ShowBlackBarText('bar_line')");
    for (int i = 0; i < 10; ++i)
    {
        Tick();
        EXPECT_EQ(bar.params.alpha, 1);
    }
}

TEST_F(DialogsTest, BlackBarReplacesALineOnlyAfterItHasFadedOut)
{
    StartLevel();
    auto& bar = Child<nG_BlackBarText>("ng_black_bar");
    RunLua("ShowBlackBarText('one')");
    Run(0.4f);
    RunLua("ShowBlackBarText('two')");
    Run(0.2f);
    EXPECT_EQ(bar.TextObject()->GetText(), "one");
    EXPECT_LT(bar.Alpha(), 0.5f);
    Run(0.2f);
    EXPECT_EQ(bar.TextObject()->GetText(), "two");
    EXPECT_EQ(bar.PendingText(), "");
    Run(0.4f);
    EXPECT_EQ(bar.Alpha(), 1);

    // The shown line asked for again while another waits: the waiting one is dropped.
    RunLua("ShowBlackBarText('three')");
    Run(0.1f);
    RunLua("ShowBlackBarText('two')");
    Run(1.0f);
    EXPECT_EQ(bar.TextObject()->GetText(), "two");
    EXPECT_EQ(bar.Alpha(), 1);

    // The empty line puts the bar away for good, and never brings up an empty bar.
    RunLua("ShowBlackBarText('')");
    Run(0.5f);
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(bar.active);
    RunLua("ShowBlackBarText('')");
    Run(0.5f);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(bar.Alpha(), 0);
}

TEST_F(DialogsTest, BlackBarHidesOnAPressOnceFullyShown)
{
    StartLevel();
    auto& bar = Child<nG_BlackBarText>("ng_black_bar");
    RunLua("ShowBlackBarText('line')");
    Tick();
    Press(512, 27);
    Run(0.4f);
    EXPECT_FALSE(bar.Hiding());
    EXPECT_EQ(bar.Alpha(), 1);
    // The bar takes the press on itself; one beside it does nothing to the bar.
    Press(800, 300);
    Tick();
    EXPECT_FALSE(bar.Hiding());
    EXPECT_EQ(TakeCalls(), "scene catcher");
    Press(512, 27);
    Tick();
    EXPECT_TRUE(bar.Hiding());
    EXPECT_EQ(TakeCalls(), "");
    Run(0.4f);
    EXPECT_FALSE(bar.visible);
}

} // namespace
} // namespace dialogs_test
