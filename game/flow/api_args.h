// Argument readers shared by the game's script functions, on top of the engine's ArgString and
// ArgNumber: scripts never get a Lua error, whatever they pass.
#pragma once

#include "engine/script/engine_api.h"

#include <cmath>
#include <limits>

extern "C" {
#include <lua.h>
}

// An integer argument: Lua's number conversion (nil and non-numbers give 0), truncated toward
// zero. Values beyond int are clamped, NaN gives 0: converting them directly is undefined.
inline int ArgInt(lua_State* L, int index)
{
    const double value = ArgNumber(L, index);
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// A flag argument: an integer that is true only when it is exactly 1.
inline bool ArgFlag(lua_State* L, int index)
{
    return ArgInt(L, index) == 1;
}

// Whether the script left the argument out (or passed nil for it).
inline bool ArgAbsent(lua_State* L, int index)
{
    return lua_isnoneornil(L, index);
}
