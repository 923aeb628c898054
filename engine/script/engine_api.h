// Registration of the engine's script functions in a Lua state.
#pragma once

struct lua_State;

// Registers every engine script function as a global of the state.
void RegisterEngineApi(lua_State* L);
