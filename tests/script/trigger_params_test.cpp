#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"

#include <memory>

using TriggerParamsTest = CoreTest;

// A "~" parameter is computed once per call: a nested call must not make the outer call's
// expressions run again, neither changing the values it sees nor their side effects.
TEST_F(TriggerParamsTest, NestedCallKeepsTheOuterComputedParameters)
{
    Lua("counter = 0 function next_id() counter = counter + 1 return counter end");
    Lua("math.randomseed(7)");
    Define("outer", "local a, b = zk_params.param_0, zk_params.param_1 "
                    "TrgExecute('inner') "
                    "same = (a == zk_params.param_0) and (b == zk_params.param_1)");
    Define("inner", "");
    GetCore().triggers().RunCall("obj", "outer(~next_id(),~math.random(1,1000000))");
    EXPECT_EQ(LuaString("counter"), "1");
    EXPECT_EQ(LuaString("same"), "true");
}
