// Registration of the engine's script functions in a Lua state, and helpers the bindings share.
#pragma once

#include <string>

struct lua_State;
class zK_Object;

// Registers every engine script function as a global of the state, one function group per line.
void RegisterEngineApi(lua_State* L);

// The function groups (one file each).
void RegisterObjectApi(lua_State* L);
void RegisterTriggerApi(lua_State* L);
void RegisterDiagnosticsApi(lua_State* L);
void RegisterTimerApi(lua_State* L);
void RegisterCursorApi(lua_State* L); // engine/script/api_cursor.cpp
void RegisterVideoApi(lua_State* L);  // engine/script/api_video.cpp
void RegisterParticleApi(lua_State* L); // engine/script/api_particles.cpp
void RegisterSoundApi(lua_State* L);  // engine/script/api_sound.cpp
void RegisterAnimApi(lua_State* L);   // engine/script/api_anim.cpp

// Argument helpers: scripts never get a Lua error from a missing or mistyped argument.
// The string at index (Lua's conversion; empty for nil and non-convertible values).
std::string ArgString(lua_State* L, int index);
// The number at index (Lua's conversion; 0 for nil).
double ArgNumber(lua_State* L, int index);
// The object named by the argument, looked up in the live tree, then in storage; null when absent.
zK_Object* ArgObject(lua_State* L, int index);
