#include "engine/script/trigger.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"

void zK_Trigger::Run()
{
    if (code.empty() || !HasCore())
        return;
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        ReportError("Error: trigger %s try to execute - lua error: %s", name.c_str(), lua_tostring(L, -1));
    lua_settop(L, top);
}
