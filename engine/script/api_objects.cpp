// Script functions over scene objects: properties, tree moves, animation tracks, drag and drop.
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/engine_api.h"

namespace {
// Applies the property table in argument 2 to the named object. A missing object or a non-table
// second argument changes nothing.
int ObjSet(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    if (object && lua_istable(L, 2))
    {
        // Trimming to two slots puts the table on top of the stack before the helper reads it.
        lua_settop(L, 2);
        zK_SLHelper_Lua sl(L);
        object->ReadProps(sl);
    }
    lua_settop(L, 0);
    return 0;
}

// Always returns one table: the object's properties when the name resolves, otherwise an empty
// table.
int ObjGet(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    lua_settop(L, 0);
    lua_newtable(L);
    if (object)
    {
        zK_SLHelper_Lua sl(L);
        sl.SetWriteInfo(true);
        object->WriteProps(sl);
    }
    return 1;
}

// Script order is name then kind, while CreateObject takes kind first. If CreateObject returns
// nothing, the call ends with no error. A created object starts under the scene's storage object.
int ObjCreate(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    const std::string kind = ArgString(L, 2);
    lua_settop(L, 0);
    if (std::unique_ptr<zK_Object> object = CreateObject(kind, name))
    {
        Scene& scene = GetCore().scene();
        Attach(scene, scene.Storage(), std::move(object));
    }
    return 0;
}

// Argument 1 is the child and argument 2 the new parent. Nothing moves unless both names resolve.
int ObjAttach(lua_State* L)
{
    zK_Object* child = ArgObject(L, 1);
    zK_Object* parent = ArgObject(L, 2);
    lua_settop(L, 0);
    if (child && parent)
        Attach(GetCore().scene(), parent, child);
    return 0;
}

// Deleting only parks the object in storage; it is destroyed with the level.
int ObjDetach(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    lua_settop(L, 0);
    if (object)
    {
        Scene& scene = GetCore().scene();
        // ObjDelete is registered to this same function, so both script names do exactly this.
        Attach(scene, scene.Storage(), object);
    }
    return 0;
}

int ObjIntersect(lua_State* L)
{
    zK_Object* a = ArgObject(L, 1);
    zK_Object* b = ArgObject(L, 2);
    lua_settop(L, 0);
    // If either name fails to resolve, the result is false and Intersect is never called.
    lua_pushboolean(L, a && b && Intersect(a, b));
    return 1;
}

int ObjAnimate(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    const int kind = int(ArgNumber(L, 2));
    // The flags are truncated before the test, so 0.5 counts as false and -1 as true.
    const bool loop = int(ArgNumber(L, 3)) != 0;
    const bool relative = int(ArgNumber(L, 4)) != 0;
    // A non-string fifth argument becomes a single space. Numbers pass lua_isstring and are taken
    // as their text.
    const std::string endCall = lua_isstring(L, 5) ? ArgString(L, 5) : std::string(" ");
    std::vector<float> numbers;
    // Reads table slots 1, 2, 3 and on until the first non-number, so {1, 2, "x", 4} yields only 1
    // and 2. Each value is popped, so the stack does not grow.
    if (lua_istable(L, 6))
        for (int i = 1;; ++i)
        {
            lua_rawgeti(L, 6, i);
            const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
            if (isNumber)
                numbers.push_back(float(lua_tonumber(L, -1)));
            lua_pop(L, 1);
            if (!isNumber)
                break;
        }
    lua_settop(L, 0);
    if (object)
        StartTrack(object, kind, loop, relative, endCall, numbers.data(), int(numbers.size()));
    return 0;
}

int ObjStopAnimate(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    const int kind = int(ArgNumber(L, 2));
    lua_settop(L, 0);
    // StopTrack gets the lookup result even when it is null.
    StopTrack(object, kind);
    return 0;
}

int ObjStartDrag(lua_State* L)
{
    zK_Object* object = ArgObject(L, 1);
    lua_settop(L, 0);
    if (object)
        GetCore().scene().StartDrag(object);
    return 0;
}

int ObjStopDrag(lua_State* L)
{
    lua_settop(L, 0);
    GetCore().scene().Drop();
    return 0;
}

int ObjDoNotDrop(lua_State* L)
{
    lua_settop(L, 0);
    GetCore().scene().KeepDrag();
    return 0;
}
} // namespace

void RegisterObjectApi(lua_State* L)
{
    lua_register(L, "ObjSet", ObjSet);
    lua_register(L, "ObjGet", ObjGet);
    lua_register(L, "ObjCreate", ObjCreate);
    lua_register(L, "ObjAttach", ObjAttach);
    lua_register(L, "ObjDetach", ObjDetach);
    lua_register(L, "ObjDelete", ObjDetach);
    lua_register(L, "ObjIntersect", ObjIntersect);
    lua_register(L, "ObjAnimate", ObjAnimate);
    lua_register(L, "ObjStopAnimate", ObjStopAnimate);
    lua_register(L, "ObjStartDrag", ObjStartDrag);
    lua_register(L, "ObjStopDrag", ObjStopDrag);
    lua_register(L, "ObjDoNotDrop", ObjDoNotDrop);
}
