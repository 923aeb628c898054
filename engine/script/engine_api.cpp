/*
 * Registers each script function group on a Lua state. Also supplies the shared argument readers,
 * which turn stack slots into owned text, numbers and scene objects without raising Lua errors. A
 * nil argument gives empty text, 0 or null.
 */
#include "engine/script/engine_api.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"

void RegisterEngineApi(lua_State* L)
{
    RegisterObjectApi(L);
    RegisterTriggerApi(L);
    RegisterDiagnosticsApi(L);
    RegisterSoundApi(L);
    RegisterAnimApi(L);
    RegisterVideoApi(L);
    RegisterTimerApi(L);
    RegisterCursorApi(L);
    RegisterParticleApi(L);
}

std::string ArgString(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

double ArgNumber(lua_State* L, int index)
{
    return lua_tonumber(L, index);
}

zK_Object* ArgObject(lua_State* L, int index)
{
    // Numbers pass this test, so 5 is looked up as the name "5".
    if (!lua_isstring(L, index))
        return nullptr;
    return FindObject(GetCore().scene(), ArgString(L, index));
}
