/*
 * Exercises the Lua functions that game scripts use to reach objects, triggers, timers and
 * diagnostics, each run through the fixture's Lua helper. Results are checked both on the C++ side
 * and through values read back with LuaString. The tests cover ObjSet and ObjGet round trips,
 * quiet handling of missing names and unknown kinds, deletion that parks objects in storage,
 * animation tracks, dragging, and the trigger and timer functions. A final test calls every
 * function with assorted argument lists and requires no Lua error, the expected number of results
 * and an empty Lua stack.
 */
#include "engine/frame/timers.h"
#include "engine/scene/anim_track.h"
#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"

using ApiTest = CoreTest;

TEST_F(ApiTest, ObjGetThenObjSetRoundTripsAndBooleansReadEveryWay)
{
    Lua("ObjCreate('lamp', 'obj')");
    zK_Object* lamp = FindObject(scene(), "lamp");
    ASSERT_NE(lamp, nullptr);
    // ObjCreate places a new object under storage rather than under the origin.
    EXPECT_EQ(lamp->Parent(), scene().Storage());

    // Values convert across types: alp given as the string '0.5' becomes 0.5, and inputrect_w
    // applies because inputrect_init is set in the same table.
    Lua("ObjSet('lamp', {pos_x = 12.5, ang = 0.25, alp = '0.5', blendmode = 3, drag = true,"
        " inputrect_init = 1, inputrect_w = 30, event_mdown = 'trg_lamp(1)', croprect_w = 9})");
    EXPECT_EQ(lamp->posX, 12.5f);
    EXPECT_EQ(lamp->params.alpha, 0.5f);
    EXPECT_EQ(lamp->params.blendMode, 3);
    EXPECT_TRUE(lamp->drag);
    EXPECT_EQ(lamp->inputRect.width, 30);
    EXPECT_EQ(lamp->cropRect.width, 0); // croprect_init is not set
    EXPECT_EQ(lamp->events[zK_Object::EV_MDOWN], "trg_lamp(1)");

    Lua("t = ObjGet('lamp')");
    // Concatenation of "lamp", 12.5, 3 and "trg_lamp(1)" gives "lamp12.53trg_lamp(1)".
    EXPECT_EQ(LuaString("t.name .. t.pos_x .. t.blendmode .. t.event_mdown"), "lamp12.53trg_lamp(1)");
    EXPECT_EQ(LuaString("type(t.visible)"), "boolean");
    EXPECT_EQ(LuaString("t.draw_width"), "0"); // info values are reported
    EXPECT_EQ(LuaString("t.croprect_x"), "nil");

    // Editing the table t returned by ObjGet does not touch the object. Passing a full ObjGet
    // table back keeps posX at 99 and preserves drag and ang.
    Lua("t.pos_x = 1 ObjSet('lamp', {pos_x = 99}) ObjSet('lamp', ObjGet('lamp'))");
    EXPECT_EQ(lamp->posX, 99);
    EXPECT_TRUE(lamp->drag);
    EXPECT_EQ(lamp->ang, 0.25f);

    // visible reads 0, '0' and false as false, and 1, '1', true and 2 as true.
    const std::pair<const char*, bool> visible[] = {
        {"0", false}, {"'1'", true}, {"false", false}, {"true", true}, {"'0'", false}, {"2", true},
    };
    for (auto [value, expected] : visible)
    {
        Lua(std::string("ObjSet('lamp', {visible = ") + value + "})");
        EXPECT_EQ(lamp->visible, expected) << value;
    }
    Lua("ObjSet('lamp', {name = 'lantern'})");
    EXPECT_EQ(lamp->name, "lantern");
}

TEST_F(ApiTest, MissingObjectsAndUnknownKindsDoNothing)
{
    // Every call names an object that does not exist or an unknown kind, and ObjDelete is also
    // called with no argument. None of them may report an error or leave values on the stack.
    Lua("ObjCreate('ghost', 'no_such_kind')"
        " ObjSet('ghost', {pos_x = 1}) ObjAttach('ghost', 'zk_origin') ObjDelete('ghost')"
        " ObjAnimate('ghost', 8, 0, 0, '', {0, 0, 1}) ObjStopAnimate('ghost', 8) ObjStartDrag('ghost')"
        " ObjStopDrag() ObjDelete()");
    EXPECT_EQ(FindObject(scene(), "ghost"), nullptr);
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(LuaString("next(ObjGet('ghost'))"), "nil");
    EXPECT_EQ(LuaString("ObjIntersect('ghost', 'zk_origin')"), "false");
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ApiTest, DeleteParksTheObjectAndAttachBringsItBack)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    Add(a, "a_child", 0, 0);
    a->posX = 42;
    // ObjDelete parks the object in storage instead of destroying it, so its child and posX of 42
    // are still there when ObjAttach brings it back.
    Lua("ObjDelete('a')");
    EXPECT_EQ(a->Parent(), scene().Storage());
    EXPECT_FALSE(a->IsAttached());
    Lua("ObjAttach('a', 'zk_origin')");
    EXPECT_EQ(a->Parent(), scene().Origin());
    EXPECT_TRUE(FindObject(scene(), "a_child")->IsAttached());
    EXPECT_EQ(a->posX, 42);
}

TEST_F(ApiTest, ObjAnimateFadesAlphaOverOneSecond)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    // The checks show kind 8 drives alpha. The key table yields two keys, and the code string
    // '*note(...)' is queued when the track ends: half a second gives alpha 0.5, a full second
    // gives 1.
    Lua("ObjAnimate('a', 8, 0, 0, '*note(\\'faded\\')', {0, 0, 0, 1, 0, 1, 'stop', 5})");
    ASSERT_EQ(a->tracks.size(), 1u);
    EXPECT_EQ(a->tracks[0].track->keys.size(), 2u);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(a->params.alpha, 0.5f);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(a->params.alpha, 1);
    EXPECT_EQ(RunNotes(), "faded ");

    Lua("ObjAnimate('a', 99, 0, 0, '', {0, 0, 0}) ObjAnimate('a', 0, 1, 0, 7, {0, 0, 0, 1, 0, 10})");
    ASSERT_EQ(a->tracks.size(), 1u); // kind 99 refused
    // Stopping kind 0 leaves no tracks, so the single track counted above is the kind-0 one.
    Lua("ObjStopAnimate('a', 0)");
    EXPECT_TRUE(a->tracks.empty());
}

TEST_F(ApiTest, DragFunctionsAndIntersect)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    Add(scene().Origin(), "b", 5, 5);
    Add(scene().Origin(), "far", 100, 100);
    EXPECT_EQ(LuaString("ObjIntersect('a', 'b')"), "true");
    EXPECT_EQ(LuaString("ObjIntersect('a', 'far')"), "false");

    // A script's drag starts where the last pointer event left the cursor.
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    move.x = 30;
    move.y = 40;
    // No SetPointer here: the cursor position 30, 40 comes from the routed event alone.
    scene().RouteInput(move);
    Lua("ObjStartDrag('a')");
    EXPECT_EQ(DragObject(), a);
    EXPECT_EQ(a->dragPos.x, 30);
    EXPECT_EQ(a->dragPos.y, 40);
    // ObjDoNotDrop after the stop leaves a drop pending while the dragdrop event is queued; the
    // drag object survives the next tick, and only a plain ObjStopDrag clears it on the following
    // tick.
    Lua("ObjStopDrag() ObjDoNotDrop()");
    EXPECT_TRUE(scene().DropPending());
    EXPECT_EQ(RunNotes(), "a.dragdrop ");
    Tick();
    EXPECT_EQ(DragObject(), a);
    Lua("ObjStopDrag()");
    Tick();
    EXPECT_EQ(DragObject(), nullptr);
}

TEST_F(ApiTest, TriggerFunctions)
{
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>("t", "note('old')"));
    // Code run from a script has the sender zk_undef.
    Lua("TrgExecute('*note(zk_params.sender)')");
    EXPECT_EQ(RunNotes(), "zk_undef ");
    // TrgGet on an unknown name returns the name itself.
    EXPECT_EQ(LuaString("TrgGet('nothing')"), "nothing");
    EXPECT_EQ(LuaString("TrgGet('t').name .. '/' .. TrgGet('t').code"), "t/note('old')");

    // An empty table leaves the code as it was, and a name with no trigger is ignored.
    Lua("TrgSet('t', {code = \"note('new')\"}) TrgSet('t', {}) TrgSet('none', {code = 'x'}) TrgExecute('t')");
    EXPECT_EQ(RunNotes(), "new ");
    EXPECT_EQ(GetCore().triggers().FindTrigger("none"), nullptr); // TrgSet never creates
    Lua("TrgDelete('t')");
    EXPECT_EQ(GetCore().triggers().FindTrigger("t"), nullptr);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ApiTest, DiagnosticAndTimerFunctions)
{
    EXPECT_EQ(LuaString("GetEngineVersion()"), "0.3");
    EXPECT_EQ(LuaString("type(GetFPS())"), "number");
    // DbgTrace reaches the error log through the mediator as one plain line.
    Lua("DbgTrace('hello trace')");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "hello trace");

    // Each UpdateTimers call advances by 0.25. Pausing by tag holds w at 0.25; w is resumed and
    // untagged before StopByTag, so it survives and reaches 0.5.
    Lua("TimerStart('w', '', 0) TimerAddTag('w', 'grp')");
    UpdateTime time;
    time.elapsed = 0.25f;
    GetCore().timers().UpdateTimers(time);
    EXPECT_EQ(LuaString("TimerGetTime('w')"), "0.25");
    Lua("TimerPauseByTag('grp', 1)");
    GetCore().timers().UpdateTimers(time);
    EXPECT_EQ(LuaString("TimerGetTime('w')"), "0.25");
    Lua("TimerPause('w', 0) TimerRemoveTag('w', 'grp') TimerStopByTag('grp')");
    GetCore().timers().UpdateTimers(time);
    EXPECT_EQ(LuaString("TimerGetTime('w')"), "0.5");
    // A 0.1 period elapses within one 0.25 step, so c queues its code once with sender "c".
    Lua("TimerStart('c', '*note(zk_params.sender)', 0.1)");
    GetCore().timers().UpdateTimers(time);
    EXPECT_EQ(RunNotes(), "c ");
    Lua("TimerStop('w')");
    GetCore().timers().UpdateTimers(time);
    EXPECT_EQ(LuaString("TimerGetTime('w')"), "0");
}

TEST_F(ApiTest, EveryFunctionTakesAnyArgumentsWithoutALuaErrorAndReturnsOnlyItsResult)
{
    zK_Object* a = Add(scene().Origin(), "7", 0, 0); // a name that scripts may also pass as a number
    struct Case
    {
        const char* function;
        int results;
    };
    const Case cases[] = {
        {"ObjSet", 0},          {"ObjGet", 1},       {"ObjCreate", 0},        {"ObjAttach", 0},
        {"ObjDetach", 0},       {"ObjDelete", 0},    {"ObjIntersect", 1},     {"ObjAnimate", 0},
        {"ObjStopAnimate", 0},  {"ObjStartDrag", 0}, {"ObjStopDrag", 0},      {"ObjDoNotDrop", 0},
        {"TrgExecute", 0},      {"TrgGet", 1},       {"TrgSet", 0},           {"TrgDelete", 0},
        {"ModLoad", 0},         {"DbgTrace", 0},     {"GetEngineVersion", 1}, {"GetFPS", 1},
        {"TimerStart", 0},      {"TimerStop", 0},    {"TimerStopByTag", 0},   {"TimerPause", 0},
        {"TimerPauseByTag", 0}, {"TimerGetTime", 1}, {"TimerAddTag", 0},      {"TimerRemoveTag", 0},
    };
    // The four lists pass no arguments, six nils, six tables, and a mix of booleans, a function,
    // numbers and a table.
    const char* const argumentLists[] = {"", "nil, nil, nil, nil, nil, nil", "{}, {}, {}, {}, {}, {}",
                                         "true, false, print, 1.5, -1, {1, 'x'}"};
    for (const Case& c : cases)
    {
        EXPECT_EQ(LuaString(std::string("type(") + c.function + ")"), "function") << c.function;
        for (const char* arguments : argumentLists)
        {
            const std::string call = std::string(c.function) + "(" + arguments + ")";
            // select('#', ...) counts every returned value, nils included; pcall catches a Lua
            // error, leaving its message in count for the failure report.
            Lua("ok, count = pcall(function() return select('#', " + call + ") end)");
            EXPECT_EQ(LuaString("ok"), "true") << call << ": " << LuaString("count");
            EXPECT_EQ(LuaString("count"), std::to_string(c.results)) << call;
            EXPECT_EQ(lua_gettop(L()), 0) << call;
        }
    }

    // Numbers convert to names, nil to 0.
    Lua("ObjSet(7, {pos_y = 3}) ObjAnimate(7, nil, nil, nil, nil, {0, 0, 5})");
    EXPECT_EQ(a->posY, 3);
    EXPECT_EQ(LuaString("ObjGet(7).name"), "7");
    Tick();
    EXPECT_EQ(a->posX, 5); // kind 0 (x), absolute, not looping
    EXPECT_TRUE(a->tracks.empty());
}
