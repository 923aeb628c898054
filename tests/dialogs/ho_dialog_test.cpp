// The hidden-object dialog: the reward of a finished group, taken from the collector, presented
// over the blurred room and closed with the group's trigger.
#include "dialogs_fixture.h"
#include "game/flow/level.h"
#include "game/flow/messages.h"
#include "game/interface/ho_dialog.h"

namespace dialogs_test {
namespace {

void SendReward(const std::string& object, const std::string& trigger)
{
    HoRewardMsg reward{object, trigger};
    SendMessage(MSG_HO_REWARD, &reward);
}

TEST_F(DialogsTest, HoDialogTakesTheKeptRewardAndRunsTheCloseTrigger)
{
    StartLevel();
    auto& dialog = Child<nG_HoDialog>("ng_ho_dialog");
    EXPECT_FALSE(dialog.visible);
    // The last object found is the group's reward: the collector keeps it, the panel hands it over.
    RunLua("ObjAttach('gem', 'hall') SetTasksCompleteData('hall', 'gem', 'call(closed)') AddTask('gem', 1, "
           "'hall')");
    Tick();
    RunLua("CollectHoObject('gem') CompleteTask('gem')");
    zK_Object* gem = Find("gem");
    ASSERT_EQ(dialog.GetState(), nG_HoDialog::Shown);
    EXPECT_EQ(dialog.Reward(), gem);
    EXPECT_EQ(gem->Parent(), &dialog);
    EXPECT_EQ(gem->posX, 0);
    EXPECT_EQ(gem->posY, 26);
    EXPECT_EQ(gem->posZ, 20);
    EXPECT_FALSE(gem->input);
    EXPECT_TRUE(app->Level()->BackdropOn());

    // It zooms in over half a second; presses meanwhile are ignored.
    Run(0.25f);
    EXPECT_NEAR(dialog.scaleX, 0.65f, 0.02f);
    EXPECT_NEAR(dialog.params.alpha, 0.5f, 0.02f);
    Press(512, 354);
    Tick();
    EXPECT_EQ(dialog.GetState(), nG_HoDialog::Shown);
    Run(0.3f);
    EXPECT_EQ(dialog.scaleX, 1);
    EXPECT_TRUE(gem->visible);
    EXPECT_EQ(gem->params.alpha, 1);
    EXPECT_EQ(gem->Parent(), &dialog);

    Press(512, 354);
    Tick();
    EXPECT_EQ(dialog.GetState(), nG_HoDialog::Hidden);
    EXPECT_FALSE(dialog.input);
    EXPECT_FALSE(app->Level()->BackdropOn());
    EXPECT_EQ(TakeCalls(), "closed ng_ho_dialog");
    Run(0.5f);
    EXPECT_FALSE(dialog.visible);
    EXPECT_FALSE(dialog.active);
    // The reward stays with the dialog.
    EXPECT_EQ(gem->Parent(), &dialog);
}

TEST_F(DialogsTest, HoDialogClosesOnAPressOnNothingOrOnItsOwnParts)
{
    StartLevel();
    auto& dialog = Child<nG_HoDialog>("ng_ho_dialog");
    struct Case
    {
        const char* where;
        float x, y;
    };
    const Case cases[] = {{"nothing", 100, 600}, {"background", 400, 300}, {"ok button", 512, 518}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        SendReward("gem", "call(closed)");
        Run(0.55f);
        Press(c.x, c.y);
        Tick();
        EXPECT_EQ(dialog.GetState(), nG_HoDialog::Hidden);
        // The press is the dialog's: the scene under it does not get it.
        EXPECT_EQ(TakeCalls(), "closed ng_ho_dialog");
        Run(0.55f);
    }
}

TEST_F(DialogsTest, HoDialogWithoutARewardStaysHidden)
{
    StartLevel();
    auto& dialog = Child<nG_HoDialog>("ng_ho_dialog");
    for (const char* name : {"", "nobody", "ng_ho_dialog_bg", "ng_interface"})
    {
        SCOPED_TRACE(name);
        SendReward(name, "call(closed)");
        Tick();
        EXPECT_EQ(dialog.GetState(), nG_HoDialog::Hidden);
        EXPECT_FALSE(dialog.visible);
        EXPECT_FALSE(app->Level()->BackdropOn());
    }
    EXPECT_EQ(Find("ng_ho_dialog_bg")->Parent(), &dialog);

    // A later reward replaces the shown one, which stays with the dialog but out of sight; one
    // without a trigger closes all the same.
    SendReward("gem", "");
    Run(0.55f);
    Press(100, 600);
    Run(0.55f);
    SendReward("face_a", "");
    EXPECT_FALSE(Find("gem")->visible);
    EXPECT_EQ(Find("gem")->Parent(), &dialog);
    EXPECT_TRUE(Find("face_a")->visible);
    Run(0.55f);
    Press(100, 600);
    Tick();
    EXPECT_EQ(dialog.GetState(), nG_HoDialog::Hidden);
    EXPECT_EQ(TakeCalls(), "");
    // An earlier reward may be presented again.
    Run(0.55f);
    SendReward("gem", "");
    EXPECT_EQ(dialog.Reward(), Find("gem"));
    EXPECT_TRUE(Find("gem")->visible);
    EXPECT_FALSE(Find("face_a")->visible);
}

} // namespace
} // namespace dialogs_test
