// Registration of the game's script functions in the engine's Lua state, one group per file.
#pragma once

struct lua_State;

// Registers every game script function as a global of the state.
void RegisterGameApi(lua_State* L);

// The function groups (one file each, game/flow/api_*.cpp).
void RegisterRoomApi(lua_State* L);      // rooms, levels, positions, quitting
void RegisterInterfaceApi(lua_State* L); // inventory, tasks, dialogs, popups, minigames, interface children
void RegisterMapGuideApi(lua_State* L);  // map rooms and the strategy guide
void RegisterGameSoundApi(lua_State* L); // PlaySfx ... IsNoSoundDevice
void RegisterSettingsApi(lua_State* L);  // display, gamma, volumes, cursor, performance, settings file
void RegisterProfileApi(lua_State* L);   // profiles and saved games
void RegisterDesktopApi(lua_State* L);   // documents folder, wallpaper, browser
void RegisterDeprecatedApi(lua_State* L);
