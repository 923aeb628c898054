// The game's script functions, registered group by group into the engine's Lua state.
#include "game/flow/game_api.h"

void RegisterGameApi(lua_State* L)
{
    RegisterRoomApi(L);
    RegisterInterfaceApi(L);
    RegisterMapGuideApi(L);
    RegisterGameSoundApi(L);
    RegisterSettingsApi(L);
    RegisterProfileApi(L);
    RegisterDesktopApi(L);
    RegisterDeprecatedApi(L);
}
