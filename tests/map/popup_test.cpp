/*
 * Drives the map's room popup through the map fixture and checks its timing, its modes, the card
 * it composes and where it places that card. Each test opens the map with two rooms discovered,
 * asks for a card by moving or pressing the pointer or by calling RequestShow directly, and
 * advances time with Run. The popup goes from Waiting through Showing to Hiding. Room names the
 * room it waits on or shows, and Progress measures growth up to 1. The asserted timings put the
 * show delay between 0.33 s and 0.36 s, and both the grow and the shrink finish within about 0.22
 * s.
 */
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "map_fixture.h"

#include <functional>

namespace map_test {
namespace {

class PopupTest : public MapTest
{
protected:
    // The map open on screen 1 with the hall and the library discovered.
    void OpenMap(int width = 1024)
    {
        // Both rooms are visited before the map opens, so screen 0 lists them; the half second
        // passes before any test starts timing the popup.
        StartLevel(width);
        Lua("VisitMapRoom('library') VisitMapRoom('hall')");
        ToggleMap();
        Run(0.5f);
    }
    void Request(const std::string& room)
    {
        // Looks up the room record by name on the first screen only; a name with no matching
        // record requests nothing, and the resource path is the screen folder followed by the room
        // name.
        const nG_MapScreen* screen = Map().Screen(0);
        for (const auto& record : screen->Rooms())
            if (record->name == room)
                Popup().RequestShow(screen->Folder() + room, room, record);
    }
    bool HasTemporaries()
    {
        // Any child whose name contains "_temp_" counts; the composition test expects none to be
        // left once a card is built.
        for (const auto& child : Popup().Children())
            if (child->name.find("_temp_") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PopupTest, HoveringARoomShowsItsCardAfterTheDelayAndLeavingHidesIt)
{
    OpenMap();
    nG_MapPopup& popup = Popup();
    // The pointer at 200,200 lies over the hall, so the hall becomes the waiting room at once
    // while nothing shows yet.
    Move(200, 200);
    EXPECT_EQ(popup.Room(), "hall");
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Waiting);
    // At 0.33 s the card is still inside the delay, and 0.03 s more crosses it, so the delay lies
    // between 0.33 s and 0.36 s.
    Run(0.33f);
    EXPECT_FALSE(popup.visible);
    Run(0.03f);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Showing);
    EXPECT_TRUE(popup.visible);
    EXPECT_LT(popup.Progress(), 1);
    // The card has only just begun growing; 0.22 s more brings growth, alpha and horizontal scale
    // all to 1.
    Run(0.22f);
    EXPECT_FLOAT_EQ(popup.Progress(), 1);
    EXPECT_FLOAT_EQ(popup.params.alpha, 1);
    EXPECT_FLOAT_EQ(popup.scaleX, 1);

    // Leaving every room starts the shrink at once and clears the room name.
    Move(800, 600);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Hiding);
    EXPECT_EQ(popup.Room(), "");
    // The card is still visible 0.1 s into the shrink and gone with input off by 0.21 s; the
    // further half second checks that it does not come back.
    Run(0.1f);
    EXPECT_TRUE(popup.visible);
    Run(0.11f);
    EXPECT_FALSE(popup.visible || popup.input);
    Run(0.5f);
    EXPECT_FALSE(popup.visible);
}

TEST_F(PopupTest, LeavingBeforeTheDelayShowsNothing)
{
    OpenMap();
    // Leaving after 0.3 s, before the delay runs out, cancels the show: over 60 ticks the card
    // never appears and no card texture is composed.
    Move(200, 200);
    Run(0.3f);
    Move(800, 600);
    for (int i = 0; i < 60; ++i)
    {
        Tick();
        ASSERT_FALSE(Popup().visible);
    }
    EXPECT_EQ(Popup().Composed(), nullptr);
}

TEST_F(PopupTest, AnotherRoomShrinksTheFirstCardThenShowsAfterTheDelay)
{
    OpenMap();
    nG_MapPopup& popup = Popup();
    // A direct request skips the pointer; after 0.6 s the hall card is fully grown.
    Request("hall");
    Run(0.6f);
    ASSERT_FLOAT_EQ(popup.Progress(), 1);
    // A second room during a full card first shrinks the current one. Only after the shrink does
    // the popup wait for the library, and the delay counts from there: still waiting 0.31 s later,
    // showing by 0.36 s.
    Request("library");
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Hiding);
    Run(0.22f);
    EXPECT_FALSE(popup.visible);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Waiting);
    EXPECT_EQ(popup.Room(), "library");
    Run(0.31f);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Waiting);
    Run(0.05f);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Showing);
    EXPECT_TRUE(popup.visible);
}

TEST_F(PopupTest, APressOnTheFullCardOfALockedRoomShrinksItAndItGrowsBack)
{
    OpenMap();
    // Locks the hall, so the press below must not close the map.
    Lua("LockMapRoom('hall', 1)");
    nG_MapPopup& popup = Popup();
    Move(200, 200);
    Run(0.6f);
    ASSERT_FLOAT_EQ(popup.Progress(), 1);

    // A press on a fully grown card shrinks it but keeps the room, so after the shrink the same
    // card waits through the delay again and grows back.
    Press(200, 200);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Hiding);
    EXPECT_EQ(popup.Room(), "hall");
    EXPECT_FALSE(Map().Closing()); // the locked room does not travel
    Request("hall");               // the same room again changes nothing
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Hiding);
    Run(0.22f);
    EXPECT_FALSE(popup.visible);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Waiting);
    Run(0.31f);
    EXPECT_FALSE(popup.visible);
    Run(0.05f);
    EXPECT_EQ(popup.GetMode(), nG_MapPopup::Showing);
    EXPECT_TRUE(popup.visible);
}

TEST_F(PopupTest, APressWhileTheCardGrowsDoesNotHideIt)
{
    OpenMap();
    // At 0.4 s the delay is over and the card is still growing; a press then, even away from the
    // card, leaves it growing.
    Request("hall");
    Run(0.4f);
    ASSERT_EQ(Popup().GetMode(), nG_MapPopup::Showing);
    ASSERT_LT(Popup().Progress(), 1);
    Press(800, 600);
    EXPECT_EQ(Popup().GetMode(), nG_MapPopup::Showing);
}

TEST_F(PopupTest, ClosingTheMapPutsTheCardAway)
{
    OpenMap();
    Request("hall");
    Run(0.6f);
    // Closing the map while the card shows and then reopening it leaves no card and no room, so
    // the popup does not resume with the map.
    ToggleMap();
    Run(0.6f);
    ToggleMap();
    Run(0.6f);
    EXPECT_FALSE(Popup().visible);
    EXPECT_EQ(Popup().Room(), "");
}

TEST_F(PopupTest, CardHoldsPictureAndTitleAndTasksOnlyWhenThereAreTasks)
{
    OpenMap();
    nG_MapPopup& popup = Popup();
    // At 0.4 s the card is already composed, although it is still growing.
    Request("hall");
    Run(0.4f);
    ASSERT_TRUE(popup.Composed());
    // The hall has a picture and a title but no tasks. Its card is at least 120 wide, taller than
    // the 80-row picture alone, and even in both sizes.
    const float plainW = popup.CardWidth(), plainH = popup.CardHeight();
    EXPECT_GE(plainW, 120);
    EXPECT_GT(plainH, 80); // the picture, then the title
    EXPECT_EQ(int(plainW) % 2, 0);
    EXPECT_EQ(int(plainH) % 2, 0);
    // The composed texture is the card plus 36 pixels of width and 26 of height, and the final
    // sprite draws that texture.
    EXPECT_FLOAT_EQ(popup.Composed()->Width(), plainW + 36);
    EXPECT_FLOAT_EQ(popup.Composed()->Height(), plainH + 26);
    EXPECT_EQ(popup.FinalSprite()->GetTextureRef(), popup.Composed());
    EXPECT_TRUE(popup.FinalSprite()->visible);
    EXPECT_FALSE(HasTemporaries());

    // Two tasks on the library add a header and two lines, so its card must be more than 40
    // taller, and also wider, than the plain hall card.
    Lua("AddMapRoomTask('library', 'find_the_key') AddMapRoomTask('library', 'open_the_chest')");
    Request("library");
    Run(0.6f);
    ASSERT_EQ(popup.Room(), "library");
    ASSERT_EQ(popup.GetMode(), nG_MapPopup::Showing);
    // A header and two lines of tasks below the title.
    EXPECT_GT(popup.CardHeight(), plainH + 40);
    EXPECT_GT(popup.CardWidth(), plainW);
    EXPECT_FALSE(HasTemporaries());
}

TEST_F(PopupTest, ACardWithoutItsPictureStillShowsItsTitle)
{
    OpenMap();
    // A path with no picture and a null record make the card fall back to the title alone.
    Popup().RequestShow("assets/interface/map/screen_1/nothing", "nothing", nullptr);
    Run(0.4f);
    EXPECT_EQ(Popup().GetMode(), nG_MapPopup::Showing);
    // Only the title: no picture's 80 rows above it.
    EXPECT_GT(Popup().CardHeight(), 0);
    EXPECT_LT(Popup().CardHeight(), 80);
    EXPECT_TRUE(Popup().Composed());
}

TEST_F(PopupTest, CardsStayInsideTheScreenNearItsEdges)
{
    using Point = nG_MapPopup::Point;
    // Each case gives the screen width, the pointer's display position, and the expected start
    // point and target y as functions of the card's size.
    struct Case
    {
        int width;
        float x, y; // the pointer on the display
        std::function<Point(float w, float h)> start;
        std::function<float(float h)> targetY;
    };
    // At the top-left corner the card starts 30 right of and 50 below its half-size and targets a
    // top edge 14 from the screen top. At the bottom-right it starts flush with the bottom and 30
    // in from the right. In the middle it starts at the pointer and targets a bottom edge at 450,
    // 50 above the pointer.
    const Case cases[] = {
        {1024, 0, 0,
         [](float w, float h) {
             return Point{w / 2 + 30, h / 2 + 50};
         },
         [](float h) { return h / 2 + 14; }},
        {1024, 1024, 768,
         [](float w, float h) {
             return Point{1024 - w / 2 - 30, 768 - h / 2};
         },
         [](float h) { return 768 - h - 50; }},
        {1024, 512, 500,
         [](float, float) {
             return Point{512, 500};
         },
         [](float h) { return 450 - h / 2; }},
        // On a wide screen the card may reach into the extra width on either side.
        {1366, 0, 300,
         [](float w, float) {
             return Point{w / 2 + 30 - 171, 300};
         },
         [](float h) { return 250 - h / 2; }},
        {1366, 1366, 300,
         [](float w, float) {
             return Point{1024 - w / 2 - 30 + 171, 300};
         },
         [](float h) { return 250 - h / 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        OpenMap(c.width);
        // The pointer is set on the display, so on the 1366 screen x 0 and 1366 are the outer
        // edges. Those lie (1366 - 1024) / 2 = 171 beyond the 1024 layout on each side.
        cursor.SetPosition(c.x, c.y);
        Request("hall");
        Run(0.6f);
        nG_MapPopup& popup = Popup();
        ASSERT_FLOAT_EQ(popup.Progress(), 1);
        const float w = popup.CardWidth(), h = popup.CardHeight();
        const Point start = c.start(w, h);
        // Start and target share x, so the card moves only vertically, and the bounds below keep
        // its target between 14 and 768.
        EXPECT_NEAR(popup.Start().x, start.x, 0.01f);
        EXPECT_NEAR(popup.Start().y, start.y, 0.01f);
        EXPECT_NEAR(popup.Target().x, start.x, 0.01f);
        EXPECT_NEAR(popup.Target().y, c.targetY(h), 0.01f);
        EXPECT_GE(popup.Target().y - h / 2, 14 - 0.01f);
        EXPECT_LE(popup.Target().y + h / 2, 768 + 0.01f);
        // Fully grown, the card stands at its target.
        EXPECT_NEAR(popup.posX, popup.Target().x, 0.01f);
        EXPECT_NEAR(popup.posY, popup.Target().y, 0.01f);
    }
}

} // namespace
} // namespace map_test
