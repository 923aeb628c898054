// Script functions for tracing, the engine version and the frame rate.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/frame_stats.h"
#include "engine/frame/mediator.h"
#include "engine/script/engine_api.h"
#include "vxcore/log.h"

namespace {
// Sends the first argument as text both to mediator listeners, as MSG_ERROR, and to the debug log.
// A nil or table argument becomes an empty string. Nothing is returned to the script.
int DbgTrace(lua_State* L)
{
    std::string text = ArgString(L, 1);
    lua_settop(L, 0);
    if (zK_Mediator* mediator = GetMediator())
        mediator->Broadcast(MSG_ERROR, const_cast<char*>(text.c_str()));
    // The "%s" format keeps any '%' in script text from being read as a format directive.
    VX40::vxWriteDbg("%s", text.c_str());
    return 0;
}

int GetEngineVersion(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushstring(L, "0.3");
    return 1;
}

int GetFPSFn(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushnumber(L, GetFPS());
    return 1;
}
} // namespace

void RegisterDiagnosticsApi(lua_State* L)
{
    lua_register(L, "DbgTrace", DbgTrace);
    lua_register(L, "GetEngineVersion", GetEngineVersion);
    lua_register(L, "GetFPS", GetFPSFn);
}
