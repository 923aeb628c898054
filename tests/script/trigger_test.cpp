/*
 * Tests how the trigger registry parses call strings, publishes their parameters to Lua as
 * zk_params, reports failures with fixed texts, runs raw code, queues calls for later passes and
 * clears its triggers. Each test defines triggers with the fixture's Define and drives RunCall, or
 * QueueCall followed by RunQueued. It then checks what the triggers noted through Notes() and
 * which texts errors.texts collected.
 */
#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"

#include <memory>

namespace {
// A trigger that notes its parameters as "key=value:type" in key order.
const char* const kDumpParams = R"(
local t = {}
for k, v in pairs(zk_params) do t[#t + 1] = k .. '=' .. tostring(v) .. ':' .. type(v) end
table.sort(t)
note(table.concat(t, '|'))
)";
} // namespace

using TriggerTest = CoreTest;

TEST_F(TriggerTest, ParsesCallsAndPublishesParameters)
{
    Define("act", kDumpParams);
    struct Case
    {
        const char* call;
        bool valid;
        const char* params; // noted by the trigger (sender is "s")
        // How many error texts the call is expected to add.
        int reports;
    };
    // Each row traces one call. "act(~2+3)" evaluates its "~" parameter as Lua, so param_0 is the
    // number 5. "~{" and a bare "~" fail to compile, so each is kept as its literal text and adds
    // one report. "act(a,(b)" still runs but drops its unclosed last parameter. "act(a,b" with no
    // closing parenthesis is invalid. "nosuch(1)" is invalid and reported, while "" is invalid
    // without any report.
    const Case cases[] = {
        {"act", true, "sender=s:string ", 0},
        {"act()", true, "sender=s:string ", 0},
        {"act(a,(b,c),d)", true, "param_0=a:string|param_1=(b,c):string|param_2=d:string|sender=s:string ",
         0},
        {"act( x )", true, "param_0= x :string|sender=s:string ", 0},
        {"act(a,)", true, "param_0=a:string|param_1=:string|sender=s:string ", 0},
        {"act(~2+3)", true, "param_0=5:number|sender=s:string ", 0},
        {"act(~'x'..1,~{)", true, "param_0=x1:string|param_1=~{:string|sender=s:string ", 1},
        {"act(~)", true, "param_0=~:string|sender=s:string ", 1},
        {"act(a,(b)", true, "param_0=a:string|sender=s:string ", 0}, // unclosed: the last is dropped
        {"act(x))", true, "param_0=x):string|sender=s:string ", 0},  // up to the last parenthesis
        {"act(a,b", false, "", 0},
        {"", false, "", 0},
        {"nosuch(1)", false, "", 1},
    };
    for (const Case& c : cases)
    {
        // Cleared per case so that reports are counted for each call, not across the whole table.
        errors.texts.clear();
        EXPECT_EQ(GetCore().triggers().RunCall("s", c.call), c.valid) << c.call;
        EXPECT_EQ(Notes(), c.params) << c.call;
        EXPECT_EQ(int(errors.texts.size()), c.reports) << c.call;
    }
}

TEST_F(TriggerTest, ReportsUseTheFixedTexts)
{
    Define("broken", "error('bad thing')");
    Define("act", "note('act')");
    struct Case
    {
        const char* call;
        const char* report;
    };
    // print exists as a Lua global but not as a trigger, so it still counts as missing. A leading
    // "*" runs the rest of the string as raw Lua.
    const Case cases[] = {
        {"missing(1)", "Error: object s try to call trigger missing - no such trigger"},
        {"print(1)", "Error: object s try to call trigger print - no such trigger"},
        {"*error('raw')", "Error: object s try to execute code at event - lua error: "},
        {"broken", "Error: trigger broken try to execute - lua error: "},
        {"act(~)", "Error: trigger act try to use params - bad params: "},
    };
    for (const Case& c : cases)
    {
        errors.texts.clear();
        GetCore().triggers().RunCall("s", c.call);
        ASSERT_EQ(errors.texts.size(), 1u) << c.call;
        // rfind with position 0 only looks for a match at the start, so this is a starts-with
        // test. It leaves the varying Lua message after the prefix unchecked.
        EXPECT_EQ(errors.texts[0].rfind(c.report, 0), 0u) << errors.texts[0];
    }
    // The Lua stack is left as it was found.
    EXPECT_EQ(lua_gettop(L()), 0);
}

// A string starting with "*" runs as raw Lua with zk_params.sender set: 'raw' .. 's' gives "raws".
// Once a trigger is defined under the literal name "*note", the same string calls that trigger
// instead.
TEST_F(TriggerTest, RawCodeRunsOnlyWhenNoTriggerHasTheName)
{
    GetCore().triggers().RunCall("s", "*note('raw' .. zk_params.sender)");
    EXPECT_EQ(Notes(), "raws ");
    Define("*note", "note('trigger')");
    GetCore().triggers().RunCall("s", "*note('raw')");
    EXPECT_EQ(Notes(), "trigger ");
}

TEST_F(TriggerTest, NestedCallRestoresOuterParams)
{
    // The inner call sees b, with sender zk_undef because TrgExecute passes no object. When it
    // returns, outer sees a and obj again, so the notes read "bzk_undef aobj ".
    Define("outer", "TrgExecute('inner(b)') note(zk_params.param_0 .. zk_params.sender)");
    Define("inner", "note(zk_params.param_0 .. zk_params.sender)");
    GetCore().triggers().RunCall("obj", "outer(a)");
    EXPECT_EQ(Notes(), "bzk_undef aobj ");
}

TEST_F(TriggerTest, CallsQueuedDuringAPassRunInTheNextOne)
{
    lua_register(L(), "QueueForTest", [](lua_State* L) {
        // Queues from inside a running trigger, which is the case under test.
        GetCore().triggers().QueueCall("q", lua_tostring(L, 1));
        return 0;
    });
    Define("first", "note('first') QueueForTest('second')");
    Define("second", "note('second')");
    EXPECT_TRUE(GetCore().triggers().QueueCall("x", "first"));
    // A name with no trigger is refused at queue time, so the count stays at 1.
    EXPECT_FALSE(GetCore().triggers().QueueCall("x", "absent"));
    EXPECT_EQ(GetCore().triggers().QueuedCount(), 1u);
    EXPECT_EQ(Notes(), ""); // queued calls wait for RunQueued
    GetCore().triggers().RunQueued();
    EXPECT_EQ(Notes(), "first ");
    // "second" was queued while "first" ran, so it waited for this next pass.
    GetCore().triggers().RunQueued();
    EXPECT_EQ(Notes(), "second ");
}

TEST_F(TriggerTest, FirstDefinitionWinsAndClearingDropsTheQueue)
{
    Define("t", "note('one')");
    // The second definition does not replace the first, as the note "one" shows.
    Define("t", "note('two')");
    GetCore().triggers().RunCall("", "t");
    EXPECT_EQ(Notes(), "one ");

    // Clearing from inside a pass (a level being discarded) stops the rest of that pass.
    Define("clear", "note('clear') ClearForTest()");
    // Registered after Define but before the pass runs, because the trigger body looks the
    // function up only when it runs.
    lua_register(L(), "ClearForTest", [](lua_State*) {
        GetCore().triggers().ClearTriggers();
        return 0;
    });
    GetCore().triggers().QueueCall("", "clear");
    GetCore().triggers().QueueCall("", "t");
    // ClearTriggers inside the pass drops "t", still queued behind "clear", so only "clear" is
    // noted and the queue ends empty.
    GetCore().triggers().RunQueued();
    EXPECT_EQ(Notes(), "clear ");
    EXPECT_EQ(GetCore().triggers().FindTrigger("t"), nullptr);
    EXPECT_EQ(GetCore().triggers().QueuedCount(), 0u);
}
