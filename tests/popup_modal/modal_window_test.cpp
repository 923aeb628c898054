/*
 * Checks the modal window that takes objects out of a module or the scene and holds them over the
 * level. Each request goes through the Lua calls ShowModalWindow and CloseModalWindow. The tests
 * cover these things: whether a press beside the held content reaches the scene, depending on the
 * blocking argument; stacking several objects and hiding only when the last is closed; refusing
 * requests it cannot honour without running their trigger; and a trigger that closes the content
 * while it is being shown.
 */
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "game/interface/modal_window.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

class ModalWindow : public PopupTest
{
protected:
    nG_ModalWindow& Window() { return Child<nG_ModalWindow>("ng_modalwindow"); }
};

TEST_F(ModalWindow, BlockingDecidesWhetherPressesBesideItsContentReachTheScene)
{
    StartLevel();
    const struct
    {
        int blocking;
        const char* beside; // the calls a press beside the panel makes
    } cases[] = {
        {1, "click ng_modalwindow"},
        {0, "click ng_modalwindow, scene catcher"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blocking);
        // The arguments are the module, the object, the trigger to run, and the blocking flag.
        ASSERT_TRUE(
            RunLua("ShowModalWindow('panel', 'panel', 'call(opened)', " + std::to_string(c.blocking) + ")"));
        // The trigger runs at once, sent by the window.
        EXPECT_EQ(TakeCalls(), "opened ng_modalwindow");
        nG_ModalWindow& window = Window();
        zK_Object* panel = Find("panel");
        ASSERT_EQ(panel->Parent(), &window);
        EXPECT_TRUE(window.visible && window.active && window.input);
        EXPECT_EQ(window.Blocking(), c.blocking == 1);

        // The point (100, 600) lies outside the 200 x 100 panel centred at (512, 384), but it lies
        // on the screen-wide catcher.
        Press(100, 600);
        Tick();
        EXPECT_EQ(TakeCalls(), c.beside);
        // The panel takes its own press either way; nothing below it does.
        Press(512, 384);
        Tick();
        EXPECT_EQ(TakeCalls(), "panel panel, click ng_modalwindow");

        ASSERT_TRUE(RunLua("CloseModalWindow('panel')"));
        // Closed content goes to the scene's storage, not back to where it came from.
        EXPECT_TRUE(InStorage(panel));
        EXPECT_FALSE(window.visible || window.active || window.input);
        Press(100, 600);
        Tick();
        EXPECT_EQ(TakeCalls(), "scene catcher");
    }
    EXPECT_EQ(ReportsAbout("modal"), 0);
    EXPECT_EQ(ReportsAbout("panel"), 0);
}

TEST_F(ModalWindow, StacksContentAndHidesOnlyWhenEmpty)
{
    StartLevel();
    ASSERT_TRUE(RunLua("ShowModalWindow('panel', 'panel', '')"));
    // An empty module name lifts an object already in the scene.
    ASSERT_TRUE(RunLua("ShowModalWindow('', 'badge', '', 0)"));
    nG_ModalWindow& window = Window();
    zK_Object* panel = Find("panel");
    zK_Object* badge = Find("badge");
    ASSERT_EQ(badge->Parent(), &window);
    // Each object added gets the next depth and goes last among the children, so the newest is
    // drawn on top.
    EXPECT_FLOAT_EQ(panel->posZ, 0);
    EXPECT_FLOAT_EQ(badge->posZ, 1);
    EXPECT_EQ(window.Children().back().get(), badge);
    // After the second request was given 0, the window reports itself as non-blocking.
    EXPECT_FALSE(window.Blocking());

    // Only direct children are closed; an unknown name changes nothing.
    ASSERT_TRUE(RunLua("CloseModalWindow('catcher') CloseModalWindow('nothing')"));
    // "catcher" lives in the room, not in the window, so closing it leaves it where it is.
    EXPECT_EQ(Find("catcher")->Parent()->name, "hall");
    EXPECT_EQ(window.ChildCount(), 2u);
    ASSERT_TRUE(RunLua("CloseModalWindow('panel')"));
    EXPECT_TRUE(window.visible);
    ASSERT_TRUE(RunLua("CloseModalWindow('badge')"));
    EXPECT_FALSE(window.visible || window.active || window.input);
    EXPECT_TRUE(InStorage(badge));
}

TEST_F(ModalWindow, MissingOrUnholdableObjectsAreRefusedWithoutTheirTrigger)
{
    StartLevel();
    // Each request must leave the window hidden and empty, with no trigger run and the window
    // under its original parent. The cases include the window itself and its own holder.
    const char* const requests[] = {
        "ShowModalWindow('nowhere', 'ghost', 'call(never)')", // no module file
        "ShowModalWindow('panel', 'ghost', 'call(never)')",   // a module without the object
        "ShowModalWindow('', '', 'call(never)')",
        "ShowModalWindow('', 'ng_modalwindow', 'call(never)')", // itself
        "ShowModalWindow('', 'ng_interface', 'call(never)')",   // what holds it
        "ShowModalWindow('', 'zk_origin', 'call(never)')",
        "ShowModalWindow()",
    };
    nG_ModalWindow& window = Window();
    zK_Object* top = window.Parent();
    for (const char* request : requests)
    {
        SCOPED_TRACE(request);
        ASSERT_TRUE(RunLua(request));
        Tick();
        EXPECT_EQ(TakeCalls(), "");
        EXPECT_FALSE(window.visible || window.active || window.input);
        EXPECT_EQ(window.ChildCount(), 0u);
        EXPECT_EQ(window.Parent(), top);
    }
    EXPECT_TRUE(errors.Saw("Warning: modal window could not find object \"ghost\"!"));
    EXPECT_TRUE(errors.Saw("Warning: modal window cannot hold \"ng_interface\"!"));
    // The scene still answers.
    Press(100, 600);
    Tick();
    EXPECT_EQ(TakeCalls(), "scene catcher");
}

TEST_F(ModalWindow, TriggerThatClosesAtOnceLeavesTheWindowClosed)
{
    StartLevel();
    // The trigger closes the panel during the show request, and the window ends hidden with the
    // panel already in storage.
    ASSERT_TRUE(RunLua("ShowModalWindow('panel', 'panel', \"*CloseModalWindow('panel')\")"));
    nG_ModalWindow& window = Window();
    EXPECT_TRUE(InStorage(Find("panel")));
    EXPECT_FALSE(window.visible || window.active || window.input);
    Press(100, 600);
    Tick();
    EXPECT_EQ(TakeCalls(), "scene catcher");
}

} // namespace
} // namespace popup_test
