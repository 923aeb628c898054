// Script functions for the player's settings: display mode, gamma, performance mode, cursor kind,
// sound volumes, the settings file, and the publisher's address.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/mediator.h"
#include "engine/frame/zekron.h"
#include "engine/render/cursor.h"
#include "game/flow/api_args.h"
#include "game/flow/game_api.h"
#include "game/flow/game_main.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"

#include <cmath>

namespace {
// Settings flags follow Lua truth: anything but false and nil is true, the number 0 included.
bool ArgTruth(lua_State* L, int index)
{
    // This differs from ArgFlag: SetFullScreen(0) means true here, and only false or nil means
    // false.
    return lua_toboolean(L, index) != 0;
}

int SetFullScreen(lua_State* L)
{
    const bool wish = ArgTruth(L, 1);
    lua_settop(L, 0);
    nG_Settings* settings = GetSettings();
    bool result = false;
    // With no settings the answer is false.
    if (settings)
        result = wish == settings->fullscreen || ToggleDisplayMode(wish);
    lua_pushboolean(L, result);
    return 1;
}

int GetFullScreen(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    lua_pushboolean(L, settings && settings->fullscreen);
    return 1;
}

int SetWideScreen(lua_State* L)
{
    const bool wish = ArgTruth(L, 1);
    lua_settop(L, 0);
    nG_Settings* settings = GetSettings();
    bool result = false;
    if (settings)
    {
        // Starting at true means a wish that matches the current widescreen flag reports success
        // without doing anything.
        result = true;
        if (wish != settings->widescreen)
        {
            // The toggle computes the mode from the stored flag; it writes back what it reached.
            settings->widescreen = wish;
            // The current fullscreen flag is passed unchanged, so only the widescreen part of the
            // mode changes.
            result = ToggleDisplayMode(settings->fullscreen);
        }
    }
    lua_pushboolean(L, result);
    return 1;
}

int GetWideScreen(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    lua_pushboolean(L, settings && settings->widescreen);
    return 1;
}

int SetGamma(lua_State* L)
{
    const float gamma = float(ArgNumber(L, 1));
    lua_settop(L, 0);
    // NaN would turn the gamma overlay into garbage and reach the settings file.
    if (std::isnan(gamma))
    {
        // The function returns without storing or applying the gamma.
        ReportError("Error: SetGamma - the gamma is not a number and is not changed!");
        return 0;
    }
    // The gamma is stored in the settings and applied to the engine separately; either one may be
    // missing.
    if (nG_Settings* settings = GetSettings())
        settings->gamma = gamma;
    if (Zekron* engine = GetZekron())
        engine->SetGamma(gamma);
    return 0;
}

int GetGamma(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    // The answer is 0 when there are no settings.
    lua_pushnumber(L, settings ? settings->gamma : 0.0f);
    return 1;
}

int SetPerformanceMode(lua_State* L)
{
    // The integer from ArgInt is stored as is; 2.9 stores 2.
    const int mode = ArgInt(L, 1);
    lua_settop(L, 0);
    if (nG_Settings* settings = GetSettings())
        settings->performance = mode;
    return 0;
}

int GetPerformanceMode(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    lua_pushinteger(L, settings ? settings->performance : 0);
    return 1;
}

int SetSysCursor(lua_State* L)
{
    // Because this uses Lua truth, SetSysCursor(0) selects the system cursor.
    const bool system = ArgTruth(L, 1);
    lua_settop(L, 0);
    if (nG_Settings* settings = GetSettings())
        settings->syscursor = system;
    // The choice reaches the live cursor as well as the stored settings.
    if (zK_Cursor* cursor = GetCursor())
        cursor->SetSystemMode(system);
    return 0;
}

int GetSysCursor(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    lua_pushboolean(L, settings && settings->syscursor);
    return 1;
}

int SetSoundVolume(lua_State* L)
{
    const std::string group = ArgString(L, 1);
    // The group name is passed on as given, and the volume is narrowed to float.
    const float volume = float(ArgNumber(L, 2));
    lua_settop(L, 0);
    if (nG_Settings* settings = GetSettings())
        settings->SetSoundVolume(group, volume);
    return 0;
}

int GetSoundVolume(lua_State* L)
{
    const std::string group = ArgString(L, 1);
    lua_settop(L, 0);
    const nG_Settings* settings = GetSettings();
    // The answer is 0 when there are no settings.
    lua_pushnumber(L, settings ? settings->GetSoundVolume(group) : 0.0f);
    return 1;
}

int GetUrl(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Config* config = GetConfig();
    // The script gets an empty string when there is no config.
    const std::string url = config ? config->url : std::string();
    lua_pushlstring(L, url.data(), url.size());
    return 1;
}

int SaveSettings(lua_State* L)
{
    lua_settop(L, 0);
    // Save is called through a const pointer, so it cannot change the settings object.
    if (const nG_Settings* settings = GetSettings())
        settings->Save();
    return 0;
}
} // namespace

void RegisterSettingsApi(lua_State* L)
{
    lua_register(L, "SetFullScreen", SetFullScreen);
    lua_register(L, "GetFullScreen", GetFullScreen);
    lua_register(L, "SetWideScreen", SetWideScreen);
    lua_register(L, "GetWideScreen", GetWideScreen);
    lua_register(L, "SetGamma", SetGamma);
    lua_register(L, "GetGamma", GetGamma);
    lua_register(L, "SetPerformanceMode", SetPerformanceMode);
    lua_register(L, "GetPerformanceMode", GetPerformanceMode);
    lua_register(L, "SetSysCursor", SetSysCursor);
    lua_register(L, "GetSysCursor", GetSysCursor);
    lua_register(L, "SetSoundVolume", SetSoundVolume);
    lua_register(L, "GetSoundVolume", GetSoundVolume);
    lua_register(L, "GetUrl", GetUrl);
    lua_register(L, "SaveSettings", SaveSettings);
}
