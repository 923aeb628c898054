// The bounds every game script runs in: which libraries a Lua state offers, how much memory it
// may hold, how much work one call may do, and how a quit request stops a script that loops.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

// Limits for the states created from now on (memory) and for every call (instructions).
struct ScriptLimits
{
    // VM instructions one call into Lua may run (nested calls count towards the outermost).
    long long instructions = 100000000;
    // Bytes the game's state may hold while a script runs.
    size_t memory = size_t(512) << 20;
    // Bytes each scripted particle effect's state may hold.
    size_t particleMemory = size_t(16) << 20;
};

void SetScriptLimits(const ScriptLimits& limits);
const ScriptLimits& GetScriptLimits();

// A fresh Lua state holding only what game scripts may use: the base library without dofile,
// loadfile and newproxy, load and loadstring that refuse compiled chunks, an xpcall whose handler
// never runs outside the budget, a collectgarbage that cannot stop the collector, coroutine,
// string without dump (its patterns and rep bounded), table, math, and os.time, os.clock, os.date,
// os.difftime. Its allocator refuses to grow past
// `memory` bytes while a script runs. Reaching a removed name reports once per state and reads
// as nil. Null when no memory.
lua_State* NewScriptState(size_t memory);
void CloseScriptState(lua_State* L);

// Compiles text as a Lua chunk. Text starting with the compiled-chunk signature is refused: a
// compiled chunk is not checked by the VM and can read and write memory at will. Returns 0 with
// the function pushed, otherwise an error code with the message pushed.
int LoadScriptChunk(lua_State* L, const char* text, size_t size, const char* chunkName);
int LoadScriptChunk(lua_State* L, const std::string& text, const char* chunkName);
// True for text LoadScriptChunk refuses.
bool IsCompiledChunk(const std::string& text);

enum class ScriptFailure
{
    None,
    Error,       // an ordinary Lua error
    WorkBudget,  // the call ran past its instruction budget
    Memory,      // the state ran out of its memory
    Interrupted, // a quit request stopped the call
};

// lua_pcall under the state's bounds: the outermost call starts a fresh instruction budget.
// Returns what went wrong; on failure the message is on the stack, as with lua_pcall.
ScriptFailure CallScript(lua_State* L, int nargs, int nresults, int errfunc = 0);

// Marks engine code that runs inside a script's call (a script function that runs a trigger) but
// outside any Lua code: the state may grow there, since a memory error would unwind C++ frames.
class ScriptEngineWork
{
public:
    explicit ScriptEngineWork(lua_State* L);
    ~ScriptEngineWork();
    ScriptEngineWork(const ScriptEngineWork&) = delete;
    ScriptEngineWork& operator=(const ScriptEngineWork&) = delete;

private:
    void* bounds_ = nullptr;
};

// Adds work done in C on the script's behalf (pattern matching) to the running call's budget;
// raises the budget's or the quit request's error as the instruction count would.
void ChargeScriptWork(lua_State* L, long long units);
// The bytes the state may hold (no bound for a state not made by NewScriptState).
size_t ScriptMemoryLimit(lua_State* L);

// Globals the engine itself reads and writes, accessed raw: a metatable a script put on the
// globals table must not run script code outside a protected, budgeted call.
void GetGlobalRaw(lua_State* L, const char* name); // pushes the value
void SetGlobalRaw(lua_State* L, const char* name); // pops the value

// The registry key under which debug.traceback stays reachable from C (the global is removed).
extern const char* const kTracebackRegistryKey;

// Stops every running script at its next instruction check (count hook) until cleared. Safe to
// call from a signal handler.
void InterruptScripts();
void ClearScriptInterrupt();
bool ScriptsInterrupted();
