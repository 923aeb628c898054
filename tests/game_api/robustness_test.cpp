/*
 * Lists the global names that a registration function adds by running it in a separate, empty Lua
 * state. Then calls every game function with five hostile argument lists under pcall. Each call
 * must succeed, and every non-profile function must return exactly its documented single result,
 * or nothing.
 */
#include "game/flow/game_api.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/game_api/game_api_fixture.h"

#include <map>
#include <set>

namespace game_api_test {
namespace {

// The global names a registration adds to an empty state.
std::set<std::string> Registered(void (*registration)(lua_State*))
{
    // luaL_newstate opens no libraries, so afterwards the globals table holds only what
    // registration added.
    lua_State* L = luaL_newstate();
    registration(L);
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX))
    {
        if (lua_type(L, -2) == LUA_TSTRING)
            names.insert(lua_tostring(L, -2));
        // Pops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

} // namespace

TEST_F(GameApiTest, EveryFunctionTakesAnyArgumentsWithoutALuaErrorAndReturnsOnlyItsResult)
{
    // Live settings and a cursor let the settings and cursor functions run their full path instead
    // of their empty answers.
    nG_Config config;
    nG_Settings settings(config);
    FakeCursor cursor;
    // The type of the one result of each function that has one; every other function returns nothing.
    const std::map<std::string, std::string> results = {
        {"ApplyObj", "boolean"},          {"GetGameCursorPos", "table"},
        {"GetAppWidth", "number"},        {"GetSkipTimer", "number"},
        {"GetHintTimer", "number"},       {"StrategyGuideGetPage", "number"},
        {"IsNoSoundDevice", "number"},    {"SetFullScreen", "boolean"},
        {"GetFullScreen", "boolean"},     {"SetWideScreen", "boolean"},
        {"GetWideScreen", "boolean"},     {"GetGamma", "number"},
        {"GetPerformanceMode", "number"}, {"GetSysCursor", "boolean"},
        {"GetSoundVolume", "number"},     {"GetUrl", "string"},
    };
    const std::set<std::string> all = Registered(RegisterGameApi);
    const std::set<std::string> profiles = Registered(RegisterProfileApi);
    // Every name in the table must really be registered, so a misspelt entry fails here.
    for (const auto& [name, type] : results)
        EXPECT_EQ(all.count(name), 1u) << name;

    // Reports the call's success, its number of results and the type of the first.
    Lua("function zk_probe(f, ...)"
        "  local function pack(ok, ...) return tostring(ok) .. ' ' .. select('#', ...) .. ' ' .. type((...)) "
        "end"
        "  return pack(pcall(f, ...))"
        " end");
    // No arguments, nils, tables, mixed types, and extreme numbers: plus and minus 1e300, NaN,
    // infinities and 2^31.
    const char* const argumentLists[] = {
        "",
        "nil, nil, nil, nil, nil, nil, nil",
        "{}, {}, {}, {}, {}, {}, {}",
        "true, false, print, 1.5, -1, {1, 'x'}, 'zk_origin'",
        "1e300, -1e300, 0/0, 1/0, -1/0, 'zk_origin', 2^31",
    };
    for (const std::string& name : all)
    {
        for (const char* arguments : argumentLists)
        {
            const std::string call = name + "(" + arguments + ")";
            // The comma is added only when the argument list is non-empty.
            const std::string probe =
                LuaString("zk_probe(" + name + (*arguments ? ", " : "") + arguments + ")");
            // Stops the test at the first call that raised a Lua error.
            ASSERT_EQ(probe.rfind("true ", 0), 0u) << call << ": " << probe;
            if (profiles.count(name))
                continue; // their results belong to the profile functions' own tests
            auto result = results.find(name);
            // A function with no entry in the table must give "true 0 nil": success and no
            // results.
            EXPECT_EQ(probe, result == results.end() ? "true 0 nil" : "true 1 " + result->second) << call;
        }
    }
}

} // namespace game_api_test
