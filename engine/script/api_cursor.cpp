// Script functions for the cursor: SetCursor, CursorPosX, CursorPosY.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/mediator.h"
#include "engine/render/cursor.h"
#include "engine/script/engine_api.h"

namespace {
int SetCursor(lua_State* L)
{
    // With no argument nothing happens; nil only warns, and any other value that is not a number
    // leaves the cursor as it is.
    if (lua_gettop(L) == 0)
        return 0;
    if (lua_isnil(L, 1))
    {
        ReportError("%s", "Warning: SetCursor try set cursor to nil!\n");
        return 0;
    }
    // The number is passed to Select as an integer index; nothing happens when there is no cursor.
    if (lua_isnumber(L, 1) && GetCursor())
        GetCursor()->Select(int(lua_tointeger(L, 1)));
    return 0;
}

int CursorPosX(lua_State* L)
{
    // Without a cursor the position reads as 0.
    lua_pushinteger(L, GetCursor() ? lua_Integer(GetCursor()->X()) : 0);
    return 1;
}

int CursorPosY(lua_State* L)
{
    lua_pushinteger(L, GetCursor() ? lua_Integer(GetCursor()->Y()) : 0);
    return 1;
}
} // namespace

void RegisterCursorApi(lua_State* L)
{
    lua_register(L, "SetCursor", SetCursor);
    lua_register(L, "CursorPosX", CursorPosX);
    lua_register(L, "CursorPosY", CursorPosY);
}
