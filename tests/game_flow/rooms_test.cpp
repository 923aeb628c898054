// Rooms and sub-rooms as the level switches, opens and closes them.
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "game/flow/messages.h"
#include "game_flow_fixture.h"

namespace game_flow_test {
namespace {

using S = RoomState;

TEST_F(GameFlowTest, RoomSwitchRunsPreCallsAtOnceAndQueuedCallsOneTickAfterSettling)
{
    StartRoomsLevel();
    // With 0 as the second argument the switch is immediate: preopen runs during the call and the
    // room is Open inside ng_level_internal, but its open call waits for the next tick.
    RunLua("SwitchRoom('a', 0)");
    EXPECT_EQ(TakeCalls(), "preopen a");
    EXPECT_EQ(Room("a")->State(), S::Open);
    EXPECT_EQ(level().CurrentRoom(), Room("a"));
    EXPECT_EQ(Room("a")->Parent()->name, "ng_level_internal");
    Tick();
    EXPECT_EQ(TakeCalls(), "open a");

    // Without the second argument the switch cross-fades: both pre-calls run at once, level input
    // stays off and the old room waits as the waiting room.
    RunLua("SwitchRoom('b')");
    EXPECT_EQ(TakeCalls(), "preclose a, preopen b");
    EXPECT_EQ(Room("a")->State(), S::Closing);
    EXPECT_EQ(Room("b")->State(), S::Opening);
    EXPECT_FALSE(level().input) << "the player waits for the cross-fade";
    EXPECT_EQ(level().WaitingRoom(), Room("a"));
    // The incoming room is stacked above the outgoing one for the cross-fade.
    EXPECT_EQ(Room("a")->posZ, 0);
    EXPECT_EQ(Room("b")->posZ, 1);

    // The new room's clock starts with the first frame drawn, so it settles after the old one; each
    // settled room's call runs in the tick after.
    int ticks = 0;
    // The 60-tick bound ends the loop even if the room never opens.
    while (Room("b")->State() != S::Open && ticks < 60)
    {
        Tick();
        ++ticks;
    }
    // At 1/60 s a step, 36 to 38 ticks is about 0.6 s to 0.63 s for the opening room to settle.
    EXPECT_GE(ticks, 36);
    EXPECT_LE(ticks, 38);
    EXPECT_EQ(Room("a")->State(), S::Closed);
    // The old room settled earlier, so its close call has run; the new room's open call needs one
    // more tick.
    EXPECT_EQ(TakeCalls(), "close a");
    Tick();
    EXPECT_EQ(TakeCalls(), "open b");
    EXPECT_TRUE(level().input);
    EXPECT_EQ(Room("a")->Parent(), level().RoomsHub()) << "the closed room is parked again";
    EXPECT_EQ(level().WaitingRoom(), nullptr);
}

TEST_F(GameFlowTest, SwitchDuringCrossFadeParksTheFadingRoomAtOnce)
{
    StartRoomsLevel();
    RunLua("SwitchRoom('a', 0)");
    Tick();
    RunLua("SwitchRoom('b')");
    Ticks(5);
    // A third switch parks the room still fading out at once, makes the room that was opening the
    // waiting one and c the current one.
    RunLua("SwitchRoom('c')");
    EXPECT_EQ(Room("a")->Parent(), level().RoomsHub()) << "the room that was fading out";
    EXPECT_EQ(level().WaitingRoom(), Room("b"));
    EXPECT_EQ(level().CurrentRoom(), Room("c"));

    Ticks(5);
    RunLua("SwitchRoom('b')"); // back to the room that is still fading out: it opens again
    EXPECT_EQ(level().CurrentRoom(), Room("b"));
    EXPECT_EQ(Room("b")->State(), S::Opening);
    EXPECT_EQ(level().WaitingRoom(), Room("c"));
    // 40 ticks let b finish opening and c finish closing and be parked.
    Ticks(40);
    EXPECT_EQ(Room("b")->State(), S::Open);
    EXPECT_EQ(Room("c")->Parent(), level().RoomsHub());
}

TEST_F(GameFlowTest, UnknownRoomsAndNonRoomsAreIgnored)
{
    StartRoomsLevel();
    RunLua("SwitchRoom('a', 0)");
    // An unknown name, a sprite, the room container, a plain room given as a sub-room, an unknown
    // sub-room and a close with none open: each leaves the current room as it was and no sub-room.
    for (const char* call :
         {"SwitchRoom('nowhere')", "SwitchRoom('a_thing')", "SwitchRoom('ng_level_internal')",
          "OpenSubRoom('a', 0, 0, 0, 0)", "OpenSubRoom('nowhere', 0, 0, 0, 0)", "CloseSubRoom()"})
    {
        RunLua(call);
        EXPECT_EQ(level().CurrentRoom(), Room("a")) << call;
        EXPECT_EQ(level().SubRoom(), nullptr) << call;
    }
    EXPECT_FALSE(errors.Saw("Error")) << "unknown rooms are ignored without a message";
}

TEST_F(GameFlowTest, SubRoomGrowsOverTheBackdropAndClosesOnAClickOutside)
{
    StartRoomsLevel();
    RunLua("SwitchRoom('a', 0)");
    Tick();
    TakeCalls();
    // Opening deactivates the current room and turns off its input, shows the backdrop and blocks
    // level input while the sub-room grows.
    RunLua("OpenSubRoom('box', 0, 0, 0, 0)");
    nG_SubRoom* box = Box();
    EXPECT_EQ(box->startX, 10) << "all-zero coordinates keep the sub-room's own";
    EXPECT_EQ(box->State(), S::Opening);
    EXPECT_FALSE(box->drawChildren) << "its snapshot is drawn while it grows";
    EXPECT_FALSE(Room("a")->input);
    EXPECT_FALSE(Room("a")->active);
    EXPECT_TRUE(level().BackdropOn());
    EXPECT_FALSE(level().input);

    // Mid-growth after 18 ticks: scale is between 0 and 1 and x between the start 10 and the end
    // 512.
    Ticks(18);
    EXPECT_GT(box->scaleX, 0);
    EXPECT_LT(box->scaleX, 1);
    EXPECT_GT(box->posX, 10);
    EXPECT_LT(box->posX, 512);
    // By 38 ticks it is Open at the end position at full scale, draws its children again, and its
    // open call has run.
    Ticks(20);
    EXPECT_EQ(box->State(), S::Open);
    EXPECT_EQ(box->posX, 512);
    EXPECT_EQ(box->scaleX, 1);
    EXPECT_TRUE(box->drawChildren);
    EXPECT_TRUE(level().input);
    EXPECT_EQ(TakeCalls(), "open box");
    EXPECT_FLOAT_EQ(level().BackdropTime(), 0.6f);
    // GetCurrentRoom names the open sub-room, and the room under it again once the sub-room has
    // closed.
    EXPECT_EQ(LuaString("GetCurrentRoom()"), "box");

    // Blocked, a click beside it does nothing; unblocked, it closes.
    RunLua("BlockSubRoomClose(1)");
    Press(20, 20);
    EXPECT_EQ(box->State(), S::Open);
    RunLua("BlockSubRoomClose(0)");
    Press(512, 384); // on the sub-room itself: not a close
    EXPECT_EQ(box->State(), S::Open);
    // A click outside starts the close and drops the backdrop at once.
    Press(20, 20);
    EXPECT_EQ(box->State(), S::Closing);
    EXPECT_FALSE(level().BackdropOn());
    // Once closed, the sub-room is parked, the room is active again, the blur is hidden, and the
    // close button loses input and goes to posZ -1.
    Ticks(38);
    EXPECT_EQ(box->State(), S::Closed);
    EXPECT_EQ(TakeCalls(), "close box");
    EXPECT_EQ(level().SubRoom(), nullptr);
    EXPECT_EQ(box->Parent(), level().RoomsHub());
    EXPECT_TRUE(Room("a")->input);
    EXPECT_TRUE(Room("a")->active);
    zK_Object* blur = FindObject(GetCore().scene(), "ng_level_blur");
    EXPECT_FALSE(blur->visible);
    zK_Object* close = FindObject(GetCore().scene(), "ng_level_close_sub_btn");
    EXPECT_FALSE(close->input);
    EXPECT_EQ(close->posZ, -1);
    EXPECT_EQ(LuaString("GetCurrentRoom()"), "a");
}

TEST_F(GameFlowTest, RoomSwitchClosesAnOpenSubRoomWithoutAnimation)
{
    StartRoomsLevel();
    RunLua("SwitchRoom('a', 0)");
    // Non-zero coordinates replace the sub-room's own, so endX becomes 300.
    RunLua("OpenSubRoom('box', 30, 40, 300, 200)");
    EXPECT_EQ(Box()->endX, 300);
    Ticks(40);
    TakeCalls();
    // An immediate switch closes the open sub-room without animation: it is Closed and parked
    // before the call returns.
    RunLua("SwitchRoom('b', 0)");
    EXPECT_EQ(Box()->State(), S::Closed);
    EXPECT_EQ(Box()->Parent(), level().RoomsHub());
    EXPECT_EQ(level().SubRoom(), nullptr);
    Tick();
    // The pre-calls ran at once; on the next tick close a, close box and open b run in that order.
    EXPECT_EQ(TakeCalls(), "preclose a, preopen b, close a, close box, open b");
}

TEST_F(GameFlowTest, LevelAnswersItsQueries)
{
    StartRoomsLevel();
    // With no current room GetCurrentRoom returns no values at all, so select('#', ...) counts 0.
    EXPECT_EQ(LuaNumber("select('#', GetCurrentRoom())"), 0) << "no room: no value";
    RunLua("SwitchRoom('b', 0)");
    zK_Object* room = nullptr;
    // The handler writes the current room into the pointer passed as data.
    SendMessage(MSG_CURRENT_ROOM, &room);
    EXPECT_EQ(room, Room("b"));

    // Restoring during the first two updates of a level only.
    app->StartLevel("rooms", "start");
    bool restoring = false;
    // The handler writes the answer into the bool passed as data; right after StartLevel the new
    // level is restoring.
    SendMessage(MSG_LEVEL_RESTORING, &restoring);
    EXPECT_TRUE(restoring);
    Ticks(2);
    SendMessage(MSG_LEVEL_RESTORING, &restoring);
    EXPECT_FALSE(restoring);

    // The room container stops with PauseLevel and the backdrop follows its message.
    RunLua("PauseLevel(1)");
    EXPECT_FALSE(FindObject(GetCore().scene(), "ng_level_internal")->active);
    RunLua("PauseLevel(0)");
    EXPECT_TRUE(FindObject(GetCore().scene(), "ng_level_internal")->active);
}

} // namespace
} // namespace game_flow_test
