// The character and story dialogs: opening over the faded interface, portraits, lines replacing
// each other, the continue press and the skip button, closing, and bad names.
#include "dialogs_fixture.h"
#include "engine/frame/engine_core.h"
#include "engine/media/video.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/interface/character_dialog.h"
#include "game/interface/interf_button.h"
#include "game/interface/interface.h"
#include "game/interface/story_dialog.h"

namespace dialogs_test {
namespace {

const char* const kCharacter = "ng_character_dlg";

TEST_F(DialogsTest, CharacterDialogOpensOverTheFadedInterfaceWithItsPortrait)
{
    StartLevel();
    auto& dialog = Child<nG_CharacterDialog>(kCharacter);
    EXPECT_FALSE(dialog.visible);
    EXPECT_EQ(dialog.GetState(), nG_LineDialog::Closing);
    RunLua("ShowCharacterDialog('hello', 'face_a', 'call(cont)', 'call(skip)')");
    EXPECT_TRUE(dialog.visible);
    EXPECT_TRUE(Interface().Hidden());
    zK_Object* face = Find("face_a");
    EXPECT_EQ(dialog.Portrait(), face);
    EXPECT_EQ(face->Parent(), &dialog);
    EXPECT_EQ(face->posZ, -1);
    EXPECT_TRUE(face->IsAttached());
    EXPECT_EQ(dialog.LineText()->GetText(), "hello");
    Run(0.25f);
    EXPECT_NEAR(dialog.params.alpha, 0.5f, 0.02f);
    Run(0.25f);
    EXPECT_EQ(dialog.params.alpha, 1);
    EXPECT_EQ(dialog.Timer(), 0);
    // Without x and y the window stays at the origin: the box is centred on the top-left corner.
    EXPECT_EQ(dialog.TextWindow()->posX, 0);
    EXPECT_EQ(dialog.TextWindow()->posY, 0);
    EXPECT_EQ(dialog.FramePieces()[0]->posX, -200);
    EXPECT_EQ(dialog.FramePieces()[2]->posY, 70);
    EXPECT_EQ(dialog.SkipButton()->posX, 512 + 512 - 80);
    // The frame and the prompt are drawn as one composed picture that holds them both.
    ASSERT_NE(dialog.Composed(), nullptr);
    EXPECT_TRUE(dialog.BoxSprite()->visible);
    EXPECT_EQ(dialog.BoxSprite()->GetTextureRef(), dialog.Composed());
    EXPECT_FALSE(dialog.FramePieces()[8]->visible);
    EXPECT_FALSE(dialog.Prompt()->visible);
    EXPECT_GE(dialog.Composed()->Width(), 498);
    EXPECT_GE(dialog.Composed()->Width() / 2, 132 + dialog.Prompt()->GetDrawRect().width / 2);
    EXPECT_GE(dialog.Composed()->Height(), 238);
}

TEST_F(DialogsTest, CharacterDialogReopenedWhileOpenCrossFadesOnlyItsText)
{
    StartLevel();
    auto& dialog = Child<nG_CharacterDialog>(kCharacter);
    RunLua("ShowCharacterDialog('first', 'face_a', 'call(cont)', 'call(skip)', 300, 500)");
    Run(0.5f);
    RunLua("ShowCharacterDialog('second', 'face_b', 'call(cont2)', 'call(skip2)')");
    // The portrait changes at once; the old one goes back to storage.
    EXPECT_EQ(dialog.Portrait(), Find("face_b"));
    EXPECT_TRUE(InStorage(Find("face_a")));
    EXPECT_FALSE(Find("face_a")->IsAttached());
    EXPECT_EQ(dialog.GetState(), nG_LineDialog::TextOut);
    // The window keeps the place the last call with x and y gave it.
    EXPECT_EQ(dialog.TextWindow()->posX, 300);
    EXPECT_EQ(dialog.TextWindow()->posY, 500);

    Run(1.0f / 6);
    EXPECT_EQ(dialog.LineText()->GetText(), "first");
    EXPECT_NEAR(dialog.LineText()->params.alpha, 0.5f, 0.02f);
    EXPECT_EQ(dialog.params.alpha, 1);
    Run(1.0f / 6);
    EXPECT_EQ(dialog.GetState(), nG_LineDialog::TextIn);
    EXPECT_EQ(dialog.LineText()->GetText(), "second");
    Run(1.0f / 6);
    EXPECT_NEAR(dialog.LineText()->params.alpha, 0.5f, 0.02f);
    Run(1.0f / 6);
    EXPECT_EQ(dialog.LineText()->params.alpha, 1);
    EXPECT_EQ(dialog.Timer(), 0);
    EXPECT_EQ(dialog.params.alpha, 1);
    EXPECT_TRUE(Interface().Hidden());

    // The new triggers answer.
    Press(700, 300);
    Tick();
    EXPECT_EQ(TakeCalls(), "cont2 ng_character_dlg");
}

TEST_F(DialogsTest, LineDialogsIgnoreClicksDuringFadesAndTakeThemWhenSettled)
{
    StartLevel();
    struct Case
    {
        const char* dialog;
        const char* open;
        bool skipsWhileFading;
    };
    const Case cases[] = {
        {"ng_character_dlg", "ShowCharacterDialog('l', 'face_a', 'call(cont)', 'call(skip)')", false},
        {"ng_story_dlg", "ShowStoryDialog('l', 'face_a', 'call(cont)', 'call(skip)')", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        auto& dialog = Child<nG_LineDialog>(c.dialog);
        RunLua(c.open);
        Tick();
        const nG_InterfButton* skip = dialog.SkipButton();
        const float skipX = skip->posX, skipY = skip->posY;
        // Fading in: the press is the dialog's but does not continue; nothing below gets it.
        Press(700, 300);
        Tick();
        EXPECT_EQ(TakeCalls(), "");
        Press(skipX, skipY);
        Tick();
        EXPECT_EQ(TakeCalls(), c.skipsWhileFading ? std::string("skip ") + c.dialog : "");
        Run(0.5f);
        ASSERT_EQ(dialog.Timer(), 0);

        // Settled: a press anywhere continues, one on the skip button skips instead.
        Press(700, 300);
        Tick();
        EXPECT_EQ(TakeCalls(), std::string("cont ") + c.dialog);
        Press(skipX, skipY);
        Tick();
        EXPECT_EQ(TakeCalls(), std::string("skip ") + c.dialog);

        // During a cross-fade the continue press is ignored again.
        RunLua(std::string(c.open).replace(std::string(c.open).find("'l'"), 3, "'m'"));
        Tick();
        Press(700, 300);
        Tick();
        EXPECT_EQ(TakeCalls(), "");

        // Closing: clicks pass to the scene.
        Run(0.7f);
        RunLua(std::string(c.dialog) == kCharacter ? "CloseCharacterDialog()" : "CloseStoryDialog()");
        Press(700, 300);
        Tick();
        EXPECT_EQ(TakeCalls(), "scene catcher");
        Run(0.6f);
    }
}

TEST_F(DialogsTest, ClosingFadesTheInterfaceBackAndReturnsThePortrait)
{
    StartLevel();
    struct Case
    {
        const char* dialog;
        const char* open;
        const char* close;
        float portraitZ;
    };
    const Case cases[] = {
        {"ng_character_dlg", "ShowCharacterDialog('l', 'face_a', '', '')", "CloseCharacterDialog()", -1},
        {"ng_story_dlg", "ShowStoryDialog('l', 'face_a', '', '')", "CloseStoryDialog()", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        auto& dialog = Child<nG_LineDialog>(c.dialog);
        RunLua(c.open);
        Run(0.5f);
        EXPECT_EQ(Find("face_a")->posZ, c.portraitZ);
        // A script hides the interface meanwhile; closing brings it back all the same.
        RunLua("ManageInterface(1, 0, 0)");
        RunLua(c.close);
        EXPECT_FALSE(dialog.input);
        EXPECT_FALSE(Interface().Hidden());
        Run(0.25f);
        EXPECT_NEAR(dialog.params.alpha, 0.5f, 0.02f);
        EXPECT_EQ(Interface().FadeAlpha(), 1);
        // Closing twice does not bring the fading dialog back up.
        RunLua(c.close);
        EXPECT_NEAR(dialog.params.alpha, 0.5f, 0.02f);
        Run(0.25f);
        EXPECT_FALSE(dialog.visible);
        EXPECT_FALSE(dialog.active);
        EXPECT_EQ(dialog.Portrait(), nullptr);
        EXPECT_TRUE(InStorage(Find("face_a")));
    }
    // The story dialog leaves the line "1" behind.
    EXPECT_EQ(Child<nG_StoryDialog>("ng_story_dlg").LineText()->GetText(), "1");
}

TEST_F(DialogsTest, LineDialogReopenedWhileClosingFadesInFromWhereItIs)
{
    StartLevel();
    auto& dialog = Child<nG_CharacterDialog>(kCharacter);
    RunLua("ShowCharacterDialog('a', 'face_a', '', '')");
    Run(0.5f);
    RunLua("ShowCharacterDialog('b', 'face_a', '', '')");
    Tick();
    // Closed halfway through the cross-fade, then reopened halfway through the close.
    RunLua("CloseCharacterDialog()");
    Run(0.25f);
    const float alpha = dialog.params.alpha;
    RunLua("ShowCharacterDialog('c', 'face_a', '', '')");
    EXPECT_EQ(dialog.GetState(), nG_LineDialog::Opening);
    EXPECT_TRUE(Interface().Hidden());
    Tick();
    EXPECT_GE(dialog.params.alpha, alpha);
    Run(0.5f);
    EXPECT_EQ(dialog.params.alpha, 1);
    EXPECT_EQ(dialog.LineText()->params.alpha, 1);
    EXPECT_EQ(dialog.LineText()->GetText(), "c");
    EXPECT_EQ(dialog.Portrait(), Find("face_a"));
}

TEST_F(DialogsTest, StoryDialogKeepsToTheScreenEdgesAndPlaysItsPuppet)
{
    StartLevel();
    auto& dialog = Child<nG_StoryDialog>("ng_story_dlg");
    EXPECT_EQ(dialog.Bar(0)->scaleX, 512);
    EXPECT_EQ(dialog.Bar(1)->scaleX, 512);
    EXPECT_FALSE(dialog.Bar(1)->input);
    EXPECT_EQ(dialog.Puppet()->posX, 512 + 512 - 150);
    EXPECT_EQ(dialog.Prompt()->posX, 512 + 512 - 300);
    EXPECT_EQ(dialog.SkipButton()->posX, 512 + 512 - 80);
    EXPECT_EQ(dialog.SkipButton()->posY, 28);
    EXPECT_TRUE(dialog.Puppet()->GetLooped());
    EXPECT_TRUE(dialog.Puppet()->IsPlaying());
    EXPECT_EQ(dialog.LineText()->name, "ng_story_dlg_text_continue");
    EXPECT_EQ(dialog.Prompt()->GetText(), "interface_story_dialog_continue");
}

TEST_F(DialogsTest, LineDialogsRefuseNamesTheyCannotShow)
{
    StartLevel();
    auto& dialog = Child<nG_CharacterDialog>(kCharacter);
    RunLua("ShowCharacterDialog('a', 'face_a', '', '')");
    Run(0.5f);
    // Unknown names, the dialog's own parts and the objects it sits in leave the portrait as it was.
    for (const char* name : {"nobody", "", "ng_character_dlg_text", "ng_character_dlg", "ng_interface",
                             "zk_origin", "zk_storage"})
    {
        SCOPED_TRACE(name);
        RunLua(std::string("ShowCharacterDialog('a', '") + name + "', '', '')");
        Run(0.7f);
        EXPECT_EQ(dialog.Portrait(), Find("face_a"));
        EXPECT_EQ(Find("ng_character_dlg_text")->Parent(), dialog.TextWindow());
        EXPECT_EQ(dialog.Parent(), Interface().LayerObject(nG_Interface::Middle));
    }
    EXPECT_TRUE(errors.Saw("Warning: dialog ng_character_dlg could not find object \"nobody\"!"));

    // Removing the dialog gives the portrait back instead of destroying it; a new one starts closed.
    // A dialog removed and added back in one go: only the new one answers, and gets the portrait
    // once the old one has let it go.
    RunLua("RemoveChildFromInterface(INT_CHARACTER_DIALOG) AddChildToInterface(INT_CHARACTER_DIALOG) "
           "ShowCharacterDialog('b', 'face_b', '', '')");
    Tick();
    EXPECT_TRUE(InStorage(Find("face_a")));
    auto& fresh = Child<nG_CharacterDialog>(kCharacter);
    EXPECT_NE(&fresh, &dialog);
    EXPECT_EQ(fresh.Portrait(), Find("face_b"));
    EXPECT_EQ(fresh.LineText()->GetText(), "b");
}

} // namespace
} // namespace dialogs_test
