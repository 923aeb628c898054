// Driving the engine core from tests: Lua in its state and the time of one update.
#pragma once

#include "engine/frame/engine_types.h"

#include <string>

namespace zk_test {

// Runs Lua in the core's state; fails the test on a Lua error. The stack is left as it was.
bool RunLua(const std::string& code);
// The value of a Lua expression as lua_tostring gives it ("" for nil and booleans).
std::string LuaString(const std::string& expression);
double LuaNumber(const std::string& expression);

// An update of `seconds`, game and real time alike.
UpdateTime Step(float seconds);

// Routes a pointer event of the type at (x, y) into the core's scene, as the frame loop does.
void RoutePointer(int type, float x, float y);
// A press and its release at (x, y).
void PressAt(float x, float y);

} // namespace zk_test
