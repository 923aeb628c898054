// The inventory's window of slots: how many items show, where each slides, the arrows, scrolling,
// and how removals close the gap.
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "inventory_fixture.h"

#include <algorithm>

namespace inventory_test {
namespace {

bool Enabled(const nG_InterfButton* arrow)
{
    return arrow && arrow->GetState() != nG_InterfButton::Disabled;
}

void Scroll(int message)
{
    NameMsg arrow{message == MSG_INVENTORY_SCROLL_LEFT ? "ng_inventory_btn_left" : "ng_inventory_btn_right"};
    SendMessage(message, &arrow);
}

// Every item stands in its slot: left of the window, in it 74 pixels apart, or right of it.
void ExpectSlots(const nG_Inventory& inventory)
{
    const int first = inventory.FirstVisible();
    const int end = first + inventory.VisibleCount();
    for (int j = 0; j < int(inventory.Items().size()); ++j)
    {
        const float expected = j < first ? -370.0f : j >= end ? 370.0f : -296.0f + 74.0f * float(j - first);
        EXPECT_NEAR(inventory.Items()[size_t(j)]->slotX, expected, 0.01f) << "item " << j;
    }
}

struct WindowCase
{
    int items;
    const char* steps; // L left arrow, R right arrow, A one more item; each followed by a settled slide
    int first, visible;
    bool left, right;
};

TEST_F(InventoryTest, WindowShowsNineSlotsAndScrollsOneItemAtATime)
{
    StartLevel();
    const WindowCase cases[] = {
        {0, "", 0, 0, false, false},     {1, "", 0, 1, false, false},    {9, "", 0, 9, false, false},
        {10, "", 1, 9, true, false}, // the window follows the newest item
        {10, "L", 0, 9, false, true},    {10, "LR", 1, 9, true, false},  {10, "LL", 0, 9, false, true},
        {12, "LLL", 0, 9, false, true},  {12, "LLLR", 1, 9, true, true}, {12, "RR", 3, 9, true, false},
        {12, "LLLA", 4, 9, true, false}, // an item added left of its place scrolls into view
    };
    int round = 0;
    for (const WindowCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.items) + " items, steps \"" + c.steps + "\"");
        RunLua("RemoveChildFromInterface(INT_INVENTORY) AddChildToInterface(INT_INVENTORY)");
        const std::string prefix = "w" + std::to_string(round++) + "_";
        AddPlainItems(prefix, c.items);
        Run(1.0f);
        int extra = 0;
        for (const char* step = c.steps; *step; ++step)
        {
            if (*step == 'A')
            {
                const std::string added = prefix + "x" + std::to_string(extra++);
                RunLua("ObjCreate('" + added + "', 'spr') AddObjectToInv('" + added + "')");
            }
            else
                Scroll(*step == 'L' ? MSG_INVENTORY_SCROLL_LEFT : MSG_INVENTORY_SCROLL_RIGHT);
            Run(0.6f);
        }
        nG_Inventory& inventory = Inv();
        const int count = c.items + extra;
        ASSERT_EQ(int(inventory.Items().size()), count);
        EXPECT_EQ(inventory.FirstVisible(), c.first);
        EXPECT_EQ(inventory.VisibleCount(), c.visible);
        EXPECT_EQ(Enabled(inventory.LeftArrow()), c.left);
        EXPECT_EQ(Enabled(inventory.RightArrow()), c.right);
        EXPECT_EQ(inventory.WindowSize(0), std::min(count, 9));
        EXPECT_EQ(inventory.WindowSize(count), 0);
        ExpectSlots(inventory);
    }
}

TEST_F(InventoryTest, ArrowsScrollOnTheirPressAndRequestsDuringASlideAreDropped)
{
    StartLevel();
    AddPlainItems("a", 12);
    Run(1.0f);
    ASSERT_EQ(Inv().FirstVisible(), 3);

    // The real button: its click message reaches the inventory.
    const VX40::TMat4 arrow = WorldMatrix(Inv().LeftArrow());
    Press(arrow.m[3][0], arrow.m[3][1]);
    EXPECT_EQ(Inv().FirstVisible(), 2);

    // The items are still sliding: these are dropped, not queued.
    Scroll(MSG_INVENTORY_SCROLL_LEFT);
    Scroll(MSG_INVENTORY_SCROLL_RIGHT);
    EXPECT_EQ(Inv().FirstVisible(), 2);
    Run(0.6f);
    ExpectSlots(Inv());
    Scroll(MSG_INVENTORY_SCROLL_LEFT);
    EXPECT_EQ(Inv().FirstVisible(), 1);
}

TEST_F(InventoryTest, RemovalClosesTheGapAndKeepsAWindowAtTheRightEndThere)
{
    StartLevel();
    AddPlainItems("g", 3);
    Run(1.0f);
    RunLua("DelObjectFromInv('g2')");
    EXPECT_EQ(Inv().Item("g2"), nullptr);
    EXPECT_EQ(FindObject(GetCore().scene(), "g2"), nullptr); // destroyed with its holder
    ASSERT_EQ(Inv().Items().size(), 2u);
    Run(0.6f);
    ExpectSlots(Inv());
    EXPECT_NEAR(Inv().Item("g3")->slotX, -222, 0.01f);

    struct RemovalCase
    {
        const char* scrolls;
        int removed; // which of the twelve
        int first;
        bool right;
    };
    const RemovalCase cases[] = {
        {"", 12, 2, false},   // the window ended at the last item: it still does
        {"", 4, 2, false},    // likewise for an item inside the window
        {"LLL", 12, 0, true}, // a window scrolled to the start stays there
    };
    int round = 0;
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.scrolls) + " then removing item " + std::to_string(c.removed));
        RunLua("RemoveChildFromInterface(INT_INVENTORY) AddChildToInterface(INT_INVENTORY)");
        const std::string prefix = "r" + std::to_string(round++) + "_";
        AddPlainItems(prefix, 12);
        Run(1.0f);
        for (const char* step = c.scrolls; *step; ++step)
        {
            Scroll(MSG_INVENTORY_SCROLL_LEFT);
            Run(0.6f);
        }
        const std::string removed = prefix + std::to_string(c.removed);
        RunLua("DelObjectFromInv('" + removed + "')");
        ASSERT_EQ(Inv().Items().size(), 11u);
        EXPECT_EQ(Inv().FirstVisible(), c.first);
        EXPECT_EQ(Inv().VisibleCount(), 9);
        EXPECT_EQ(Enabled(Inv().RightArrow()), c.right);
        Run(0.6f);
        ExpectSlots(Inv());
    }
}

TEST_F(InventoryTest, AnItemAddedAndRemovedInOneGoLeavesScrollingWorking)
{
    StartLevel();
    AddPlainItems("s", 10);
    Run(1.0f);
    ASSERT_EQ(Inv().FirstVisible(), 1);
    // The addition starts every item sliding; the removal sends them back to where they still stand.
    RunLua("ObjCreate('s11', 'spr') AddObjectToInv('s11') DelObjectFromInv('s11')");
    EXPECT_EQ(Inv().FirstVisible(), 1);
    Run(0.6f);
    Scroll(MSG_INVENTORY_SCROLL_LEFT);
    EXPECT_EQ(Inv().FirstVisible(), 0);
}

} // namespace
} // namespace inventory_test
