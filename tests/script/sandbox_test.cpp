// Game scripts stay inside their bounds: what the Lua state offers, compiled chunks refused on every
// path that compiles, the work budget of one call, the memory cap, and the quit interrupt.
#include "engine/script/sandbox.h"
#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"

#include <memory>

namespace {
bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// A compiled chunk of "return 1", made by a stock Lua state.
std::string CompiledChunk()
{
    lua_State* L = luaL_newstate();
    luaL_loadstring(L, "return 1");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes);
    lua_close(L);
    return bytes;
}
} // namespace

class SandboxTest : public CoreTest
{
protected:
    void TearDown() override
    {
        SetScriptLimits(ScriptLimits());
        ClearScriptInterrupt();
        CoreTest::TearDown();
    }
    // A fresh core, as the limits apply to states made from now on.
    void Restart()
    {
        DestroyCore();
        Lua("function note(s) notes = (notes or '') .. s .. ' ' end");
    }
};

TEST_F(SandboxTest, ForbiddenOperationsAreRefusedWithAMessageAndTheGameGoesOn)
{
    const char* const kRefused = "is not available to game scripts";
    const char* const kCompiled = "compiled Lua chunks are not accepted";
    struct Case
    {
        const char* code;
        const char* report;
    };
    const Case cases[] = {
        {"io.open('/etc/passwd')", kRefused},
        {"io.popen('true')", kRefused},
        {"os.execute('true')", kRefused},
        {"os.remove('x')", kRefused},
        {"os.rename('x', 'y')", kRefused},
        {"os.exit(1)", kRefused},
        {"os.getenv('HOME')", kRefused},
        {"require('os')", kRefused},
        {"package.loadlib('./x.so', 'f')", kRefused},
        {"dofile('x.lua')", kRefused},
        {"loadfile('x.lua')", kRefused},
        {"debug.getinfo(1)", kRefused},
        {"getmetatable(newproxy(true)).__gc = function() while true do end end", kRefused},
        {"string.dump(print)", kRefused},
        {"('').dump(print)", kRefused},
        {"assert(loadstring(string.char(27) .. 'Lua' .. string.rep('x', 40)))", kCompiled},
        {"local done = false assert(load(function() if done then return nil end done = true "
         "return string.char(27) .. 'LuaQ' end))",
         kCompiled},
    };
    for (const Case& c : cases)
    {
        Restart();
        errors.texts.clear();
        Define("escape", std::string(c.code) + " note('escaped')");
        GetCore().triggers().RunCall("s", "escape");
        EXPECT_TRUE(Contains(errors.texts, c.report)) << c.code;
        EXPECT_TRUE(Contains(errors.texts, "Error: trigger escape try to execute - lua error: ")) << c.code;
        GetCore().triggers().RunCall("s", "*note('next')");
        EXPECT_EQ(Notes(), "next ") << c.code;
    }
    // What stays: the safe parts of os, source text through load, and a removed name read as nil.
    Restart();
    errors.texts.clear();
    Lua("assert(os.time() and os.clock() and os.date('%Y') and os.difftime(2, 1) == 1)");
    Lua("assert(loadstring('return 1 + 1')() == 2)");
    Lua("if io == nil and debug == nil then ok = 1 end");
    EXPECT_EQ(LuaString("ok"), "1");
    EXPECT_EQ(errors.texts.size(), 2u); // io and debug, once each
    lua_getfield(L(), LUA_REGISTRYINDEX, kTracebackRegistryKey);
    EXPECT_TRUE(lua_isfunction(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(SandboxTest, CompiledChunksAreRefusedOnEveryPathThatCompiles)
{
    const std::string compiled = CompiledChunk();
    ASSERT_EQ(compiled[0], '\x1b');
    lua_pushlstring(L(), compiled.data(), compiled.size());
    lua_setglobal(L(), "compiled");
    Define("act", "note('act')");
    Define("holder", "note('holder')");

    // Trigger code, raw code after '*', and a '~' parameter.
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>("bytes", compiled));
    EXPECT_TRUE(GetCore().triggers().RunCall("s", "bytes"));
    EXPECT_TRUE(GetCore().triggers().RunCall("s", "*" + compiled));
    EXPECT_TRUE(GetCore().triggers().RunCall("s", "act(~" + compiled + ")"));
    // Code set from a script.
    Lua("TrgSet('holder', {code = compiled}) TrgExecute('holder')");
    EXPECT_EQ(errors.Count("Error: trigger bytes try to execute - lua error: compiled Lua chunks are not accepted"), 1);
    EXPECT_EQ(errors.Count("Error: object s try to execute code at event - lua error: compiled Lua chunks are not "
                           "accepted"),
              1);
    // The expression is compiled inside an assignment, where the signature is no valid Lua.
    EXPECT_TRUE(Contains(errors.texts, "Error: trigger act try to use params - bad params: "));
    EXPECT_EQ(errors.Count("Error: trigger holder try to execute - lua error: compiled Lua chunks are not accepted"),
              1);
    EXPECT_EQ(Notes(), "act ");
}

TEST_F(SandboxTest, ACallPastItsWorkBudgetIsStoppedWithAReportAndTheNextCallRuns)
{
    ScriptLimits limits;
    limits.instructions = 2000000;
    SetScriptLimits(limits);
    Restart();
    const char* const loops[] = {
        "while true do end",
        // A script's own pcall cannot swallow the stop.
        "while true do pcall(function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) while true do pcall(co) end",
        // Nested calls share the outermost call's budget.
        "TrgExecute('spin')",
    };
    Define("spin", "while true do end");
    for (const char* loop : loops)
    {
        errors.texts.clear();
        GetCore().triggers().RemoveTrigger("loop");
        Define("loop", loop);
        GetCore().triggers().RunCall("s", "loop");
        EXPECT_TRUE(Contains(errors.texts, "Error: trigger loop try to execute - lua error: ")) << loop;
        EXPECT_TRUE(Contains(errors.texts, "work budget")) << loop;
        GetCore().triggers().RunCall("s", "*local n = 0 for i = 1, 100000 do n = n + 1 end note(n)");
        EXPECT_EQ(Notes(), "100000 ") << loop;
    }
}

TEST_F(SandboxTest, AStateOverItsMemoryCapReportsAndRecovers)
{
    ScriptLimits limits;
    limits.memory = size_t(8) << 20;
    SetScriptLimits(limits);
    Restart();
    Define("hoard", "hoard = {} for i = 1, 1e9 do hoard[i] = string.rep('x', 1000) .. i end");
    GetCore().triggers().RunCall("s", "hoard");
    EXPECT_TRUE(Contains(errors.texts, "Error: trigger hoard try to execute - lua error: not enough memory"));
    // Once the hoard is let go, there is room again.
    GetCore().triggers().RunCall("s", "*hoard = nil collectgarbage() local t = {} for i = 1, 1000 do t[i] = i end "
                                      "note(#t)");
    EXPECT_EQ(Notes(), "1000 ");
}

TEST_F(SandboxTest, AnInterruptStopsARunningScriptUntilCleared)
{
    ScriptLimits limits;
    limits.instructions = 1LL << 50; // only the interrupt can stop the loop
    SetScriptLimits(limits);
    Restart();
    Define("loop", "while true do pcall(function() while true do end end) end");
    InterruptScripts();
    GetCore().triggers().RunCall("s", "loop");
    EXPECT_TRUE(Contains(errors.texts, "stopped: the game is quitting"));
    ClearScriptInterrupt();
    GetCore().triggers().RunCall("s", "*note('after')");
    EXPECT_EQ(Notes(), "after ");
}
