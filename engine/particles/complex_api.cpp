// The script functions of a scripted particle effect, bound to the implementation that owns the
// Lua state (an upvalue of each function). Outside their snippets the per-particle functions do
// nothing and read as 0.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/sl_helper.h"

#include <cstdlib>

namespace {
using Complex = zK_PartSysImpl_Complex;

// The implementation pointer is upvalue 1, which RegisterComplexParticleApi attaches to every
// closure it creates.
Complex& Self(lua_State* L)
{
    return *static_cast<Complex*>(lua_touserdata(L, lua_upvalueindex(1)));
}

std::string String(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    // A missing argument, or one that is neither a string nor a number, yields an empty string;
    // the explicit length keeps embedded zero bytes.
    return text ? std::string(text, length) : std::string();
}

float Number(lua_State* L, int index)
{
    // lua_tonumber gives 0 for a missing or non-numeric argument.
    return float(lua_tonumber(L, index));
}

int CreateEmitter(lua_State* L)
{
    Self(L).CreateEmitter(String(L, 1), Number(L, 2), Number(L, 3));
    return 0;
}

int CreateParticles(lua_State* L)
{
    Self(L).CreateParticles(Number(L, 1));
    return 0;
}

int DieAfter(lua_State* L)
{
    if (Complex::Particle* p = Self(L).CurrentParticle())
        p->lifetime = Number(L, 1);
    return 0;
}

int Random(lua_State* L)
{
    const float a = Number(L, 1), b = Number(L, 2);
    // The result is a + k * (b - a) / 10000 for k in 0..9999, so it never reaches b; for example,
    // Random(0, 1) with k = 2500 gives 0.25.
    lua_pushnumber(L, a + float(std::rand() % 10000) * (b - a) / 10000.0f);
    return 1;
}

// A track needs two keys at least; one with fewer is refused.
int Animate(lua_State* L)
{
    Complex::Particle* p = Self(L).CurrentParticle();
    if (!p || !lua_istable(L, 2))
        return 0;
    Complex::Track track;
    track.property = int(lua_tointeger(L, 1));
    // Keys are read from index 1 until the first entry that is not a number, so a hole or a string
    // ends the list.
    for (int i = 1;; ++i)
    {
        lua_rawgeti(L, 2, i);
        const bool number = lua_type(L, -1) == LUA_TNUMBER;
        if (number)
            track.keys.push_back(float(lua_tonumber(L, -1)));
        lua_pop(L, 1);
        if (!number)
            break;
    }
    // Clearing the low bit drops an unpaired last value, so 5 numbers become 4, which is two
    // time/value pairs.
    track.keys.resize(track.keys.size() & ~size_t(1));
    // This count is of floats; 4 floats make the two time/value pairs required.
    if (track.keys.size() >= 4)
        p->tracks.push_back(std::move(track));
    return 0;
}

int DeleteMe(lua_State* L)
{
    Self(L).DeleteMe();
    return 0;
}

int ObjGet(lua_State* L)
{
    lua_settop(L, 0);
    lua_newtable(L);
    // With no owner, the returned table stays empty.
    if (zK_ParticleSystem* owner = Self(L).owner)
    {
        zK_SLHelper_Lua sl(L);
        owner->WriteProps(sl);
    }
    return 1;
}

int GetPosFromMask(lua_State* L)
{
    float x = 0, y = 0;
    if (zK_Object* mask = Self(L).maskObject.get())
        GetMaskPoint(mask, x, y);
    // With no mask object, both x and y are 0.
    lua_settop(L, 0);
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, y);
    lua_setfield(L, -2, "y");
    return 1;
}

int SetProperty(lua_State* L)
{
    Complex::Particle* p = Self(L).CurrentParticle();
    if (!p)
        return 0;
    const float value = Number(L, 2);
    // A numeric key goes to Set, which ignores unknown ids; a string key updates the first named
    // entry with that name or appends one; any other key type does nothing.
    if (lua_type(L, 1) == LUA_TNUMBER)
        p->Set(int(lua_tointeger(L, 1)), value);
    else if (lua_type(L, 1) == LUA_TSTRING)
    {
        const std::string key = String(L, 1);
        for (auto& named : p->named)
            if (named.first == key)
            {
                named.second = value;
                return 0;
            }
        p->named.emplace_back(key, value);
    }
    return 0;
}

int GetProperty(lua_State* L)
{
    float value = 0;
    if (Complex::Particle* p = Self(L).CurrentParticle())
    {
        if (lua_type(L, 1) == LUA_TNUMBER)
            value = p->Get(int(lua_tointeger(L, 1)));
        else if (lua_type(L, 1) == LUA_TSTRING)
        {
            const std::string key = String(L, 1);
            // The loop does not stop at a match, but SetProperty never stores a name twice.
            for (const auto& named : p->named)
                if (named.first == key)
                    value = named.second;
        }
    }
    lua_pushnumber(L, value);
    return 1;
}

int SetIndependent(lua_State* L)
{
    if (Complex::Particle* p = Self(L).CurrentParticle())
        p->independent = true;
    return 0;
}
} // namespace

void RegisterComplexParticleApi(lua_State* L, zK_PartSysImpl_Complex* impl)
{
    static const luaL_Reg kFunctions[] = {
        {"CreateEmitter", CreateEmitter},
        {"CreateParticles", CreateParticles},
        {"DieAfter", DieAfter},
        {"Random", Random},
        {"Animate", Animate},
        {"DeleteMe", DeleteMe},
        {"ObjGet", ObjGet},
        {"GetPosFromMask", GetPosFromMask},
        {"SetProperty", SetProperty},
        {"GetProperty", GetProperty},
        {"SetIndependent", SetIndependent},
    };
    // Each function gets its own closure carrying impl and is set as a global, replacing any
    // earlier global with the same name.
    for (const luaL_Reg& f : kFunctions)
    {
        lua_pushlightuserdata(L, impl);
        lua_pushcclosure(L, f.func, 1);
        lua_setglobal(L, f.name);
    }
}
