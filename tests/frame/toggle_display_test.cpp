/*
 * Checks ToggleDisplayMode when the requested mode equals the mode in use. The call returns false
 * and leaves the current mode. It still runs the "ng_togglefullscreen" trigger with zk_params
 * param_0 and param_1, both 0 here. It rewrites settings.fullscreen from the mode in use and keeps
 * widescreen.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/game_main.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"

#include <memory>
#include <string>

namespace {
std::string LuaString(const char* global)
{
    lua_State* L = GetCore().lua();
    lua_getglobal(L, global);
    // A nil global gives "", so a trigger that never ran fails the comparison instead of reading a
    // null.
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}
} // namespace

TEST(ToggleDisplayMode, ModeAlreadyInUseChangesNothingButStillRunsTheTrigger)
{
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>(
        "ng_togglefullscreen", "toggled = zk_params.param_0 .. ',' .. zk_params.param_1"));
    nG_Config config;
    nG_Settings settings(config);
    settings.widescreen = false;
    // Built from fullscreen true and widescreen false, matching settings.widescreen, so the toggle
    // finds this mode already in use.
    const DisplayMode inUse = ComputeDisplayMode(true, false);
    SetCurrentDisplayMode(inUse);
    settings.fullscreen = !inUse.fullscreen; // stale flags are rewritten from the mode in use

    EXPECT_FALSE(ToggleDisplayMode(true));
    EXPECT_EQ(LuaString("toggled"), "0,0");
    EXPECT_EQ(CurrentDisplayMode().width, inUse.width);
    EXPECT_EQ(settings.fullscreen, inUse.fullscreen);
    EXPECT_FALSE(settings.widescreen);
    // The core holds the trigger and the Lua globals, so it is destroyed to keep them out of later
    // tests.
    DestroyCore();
}
