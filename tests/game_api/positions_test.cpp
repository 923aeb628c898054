/*
 * Tests the functions that place objects in space. ApplyObjTest builds a level whose current room
 * is answered through MSG_CURRENT_ROOM from a mutable pointer, so a test can change the room
 * between calls. ApplyObj is true only for an overlap inside that room while the level takes
 * input. GetObjPosByObj gives a position relative to a reference object or to the application's
 * space. GetGameCursorPos maps the cursor back through the answered application matrix.
 */
#include "game/flow/messages.h"
#include "tests/game_api/game_api_fixture.h"

namespace game_api_test {

// The level, its current room "hall" with a shelf inside a cupboard, a key that overlaps the shelf
// and the hall, and a chest that overlaps the key but lies outside the room.
class ApplyObjTest : public GameApiTest
{
protected:
    // With default 10 by 10 rectangles, the key covers 115–125 on both axes. The shelf covers
    // 110–160 by 110–130 in the world (cupboard 100 plus 10), so the two overlap. The window at
    // 800,600 overlaps nothing. The chest at 118–128 overlaps the key but hangs from the origin,
    // not from the hall.
    void SetUp() override
    {
        GameApiTest::SetUp();
        level = Add(scene().Origin(), "ng_level", 0, 0, 0, 0);
        hall = Add(level, "hall", 0, 0, 1024, 768);
        zK_Object* cupboard = Add(hall, "cupboard", 100, 100, 200, 200);
        Add(cupboard, "shelf", 10, 10, 50, 20);
        Add(hall, "window", 800, 600);
        Add(scene().Origin(), "key", 115, 115);
        Add(scene().Origin(), "chest", 118, 118);
        // The lambda reads room when the query arrives, so assigning room changes the answer
        // without registering again.
        answerer.Answer(MSG_CURRENT_ROOM, [this](void* data) { *static_cast<zK_Object**>(data) = room; });
    }

    zK_Object* level = nullptr;
    zK_Object* hall = nullptr;
    zK_Object* room = nullptr; // what the level answers
    Answerer answerer;
};

TEST_F(ApplyObjTest, TrueOnlyForAnOverlapInsideTheCurrentRoomWhileTheLevelTakesInput)
{
    room = hall;
    struct Case
    {
        const char* call;
        bool expected;
    };
    const Case cases[] = {
        {"ApplyObj('key', 'shelf')", true},    // deep in the room's subtree
        {"ApplyObj('key', 'hall')", true},     // the room itself
        {"ApplyObj('key', 'window')", false},  // in the room, no overlap
        {"ApplyObj('key', 'chest')", false},   // overlaps, outside the room
        {"ApplyObj('ghost', 'shelf')", false}, // unknown objects
        {"ApplyObj('key', 'ghost')", false},   {"ApplyObj('key')", false}, {"ApplyObj()", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaString(c.call), c.expected ? "true" : "false") << c.call;

    // Each of these three steps breaks exactly one condition. Renaming the level also gives false,
    // which shows the level is found by its name.
    level->input = false;
    EXPECT_EQ(LuaString("ApplyObj('key', 'shelf')"), "false");
    level->input = true;
    room = nullptr;
    EXPECT_EQ(LuaString("ApplyObj('key', 'shelf')"), "false");
    room = hall;
    level->name = "not_the_level";
    EXPECT_EQ(LuaString("ApplyObj('key', 'shelf')"), "false");
}

// The lamp's world point is 100 + 2·10 = 120 and 50 + 2·20 = 90. Relative to frame it is (120 −
// 20)/2 = 50 and (90 − 10)/4 = 20. Once the application matrix is answered, a missing, empty or
// unknown reference falls back to the application's space, giving 10,20.
TEST_F(GameApiTest, ObjectPositionsAreExpressedInTheReferenceOrTheApplicationSpace)
{
    zK_Object* app = Add(scene().Origin(), "ng_app", 100, 50);
    app->scaleX = app->scaleY = 2;
    Add(app, "lamp", 10, 20); // world origin (120, 90)
    zK_Object* frame = Add(scene().Origin(), "frame", 20, 10);
    frame->scaleX = 2;
    frame->scaleY = 4;
    // Returns "count:x,y", so the length of the table is checked too. A nil result would yield
    // nil.
    const char* const point = "(function(p) return p and (#p .. ':' .. p[1] .. ',' .. p[2]) end)";
    auto position = [&](const std::string& call) { return LuaString(std::string(point) + "(" + call + ")"); };

    // Nobody answers the application's matrix: its space is the screen's.
    EXPECT_EQ(position("GetObjPosByObj('lamp')"), "2:120,90");
    EXPECT_EQ(position("GetObjPosByObj('lamp', 'frame')"), "2:50,20");
    EXPECT_EQ(position("GetObjPosByObj('lamp', 'ng_app')"), "2:10,20");

    Answerer answerer;
    answerer.Answer(MSG_APP_MATRIX, [&](void* data) { *static_cast<VX40::TMat4*>(data) = WorldMatrix(app); });
    EXPECT_EQ(position("GetObjPosByObj('lamp')"), "2:10,20");
    EXPECT_EQ(position("GetObjPosByObj('lamp', '')"), "2:10,20");
    EXPECT_EQ(position("GetObjPosByObj('lamp', 'nobody')"), "2:10,20");
    EXPECT_EQ(position("GetObjPosByObj('lamp', 'frame')"), "2:50,20");
    EXPECT_EQ(position("GetObjPosByObj('frame', 'frame')"), "2:0,0");
    // An unknown object or a call with no arguments returns no values at all.
    EXPECT_EQ(LuaString("select('#', GetObjPosByObj('nobody', 'frame'))"), "0");
    EXPECT_EQ(LuaString("select('#', GetObjPosByObj())"), "0");
}

TEST_F(GameApiTest, GameCursorPositionIsInLogicalScreenCoordinates)
{
    const char* const position = "(function(p) return p[1] .. ',' .. p[2] end)(GetGameCursorPos())";
    // With no cursor the position is 0,0 rather than an error.
    EXPECT_EQ(LuaString(position), "0,0"); // no cursor

    FakeCursor cursor;
    cursor.SetPosition(300, 250);
    EXPECT_EQ(LuaString(position), "300,250");
    Answerer answerer;
    // The screen point is mapped back through this matrix: (300 − 100)/2 = 100 and (250 − 50)/2 =
    // 100.
    answerer.Answer(MSG_APP_MATRIX, [](void* data) {
        *static_cast<VX40::TMat4*>(data) = VX40::TMat4::Scale(2, 2) * VX40::TMat4::Translation(100, 50);
    });
    EXPECT_EQ(LuaString(position), "100,100");
}

} // namespace game_api_test
