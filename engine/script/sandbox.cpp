#include "engine/script/sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "engine/frame/mediator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

const char* const kTracebackRegistryKey = "zk_traceback";

namespace {
ScriptLimits g_limits;
volatile std::sig_atomic_t g_interrupted = 0;

// How often the count hook looks at the budget and the interrupt: often enough that a quit
// request is seen at once, rarely enough that scripts do not notice the hook.
constexpr int kHookStep = 1000;

// Kept as the allocator's user value, so every thread of a state (coroutines included) finds it.
struct Bounds
{
    size_t used = 0;
    size_t limit = 0;
    int depth = 0;           // calls into Lua under way, nested ones included
    long long spent = 0;     // instructions of the outermost call so far
    bool exhausted = false;  // the outermost call ran past its budget
    std::set<std::string> refusalsReported;
};

Bounds* BoundsOf(lua_State* L)
{
    void* ud = nullptr;
    return lua_getallocf(L, &ud) ? static_cast<Bounds*>(ud) : nullptr;
}

// Growth is refused only while a script runs: every engine call into the state outside a script
// is unprotected, and a memory error there would end the process.
void* BoundedAlloc(void* ud, void* block, size_t oldSize, size_t newSize)
{
    Bounds* bounds = static_cast<Bounds*>(ud);
    const size_t had = block ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        bounds->used -= had;
        return nullptr;
    }
    if (newSize > had && bounds->depth > 0 && bounds->used - had + newSize > bounds->limit)
        return nullptr; // Lua raises its memory error
    void* moved = std::realloc(block, newSize);
    if (moved)
        bounds->used = bounds->used - had + newSize;
    return moved;
}

void CountHook(lua_State* L, lua_Debug*)
{
    Bounds* bounds = BoundsOf(L);
    // Outside a call nothing would catch the error.
    if (!bounds || bounds->depth == 0)
        return;
    // Once stopped, every instruction stops again, so a script's own pcall cannot swallow it.
    if (g_interrupted)
    {
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "stopped: the game is quitting");
    }
    bounds->spent += kHookStep;
    if (bounds->exhausted || bounds->spent > g_limits.instructions)
    {
        bounds->exhausted = true;
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
        char budget[64];
        if (g_limits.instructions % 1000000 == 0)
            std::snprintf(budget, sizeof budget, "%lld million", g_limits.instructions / 1000000);
        else
            std::snprintf(budget, sizeof budget, "%lld", g_limits.instructions);
        luaL_error(L, "script ran past its work budget of %s instructions", budget);
    }
    if (lua_gethookcount(L) != kHookStep)
        lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
}

// __index of the tables whose entries were removed: a removed name is reported once per state
// and reads as nil, so "if io then" still works. Upvalue 1 maps removed keys to their full names.
int RefusedIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (const char* name = lua_tostring(L, -1))
    {
        Bounds* bounds = BoundsOf(L);
        if (!bounds || bounds->refusalsReported.insert(name).second)
        {
            luaL_where(L, 1);
            ReportError("Error: %s%s is not available to game scripts", lua_tostring(L, -1), name);
        }
    }
    lua_pushnil(L);
    return 1;
}

// Removes the keys from the table at the top of the stack and reports any later use of them.
void Refuse(lua_State* L, const char* prefix, std::initializer_list<const char*> keys)
{
    const int table = lua_gettop(L);
    lua_newtable(L); // metatable
    lua_newtable(L); // removed key -> full name
    for (const char* key : keys)
    {
        lua_pushnil(L);
        lua_setfield(L, table, key);
        lua_pushstring(L, (std::string(prefix) + key).c_str());
        lua_setfield(L, -2, key);
    }
    lua_pushcclosure(L, RefusedIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, table);
}

int RefuseCompiled(lua_State* L)
{
    Bounds* bounds = BoundsOf(L);
    if (!bounds || bounds->refusalsReported.insert("compiled chunks").second)
    {
        luaL_where(L, 1);
        ReportError("Error: %scompiled Lua chunks are not accepted", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    lua_pushliteral(L, "compiled Lua chunks are not accepted");
    return 2;
}

bool IsCompiled(const char* text, size_t size)
{
    return size > 0 && text[0] == LUA_SIGNATURE[0];
}

// The chunk, or nil and the message, as load and loadstring answer; compiled chunks are refused.
int LoadSourceOnly(lua_State* L, const char* text, size_t size, const char* name)
{
    if (IsCompiled(text, size))
        return RefuseCompiled(L);
    if (luaL_loadbuffer(L, text, size, name) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// loadstring (text [, chunkname]) that only compiles source text.
int SafeLoadString(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    return LoadSourceOnly(L, text, size, name);
}

// load (function [, chunkname]): the pieces are joined first, so the first byte can be checked.
int SafeLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (;;)
    {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        if (lua_objlen(L, -1) == 0)
        {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return LoadSourceOnly(L, text, size, name);
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void OpenSandbox(lua_State* L)
{
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(L, luaopen_os, LUA_OSLIBNAME);
    // debug.traceback stays reachable from C for developer tools; the library itself does not.
    OpenLibrary(L, luaopen_debug, LUA_DBLIBNAME);
    lua_getglobal(L, LUA_DBLIBNAME);
    lua_getfield(L, -1, "traceback");
    lua_setfield(L, LUA_REGISTRYINDEX, kTracebackRegistryKey);
    lua_pop(L, 1);

    lua_pushcfunction(L, SafeLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, SafeLoadString);
    lua_setglobal(L, "loadstring");

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // newproxy gives finalizers, which Lua runs with hooks off: a loop there would escape the budget.
    Refuse(L, "", {"dofile", "loadfile", "require", "module", "package", "io", "debug", "newproxy"});
    lua_pop(L, 1);
    lua_getglobal(L, LUA_OSLIBNAME);
    Refuse(L, "os.", {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"});
    lua_pop(L, 1);
    // string.dump makes compiled chunks, and ("").dump reaches it through the string metatable.
    lua_getglobal(L, LUA_STRLIBNAME);
    Refuse(L, "string.", {"dump"});
    lua_pop(L, 1);
}
} // namespace

void SetScriptLimits(const ScriptLimits& limits)
{
    g_limits = limits;
}

const ScriptLimits& GetScriptLimits()
{
    return g_limits;
}

lua_State* NewScriptState(size_t memory)
{
    Bounds* bounds = new Bounds;
    bounds->limit = memory;
    lua_State* L = lua_newstate(BoundedAlloc, bounds);
    if (!L)
    {
        delete bounds;
        return nullptr;
    }
    OpenSandbox(L);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
    return L;
}

void CloseScriptState(lua_State* L)
{
    if (!L)
        return;
    Bounds* bounds = BoundsOf(L);
    lua_close(L);
    delete bounds;
}

int LoadScriptChunk(lua_State* L, const char* text, size_t size, const char* chunkName)
{
    if (IsCompiled(text, size))
    {
        lua_pushliteral(L, "compiled Lua chunks are not accepted");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, text, size, chunkName);
}

bool IsCompiledChunk(const std::string& text)
{
    return IsCompiled(text.data(), text.size());
}

int LoadScriptChunk(lua_State* L, const std::string& text, const char* chunkName)
{
    return LoadScriptChunk(L, text.data(), text.size(), chunkName);
}

ScriptFailure CallScript(lua_State* L, int nargs, int nresults, int errfunc)
{
    Bounds* bounds = BoundsOf(L);
    if (bounds && bounds->depth == 0)
    {
        bounds->spent = 0;
        bounds->exhausted = false;
        lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
    }
    if (bounds)
        ++bounds->depth;
    const int status = lua_pcall(L, nargs, nresults, errfunc);
    if (!bounds)
        return status == 0 ? ScriptFailure::None : ScriptFailure::Error;
    --bounds->depth;
    ScriptFailure failure = ScriptFailure::None;
    if (status != 0)
        failure = bounds->exhausted ? ScriptFailure::WorkBudget
                  : g_interrupted   ? ScriptFailure::Interrupted
                  : status == LUA_ERRMEM ? ScriptFailure::Memory
                                         : ScriptFailure::Error;
    if (bounds->depth == 0)
    {
        bounds->exhausted = false;
        lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
        // Lua's own text does not say which limit was met; outside the call there is room to say.
        if (failure == ScriptFailure::Memory)
        {
            lua_pop(L, 1);
            lua_pushfstring(L, "not enough memory: scripts here may hold %d MB",
                            int(bounds->limit >> 20));
        }
    }
    return failure;
}

void InterruptScripts()
{
    g_interrupted = 1;
}

void ClearScriptInterrupt()
{
    g_interrupted = 0;
}

bool ScriptsInterrupted()
{
    return g_interrupted != 0;
}
