// The task panel: the line grid and texts, counting down and striking lines, the reward request of a
// finished group, the panel following the current room, and the queries of the hint button.
#include "engine/frame/zekron.h"
#include "game/flow/messages.h"
#include "tasks_fixture.h"

#include <cmath>

using namespace tasks_test;

namespace {
// The expected colour of a line, compared one channel at a time with its params.red, green and
// blue.
struct Colour
{
    float r, g, b;
};
// Channels as fractions of 1. The first two colours are written as 8-bit components over 255.
const Colour kNormal{230 / 255.0f, 255 / 255.0f, 204 / 255.0f};
const Colour kHighlighted{170 / 255.0f, 125 / 255.0f, 255 / 255.0f};
const Colour kStruck{0.4f, 0.4f, 0.4f};

void ExpectColour(const nG_Task* line, const Colour& colour)
{
    // An ASSERT inside a void helper returns only from the helper, so a missing line fails this
    // check and the test goes on without dereferencing null.
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->params.red, colour.r) << line->name;
    EXPECT_FLOAT_EQ(line->params.green, colour.g) << line->name;
    EXPECT_FLOAT_EQ(line->params.blue, colour.b) << line->name;
}

bool AskShown()
{
    bool shown = false;
    // Whoever answers MSG_TASKS_SHOWN writes into the bool; if nobody does, it stays false.
    SendMessage(MSG_TASKS_SHOWN, &shown);
    return shown;
}

std::string AskHint()
{
    // "none" stays in place when no hint task is written back, which the tests compare against.
    std::string id = "none";
    SendMessage(MSG_HINT_TASK, &id);
    return id;
}
} // namespace

TEST_F(TasksTest, LinesFillFourColumnsAndShowTheirCount)
{
    StartHunt();
    // The fourth argument of AddTask marks the line highlighted, but only while its count is
    // exactly 1. Count 1 or 0 shows the bare task id, and a larger count uses the count text.
    RunLua("AddTask('ho_hat', 1, 'a') AddTask('ho_cup', 3, 'a') AddTask('ho_key', 2, 'a', 1)"
           "AddTask('ho_odd', 0, 'a') AddTask('ho_cup', 12, 'a', 2)");
    struct Case
    {
        float x, y;
        const char* text;
        const char* param0;
        const char* param1;
        Colour colour;
    };
    // Four columns run from x -260 to 260. The fifth line starts a second row 21 lower, at y 33.
    // The key has no string, so its name param is "#####".
    const Case cases[] = {
        {-260, 12, "ho_hat", "", "", kNormal},
        {-87, 12, "interface_tasks_count", "Cup", "3", kNormal},
        {86, 12, "interface_tasks_count", "#####", "2", kHighlighted}, // no text for the key
        {260, 12, "ho_odd", "", "", kNormal},
        {-260, 33, "interface_tasks_count", "Cup", "12", kNormal}, // highlighted only by exactly 1
    };
    ASSERT_EQ(Tasks()->Lines("a").size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const nG_Task* line = Line("a", i);
        const Case& expected = cases[i];
        EXPECT_EQ(line->Parent(), Tasks());
        EXPECT_EQ(line->name, line->TaskId());
        EXPECT_FLOAT_EQ(line->posX, expected.x);
        EXPECT_FLOAT_EQ(line->posY, expected.y);
        EXPECT_FLOAT_EQ(line->posZ, 5);
        EXPECT_EQ(line->GetText(), expected.text);
        EXPECT_EQ(line->GetParam(0), expected.param0);
        EXPECT_EQ(line->GetParam(1), expected.param1);
        EXPECT_EQ(line->GetParam(2), "");
        ExpectColour(line, expected.colour);
        EXPECT_FALSE(line->visible) << "lines wait for the panel to come up";
        EXPECT_FALSE(line->input);
        EXPECT_EQ(line->GetRes(), "assets/fonts/garapremrpro");
    }
    // Without the font the lines draw nothing, and say why.
    EXPECT_TRUE(
        errors.Saw("Error: font assets/fonts/garapremrpro could not find \"assets/fonts/garapremrpro\" file "
                   "to load!"));
}

TEST_F(TasksTest, CompletingCountsDownStrikesOnceAndAsksForTheRewardOnce)
{
    StartHunt();
    // SetTasksCompleteData gives group "b" the reward object "key" and the close trigger
    // "close_hunt", which reach the reward message in that order.
    RunLua("AddTask('ho_cup', 3, 'b', 1) AddTask('ho_hat', 1, 'b') SetTasksCompleteData('b', 'key', "
           "'close_hunt')");
    nG_Task* cup = Line("b", 0);

    RunLua("CompleteTask('ho_cup')");
    EXPECT_EQ(cup->Count(), 2);
    EXPECT_EQ(cup->GetParam(1), "2");
    RunLua("CompleteTask('ho_cup')");
    EXPECT_EQ(cup->Count(), 1);
    // At count 1 the line drops the count text and shows the bare id, as a line added with count 1
    // does.
    EXPECT_EQ(cup->GetText(), "ho_cup");
    EXPECT_EQ(cup->GetParam(0), "");
    ExpectColour(cup, kHighlighted);
    RunLua("UnmarkTask('ho_cup')");
    ExpectColour(cup, kNormal);
    // Two completes take the cup from 1 to 0 and finish it. Completing or unmarking an unknown id
    // changes nothing and reports nothing, which the empty Faults() at the end confirms.
    RunLua("CompleteTask('ho_cup') CompleteTask('ho_cup') CompleteTask('nothing') UnmarkTask('nothing')");
    EXPECT_TRUE(cup->Done());
    ExpectColour(cup, kStruck);
    EXPECT_EQ(heard.Take(), "") << "the hat is still to find";

    RunLua("CompleteTask('ho_hat')");
    // The last line of a group sends the inventory switch first, then the reward request.
    EXPECT_EQ(heard.Take(), "22:1 37:key,close_hunt");
    EXPECT_TRUE(Tasks()->Groups().at("b").completed);
    RunLua("CompleteTask('ho_hat') CompleteTask('ho_cup')");
    EXPECT_EQ(heard.Take(), "") << "a finished group asks for its reward once";
    EXPECT_TRUE(Faults().empty());
}

TEST_F(TasksTest, AGroupWithoutRewardStillCompletes)
{
    StartHunt();
    RunLua("AddTask('ho_pen', 1, 'b') CompleteTask('ho_pen')");
    EXPECT_EQ(heard.Take(), "22:1 37:,");
}

TEST_F(TasksTest, PanelRisesInItsRoomAndSinksWhenThePlayerLeaves)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') AddTask('ho_cup', 2, 'a') AddTask('ho_pen', 1, 'b')");
    nG_Tasks* panel = Tasks();
    // Before any room is entered, the panel waits at 1536. Its rest positions are 697 when up and
    // 839 when down.
    EXPECT_FLOAT_EQ(panel->posX, 512);
    EXPECT_FLOAT_EQ(panel->posY, 1536);
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(AskShown());

    RunLua("SwitchRoom('a', 0)");
    Tick();
    EXPECT_EQ(panel->GetState(), nG_Tasks::Shown);
    EXPECT_TRUE(panel->visible);
    // Entering a room with lines shows the panel and switches inventory input off ("22:0");
    // leaving switches it back on ("22:1").
    EXPECT_EQ(heard.Take(), "22:0");
    EXPECT_TRUE(AskShown());
    EXPECT_TRUE(Line("a", 0)->visible);
    EXPECT_TRUE(Line("a", 1)->visible);
    EXPECT_FALSE(Line("b", 0)->visible);
    Tick();
    EXPECT_GT(panel->posY, 839) << "the first rise starts below the rest position";
    RaisePanel();
    EXPECT_NEAR(panel->posY, 697, 1e-3);

    RunLua("SwitchRoom('c', 0)");
    Tick();
    EXPECT_EQ(panel->GetState(), nG_Tasks::Hidden);
    EXPECT_EQ(heard.Take(), "22:1");
    EXPECT_FALSE(AskShown());
    LowerPanel();
    EXPECT_FLOAT_EQ(panel->Slide(), 0);
    EXPECT_NEAR(panel->posY, 839, 1e-3);
    EXPECT_EQ(panel->Lines("a").size(), 2u) << "unfinished lines stay for the return";

    RunLua("SwitchRoom('a', 0)");
    Tick();
    EXPECT_EQ(heard.Take(), "22:0");
    RaisePanel();
    EXPECT_TRUE(Line("a", 1)->visible);
}

TEST_F(TasksTest, PanelWaitsToBeDrawnAfterEachChange)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') SwitchRoom('a', 0)");
    // UpdateEngine without a draw changes the state but not the slide. After five more undrawn
    // updates the slide is unchanged, and it moves only once Tick draws.
    UpdateEngine(Step(1.0f / 60));
    ASSERT_EQ(Tasks()->GetState(), nG_Tasks::Shown);
    const float slide = Tasks()->Slide();
    for (int i = 0; i < 5; ++i)
        UpdateEngine(Step(1.0f / 60));
    EXPECT_EQ(Tasks()->Slide(), slide);
    Tick();
    Tick();
    EXPECT_GT(Tasks()->Slide(), slide);
}

TEST_F(TasksTest, FinishedGroupSinksWithItsLinesWhichGoOnlyWhenDown)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') AddTask('ho_cup', 2, 'a') SetTasksCompleteData('a', 'key', '')"
           "SwitchRoom('a', 0)");
    RaisePanel();
    heard.Take();
    // Finishing the group hides the panel at once. Its lines, found by their task ids, and its
    // reward entry stay until LowerPanel brings the slide to 0.
    RunLua("CompleteTask('ho_hat') CompleteTask('ho_cup') CompleteTask('ho_cup')");
    EXPECT_EQ(heard.Take(), "22:1 37:key,");
    EXPECT_EQ(Tasks()->GetState(), nG_Tasks::Hidden);

    Ticks(10);
    EXPECT_LT(Tasks()->Slide(), 1);
    EXPECT_GT(Tasks()->Slide(), 0);
    EXPECT_EQ(Tasks()->Lines("a").size(), 2u) << "struck lines stay while the panel sinks";
    EXPECT_NE(Find("ho_hat"), nullptr);
    RewardQueryMsg before{"key"};
    SendMessage(MSG_IS_REWARD_OBJECT, &before);
    EXPECT_TRUE(before.reward);

    LowerPanel();
    EXPECT_EQ(Tasks()->Groups().count("a"), 0u);
    EXPECT_EQ(Find("ho_hat"), nullptr);
    EXPECT_EQ(Find("ho_cup"), nullptr);
    RewardQueryMsg after{"key"};
    SendMessage(MSG_IS_REWARD_OBJECT, &after);
    EXPECT_FALSE(after.reward) << "the reward entry goes with its group";
    EXPECT_EQ(heard.Take(), "");
}

TEST_F(TasksTest, StruckLineFlashesExceptWhileTheLevelRestores)
{
    // The level is left restoring, so completing the hat there leaves the flash hidden and without
    // tracks.
    StartHunt(false);
    RunLua("AddTask('ho_hat', 1, 'b') AddTask('ho_cup', 1, 'b') AddTask('ho_pen', 1, 'b') "
           "CompleteTask('ho_hat')");
    zK_Object* flash = Find("ng_tasks_effect");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(Line("b", 0)->Done());
    EXPECT_FALSE(flash->visible);
    EXPECT_TRUE(flash->tracks.empty());

    // After two ticks the restoring phase is over. The flash then lands on the cup's line at (-87,
    // 12), above the lines' z of 5.
    Ticks(2);
    RunLua("CompleteTask('ho_cup')");
    EXPECT_TRUE(flash->visible);
    EXPECT_FLOAT_EQ(flash->posX, -87);
    EXPECT_FLOAT_EQ(flash->posY, 12);
    EXPECT_FLOAT_EQ(flash->posZ, 10);
    EXPECT_EQ(flash->params.blendMode, 2);
    ASSERT_EQ(flash->tracks.size(), 3u);
    EXPECT_EQ(flash->tracks[0].kind, 8);
    EXPECT_EQ(flash->tracks[1].kind, 4);
    EXPECT_EQ(flash->tracks[2].kind, 5);
    // 18 frames at 1/60 s is 0.3 s. Twenty more frames, about 0.63 s in all, end the flash.
    Ticks(18); // 0.3 s: the flash at its brightest, grown half way
    EXPECT_NEAR(flash->params.alpha, 1.0f, 0.01f);
    EXPECT_NEAR(flash->scaleX, 1.3f, 0.01f);
    Ticks(20);
    EXPECT_FALSE(flash->visible);
}

TEST_F(TasksTest, HintAndShownQueriesFollowTheRoomsGroup)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') AddTask('ho_cup', 1, 'a') AddTask('ho_key', 1, 'a') AddTask('ho_pen', "
           "1, 'b')");
    // No room has been entered yet, so no group is current and the hint stays "none".
    EXPECT_EQ(AskHint(), "none") << "no room, no hint";
    RunLua("SwitchRoom('a', 0) CompleteTask('ho_hat') CompleteTask('ho_key')");
    Tick();
    EXPECT_TRUE(AskShown());
    // Hat and key are done, so the cup is the only open line, and twenty asks all return it.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AskHint(), "ho_cup");
    RunLua("CompleteTask('ho_cup')");
    EXPECT_FALSE(AskShown());
    EXPECT_EQ(AskHint(), "none") << "a finished group has nothing left to hint";
}

TEST_F(TasksTest, PanelAddedAgainRisesEvenWhenTheOldOneWasMidChange)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') SwitchRoom('a', 0)");
    // The state changes in this undrawn update, then the panel is removed and added again. The new
    // panel starts Hidden and must still reach Shown within three ticks.
    UpdateEngine(Step(1.0f / 60)); // the panel changes state and is removed before it is drawn
    ASSERT_EQ(Tasks()->GetState(), nG_Tasks::Shown);
    RunLua("RemoveChildFromInterface(INT_TASKS) AddChildToInterface(INT_TASKS) AddTask('ho_hat', 1, 'a')");
    ASSERT_EQ(Tasks()->GetState(), nG_Tasks::Hidden);
    Ticks(3);
    EXPECT_EQ(Tasks()->GetState(), nG_Tasks::Shown);
    EXPECT_GT(Tasks()->Slide(), -0.5f);
}
