// Script functions for the map's rooms and the strategy guide's pages.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "game/flow/api_args.h"
#include "game/flow/game_api.h"
#include "game/flow/messages.h"

namespace {
// The map functions share one record: a room, then a task or a flag as the message needs.
template <int Id> int SendMapRoom(lua_State* L)
{
    MapRoomMsg room;
    room.room = ArgString(L, 1);
    // The second argument depends on the message, chosen at compile time. LockMapRoom reads a flag
    // (exactly 1 locks), VisitMapRoom reads nothing more, and the two task messages read a task
    // name.
    if constexpr (Id == MSG_MAP_LOCK_ROOM)
        room.flag = ArgFlag(L, 2);
    else if constexpr (Id != MSG_MAP_VISIT_ROOM)
        room.task = ArgString(L, 2);
    lua_settop(L, 0);
    // The listener reads the record through its address while this call is running.
    SendMessage(Id, &room);
    return 0;
}

template <int Id> int SendGuideCommand(lua_State* L)
{
    lua_settop(L, 0);
    // Guide commands carry no record, so the listener gets a null pointer.
    SendMessage(Id, nullptr);
    return 0;
}

int StrategyGuideSetPage(lua_State* L)
{
    // The page goes through ArgInt, so 3.9 asks for page 3.
    int page = ArgInt(L, 1);
    lua_settop(L, 0);
    SendMessage(MSG_GUIDE_SET_PAGE, &page);
    return 0;
}

int StrategyGuideGetPage(lua_State* L)
{
    lua_settop(L, 0);
    // The page stays 0, and is pushed as 0, when no listener writes it.
    int page = 0;
    SendMessage(MSG_GUIDE_GET_PAGE, &page);
    // The page is pushed as an integer, unlike the float answers of the interface queries.
    lua_pushinteger(L, page);
    return 1;
}
} // namespace

void RegisterMapGuideApi(lua_State* L)
{
    lua_register(L, "VisitMapRoom", SendMapRoom<MSG_MAP_VISIT_ROOM>);
    lua_register(L, "AddMapRoomTask", SendMapRoom<MSG_MAP_ADD_ROOM_TASK>);
    lua_register(L, "DeleteMapRoomTask", SendMapRoom<MSG_MAP_DELETE_ROOM_TASK>);
    lua_register(L, "LockMapRoom", SendMapRoom<MSG_MAP_LOCK_ROOM>);
    lua_register(L, "StrategyGuideTOC", SendGuideCommand<MSG_GUIDE_TOC>);
    lua_register(L, "StrategyGuideNext", SendGuideCommand<MSG_GUIDE_NEXT>);
    lua_register(L, "StrategyGuidePrev", SendGuideCommand<MSG_GUIDE_PREV>);
    lua_register(L, "StrategyGuideSetPage", StrategyGuideSetPage);
    lua_register(L, "StrategyGuideGetPage", StrategyGuideGetPage);
}
