/*
 * Produces the program's Markdown reference pages by introspection. Function lists come from
 * running each Lua registrar into a fresh state and collecting the global functions it leaves
 * there, grouped by registrar, with whatever the full table adds beyond them gathered under
 * "Other". The kinds page prints one table per kind from nG_KindKeys' descriptions and leaves the
 * description column blank for prose.
 */
#include "game/check/reference.h"

#include "engine/particles/part_sys_impl_complex.h"
#include "engine/script/engine_api.h"
#include "game/check/kind_keys.h"
#include "game/flow/game_api.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace {
using Registrar = std::function<void(lua_State*)>;

// The global functions a registrar defines in an empty state.
std::vector<std::string> FunctionsOf(const Registrar& registrar)
{
    // Each registrar gets its own new state with no standard libraries opened here, so the names
    // listed come from the registrar; the deleter closes the state on return.
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    registrar(L.get());
    std::vector<std::string> names;
    lua_pushnil(L.get());
    // lua_next leaves the key at -2 and the value at -1; popping only the value keeps the key for
    // the next step. The string-type check must come before lua_tostring, because converting a
    // number key in place would break the walk.
    while (lua_next(L.get(), LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(L.get(), -2) == LUA_TSTRING && lua_isfunction(L.get(), -1))
            names.push_back(lua_tostring(L.get(), -2));
        lua_pop(L.get(), 1);
    }
    // Sorted because table traversal order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

// Groups as registered, plus whatever the whole table registers beyond them, so a new group that
// is missing here still shows up.
std::vector<nG_FunctionGroup> Groups(const std::vector<std::pair<std::string, Registrar>>& parts,
                                     const Registrar& whole)
{
    std::vector<nG_FunctionGroup> groups;
    std::set<std::string> seen;
    // A name registered by two groups stays in both; seen only keeps it out of "Other".
    for (const auto& [title, registrar] : parts)
    {
        groups.push_back({title, FunctionsOf(registrar)});
        seen.insert(groups.back().functions.begin(), groups.back().functions.end());
    }
    nG_FunctionGroup other{"Other", {}};
    // The full registrar runs once more in its own state; anything that no group registered lands
    // in "Other", which is left off when empty and stays sorted.
    for (const std::string& name : FunctionsOf(whole))
        if (!seen.count(name))
            other.functions.push_back(name);
    if (!other.functions.empty())
        groups.push_back(other);
    return groups;
}

std::string Code(const std::string& text)
{
    // An empty default becomes an empty cell rather than an empty pair of backticks.
    return text.empty() ? std::string() : "`" + text + "`";
}

void FunctionTable(std::string& page, const nG_FunctionGroup& group)
{
    page += "### " + group.title + "\n\n| Function | Arguments | Result | Description |\n|---|---|---|---|\n";
    for (const std::string& name : group.functions)
        page += "| `" + name + "` | | | |\n";
    page += "\n";
}
} // namespace

std::vector<nG_FunctionGroup> EngineFunctionGroups()
{
    // The group order here is the order of the sections on the page.
    return Groups({{"Objects", RegisterObjectApi},
                   {"Triggers and modules", RegisterTriggerApi},
                   {"Diagnostics", RegisterDiagnosticsApi},
                   {"Sound", RegisterSoundApi},
                   {"Animations", RegisterAnimApi},
                   {"Videos", RegisterVideoApi},
                   {"Timers", RegisterTimerApi},
                   {"Cursor", RegisterCursorApi},
                   {"Particles", RegisterParticleApi}},
                  RegisterEngineApi);
}

std::vector<nG_FunctionGroup> GameFunctionGroups()
{
    return Groups({{"Rooms and levels", RegisterRoomApi},
                   {"Interface", RegisterInterfaceApi},
                   {"Map and strategy guide", RegisterMapGuideApi},
                   {"Sound", RegisterGameSoundApi},
                   {"Display and settings", RegisterSettingsApi},
                   {"Profiles", RegisterProfileApi},
                   {"Desktop", RegisterDesktopApi},
                   {"Deprecated", RegisterDeprecatedApi}},
                  RegisterGameApi);
}

nG_FunctionGroup ParticleFunctionGroup()
{
    // The lambda fits the two-argument particle registrar to the one-argument shape that
    // FunctionsOf takes.
    return {"Scripted particles",
            FunctionsOf([](lua_State* L) { RegisterComplexParticleApi(L, nullptr); })};
}

std::string KindsReference()
{
    std::string page =
        "# Object kinds\n\n"
        "Every element inside a module's `objs` is an object; its tag is the kind and its attributes are "
        "property keys. A key that is left out keeps the default below. Booleans are written as numbers "
        "(1 or 0), vectors as numbers separated by `;`.\n\n"
        "The tables are printed by `zekron --print-kinds` and a test compares their first four columns with "
        "the program, so they cannot drift; the descriptions are free text.\n\n";
    // Constructing nG_KindKeys registers and describes every kind anew on each call.
    const nG_KindKeys kinds;
    // Without an "obj" kind, every kind lists all of its keys.
    const nG_KindInfo* base = kinds.Find("obj");
    for (const nG_KindInfo& kind : kinds.Kinds())
    {
        // Kinds that read the plain object's keys first list only what they add.
        size_t first = 0;
        // Only a full prefix match counts, with all four fields equal, and "obj" itself is always
        // listed in full. For example, if obj has 5 keys, a kind whose first 5 keys match and that
        // reads 3 more shows a link and then 3 rows.
        if (base && &kind != base && kind.keys.size() >= base->keys.size() &&
            std::equal(base->keys.begin(), base->keys.end(), kind.keys.begin(),
                       [](const nG_PropKey& a, const nG_PropKey& b) {
                           return a.key == b.key && a.type == b.type && a.defaultText == b.defaultText &&
                                  a.condition == b.condition;
                       }))
            first = base->keys.size();
        page += "## `" + kind.kind + "`\n\n";
        if (first > 0)
            page += "Every key of [`obj`](#obj), then:\n\n";
        page += "| Key | Type | Default | Read only when | Description |\n|---|---|---|---|---|\n";
        for (size_t i = first; i < kind.keys.size(); ++i)
        {
            const nG_PropKey& key = kind.keys[i];
            // A conditional key's last column reads as "`flag` is 1".
            page += "| `" + key.key + "` | " + PropTypeName(key.type) + " | " + Code(key.defaultText) + " | " +
                    (key.condition.empty() ? std::string() : "`" + key.condition + "` is 1") + " | |\n";
        }
        page += "\n";
    }
    return page;
}

std::string FunctionsReference()
{
    std::string page =
        "# Script functions\n\n"
        "Global Lua functions of the game's state: the engine's table, then the game's. Scripted particle "
        "systems run in a state of their own with the functions of the last table.\n\n"
        "The function names are printed by `zekron --print-functions` and a test compares them with the "
        "program; arguments, results and descriptions are free text.\n\n";
    page += "## Engine functions\n\n";
    for (const nG_FunctionGroup& group : EngineFunctionGroups())
        FunctionTable(page, group);
    page += "## Game functions\n\n";
    for (const nG_FunctionGroup& group : GameFunctionGroups())
        FunctionTable(page, group);
    page += "## Particle functions\n\n";
    FunctionTable(page, ParticleFunctionGroup());
    return page;
}
