/*
 * Tests of the map screen, driven through its fixture with Lua calls and pointer presses at design
 * coordinates. They check each room's markers against visits, locks, tasks and the player's room,
 * the rules for task lists, the fade when opening and closing, switching screens on a visit, and
 * clicks that end in a teleport through the trigger or a Lua function. Bad screen files must be
 * reported with file and line, and re-adding the map must leave one fresh set of screens.
 */
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "game/flow/level.h"
#include "game/flow/messages.h"
#include "game/flow/sub_room.h"
#include "map_fixture.h"

namespace map_test {
namespace {

// An empty link counts as hidden.
bool Visible(const zK_ObjectLink& link)
{
    return link.get() && link.get()->visible;
}

TEST_F(MapTest, MarkersFollowVisitedLockedTasksAndCurrent)
{
    struct Case
    {
        const char* script;
        // Expected state of the hall: `button` covers both its visibility and its input, and
        // `question` is the undiscovered marker.
        bool button, question, tasks, here, locked;
    };
    // The hall's button shows only once the hall is visited. The here marker follows the last
    // visit, even one to another screen. A lock hides the task marker and shows the lock, and
    // unlocking brings the task marker back.
    const Case cases[] = {
        {"", false, true, false, false, false},
        {"AddMapRoomTask('hall', 't1') LockMapRoom('hall', 1)", false, true, false, false, false},
        {"VisitMapRoom('hall')", true, false, false, true, false},
        {"VisitMapRoom('hall') VisitMapRoom('library')", true, false, false, false, false},
        {"VisitMapRoom('hall') VisitMapRoom('garden')", true, false, false, false, false},
        {"VisitMapRoom('hall') AddMapRoomTask('hall', 't1')", true, false, true, true, false},
        {"VisitMapRoom('hall') AddMapRoomTask('hall', 't1') LockMapRoom('hall', 1)", true, false, false, true,
         true},
        {"VisitMapRoom('hall') AddMapRoomTask('hall', 't1') LockMapRoom('hall', 1) LockMapRoom('hall', 0)",
         true, false, true, true, false},
        {"VisitMapRoom('hall') AddMapRoomTask('hall', 't1') DeleteMapRoomTask('hall', 't1')", true, false,
         false, true, false},
        {"VisitMapRoom('library') LockMapRoom('hall', 1)", false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Each case starts the level anew; the last case relies on this, since the earlier visits
        // to the hall must not carry over.
        StartLevel();
        Lua(c.script);
        const nG_MapRoom* hall = Room(0, "hall");
        ASSERT_TRUE(hall);
        ASSERT_TRUE(hall->button.get());
        EXPECT_EQ(hall->button.get()->visible, c.button);
        EXPECT_EQ(hall->button.get()->input, c.button);
        EXPECT_EQ(Visible(hall->undiscoveredMarker), c.question);
        EXPECT_EQ(Visible(hall->objectiveMarker), c.tasks);
        EXPECT_EQ(Visible(hall->hereMarker), c.here);
        EXPECT_EQ(Visible(hall->lockedMarker), c.locked);
        // Markers never take the pointer.
        EXPECT_FALSE(hall->undiscoveredMarker.get()->input);
        EXPECT_FALSE(hall->hereMarker.get()->input);
    }
}

TEST_F(MapTest, TasksHaveNoDuplicatesAndKeepTheirOrder)
{
    StartLevel();
    Lua("AddMapRoomTask('hall', 'b') AddMapRoomTask('hall', 'a') AddMapRoomTask('hall', 'b')");
    // A repeated task is ignored and order is by first addition. Deleting an unknown task changes
    // nothing.
    EXPECT_EQ(Room(0, "hall")->tasks, (std::vector<std::string>{"b", "a"}));
    Lua("DeleteMapRoomTask('hall', 'b') DeleteMapRoomTask('hall', 'zzz')");
    EXPECT_EQ(Room(0, "hall")->tasks, (std::vector<std::string>{"a"}));
}

TEST_F(MapTest, OpensFromTheMapButtonAndFadesInAndOut)
{
    StartLevel();
    nG_Map& map = Map();
    EXPECT_FALSE(map.active || map.visible || map.input);
    EXPECT_EQ(map.ShownScreen(), nullptr);
    EXPECT_EQ(map.Screen(0)->Parent(), map.ScreenHub());

    // The press at (954, 668) lands on the map button. Opening attaches screen 0, and the fade is
    // linear over half a second: alpha is about 0.5 after 0.25 s.
    Press(954, 668);
    EXPECT_TRUE(map.active && map.visible && map.input);
    EXPECT_EQ(map.ShownScreen(), map.Screen(0));
    EXPECT_TRUE(map.Screen(0)->IsAttached());
    Run(0.25f);
    EXPECT_NEAR(map.params.alpha, 0.5f, 0.02f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(map.params.alpha, 1);

    // The close button: input stops at once, the map fades for half a second and then parks its screen.
    Press(936, 40);
    EXPECT_TRUE(map.Closing());
    EXPECT_FALSE(map.input);
    EXPECT_TRUE(map.visible);
    Run(0.25f);
    EXPECT_TRUE(map.visible);
    // 0.52 s in all goes past the half-second fade, so the map is hidden and its screen is parked.
    Run(0.27f);
    EXPECT_FALSE(map.active || map.visible);
    EXPECT_EQ(map.ShownScreen(), nullptr);
    EXPECT_FALSE(map.Screen(0)->IsAttached());

    // Opened and closed before a single update: it still closes for good.
    ToggleMap();
    ToggleMap();
    Tick();
    EXPECT_FALSE(map.active || map.visible);
    EXPECT_EQ(map.ShownScreen(), nullptr);
}

TEST_F(MapTest, LeftLayerKeepsToTheLeftScreenEdge)
{
    StartLevel(1366);
    // For width 1366 the expected position works out to -101.
    EXPECT_FLOAT_EQ(Find("ng_map_l0")->posX, 512 - 683 + 70);
}

// While the map is open, a visit switches the shown screen at once. While it is closed, only the
// current screen changes, and it shows at the next opening.
TEST_F(MapTest, VisitingARoomSwitchesTheScreenNowOrAtTheNextOpening)
{
    StartLevel();
    nG_Map& map = Map();
    ToggleMap();
    Run(0.5f);
    Lua("VisitMapRoom('chapel')");
    EXPECT_EQ(map.ShownScreen(), map.Screen(2));
    EXPECT_EQ(map.CurrentScreen(), "ng_map_screen_2");
    EXPECT_TRUE(Room(2, "chapel")->current);

    ToggleMap();
    Run(0.6f);
    Lua("VisitMapRoom('garden')");
    EXPECT_EQ(map.ShownScreen(), nullptr);
    EXPECT_EQ(map.CurrentScreen(), "ng_map_screen_1");
    // The chapel stays discovered but is no longer where the player is.
    EXPECT_TRUE(Room(2, "chapel")->visited);
    EXPECT_FALSE(Room(2, "chapel")->current);
    ToggleMap();
    EXPECT_EQ(map.ShownScreen(), map.Screen(1));
    // A room no screen has changes nothing and is reported once.
    Lua("VisitMapRoom('nowhere') AddMapRoomTask('nowhere', 't')");
    EXPECT_EQ(map.ShownScreen(), map.Screen(1));
    EXPECT_TRUE(Room(1, "garden")->current);
    EXPECT_EQ(errors.Count("Warning: map has no room \"nowhere\"."), 1);
}

TEST_F(MapTest, ClickingADiscoveredRoomClosesTheSubRoomAndTheMapAndTeleports)
{
    StartLevel();
    Lua("VisitMapRoom('hall') VisitMapRoom('library') OpenSubRoom('box', 10, 20, 512, 384)");
    Run(1.0f);
    ASSERT_TRUE(app->Level()->SubRoom());
    ToggleMap();
    Run(0.5f);

    // (200, 200) is the hall's position in the screen file. The click closes the map and the
    // subroom at once, but the teleport call arrives one tick later, sent by the screen.
    Press(200, 200);
    EXPECT_TRUE(Map().Closing());
    EXPECT_FALSE(Map().input);
    EXPECT_NE(app->Level()->SubRoom()->State(), RoomState::Open);
    EXPECT_EQ(TakeCalls(), "");
    Tick();
    EXPECT_EQ(TakeCalls(), "teleport hall ng_map_screen_0");
}

TEST_F(MapTest, ClickingALockedOrUndiscoveredRoomDoesNothing)
{
    StartLevel();
    Lua("VisitMapRoom('hall') LockMapRoom('hall', 1)");
    ToggleMap();
    Run(0.5f);
    // Neither press may close the map or record a call, even after 0.1 s.
    Press(200, 200); // locked
    Press(400, 200); // never visited: its button takes no input
    Run(0.1f);
    EXPECT_FALSE(Map().Closing());
    EXPECT_TRUE(Map().input);
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(MapTest, TravelFallsBackToALuaFunctionWithoutTheTrigger)
{
    StartLevel();
    // Without the trigger the Lua function is called. The expected text shows it received the
    // value of the global named like the room ("the hall"), not the name "hall".
    Lua("TrgDelete('ng_map_teleport') function ng_map_teleport(room) calls[#calls + 1] = 'function ' .. "
        "tostring(room) end "
        "hall = 'the hall' VisitMapRoom('hall')");
    ToggleMap();
    Run(0.5f);
    Press(200, 200);
    Tick();
    EXPECT_EQ(TakeCalls(), "function the hall");
}

TEST_F(MapTest, BadScreenFilesAreReportedWithFileAndLine)
{
    const std::string file = "assets/interface/map/screen_1/screen.xml";
    struct Case
    {
        const char* xml;
        const char* report; // %s is the file
        std::vector<std::string> rooms;
    };
    // Each case gives the report expected, with the line it points at, and the rooms that must
    // still load. A room with a missing or non-numeric position, no name, or a repeated name is
    // left out, while the rest of the file loads.
    const Case cases[] = {
        {"<screen>\n<room name=\"hall\" pos_x=\"1\" pos_y=\"2\">\n</screen>",
         "Error: map screen file \"%s:3\" is malformed: Error reading end tag.",
         {}},
        {"<rooms>\n<room name=\"hall\" pos_x=\"1\" pos_y=\"2\"/>\n</rooms>",
         "Error: map screen file \"%s:1\" has no root element \"screen\"!",
         {}},
        {"<screen>\n<room name=\"hall\" pos_x=\"1\"/>\n<room name=\"study\" pos_x=\"1\" "
         "pos_y=\"2\"/>\n</screen>",
         "Warning: map room at \"%s:2\" lacks \"pos_y\"; the room is left out.",
         {"study"}},
        {"<screen>\n\n<room pos_x=\"1\" pos_y=\"2\"/>\n</screen>",
         "Warning: map room at \"%s:3\" lacks \"name\"; the room is left out.",
         {}},
        {"<screen><room name=\"hall\" pos_x=\"1x\" pos_y=\"2\"/></screen>",
         "Warning: map room at \"%s:1\" has no number in \"pos_x\"; the room is left out.",
         {}},
        {"<screen>\n<room name=\"hall\" pos_x=\"1\" pos_y=\"2\"/>\n<room name=\"hall\" pos_x=\"5\" "
         "pos_y=\"6\"/>\n</screen>",
         "Warning: map room at \"%s:3\" repeats the room \"hall\"; it is left out.",
         {"hall"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        WriteScreen(1, c.xml);
        errors.texts.clear();
        StartLevel();
        char report[512];
        // Puts the file's path in place of the %s in the expected report.
        std::snprintf(report, sizeof report, c.report, file.c_str());
        EXPECT_EQ(errors.Count(report), 1) << (errors.texts.empty() ? "" : errors.texts.back());
        std::vector<std::string> rooms;
        for (const auto& room : Map().Screen(0)->Rooms())
            rooms.push_back(room->name);
        EXPECT_EQ(rooms, c.rooms);
        // The screen still shows its background.
        ToggleMap();
        EXPECT_TRUE(Find("ng_map_screen_0_bg")->IsAttached());
    }
    // Screens 4 and 5 have no file at all: an unused screen, not an error.
    for (const std::string& text : errors.texts)
        EXPECT_EQ(text.find("screen_4"), std::string::npos) << text;
}

TEST_F(MapTest, ReAddingTheMapBuildsAFreshOneAndDropsTheOldScreens)
{
    StartLevel();
    Lua("VisitMapRoom('hall')");
    Lua("RemoveChildFromInterface(INT_MAP) AddChildToInterface(INT_MAP)");
    Tick();
    // The rebuilt map has forgotten the visit made before it.
    EXPECT_FALSE(Room(0, "hall")->visited);
    zK_Object* storage = GetCore().scene().Storage();
    int hubs = 0;
    // Storage must hold exactly one screen hub: the old map's hub was dropped, not parked beside
    // the new one.
    for (const auto& child : storage->Children())
        hubs += child->name == "ng_map_screen_hub";
    EXPECT_EQ(hubs, 1);
    // The new map answers alone.
    ToggleMap();
    EXPECT_EQ(Map().ShownScreen(), Map().Screen(0));
}

} // namespace
} // namespace map_test
