// Items of the inventory: taking objects in, parts flying in with their counts and triggers, the
// restoring-phase shortcut, hover, drag and the flight back, and removal at awkward moments.
#include "engine/frame/engine_core.h"
#include "engine/media/anim_sprite.h"
#include "engine/scene/scene.h"
#include "game/flow/messages.h"
#include "inventory_fixture.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace inventory_test {
namespace {

// Looks the name up in the core scene. The tests compare the result with nullptr to show that an
// object was destroyed or never existed.
zK_Object* Find(const std::string& name)
{
    return FindObject(GetCore().scene(), name);
}

// Gives the name of the animation that is playing, or "" when Current() is negative and none is.
// Otherwise Current() is used as an index into Animations(); for example, index 1 could give
// "SetCount2".
std::string PlayedAnimation(const zK_AnimSprite* anim)
{
    return anim->Current() >= 0 ? anim->Animations()[size_t(anim->Current())].name : "";
}

// Adds two helpers to the inventory fixture: a filter over the logged errors, and the common
// opening of a drag.
class ItemsTest : public InventoryTest
{
protected:
    // The inventory's own reports (other panels miss their pictures here).
    std::vector<std::string> InventoryErrors() const
    {
        // rfind with position 0 can only match at the very start, so this keeps just the texts
        // that begin with "Error: inventory".
        std::vector<std::string> own;
        for (const std::string& text : errors.texts)
            if (text.rfind("Error: inventory", 0) == 0)
                own.push_back(text);
        return own;
    }

    // The strip is out under the pointer, "key" is hovered in its slot, then pressed: a drag starts.
    void PickUpKey()
    {
        // The pointer waits at (512, 745) for a second, which lets the strip slide up from 768 to
        // about 697. Only then can the slot be found on screen and hovered.
        StartLevel("AddObjectToInv('key')");
        Move(512, 745);
        Run(1.0f);
        ASSERT_NEAR(Inv().posY, 697, 0.5f);
        const VX40::TVec3 slot = ScreenPos("key");
        Move(slot.x, slot.y);
        // 0.3 s is enough for the item to reach Hovered before the press.
        Run(0.3f);
        ASSERT_EQ(Item("key")->GetState(), nG_InventoryObj::Hovered);
        Press(slot.x, slot.y);
        // One tick after the press is when the drag is picked up; callers expect the item in
        // PickUp state at this point.
        Tick();
    }
};

// The script given to StartLevel runs while the level is restoring. Items land at once in Placed
// state with their final count, the part is destroyed instead of flying, and the trigger never
// runs.
TEST_F(ItemsTest, TheRestoringPhasePlacesItemsAtOnceDestroysThePartAndFiresNothing)
{
    StartLevel("AddObjectToInv('key', 'key_part', 'landed') AddObjectToInv('coin') AddObjectToInv('coin')");
    nG_InventoryObj* key = Item("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetState(), nG_InventoryObj::Placed);
    EXPECT_EQ(Find("key")->Parent(), key); // the object itself moved in, not a copy
    EXPECT_EQ(Find("key_part"), nullptr);
    EXPECT_FALSE(key->PartsInFlight());
    ASSERT_NE(Item("coin"), nullptr);
    EXPECT_EQ(Item("coin")->count, 2);
    // The coin's animation follows its count: two additions give "SetCount2" with no animation in
    // between.
    EXPECT_EQ(PlayedAnimation(dynamic_cast<zK_AnimSprite*>(Find("coin"))), "SetCount2");
    Run(2.0f);
    // The 'landed' trigger appends to the Lua table `landed` (the next test shows it records the
    // holder's name). A length of 0 after two seconds means it never ran.
    EXPECT_EQ(LuaNumber("#landed"), 0);
    EXPECT_TRUE(InventoryErrors().empty());
}

// Outside the restoring phase each part flies into its holder. The count is set at once, but the
// shown animation and the trigger advance one landing at a time.
TEST_F(ItemsTest, PartsFlyInExtendingTheStripAndEachLandingCountsAndFires)
{
    StartLevel();
    RunLua("AddObjectToInv('coin', 'shard1', 'landed') AddObjectToInv('coin', 'shard2', 'landed') "
           "AddObjectToInv('coin', 'shard3', 'landed')");
    nG_InventoryObj* coin = Item("coin");
    ASSERT_NE(coin, nullptr);
    // Three additions under one name share a single holder.
    EXPECT_EQ(Inv().Items().size(), 1u);
    EXPECT_EQ(coin->count, 3);
    // Each part leaves from where it stood on screen.
    zK_Object* shard = Find("shard2");
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->Parent(), coin);
    // At the start of the flight the part is already a child of the holder, yet it still shows at
    // the screen position it had before.
    EXPECT_NEAR(ScreenPos("shard2").x, 300, 0.01f);
    EXPECT_NEAR(ScreenPos("shard2").y, 100, 0.01f);

    auto* anim = dynamic_cast<zK_AnimSprite*>(Find("coin"));
    ASSERT_NE(anim, nullptr);
    std::vector<std::string> played;
    float highest = 0;
    // For 180 ticks the loop records each change of animation, skipping repeats, and keeps the
    // highest slide value seen.
    for (int frame = 0; frame < 180; ++frame)
    {
        Tick();
        const std::string name = PlayedAnimation(anim);
        if (played.empty() || played.back() != name)
            played.push_back(name);
        highest = std::max(highest, Inv().Slide());
    }
    // The shown count climbs 1, 2, 3 as the parts land, even though coin->count was already 3
    // before the first tick.
    EXPECT_EQ(played, (std::vector<std::string>{"SetCount1", "SetCount2", "SetCount3"}));
    // Each landing fires the trigger once, with the holder ("ng_invobj_" plus the item's name) as
    // sender.
    EXPECT_EQ(LuaString("table.concat(landed, ',')"), "ng_invobj_coin,ng_invobj_coin,ng_invobj_coin");
    for (const char* part : {"shard1", "shard2", "shard3"})
        EXPECT_EQ(Find(part), nullptr) << part;
    EXPECT_EQ(coin->GetState(), nG_InventoryObj::Placed);
    EXPECT_NEAR(Find("coin")->scaleX, 0.7f, 1e-5f);

    // The pointer never came near: the strip came out for the flight and went back after it.
    EXPECT_GT(highest, 0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Inv().posY, 768);
}

// Removing an item destroys its object along with the holder. A count is therefore never carried
// over: the object has to be created again, and it comes back at count 1 in Appear state.
TEST_F(ItemsTest, RemovingAndAddingAgainStartsTheCountAfresh)
{
    StartLevel();
    RunLua("AddObjectToInv('gem') AddObjectToInv('gem')");
    Run(1.0f);
    EXPECT_EQ(Item("gem")->count, 2);
    // The AddObjectToInv in this script finds no 'gem' any more, because the removal destroyed it.
    RunLua("DelObjectFromInv('gem') AddObjectToInv('gem')");
    EXPECT_EQ(Item("gem"), nullptr); // the object went with its holder: nothing left of that name
    RunLua("ObjCreate('gem', 'spr') AddObjectToInv('gem')");
    ASSERT_NE(Item("gem"), nullptr);
    EXPECT_EQ(Item("gem")->count, 1);
    EXPECT_EQ(Item("gem")->GetState(), nG_InventoryObj::Appear);
    Run(1.0f);
    EXPECT_EQ(Item("gem")->GetState(), nG_InventoryObj::Placed);
}

// Each case runs for a second with the error log cleared. It must produce exactly the expected
// inventory error, or none when `error` is empty. Afterwards the scene's own objects must still
// sit under their old parents.
TEST_F(ItemsTest, BadNamesAreRefusedAndLeaveTheSceneWhole)
{
    StartLevel();
    struct Case
    {
        const char* lua;
        const char* error; // reported, or empty for silence
    };
    const Case cases[] = {
        {"AddObjectToInv('nothing')", ""},
        {"DelObjectFromInv('nothing')", ""},
        {"DelObjectFromInv('')", ""},
        {"AddObjectToInv('ng_level')", "Error: inventory cannot hold \"ng_level\"."},
        {"AddObjectToInv('zk_storage')", "Error: inventory cannot hold \"zk_storage\"."},
        {"AddObjectToInv('ng_inventory_btn_left')",
         "Error: inventory cannot hold \"ng_inventory_btn_left\"."},
        {"AddObjectToInv('gem', 'ng_interface')",
         "Error: inventory cannot take \"ng_interface\" as a part of \"gem\"."},
        {"AddObjectToInv('key', 'key', 'landed')", ""}, // the item is not its own part: a bare timer
        // Names never stop a move: an object holding something named like its future holder is held.
        {"ObjCreate('box', 'spr') ObjCreate('ng_invobj_box', 'obj') ObjAttach('ng_invobj_box', 'box') "
         "AddObjectToInv('box')",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lua);
        errors.texts.clear();
        RunLua(c.lua);
        Run(1.0f);
        const std::vector<std::string> reported = InventoryErrors();
        // An empty `error` string means the expected list is empty, not a list holding one empty
        // text.
        EXPECT_EQ(reported, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
    EXPECT_EQ(Find("ng_level")->Parent(), app);
    EXPECT_EQ(Find("ng_interface")->Parent(), Find("ng_level"));
    EXPECT_EQ(Find("ng_inventory_btn_left")->Parent(), &Inv());
    // Three holders are left after all the cases; the key and the box are checked by name below.
    ASSERT_EQ(Inv().Items().size(), 3u);
    EXPECT_EQ(Find("key")->Parent(), Item("key"));
    EXPECT_EQ(Find("box")->Parent(), Item("box"));
    // The key named as its own part still fires its trigger once, as a timer. No refused case
    // fires anything.
    EXPECT_EQ(LuaString("table.concat(landed, ',')"), "ng_invobj_key");
}

// Deleting the tasks pictures before the start makes the texture loader report both files. These
// reports are not inventory errors, and adding and landing items must still work.
TEST_F(ItemsTest, MissingPicturesAreReportedAndTheStripStillWorks)
{
    std::filesystem::remove_all("assets/interface/inventory_tasks");
    StartLevel("AddObjectToInv('key')");
    EXPECT_TRUE(errors.Saw("Error: texture could not find \"assets/interface/inventory_tasks/back\" file!"));
    EXPECT_TRUE(errors.Saw("Error: texture could not find \"assets/interface/inventory_tasks/glow\" file!"));
    RunLua("AddObjectToInv('gem', 'shard1', 'landed')");
    Run(2.0f);
    ASSERT_EQ(Inv().Items().size(), 2u);
    EXPECT_EQ(Item("gem")->GetState(), nG_InventoryObj::Placed);
    EXPECT_EQ(LuaString("table.concat(landed, ',')"), "ng_invobj_gem");
}

// The strip rises only while the pointer is over it. Hovering an item grows it from 0.7 to 0.8,
// and moving away shrinks it back.
TEST_F(ItemsTest, ThePointerOverTheStripBringsItOutAndAnItemGrowsUnderIt)
{
    StartLevel("AddObjectToInv('key')");
    Move(512, 745);
    Run(1.0f);
    EXPECT_TRUE(Inv().PointerOverInventory());
    EXPECT_NEAR(Inv().posY, 697, 0.01f);
    const VX40::TVec3 slot = ScreenPos("key");
    Move(slot.x, slot.y);
    Run(0.3f);
    EXPECT_EQ(Item("key")->GetState(), nG_InventoryObj::Hovered);
    EXPECT_FLOAT_EQ(Find("key")->scaleX, 0.8f);

    Move(512, 745);
    Run(0.3f);
    EXPECT_EQ(Item("key")->GetState(), nG_InventoryObj::Placed);
    EXPECT_FLOAT_EQ(Find("key")->scaleX, 0.7f);

    // With its input switched off (the tasks panel over it) the strip goes back down.
    bool on = false;
    // The message carries a pointer to `on`; false turns the strip's input off, and with it the
    // strip goes down to 768 within a second.
    SendMessage(MSG_INVENTORY_INPUT, &on);
    Run(1.0f);
    EXPECT_FALSE(Inv().input);
    EXPECT_FLOAT_EQ(Inv().posY, 768);
}

// A drag swaps the cursor for the object, reparenting it to ng_interface_l0. A drop that nothing
// takes sends it flying back from the drop point into its slot, at slot scale and with input on.
TEST_F(ItemsTest, ADropThatNoScriptTakesFliesBackIntoTheSlot)
{
    PickUpKey();
    nG_InventoryObj* item = Item("key");
    zK_Object* key = Find("key");
    ASSERT_TRUE(item && key);
    EXPECT_EQ(item->GetState(), nG_InventoryObj::PickUp);
    EXPECT_EQ(cursor->Current(), 0); // the object is the cursor now
    EXPECT_EQ(key->Parent()->name, "ng_interface_l0");

    Move(400, 300);
    Run(0.5f);
    EXPECT_EQ(item->GetState(), nG_InventoryObj::Dragged);
    EXPECT_NEAR(ScreenPos("key").x, 400, 0.01f);
    EXPECT_NEAR(ScreenPos("key").y, 300, 0.01f);
    // While dragged the object is drawn at full scale 1.0, not at the slot's 0.7.
    EXPECT_FLOAT_EQ(key->scaleX, 1.0f);

    Press(400, 300);
    Tick();
    // The Lua counter `drops` reaching 1 shows the press was handled as one drop.
    EXPECT_EQ(LuaNumber("drops"), 1);
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(item->GetState(), nG_InventoryObj::Returning);
    // Cursor shape 1 comes back as soon as the drag ends, before the flight is over.
    EXPECT_EQ(cursor->Current(), 1);
    // The flight starts where the object was let go.
    EXPECT_NEAR(ScreenPos("key").x, 400, 2);
    EXPECT_NEAR(ScreenPos("key").y, 300, 2);

    Run(1.0f);
    EXPECT_EQ(item->GetState(), nG_InventoryObj::Placed);
    EXPECT_EQ(key->Parent(), item);
    EXPECT_FLOAT_EQ(key->scaleX, 0.7f);
    EXPECT_FLOAT_EQ(key->posX, item->slotX);
    EXPECT_FLOAT_EQ(key->posY, item->slotY);
    EXPECT_TRUE(key->input);
}

// Describes one way of removing the key in the middle of a drag. `lua` runs mid-drag, and `name`
// labels the test. `objectDestroyed` says whether the key must be gone or parked in scene storage.
// When `inventoryKept` is false, the inventory itself must be gone and is re-added before the
// checks.
struct Remover
{
    const char* name;
    const char* lua;
    bool objectDestroyed; // else parked in storage by the script
    bool inventoryKept;
};

// gtest uses this overload to print the parameter in failure messages; only the name is printed.
void PrintTo(const Remover& remover, std::ostream* out)
{
    *out << remover.name;
}

class RemovedWhileDragged : public ItemsTest, public ::testing::WithParamInterface<Remover>
{
};

// Whatever the removal does, the drag must end and the cursor shape must come back. No holder
// named "ng_invobj_key" may remain, and the inventory must still accept a new item.
TEST_P(RemovedWhileDragged, LeavesNoDragNoHiddenCursorAndNoDanglingItem)
{
    PickUpKey();
    Move(400, 300);
    Run(0.5f);
    ASSERT_EQ(Item("key")->GetState(), nG_InventoryObj::Dragged);

    RunLua(GetParam().lua);
    Run(0.2f);
    Press(600, 300); // drops whatever is still dragged
    Run(0.5f);
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(cursor->Current(), 1);
    zK_Object* key = Find("key");
    if (GetParam().objectDestroyed)
        EXPECT_EQ(key, nullptr);
    else
    {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Parent(), GetCore().scene().Storage());
    }
    if (!GetParam().inventoryKept)
    {
        EXPECT_EQ(Find("ng_inventory"), nullptr);
        // Re-adding the inventory lets the remaining checks look at a fresh inventory.
        RunLua("AddChildToInterface(INT_INVENTORY)");
    }
    EXPECT_TRUE(Inv().Items().empty());
    EXPECT_EQ(Find("ng_invobj_key"), nullptr);
    RunLua("ObjCreate('late', 'spr') AddObjectToInv('late')");
    Run(1.0f);
    EXPECT_EQ(Inv().Items().size(), 1u);
}

// Four removers: deleting the item, letting the drop script take it through `take_drop`, removing
// the whole inventory, and deleting the object while it is held. The lambda turns each name into
// the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Removers, RemovedWhileDragged,
    ::testing::Values(Remover{"ByScript", "DelObjectFromInv('key')", true, true},
                      Remover{"ByTheDropScript", "take_drop = true", true, true},
                      Remover{"WithTheInventory", "RemoveChildFromInterface(INT_INVENTORY)", true, false},
                      Remover{"ParkedByScript", "ObjDelete('key')", false, true}),
    [](const ::testing::TestParamInfo<Remover>& info) { return std::string(info.param.name); });

} // namespace
} // namespace inventory_test
