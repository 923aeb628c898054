// Saved games and the profile list: the input is read as a saved game twice, as it is and with its
// leading checksum made right (so that the merge into ng_global runs on anything), saved again,
// and read as the profile list.
#include "engine/frame/engine_core.h"
#include "fuzz/fuzz_support.h"
#include "game/persistence/profiles.h"

extern "C" {
#include <lua.h>
}

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = zk_fuzz::AsText(data, size);
    zk_fuzz::WriteInput("user/profile_list.xml", data, size);
    zk_fuzz::StartCore();
    lua_State* L = GetCore().lua();
    lua_newtable(L);
    lua_setglobal(L, "ng_global");
    {
        nG_Profiles profiles;
        profiles.FromSavedGame(text);
        const size_t body = text.find('<', 1);
        if (body != std::string::npos)
        {
            const std::string rest = text.substr(body);
            profiles.FromSavedGame("<!--" + std::to_string(nG_Profiles::Checksum(rest.data(), rest.size())) +
                                   "-->\n" + rest);
        }
        profiles.FromSavedGame(profiles.ToSavedGame());
        if (profiles.Add("fuzz"))
        {
            profiles.SetCurrent("fuzz");
            profiles.SaveCurrent();
            profiles.LoadCurrent();
        }
    }
    zk_fuzz::EndCore();
    return 0;
}
