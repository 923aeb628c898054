// Script functions over the timer manager.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/timers.h"
#include "engine/script/engine_api.h"

namespace {
// Every function here reaches the timer manager through this accessor.
TimerManager& Timers()
{
    return GetCore().timers();
}

int TimerStart(lua_State* L)
{
    // Arguments are copied into owned strings before the stack is cleared, so nothing refers to
    // popped Lua values.
    const std::string name = ArgString(L, 1), call = ArgString(L, 2);
    // A non-number delay reads as 0.
    const float seconds = float(ArgNumber(L, 3));
    lua_settop(L, 0);
    Timers().StartTimer(name, call, seconds);
    return 0;
}

int TimerStop(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    Timers().StopTimer(name);
    return 0;
}

int TimerStopByTag(lua_State* L)
{
    // The tag variants take only the tag. TimerPauseByTag reads its flag the same way TimerPause
    // does.
    const std::string tag = ArgString(L, 1);
    lua_settop(L, 0);
    Timers().StopTimersByTag(tag);
    return 0;
}

int TimerPause(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    // Any non-zero number pauses, including 0.5 or -1, because nothing is truncated. A missing or
    // non-numeric argument resumes.
    const bool pause = ArgNumber(L, 2) != 0;
    lua_settop(L, 0);
    Timers().PauseTimer(name, pause);
    return 0;
}

int TimerPauseByTag(lua_State* L)
{
    const std::string tag = ArgString(L, 1);
    const bool pause = ArgNumber(L, 2) != 0;
    lua_settop(L, 0);
    Timers().PauseTimersByTag(tag, pause);
    return 0;
}

int TimerGetTime(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    // Always returns one number. The manager decides what an unknown name reports.
    lua_pushnumber(L, Timers().TimerTime(name));
    return 1;
}

int TimerAddTag(lua_State* L)
{
    // Argument 1 is the timer name and argument 2 the tag.
    const std::string name = ArgString(L, 1), tag = ArgString(L, 2);
    lua_settop(L, 0);
    Timers().AddTimerTag(name, tag);
    return 0;
}

int TimerRemoveTag(lua_State* L)
{
    const std::string name = ArgString(L, 1), tag = ArgString(L, 2);
    lua_settop(L, 0);
    Timers().RemoveTimerTag(name, tag);
    return 0;
}
} // namespace

void RegisterTimerApi(lua_State* L)
{
    lua_register(L, "TimerStart", TimerStart);
    lua_register(L, "TimerStop", TimerStop);
    lua_register(L, "TimerStopByTag", TimerStopByTag);
    lua_register(L, "TimerPause", TimerPause);
    lua_register(L, "TimerPauseByTag", TimerPauseByTag);
    lua_register(L, "TimerGetTime", TimerGetTime);
    lua_register(L, "TimerAddTag", TimerAddTag);
    lua_register(L, "TimerRemoveTag", TimerRemoveTag);
}
