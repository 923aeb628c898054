// The menu, guide, map, info and reset buttons: where they sit, what their presses send, and the
// minigame buttons' fades.
#include "buttons_fixture.h"
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/btn_guide.h"
#include "game/interface/btn_info.h"
#include "game/interface/btn_map.h"
#include "game/interface/btn_menu.h"
#include "game/interface/btn_reset.h"
#include "game/interface/interf_button.h"
#include "game/interface/puppet.h"

#include <algorithm>
#include <filesystem>

namespace buttons_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ButtonsTest, ButtonsKeepTheirDistanceToTheScreenEdges)
{
    // Each case lists the expected posX values at one width.
    struct Case
    {
        int width;
        float menu, guide, map, hiddenMinigame;
    };
    // (W - 1024) / 2 more on each side: the right buttons move right by it, the left ones left.
    const Case cases[] = {
        {1024, 948, 86, 954, -54},
        {1280, 1076, -42, 1082, -182},
        {1366, 1119, -85, 1125, -225},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        StartLevel(c.width);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_menu_b")->posX, c.menu);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_menu_b")->posY, 744);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_guide_b")->posX, c.guide);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_guide_b")->posY, 70);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_map_b")->posX, c.map);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_map_arrow")->posX, c.map);
        // The puppet keeps a fixed offset of -13 from the map button at every width.
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_map_puppet")->posX, c.map - 13);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_info_b")->posX, c.hiddenMinigame);
        EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_reset_b")->posX, c.hiddenMinigame);
    }
}

TEST_F(ButtonsTest, DeviceRestorePlacesTheButtonsForTheNewWidth)
{
    StartLevel(1024);
    DisplayMode wide;
    wide.width = 1366;
    wide.widescreen = true;
    app->Place(wide);
    // Place alone is not asserted here; the Restore pass on the scene origin is what leads to the
    // new positions being checked.
    GetCore().scene().Origin()->Restore(true);
    EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_menu_b")->posX, 1119);
    EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_guide_b")->posX, -85);
    // At 1366 the offset is 171: the map goes to 954 + 171 = 1125, and the puppet to 1125 - 13 =
    // 1112.
    EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_map_puppet")->posX, 1112);
    EXPECT_FLOAT_EQ(Find<zK_Object>("ng_int_btn_info_b")->posX, -225);
}

TEST_F(ButtonsTest, PressesRunTheirTriggersWithTheOwnerAsSender)
{
    StartLevel();
    // Positions are those of the 1024 layout. The sender recorded is the owner object, without the
    // "_b" suffix of the pressed part.
    Press(948, 744);
    EXPECT_EQ(TakeCalls(), "menu ng_int_btn_menu");
    Press(86, 70);
    EXPECT_EQ(TakeCalls(), "guide ng_btn_guide");
    // The map press sends only a panel message and runs no trigger.
    Press(954, 668);
    EXPECT_EQ(panels.Take(), Strings{"46 ng_btn_map_b"});
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(ButtonsTest, MapArrowSwingsOnTopOfItsOwnAngle)
{
    StartLevel();
    auto* arrow = Find<zK_Sprite>("ng_btn_map_arrow");
    // The arrow sits 11 below the map button's y of 668 and takes no input.
    EXPECT_FLOAT_EQ(arrow->posY, 668 + 11);
    EXPECT_FALSE(arrow->input);
    float low = 10, high = -10;
    // Eight seconds of ticks record the extremes of the animated angle. The swing stays within
    // 0.3..0.8 while the object's own ang stays 0.
    for (int i = 0; i < 60 * 8; ++i)
    {
        Tick();
        low = std::min(low, arrow->anim.angle);
        high = std::max(high, arrow->anim.angle);
    }
    EXPECT_NEAR(low, 0.3f, 0.01f);
    EXPECT_NEAR(high, 0.8f, 0.01f);
    EXPECT_EQ(arrow->ang, 0);
}

TEST_F(ButtonsTest, MinigameButtonsSlideInTakePressesOnlyWhenFullyShownAndSlideOut)
{
    StartLevel();
    auto* info = Find<nG_BtnInfo>("ng_int_btn_info");
    auto* reset = Find<nG_BtnReset>("ng_int_btn_reset");
    // Each owner is paired with the y its button sits at.
    const std::pair<nG_BtnMinigame*, float> buttons[] = {{info, 500}, {reset, 560}};
    for (const auto& [owner, y] : buttons)
    {
        EXPECT_FALSE(owner->visible || owner->active || owner->input) << owner->name;
        EXPECT_FLOAT_EQ(owner->Button()->posY, y);
    }

    // The reset button takes the third argument as its text, and the info button the fourth.
    RunLua("ShowMinigame(0.5, 'skip_it', 'reset_puzzle', 'rules_text')");
    EXPECT_EQ(info->MinigameText(), "rules_text");
    EXPECT_EQ(reset->MinigameText(), "reset_puzzle");
    Run(0.4f);
    for (const auto& [owner, y] : buttons)
    {
        SCOPED_TRACE(owner->name);
        EXPECT_TRUE(owner->visible && owner->active);
        // Midway through the fade the buttons show and slide between -54 and 54, but the presses
        // below must not reach them.
        EXPECT_FALSE(owner->input) << "half faded in";
        EXPECT_GT(owner->Alpha(), 0.4f);
        EXPECT_LT(owner->Alpha(), 0.6f);
        EXPECT_FLOAT_EQ(owner->params.alpha, owner->Alpha());
        EXPECT_GT(owner->Button()->posX, -54);
        EXPECT_LT(owner->Button()->posX, 54);
        Press(owner->Button()->posX, y);
    }
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_TRUE(panels.Take().empty());

    // After 0.9 s in all, the fade is complete: alpha 1, input on, and the buttons at x 54.
    Run(0.5f);
    for (const auto& [owner, y] : buttons)
    {
        EXPECT_EQ(owner->Alpha(), 1) << owner->name;
        EXPECT_TRUE(owner->input) << owner->name;
        EXPECT_FLOAT_EQ(owner->Button()->posX, 54) << owner->name;
    }
    Press(54, 500);
    // The info press opens the rules bubble at 512 384 with the minigame's text.
    EXPECT_EQ(panels.Take(), Strings{"30 rules_text 512 384"});
    Press(54, 560);
    EXPECT_EQ(TakeCalls(), "reset ng_int_btn_reset");

    RunLua("HideMinigame()");
    // Hiding sets state 0 and drops input at once, while the buttons stay visible to fade out.
    EXPECT_EQ(panels.Take(), Strings{"31"}) << "the rules bubble closes with the minigame";
    for (const auto& [owner, y] : buttons)
    {
        EXPECT_EQ(owner->State(), 0);
        EXPECT_FALSE(owner->input);
        EXPECT_TRUE(owner->visible) << "fading out";
    }
    Press(54, 560);
    EXPECT_EQ(TakeCalls(), "");
    // By 1.3 s after hiding, the buttons are fully hidden and back at x -54.
    Run(0.9f);
    for (const auto& [owner, y] : buttons)
    {
        SCOPED_TRACE(owner->name);
        EXPECT_EQ(owner->Alpha(), 0);
        EXPECT_FALSE(owner->visible || owner->active || owner->input);
        EXPECT_FLOAT_EQ(owner->Button()->posX, -54);
    }
}

TEST_F(ButtonsTest, ShowMinigameWithoutATextLeavesThatButtonHidden)
{
    StartLevel();
    auto* info = Find<nG_BtnInfo>("ng_int_btn_info");
    auto* reset = Find<nG_BtnReset>("ng_int_btn_reset");
    // Before any minigame the buttons have no text: a press (sent here directly) does nothing.
    NameMsg press{"ng_int_btn_info_b"};
    GetMediator()->Broadcast(MSG_MINIGAME_RULES, &press);
    GetMediator()->Broadcast(MSG_MINIGAME_RESET, &press);
    EXPECT_TRUE(panels.Take().empty());
    EXPECT_EQ(TakeCalls(), "");

    struct Case
    {
        const char* show;
        bool info, reset;
    };
    // An empty text, or none at all, keeps that button hidden. The info button's State is 1 only
    // when it is shown.
    const Case cases[] = {
        {"ShowMinigame(0, 'skip', '', 'rules')", true, false},
        {"ShowMinigame(0, 'skip', 'reset_puzzle', '')", false, true},
        {"ShowMinigame(0, '', '', '')", false, false},
        {"ShowMinigame()", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.show);
        RunLua(c.show);
        Run(1);
        EXPECT_EQ(info->visible && info->input, c.info);
        EXPECT_EQ(info->State(), int(c.info));
        EXPECT_EQ(reset->visible && reset->input, c.reset);
        RunLua("HideMinigame()");
        Run(1);
        EXPECT_FALSE(info->visible || reset->visible);
    }
}

TEST_F(ButtonsTest, MinigameShownAgainOrHiddenBeforeAFrameEndsInAConsistentState)
{
    StartLevel();
    auto* info = Find<nG_BtnInfo>("ng_int_btn_info");
    // Show and Hide in one Lua call: the fade never starts, so the buttons stay off.
    RunLua("ShowMinigame(0, 's', 'reset_puzzle', 'rules'); HideMinigame()");
    Run(1);
    EXPECT_FALSE(info->visible || info->active || info->input) << "never faded in, so nothing ends a fade";
    panels.Take();

    RunLua("ShowMinigame(0, 's', 'reset_puzzle', 'rules')");
    Run(1);
    // Hide and show again before a tick, while fully shown: input stays on, and the press closes
    // the old bubble before opening one with the new text.
    RunLua("HideMinigame(); ShowMinigame(0, 's', 'reset_puzzle', 'other_rules')");
    Run(0.1f);
    EXPECT_TRUE(info->input) << "still fully shown, so it takes presses again";
    Press(54, 500);
    EXPECT_EQ(panels.Take(), (Strings{"31", "30 other_rules 512 384"}));
}

TEST_F(ButtonsTest, ButtonsRemovedAndAddedAgainStartFresh)
{
    StartLevel();
    RunLua("ShowMinigame(0, 's', 'reset_puzzle', 'rules')");
    Run(1);
    // Removes all five buttons through their Lua ids.
    for (const char* id : {"INT_BTN_MENU", "INT_BTN_GUIDE", "INT_BTN_INFO", "INT_BTN_RESET", "INT_BTN_MAP"})
        RunLua(std::string("RemoveChildFromInterface(") + id + ")");
    for (const char* name :
         {"ng_int_btn_menu", "ng_btn_guide", "ng_int_btn_info", "ng_int_btn_reset", "ng_btn_map"})
        EXPECT_EQ(FindNamed(name), nullptr) << name;
    // Nobody left to answer: the messages reach no destroyed listener.
    RunLua("SetPuppetState(1); HideMinigame(); ShowMinigame(0, 's', 'r', 't')");
    Press(948, 744);
    Press(54, 500);
    Run(0.2f);
    EXPECT_EQ(TakeCalls(), "");

    // Adding the buttons again creates fresh ones: no minigame text, state 0, guide at posZ 8, and
    // the puppet answering state 5 with kCheers.
    for (const char* id : {"INT_BTN_MENU", "INT_BTN_GUIDE", "INT_BTN_INFO", "INT_BTN_RESET", "INT_BTN_MAP"})
        RunLua(std::string("AddChildToInterface(") + id + ")");
    EXPECT_EQ(Find<nG_BtnInfo>("ng_int_btn_info")->State(), 0);
    EXPECT_EQ(Find<nG_BtnInfo>("ng_int_btn_info")->MinigameText(), "");
    EXPECT_FLOAT_EQ(Find<zK_Object>("ng_btn_guide")->posZ, 8);
    RunLua("SetPuppetState(5)");
    EXPECT_EQ(Find<nG_Puppet>("ng_btn_map_puppet")->Playing(), nG_Puppet::kCheers);
    Press(948, 744);
    EXPECT_EQ(TakeCalls(), "menu ng_int_btn_menu");
}

TEST_F(ButtonsTest, MissingPicturesAndVideosReportButBreakNothing)
{
    // Without any assets, the level must still start and report the missing puppet clip.
    std::filesystem::remove_all("assets");
    StartLevel();
    EXPECT_TRUE(errors.Saw("Error: video ng_btn_map_puppet_show could not find "
                           "\"assets/interface/puppet/puppet_app\" ogg file!"));
    Press(948, 744);
    Press(954, 668);
    auto* puppet = Find<nG_Puppet>("ng_btn_map_puppet");
    // A puppet video that cannot play ends at once, so state 1 turns idle after one tick and state
    // 2 turns hidden with nothing playing.
    RunLua("SetPuppetState(1)");
    Tick();
    EXPECT_EQ(puppet->PuppetState(), nG_Puppet::kIdle) << "a video that cannot play counts as over";
    RunLua("SetPuppetState(2)");
    Tick();
    EXPECT_EQ(puppet->PuppetState(), nG_Puppet::kHidden);
    EXPECT_EQ(puppet->Playing(), nG_Puppet::kNone);
}

} // namespace
} // namespace buttons_test
