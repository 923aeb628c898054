// Script functions that older games still call: each only traces a warning, as DbgTrace does.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/mediator.h"
#include "game/flow/game_api.h"

namespace {
// Each instantiation is a separate C function tied to one warning text. The template parameter has
// to be a namespace-scope array, which the macro below defines.
template <const char* Warning> int Deprecated(lua_State* L)
{
    // The arguments are dropped, so the script gets no return values whatever it passed.
    lua_settop(L, 0);
    // The warning goes through "%s" so that a percent sign in it is never read as a format
    // directive.
    ReportError("%s", Warning);
    return 0;
}

// Stringizing the name gives, for ActivateGame, the array kActivateGame holding "WARNING:
// ActivateGame is deprecated!!!".
#define ZK_DEPRECATED(name) constexpr char k##name[] = "WARNING: " #name " is deprecated!!!";
ZK_DEPRECATED(ActivateGame)
ZK_DEPRECATED(SwitchToGame)
ZK_DEPRECATED(SwitchToExtraGame)
ZK_DEPRECATED(SwitchToMenu)
ZK_DEPRECATED(GetCurrentProfileId)
ZK_DEPRECATED(GetNumProfiles)
ZK_DEPRECATED(GetProfileNameById)
ZK_DEPRECATED(SaveProfile)
ZK_DEPRECATED(IsCorruptedProfile)
ZK_DEPRECATED(SetGameMode)
ZK_DEPRECATED(GetGameMode)
#undef ZK_DEPRECATED
} // namespace

// Every old name stays registered, so an older script calling it gets the warning instead of a Lua
// error for calling nil.
void RegisterDeprecatedApi(lua_State* L)
{
    lua_register(L, "ActivateGame", Deprecated<kActivateGame>);
    lua_register(L, "SwitchToGame", Deprecated<kSwitchToGame>);
    lua_register(L, "SwitchToExtraGame", Deprecated<kSwitchToExtraGame>);
    lua_register(L, "SwitchToMenu", Deprecated<kSwitchToMenu>);
    lua_register(L, "GetCurrentProfileId", Deprecated<kGetCurrentProfileId>);
    lua_register(L, "GetNumProfiles", Deprecated<kGetNumProfiles>);
    lua_register(L, "GetProfileNameById", Deprecated<kGetProfileNameById>);
    lua_register(L, "SaveProfile", Deprecated<kSaveProfile>);
    lua_register(L, "IsCorruptedProfile", Deprecated<kIsCorruptedProfile>);
    lua_register(L, "SetGameMode", Deprecated<kSetGameMode>);
    lua_register(L, "GetGameMode", Deprecated<kGetGameMode>);
}
