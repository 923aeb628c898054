// Script functions over the profile manager: the menus' list, selection, saving and loading.
extern "C" {
#include <lua.h>
}

#include "engine/script/engine_api.h"
#include "game/flow/game_api.h"
#include "game/persistence/profiles.h"

namespace {
// Without a profile manager every function answers as if there were no profiles.
int GetProfileList(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Profiles* profiles = GetProfiles();
    // The size comes from Names(), but each entry is read through GetName(i), so the two must
    // agree on order and length.
    const int count = profiles ? int(profiles->Names().size()) : 0;
    // The array part is sized for count entries. With no manager the script gets an empty table,
    // not nil.
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = profiles->GetName(i);
        // Pushing with the explicit size keeps a name with embedded zero bytes whole.
        lua_pushlstring(L, name.data(), name.size());
        // Lua arrays start at 1, so profile i is stored at index i + 1.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int GetCurrentProfile(lua_State* L)
{
    lua_settop(L, 0);
    const nG_Profiles* profiles = GetProfiles();
    // With no manager the script gets the fixed name "ng_noprofiles" rather than an empty string.
    const std::string name = profiles ? profiles->CurrentName() : "ng_noprofiles";
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int SetCurrentProfile(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    if (nG_Profiles* profiles = GetProfiles())
        profiles->SetCurrent(name);
    return 0;
}

int AddProfile(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    nG_Profiles* profiles = GetProfiles();
    // The result is the integer 1 when a manager exists and Add reports success, otherwise 0; it
    // is never a boolean.
    lua_pushinteger(L, profiles && profiles->Add(name) ? 1 : 0);
    return 1;
}

int DeleteProfile(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    lua_settop(L, 0);
    // With no manager the name is read and nothing is deleted.
    if (nG_Profiles* profiles = GetProfiles())
        profiles->Delete(name);
    return 0;
}

int LoadCurrentProfile(lua_State* L)
{
    lua_settop(L, 0);
    nG_Profiles* profiles = GetProfiles();
    // This uses the same 1-or-0 integer convention for loading the current profile.
    lua_pushinteger(L, profiles && profiles->LoadCurrent() ? 1 : 0);
    return 1;
}

int SaveProfiles(lua_State* L)
{
    lua_settop(L, 0);
    // Only SaveCurrent is called, so only the current profile is written.
    if (nG_Profiles* profiles = GetProfiles())
        profiles->SaveCurrent();
    return 0;
}
} // namespace

void RegisterProfileApi(lua_State* L)
{
    lua_register(L, "GetProfileList", GetProfileList);
    lua_register(L, "GetCurrentProfile", GetCurrentProfile);
    lua_register(L, "SetCurrentProfile", SetCurrentProfile);
    lua_register(L, "AddProfile", AddProfile);
    lua_register(L, "DeleteProfile", DeleteProfile);
    lua_register(L, "LoadCurrentProfile", LoadCurrentProfile);
    lua_register(L, "SaveProfiles", SaveProfiles);
}
