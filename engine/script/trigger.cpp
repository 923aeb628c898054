/*
 * Runs a trigger's code in the engine's Lua state through the sandbox's source-only loader and
 * budgeted call, reports any failure, and restores the stack.
 */
#include "engine/script/trigger.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "engine/scene/xml_file.h"
#include "engine/script/sandbox.h"

void zK_Trigger::Run()
{
    if (code.empty() || !HasCore())
        return;
    lua_State* L = GetCore().lua();
    const int top = lua_gettop(L);
    // Made on the first run that has a line and kept in chunk_, so later runs reuse it.
    if (line > 0 && chunk_.empty())
        chunk_ = LuaChunkAtLine(code, line);
    const std::string& text = line > 0 ? chunk_ : code;
    const std::string chunkName = line > 0 ? LuaChunkName(file) : name;
    if (LoadScriptChunk(L, text, chunkName.c_str()) != 0 || CallScript(L, 0, 0) != ScriptFailure::None)
        ReportError("Error: trigger %s try to execute - lua error: %s", name.c_str(), lua_tostring(L, -1));
    lua_settop(L, top);
}
