// The dialog bubble: its size and composed picture, showing, replacing and hiding, and where its
// clicks go.
#include "dialogs_fixture.h"
#include "engine/frame/engine_core.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/dialog.h"
#include "tests/support/pixels.h"

namespace dialogs_test {
namespace {

TEST_F(DialogsTest, BubbleIsSizedToItsTextButNeverBelowTheMinimum)
{
    StartLevel();
    const std::string longText =
        "A long line that the bubble has to wrap, because it runs well past the five hundred "
        "pixels that the bubble allows its text before it breaks onto a new line, and then once more.";
    struct Case
    {
        std::string text;
        bool minimum;
    };
    for (const Case& c : {Case{"x", true}, Case{longText, false}})
    {
        SCOPED_TRACE(c.text);
        RunLua("ShowDialog(" + std::string("[[") + c.text + "]], 300, 200)");
        Run(0.4f);
        nG_Dialog& bubble = Child<nG_Dialog>("ng_dialog");
        ASSERT_EQ(bubble.GetState(), nG_Dialog::Shown);
        const zK_Rect text = bubble.TextObject()->GetDrawRect();
        const float w = bubble.BoxWidth(), h = bubble.BoxHeight();
        if (c.minimum)
        {
            EXPECT_EQ(w, 140);
            EXPECT_EQ(h, 94);
        }
        else
        {
            // Wrapped at the bubble's 500 pixels (the font pads its images by a few).
            EXPECT_GT(h, 94);
            EXPECT_LT(text.width, 520);
            EXPECT_GE(w, text.width);
            EXPECT_LE(w, text.width + 1);
            EXPECT_GE(h, text.height);
        }
        EXPECT_EQ(int(w) % 2, 0);
        EXPECT_EQ(int(h) % 2, 0);
        EXPECT_EQ(bubble.BoxLeft(), -w / 2);
        EXPECT_EQ(bubble.BoxTop(), -h / 2);
        // The composed picture is the box plus the frame's margin, shown by the final sprite.
        ASSERT_NE(bubble.Composed(), nullptr);
        EXPECT_EQ(bubble.Composed()->Width(), w + 98);
        EXPECT_EQ(bubble.Composed()->Height(), h + 98);
        EXPECT_EQ(bubble.FinalSprite()->GetTextureRef(), bubble.Composed());
        EXPECT_EQ(bubble.posX, 300);
        EXPECT_EQ(bubble.posY, 200);
        // Corners at the box's corners, edges stretched over what the corners leave.
        const auto& frame = bubble.FramePieces();
        EXPECT_EQ(frame[2]->posX, w / 2);
        EXPECT_EQ(frame[2]->posY, h / 2);
        EXPECT_EQ(frame[5]->posX, w / 2 - 6);
        EXPECT_EQ(frame[5]->scaleY, (h - 94) / 2);
        EXPECT_EQ(frame[5]->scaleX, -1); // the right edge is the left one mirrored
        EXPECT_EQ(frame[7]->posY, h / 2 - 7);
        EXPECT_EQ(frame[7]->scaleY, -1);
        EXPECT_EQ(frame[8]->scaleX, (w - 94) / 2);
        // Only the composed picture is drawn; the parts stay hidden.
        for (zK_Sprite* piece : frame)
            EXPECT_FALSE(piece->visible);
        EXPECT_FALSE(bubble.TextObject()->visible);
    }
}

TEST_F(DialogsTest, BubbleShowsReplacesAndHidesWithFades)
{
    StartLevel();
    nG_Dialog& bubble = Child<nG_Dialog>("ng_dialog");
    EXPECT_FALSE(bubble.visible);
    RunLua("ShowDialog('first', 100, 100)");
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Shown);
    EXPECT_TRUE(bubble.visible);
    Run(1.0f / 6);
    EXPECT_NEAR(bubble.params.alpha, 0.5f, 0.02f);
    Run(0.25f);
    EXPECT_EQ(bubble.params.alpha, 1);

    // A new text fades the old bubble out first, then shows itself where it was asked for.
    RunLua("ShowDialog('second', 600, 300)");
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Replacing);
    Run(0.2f);
    EXPECT_EQ(bubble.TextObject()->GetText(), "first");
    EXPECT_GT(bubble.params.alpha, 0);
    Run(0.2f);
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Shown);
    EXPECT_EQ(bubble.TextObject()->GetText(), "second");
    EXPECT_EQ(bubble.posX, 600);

    // The same text again hides it; the info button's 31 does too.
    Run(0.4f);
    RunLua("ShowDialog('second', 600, 300)");
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Hiding);
    Run(0.4f);
    EXPECT_FALSE(bubble.visible);
    EXPECT_FALSE(bubble.active);
    RunLua("ShowDialog('second', 600, 300)");
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Shown);
    Run(0.4f);
    SendMessage(MSG_HIDE_DIALOG, nullptr);
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Hiding);
    EXPECT_FALSE(bubble.input);
}

TEST_F(DialogsTest, BubbleTakesClicksOnItselfAndLetsOthersThrough)
{
    StartLevel();
    nG_Dialog& bubble = Child<nG_Dialog>("ng_dialog");
    RunLua("ShowDialog('x', 300, 300)");
    Tick();
    // While it fades in a press neither hides it nor reaches the scene under it.
    Press(300, 300);
    Tick();
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Shown);
    EXPECT_EQ(TakeCalls(), "");
    Run(0.4f);

    // Fully shown: a press on it hides it and stays with it.
    Press(320, 310);
    Tick();
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Hiding);
    EXPECT_EQ(TakeCalls(), "");

    // Nothing happens to it while something is dragged: that press is a drop.
    Run(0.4f);
    RunLua("ShowDialog('x', 300, 300)");
    Run(0.4f);
    SetDragObject(Find("face_a"));
    Press(320, 310);
    Tick();
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Shown);
    SetDragObject(nullptr);
    TakeCalls();

    // A press elsewhere hides it and still reaches the scene.
    ASSERT_EQ(bubble.params.alpha, 1);
    Press(800, 300);
    Tick();
    EXPECT_EQ(bubble.GetState(), nG_Dialog::Hiding);
    EXPECT_EQ(TakeCalls(), "scene catcher");
}

TEST_F(DialogsTest, BubbleIsComposedAgainAfterTheDeviceIsRestored)
{
    StartLevel();
    nG_Dialog& bubble = Child<nG_Dialog>("ng_dialog");
    RunLua("ShowDialog('x', 300, 300)");
    Run(0.4f);
    const std::shared_ptr<zK_Texture> before = bubble.Composed();
    ASSERT_NE(before, nullptr);
    GetCore().scene().Origin()->Restore(true);
    ASSERT_NE(bubble.Composed(), nullptr);
    EXPECT_NE(bubble.Composed(), before);
    EXPECT_EQ(bubble.FinalSprite()->GetTextureRef(), bubble.Composed());
    EXPECT_EQ(bubble.Composed()->Width(), 238);
    EXPECT_EQ(bubble.Composed()->Height(), 192);
}

TEST_F(DialogsTest, ComposedDialogsShowTheirFrameWhereTheyStand)
{
    StartLevel();
    struct Case
    {
        const char* show;
        int insideX, insideY;   // on the frame, away from the text
        int outsideX, outsideY; // beside the frame
    };
    const Case cases[] = {
        {"ShowDialog('x', 128, 128)", 178, 128, 128, 25},
        {"ShowCharacterDialog('l', '', '', '', 128, 128)", 200, 100, 128, 240},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.show);
        RunLua(c.show);
        Run(0.6f);
        DrawFrame();
        EXPECT_TRUE(Near(ReadPixel(c.insideX, c.insideY), 0x40, 0x60, 0x80));
        EXPECT_TRUE(Near(ReadPixel(c.outsideX, c.outsideY), 0, 0, 0));
        RunLua("ShowDialog('x', 128, 128) CloseCharacterDialog()");
        Run(0.6f);
    }
}

} // namespace
} // namespace dialogs_test
