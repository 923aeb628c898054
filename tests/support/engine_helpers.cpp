/*
 * Helpers that run Lua in the core's state and build engine inputs for tests. Each Lua helper
 * records the stack top and restores it with lua_settop, so results and error messages never pile
 * up between calls.
 */
#include "tests/support/engine_helpers.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace zk_test {

bool RunLua(const std::string& code)
{
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    const bool ok = luaL_dostring(L, code.c_str()) == 0;
    if (!ok)
        ADD_FAILURE() << lua_tostring(L, -1);
    lua_settop(L, top);
    return ok;
}

std::string LuaString(const std::string& expression)
{
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    // A failed chunk leaves its error message on top, so the message is read instead of a value.
    // Unlike RunLua, nothing fails the test here.
    luaL_dostring(L, ("return " + expression).c_str());
    const char* text = lua_tostring(L, -1);
    const std::string value = text ? text : "";
    lua_settop(L, top);
    return value;
}

double LuaNumber(const std::string& expression)
{
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    luaL_dostring(L, ("return " + expression).c_str());
    const double value = lua_tonumber(L, -1);
    lua_settop(L, top);
    return value;
}

UpdateTime Step(float seconds)
{
    UpdateTime time;
    // Game time and real time are set to the same length.
    time.elapsed = time.rawElapsed = seconds;
    return time;
}

void RoutePointer(int type, float x, float y)
{
    EngineEvent event;
    event.type = type;
    event.key = EngineEvent::kMouseKey;
    event.x = x;
    event.y = y;
    GetCore().scene().RouteInput(event);
}

void PressAt(float x, float y)
{
    // Down then up at the same point, which is the order of a click.
    RoutePointer(EngineEvent::MouseDown, x, y);
    RoutePointer(EngineEvent::MouseUp, x, y);
}

} // namespace zk_test
