// Script functions over triggers and modules.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/scene/factory.h"
#include "engine/script/engine_api.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"

namespace {
// Hands the text in argument 1 to RunCall, with the fixed first argument "zk_undef".
int TrgExecute(lua_State* L)
{
    const std::string call = ArgString(L, 1);
    lua_settop(L, 0);
    GetCore().triggers().RunCall("zk_undef", call);
    // The second clear drops anything the call left on this stack.
    lua_settop(L, 0);
    return 0;
}

int TrgGet(lua_State* L)
{
    zK_Trigger* trigger = GetCore().triggers().FindTrigger(ArgString(L, 1));
    if (!trigger)
    {
        // The argument goes back unchanged.
        lua_settop(L, 1);
        return 1;
    }
    // Builds a new table with the trigger's name and code fields. pushlstring keeps any embedded
    // zero bytes.
    lua_settop(L, 0);
    lua_newtable(L);
    lua_pushlstring(L, trigger->name.data(), trigger->name.size());
    lua_setfield(L, -2, "name");
    lua_pushlstring(L, trigger->code.data(), trigger->code.size());
    lua_setfield(L, -2, "code");
    return 1;
}

// Only the code field is applied. A nil code leaves the trigger as it was. A table or boolean code
// becomes an empty string through ArgString.
int TrgSet(lua_State* L)
{
    zK_Trigger* trigger = GetCore().triggers().FindTrigger(ArgString(L, 1));
    if (trigger && lua_istable(L, 2))
    {
        lua_getfield(L, 2, "code");
        if (!lua_isnil(L, -1))
            trigger->code = ArgString(L, -1);
    }
    lua_settop(L, 0);
    return 0;
}

int TrgDelete(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    GetCore().triggers().RemoveTrigger(name);
    return 0;
}

int ModLoadFn(lua_State* L)
{
    const std::string path = ArgString(L, 1);
    lua_settop(L, 0);
    ModLoad(path);
    // The second clear drops anything left on this stack during ModLoad.
    lua_settop(L, 0);
    return 0;
}
} // namespace

void RegisterTriggerApi(lua_State* L)
{
    lua_register(L, "TrgExecute", TrgExecute);
    lua_register(L, "TrgGet", TrgGet);
    lua_register(L, "TrgSet", TrgSet);
    lua_register(L, "TrgDelete", TrgDelete);
    lua_register(L, "ModLoad", ModLoadFn);
}
