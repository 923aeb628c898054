#include "engine/script/sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "engine/frame/mediator.h"
#include "engine/script/bounded_strings.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

const char* const kTracebackRegistryKey = "zk_traceback";

namespace {
ScriptLimits g_limits;
volatile std::sig_atomic_t g_interrupted = 0;

// The states alive now, so a quit request can make each stop at its very next instruction
// (lua_sethook may be called from a signal handler), however long one instruction takes.
constexpr int kMaxLiveStates = 64;
std::atomic<lua_State*> g_liveStates[kMaxLiveStates];

void AddLiveState(lua_State* L)
{
    for (std::atomic<lua_State*>& slot : g_liveStates)
    {
        lua_State* empty = nullptr;
        if (slot.compare_exchange_strong(empty, L))
            return;
    }
}

void RemoveLiveState(lua_State* L)
{
    for (std::atomic<lua_State*>& slot : g_liveStates)
    {
        lua_State* expected = L;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}

// How often the count hook looks at the budget and the interrupt: often enough that a quit
// request is seen at once, rarely enough that scripts do not notice the hook.
constexpr int kHookStep = 1000;
// Bytes a script may allocate for the work of one instruction.
constexpr size_t kBytesPerInstruction = 64;
// What engine work done inside a running call costs, in instructions, where the instructions that
// ask for it are few: compiling and starting a chunk (a trigger run by TrgExecute, a "*code" call)
// and writing a report to the log each take about a thousand. Uncharged, a trigger that starts
// itself twice fans out into millions of short calls, and a loop that calls a missing trigger
// writes millions of lines, each running for many times its budget.
constexpr long long kNestedChunkCost = 1000;
constexpr long long kReportCost = 1000;

// Kept as the allocator's user value, so every thread of a state (coroutines included) finds it.
struct Bounds
{
    size_t used = 0;
    size_t limit = 0;
    lua_State* main = nullptr;
    int depth = 0;           // calls into Lua under way, nested ones included
    int engineWork = 0;      // engine code between nested calls, which may always allocate
    long long spent = 0;     // instructions of the outermost call so far
    bool exhausted = false;  // the outermost call ran past its budget
    std::set<std::string> refusalsReported;
};

// The bounds of the innermost call running on this thread (null outside any call).
thread_local Bounds* g_running = nullptr;

void CountHook(lua_State* L, lua_Debug*);

Bounds* BoundsOf(lua_State* L)
{
    void* ud = nullptr;
    return lua_getallocf(L, &ud) ? static_cast<Bounds*>(ud) : nullptr;
}

// Adds work done by engine code during a call, where no error may be raised: once past the
// budget, the count hook of the main thread fires at the next instruction.
void ChargeFromEngine(Bounds* bounds, long long units)
{
    bounds->spent += units;
    if (bounds->spent > g_limits.instructions && bounds->main)
        lua_sethook(bounds->main, CountHook, LUA_MASKCOUNT, 1);
}

void ChargeReport()
{
    if (g_running && g_running->depth > 0)
        ChargeFromEngine(g_running, kReportCost);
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
    if (newSize > had && bounds->depth > 0 && bounds->engineWork == 0 && bounds->used - had + newSize > bounds->limit)
        return nullptr; // Lua raises its memory error
    void* moved = std::realloc(block, newSize);
    if (moved)
        bounds->used = bounds->used - had + newSize;
    // Library functions written in C do work in proportion to what they allocate, unseen by the
    // instruction count: growth is charged to the budget.
    if (moved && newSize > had && bounds->depth > 0)
        ChargeFromEngine(bounds, (long long)((newSize - had) / kBytesPerInstruction));
    return moved;
}

// Raises the quit request's or the budget's error once either applies; from then on the count
// hook fires at every instruction, so a script's own pcall cannot swallow the stop.
void StopIfPastBounds(lua_State* L, Bounds* bounds, long long units)
{
    if (g_interrupted)
    {
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "stopped: the game is quitting");
    }
    bounds->spent += units;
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
}

void CountHook(lua_State* L, lua_Debug*)
{
    Bounds* bounds = BoundsOf(L);
    // Outside a call nothing would catch the error.
    if (!bounds || bounds->depth == 0)
        return;
    StopIfPastBounds(L, bounds, kHookStep);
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

// The message handler given to xpcall. Lua calls it for an error raised inside the count hook
// with hooks off, so the script's own handler runs only for errors that are not a stop: a loop
// in it would otherwise run outside every budget. Upvalue 1 is the script's handler.
int GuardedMessageHandler(lua_State* L)
{
    Bounds* bounds = BoundsOf(L);
    if (g_interrupted || (bounds && bounds->exhausted))
        return 1; // the stop's own message
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall (f, handler), as the base library's, with the handler guarded.
int SafeXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, GuardedMessageHandler, 1);
    lua_insert(L, 1); // handler below the function
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// collectgarbage ([option [, arg]]) without the options that stop or slow the collector: a state
// whose collector is off grows outside its cap through the engine's own allocations, and starves
// every later script of memory.
int SafeCollectGarbage(lua_State* L)
{
    static const char* const options[] = {"stop", "restart", "collect", "count", "step", "setpause", "setstepmul",
                                          nullptr};
    static const int what[] = {LUA_GCSTOP, LUA_GCRESTART, LUA_GCCOLLECT, LUA_GCCOUNT, LUA_GCSTEP, LUA_GCSETPAUSE,
                               LUA_GCSETSTEPMUL};
    const int option = what[luaL_checkoption(L, 1, "collect", options)];
    if (option == LUA_GCSTOP || option == LUA_GCSETPAUSE || option == LUA_GCSETSTEPMUL)
    {
        const char* name = lua_tostring(L, 1);
        Bounds* bounds = BoundsOf(L);
        if (!bounds || bounds->refusalsReported.insert(std::string("collectgarbage ") + name).second)
        {
            luaL_where(L, 1);
            ReportError("Error: %scollectgarbage(\"%s\") is not available to game scripts", lua_tostring(L, -1),
                        name);
            lua_pop(L, 1);
        }
        return luaL_error(L, "collectgarbage(\"%s\") is not available to game scripts", name);
    }
    const int arg = luaL_optint(L, 2, 0);
    const int result = lua_gc(L, option, arg);
    switch (option)
    {
    case LUA_GCCOUNT:
        lua_pushnumber(L, result + lua_Number(lua_gc(L, LUA_GCCOUNTB, 0)) / 1024);
        return 1;
    case LUA_GCSTEP:
        lua_pushboolean(L, result);
        return 1;
    default:
        lua_pushnumber(L, result);
        return 1;
    }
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
    lua_pushcfunction(L, SafeXpcall);
    lua_setglobal(L, "xpcall");
    lua_pushcfunction(L, SafeCollectGarbage);
    lua_setglobal(L, "collectgarbage");

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // newproxy gives finalizers, which Lua runs with hooks off: a loop there would escape the budget.
    Refuse(L, "", {"dofile", "loadfile", "require", "module", "package", "io", "debug", "newproxy"});
    lua_pop(L, 1);
    lua_getglobal(L, LUA_OSLIBNAME);
    Refuse(L, "os.", {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"});
    lua_pop(L, 1);
    // string.dump makes compiled chunks, and ("").dump reaches it through the string metatable.
    lua_getglobal(L, LUA_STRLIBNAME);
    InstallBoundedStrings(L);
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
    bounds->main = L;
    SetReportObserver(ChargeReport);
    OpenSandbox(L);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
    AddLiveState(L);
    return L;
}

void CloseScriptState(lua_State* L)
{
    if (!L)
        return;
    RemoveLiveState(L);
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
    Bounds* bounds = BoundsOf(L);
    if (bounds && bounds->depth > 0)
        ChargeFromEngine(bounds, kNestedChunkCost);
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
    if (!bounds)
    {
        const int status = lua_pcall(L, nargs, nresults, errfunc);
        return status == 0 ? ScriptFailure::None : ScriptFailure::Error;
    }
    ++bounds->depth;
    const int engineWork = std::exchange(bounds->engineWork, 0);
    Bounds* const caller = std::exchange(g_running, bounds);
    const int status = lua_pcall(L, nargs, nresults, errfunc);
    g_running = caller;
    bounds->engineWork = engineWork;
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
            // What the failed call left behind is garbage now; without a full collection the next
            // call would meet the cap before the incremental collector got to it.
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
    }
    return failure;
}

void ChargeScriptWork(lua_State* L, long long units)
{
    Bounds* bounds = BoundsOf(L);
    if (bounds && bounds->depth > 0)
        StopIfPastBounds(L, bounds, units);
}

ScriptEngineWork::ScriptEngineWork(lua_State* L)
{
    void* ud = nullptr;
    if (L && lua_getallocf(L, &ud) == BoundedAlloc && ud)
    {
        bounds_ = ud;
        ++static_cast<Bounds*>(bounds_)->engineWork;
    }
}

ScriptEngineWork::~ScriptEngineWork()
{
    if (bounds_)
        --static_cast<Bounds*>(bounds_)->engineWork;
}

size_t ScriptMemoryLimit(lua_State* L)
{
    Bounds* bounds = BoundsOf(L);
    return bounds ? bounds->limit : size_t(-1);
}

void GetGlobalRaw(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void SetGlobalRaw(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

void InterruptScripts()
{
    g_interrupted = 1;
    for (std::atomic<lua_State*>& slot : g_liveStates)
        if (lua_State* L = slot.load())
            lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
}

void ClearScriptInterrupt()
{
    g_interrupted = 0;
}

bool ScriptsInterrupted()
{
    return g_interrupted != 0;
}
