// Script functions for rooms and levels, object and cursor positions, the game mode and quitting.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/cursor.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/flow/api_args.h"
#include "game/flow/game_api.h"
#include "game/flow/messages.h"

namespace {
// Callers fill the record; this only forwards its address under the room command message.
void SendRoomCommand(RoomCommandMsg& command)
{
    SendMessage(MSG_ROOM_COMMAND, &command);
}

void SendBool(int id, bool value)
{
    // The listener reads the bool through the address of this parameter.
    SendMessage(id, &value);
}

// The application's world matrix, through which logical screen coordinates reach the display.
VX40::TMat4 ApplicationMatrix()
{
    VX40::TMat4 matrix;
    // The matrix is filled through the message, so its value depends on a listener writing it.
    SendMessage(MSG_APP_MATRIX, &matrix);
    return matrix;
}

int PushPoint(lua_State* L, const VX40::TVec3& point)
{
    // The result is a two-element array {x, y}; the z component is dropped.
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, point.x);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, point.y);
    lua_rawseti(L, -2, 2);
    return 1;
}

int SwitchRoom(lua_State* L)
{
    // As in AddObjectToInv, a first argument that is neither a string nor a number makes the call
    // do nothing.
    if (!lua_isstring(L, 1))
    {
        lua_settop(L, 0);
        return 0;
    }
    RoomCommandMsg command;
    command.subRoom = false;
    command.close = false;
    // Animation is on by default: absent, nil, or any integer above 0 animates. 0, a negative, or
    // 0.5 (truncated to 0) does not.
    command.animated = ArgAbsent(L, 2) || ArgInt(L, 2) > 0;
    command.name = ArgString(L, 1);
    lua_settop(L, 0);
    SendRoomCommand(command);
    return 0;
}

int OpenSubRoom(lua_State* L)
{
    RoomCommandMsg command;
    command.subRoom = true;
    command.close = false;
    // The four integers after the name pass through ArgInt unchanged otherwise. An opened sub-room
    // is always animated.
    command.a = ArgInt(L, 2);
    command.b = ArgInt(L, 3);
    command.c = ArgInt(L, 4);
    command.d = ArgInt(L, 5);
    command.animated = true;
    command.name = ArgString(L, 1);
    lua_settop(L, 0);
    SendRoomCommand(command);
    return 0;
}

int CloseSubRoom(lua_State* L)
{
    lua_settop(L, 0);
    // Closing needs no name; the subRoom and close flags are what set it apart from opening.
    RoomCommandMsg command;
    command.subRoom = true;
    command.close = true;
    command.animated = true;
    SendRoomCommand(command);
    return 0;
}

int BlockSubRoomClose(lua_State* L)
{
    // Any integer above 0 blocks, unlike ArgFlag's exactly-1 rule.
    const bool block = ArgInt(L, 1) > 0;
    lua_settop(L, 0);
    SendBool(MSG_BLOCK_SUBROOM_CLOSE, block);
    return 0;
}

int GetCurrentRoom(lua_State* L)
{
    lua_settop(L, 0);
    zK_Object* room = nullptr;
    // The listener writes the room pointer; it stays null when nobody answers.
    SendMessage(MSG_CURRENT_ROOM, &room);
    if (!room)
        return 0;
    // lua_pushstring stops at the first zero byte in the name.
    lua_pushstring(L, room->name.c_str());
    return 1;
}

int SetAutoSave(lua_State* L)
{
    // Any integer above 0 turns autosave on.
    const bool on = ArgInt(L, 1) > 0;
    lua_settop(L, 0);
    SendBool(MSG_AUTO_SAVE, on);
    return 0;
}

int PauseLevel(lua_State* L)
{
    // Only exactly 1 pauses.
    const bool pause = ArgFlag(L, 1);
    lua_settop(L, 0);
    SendBool(MSG_PAUSE_LEVEL, pause);
    return 0;
}

int SwitchLevel(lua_State* L)
{
    LevelSwitchMsg level;
    level.module = ArgString(L, 1);
    level.trigger = ArgString(L, 2);
    lua_settop(L, 0);
    SendMessage(MSG_SWITCH_LEVEL, &level);
    return 0;
}

int Quit(lua_State* L)
{
    lua_settop(L, 0);
    // Nothing happens when there is no engine object.
    if (Zekron* engine = GetZekron())
        engine->Exit();
    return 0;
}

// Whether a dropped object a lands on b, where b must belong to the room the player sees.
int ApplyObj(lua_State* L)
{
    zK_Object* a = ArgObject(L, 1);
    zK_Object* b = ArgObject(L, 2);
    lua_settop(L, 0);
    bool applies = false;
    // The test runs only when the scene holds an "ng_level" object whose input is on and both
    // objects were found; otherwise the answer is false.
    const zK_Object* level = FindObject(GetCore().scene(), "ng_level");
    if (level && level->input && a && b)
    {
        zK_Object* room = nullptr;
        SendMessage(MSG_CURRENT_ROOM, &room);
        // b counts as in the room when it is the room itself or when FindChild, given b's name,
        // finds it under the room.
        const bool inRoom = room && (b == room || FindChild(room, b->name, true));
        // Intersect is called only for a b that passed the room test.
        applies = inRoom && Intersect(a, b);
    }
    lua_pushboolean(L, applies);
    return 1;
}

int GetObjPosByObj(lua_State* L)
{
    const zK_Object* object = ArgObject(L, 1);
    // An empty or missing second argument selects the application's logical space instead of an
    // object's space.
    const zK_Object* reference = ArgString(L, 2).empty() ? nullptr : ArgObject(L, 2);
    lua_settop(L, 0);
    if (!object)
        return 0;
    // The result is expressed in the reference object's space, or in the application's space when
    // there is no reference.
    const VX40::TMat4 space = reference ? WorldMatrix(reference) : ApplicationMatrix();
    // Transforming the zero vector by the object's world matrix gives its world origin.
    const VX40::TVec3 origin = WorldMatrix(object).Transform(VX40::TVec3{});
    // The inverse maps the world point back into the chosen space. For example, an object at world
    // (110, 60) with a reference that only translates by (100, 50) gives {10, 10}.
    return PushPoint(L, space.InverseAffine().Transform(origin));
}

int GetGameCursorPos(lua_State* L)
{
    lua_settop(L, 0);
    VX40::TVec3 position;
    // Without a cursor the position stays as TVec3 default construction leaves it.
    if (const zK_Cursor* cursor = GetCursor())
        position = VX40::TVec3{cursor->X(), cursor->Y(), 0};
    // The cursor's display coordinates go through the inverse application matrix, giving the same
    // logical space as GetObjPosByObj without a reference.
    return PushPoint(L, ApplicationMatrix().InverseAffine().Transform(position));
}

int GetAppWidth(lua_State* L)
{
    lua_settop(L, 0);
    float width = 0;
    SendMessage(MSG_APP_WIDTH, &width);
    // The float width is truncated to an integer, and is 0 when nobody answers.
    lua_pushinteger(L, lua_Integer(width));
    return 1;
}

int UpdateGameMode(lua_State* L)
{
    // The mode goes through ArgInt, so 1.8 sends 1.
    int mode = ArgInt(L, 1);
    lua_settop(L, 0);
    SendMessage(MSG_GAME_MODE, &mode);
    return 0;
}
} // namespace

void RegisterRoomApi(lua_State* L)
{
    lua_register(L, "SwitchRoom", SwitchRoom);
    lua_register(L, "OpenSubRoom", OpenSubRoom);
    lua_register(L, "CloseSubRoom", CloseSubRoom);
    lua_register(L, "BlockSubRoomClose", BlockSubRoomClose);
    lua_register(L, "GetCurrentRoom", GetCurrentRoom);
    lua_register(L, "SetAutoSave", SetAutoSave);
    lua_register(L, "PauseLevel", PauseLevel);
    lua_register(L, "SwitchLevel", SwitchLevel);
    lua_register(L, "Quit", Quit);
    lua_register(L, "ApplyObj", ApplyObj);
    lua_register(L, "GetObjPosByObj", GetObjPosByObj);
    lua_register(L, "GetGameCursorPos", GetGameCursorPos);
    lua_register(L, "GetAppWidth", GetAppWidth);
    lua_register(L, "UpdateGameMode", UpdateGameMode);
}
