// Game scripts stay inside their bounds: what the Lua state offers, compiled chunks refused on every
// path that compiles, the work budget of one call, the memory cap, and the quit interrupt.
#include "engine/script/sandbox.h"
#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"

#include <memory>

extern "C" {
#include <lualib.h>
}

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
        {"collectgarbage('stop')", "collectgarbage(\"stop\") is not available to game scripts"},
        {"collectgarbage('setpause', 1000000)", "collectgarbage(\"setpause\") is not available to game scripts"},
        {"string.find(string.rep('a', 300000), string.rep('a?', 300000))", "pattern too complex"},
        {"local s = string.rep('x', 2 ^ 30)", "not enough memory: string.rep"},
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
    Lua("assert(collectgarbage('count') > 0 and collectgarbage() == 0 and collectgarbage('step') ~= nil)");
    Lua("assert(select(2, xpcall(function() error('x', 0) end, function(m) return 'handled ' .. m end)) == "
        "'handled x')");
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
        // Lua calls a message handler with hooks off when the stop is raised inside the hook.
        "xpcall(function() while true do end end, function() while true do end end)",
        // Work done in C: pattern matching, repetition, plain search and copying.
        "string.find(string.rep('a', 5000), string.rep('a*', 30) .. 'b')",
        "for i = 1, 1e9 do string.rep('', 2147483647) end",
        "local hay = string.rep('a', 1000000) for i = 1, 1e9 do string.find(hay, 'b', 1, true) end",
        "local s = string.rep('a', 4000000) for i = 1, 1e9 do local t = s .. i end",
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

TEST_F(SandboxTest, EngineWorkForARunningCallIsChargedToItsBudget)
{
    ScriptLimits limits;
    limits.instructions = 2000000;
    SetScriptLimits(limits);
    Restart();
    // A thousand calls from one loop fit easily.
    Lua("runs = 0");
    Define("small", "runs = runs + 1");
    GetCore().triggers().RunCall("s", "*for i = 1, 1000 do TrgExecute('small') end note(runs)");
    EXPECT_EQ(Notes(), "1000 ");
    // Each run starts two more, and each start costs only a few instructions of its own: the tree
    // of calls has to be cut by the budget after about two thousand starts, not by Lua's nesting
    // limit after millions.
    Restart();
    errors.texts.clear();
    Lua("runs = 0");
    Define("fork", "runs = runs + 1 TrgExecute('fork') TrgExecute('fork')");
    GetCore().triggers().RunCall("s", "fork");
    EXPECT_TRUE(Contains(errors.texts, "work budget"));
    GetCore().triggers().RunCall("s", "*note(runs)");
    EXPECT_LE(std::stoi(Notes()), 2000);
    // Each report is charged too, so a loop that reports writes a bounded number of lines.
    errors.texts.clear();
    GetCore().triggers().RunCall("s", "*for i = 1, 1e9 do TrgExecute('missing') end");
    EXPECT_TRUE(Contains(errors.texts, "work budget"));
    const int reports = errors.Count("Error: object zk_undef try to call trigger missing - no such trigger");
    EXPECT_TRUE(reports > 0 && reports <= 2000) << reports;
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
    // A failed call's garbage is collected before the next call, which then has room.
    const char* const count = "*local t = {} for i = 1, 1000 do t[i] = i end note(#t)";
    GetCore().triggers().RunCall("s", "*local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end");
    GetCore().triggers().RunCall("s", count);
    EXPECT_EQ(Notes(), "1000 ");
    // At the cap, a script function that runs a trigger still publishes its parameters and
    // restores the caller's.
    Define("act", "note(zk_params.param_0)");
    Define("brink", "hoard = {} pcall(function() for i = 1, 1e9 do hoard[i] = string.rep('x', 1000) .. i end end) "
                    "for i = 1, 20 do pcall(TrgExecute, 'act(inner)') end hoard = nil collectgarbage() "
                    "note(zk_params.param_0)");
    GetCore().triggers().RunCall("s", "brink(outer)");
    const std::string notes = Notes();
    EXPECT_EQ(notes.substr(notes.size() - 6), "outer ") << notes;
    GetCore().triggers().RunCall("s", count);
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

TEST_F(SandboxTest, AMetatableOnTheGlobalsRunsNoScriptWhileTheEngineSetsItsGlobals)
{
    // Outside a call an error would end the process and a loop would run unbounded.
    ScriptLimits limits;
    limits.instructions = 2000000;
    SetScriptLimits(limits);
    Restart();
    Define("act", "note(zk_params.param_0)");
    Lua("notes = '' rawset(_G, 'zk_params', nil) rawset(_G, 'zk_temp_eq', nil) "
        "setmetatable(_G, {__newindex = function() while true do end end, __index = function() error('trap') end})");
    GetCore().triggers().QueueCall("s", "act(x)");
    GetCore().triggers().QueueCall("s", "act(~1 + 1)");
    GetCore().triggers().RunQueued();
    Lua("setmetatable(_G, nil)");
    EXPECT_EQ(Notes(), "x ~1 + 1 ");
    EXPECT_TRUE(Contains(errors.texts, "Error: trigger act try to use params - bad params: "));
}

// The pattern functions and rep of game scripts are the engine's own, bounded by the budget; they
// must answer exactly as the stock library does.
TEST(BoundedStrings, AnswerAsTheStockLibrary)
{
    const char* const expressions[] = {
        "('hello world'):find('o w')",
        "('hello world'):find('o', 6)",
        "('hello'):find('l', -2)",
        "('hello'):find('l+')",
        "('hello'):find('', 10)",
        "('hello'):find('l', 100)",
        "('a.b'):find('.', 1, true)",
        "('a+b'):find('+', 1, true)",
        "('hello'):find('xyz', 1, true)",
        "('hello'):find('', 3, true)",
        "('key = value'):match('(%w+)%s*=%s*(%w+)')",
        "('  trim  '):match('^%s*(.-)%s*$')",
        "('f[[x]]y'):match('%b[]')",
        "('THE (quick) fox'):find('%f[%a]%a+', 5)",
        "('abc'):match('()b()')",
        "('hello'):match('.-(l+)(o?)$')",
        "('aXb'):match('^a(%u)b$')",
        "('abab'):match('(ab)%1')",
        "('a1 b2'):match('[%a][%d]', 2)",
        "('x-y'):match('[a-z%-]+')",
        "('a\0b'):find('%z')",
        "('caf\195\169'):match('[\128-\255]+')",
        "('aaa'):gsub('a*', '-')",
        "('hello world'):gsub('o', {o = '0'})",
        "('hello world'):gsub('%w+', function(w) return w:upper() end, 1)",
        "('abc'):gsub('%w', '%0%0')",
        "('abc'):gsub('(b)', '[%1]')",
        "('x=1, y=2'):gsub('(%w+)=(%w+)', '%2=%1')",
        "('a,b,,c'):gsub(',', ';', 2)",
        "('50%'):gsub('%%', '%%%%')",
        "('abc'):gsub('', '.')",
        "('hello'):gsub('^h', 'H')",
        "('abc'):gsub('%w', {a = false, b = 'B'})",
        "(function() local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ';') end)()",
        "(function() local n = 0 for w in ('abc'):gmatch('') do n = n + 1 end return n end)()",
        "(function() local t = {} for w in ('one two'):gmatch('%a+') do t[#t + 1] = w end return "
        "table.concat(t, ';') end)()",
        "('ab'):rep(3)",
        "('ab'):rep(0)",
        "(''):rep(5)",
        "('x'):rep(-1)",
        "('x'):find('%')",
        "('x'):find('[a')",
        "('x'):gsub('(', '')",
        "('x'):match('%1')",
        "('x'):match('(()')",
        "('x'):gsub('.', true)",
        "('x'):gsub('.', '%2')",
        "('x'):gsub('x', function() return {} end)",
        "('x'):find('%bx')",
        "('x'):find('%fx')",
    };
    // Every result as text, or the error without its position.
    const char* const show = "function show(f) local r = {pcall(f)} local out = {} for i = 2, table.maxn(r) do "
                             "out[#out + 1] = type(r[i]) .. ':' .. tostring(r[i]) end return tostring(r[1]) .. ' ' "
                             ".. table.concat(out, ',') end";
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    lua_State* bounded = NewScriptState(size_t(64) << 20);
    auto answer = [show](lua_State* L, const std::string& expression) {
        const std::string code = std::string(show) + " return show(function() return " + expression + " end)";
        if (luaL_dostring(L, code.c_str()) != 0)
            return std::string("does not run: ") + lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    };
    for (const char* expression : expressions)
        EXPECT_EQ(answer(bounded, expression), answer(stock, expression)) << expression;
    CloseScriptState(bounded);
    lua_close(stock);
}
