// Script functions for the sound hub: SndPlay, SndStop, SndPauseAll.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/media/sound_hub.h"
#include "engine/script/engine_api.h"

namespace {
// Loop and load flags come as integers or integer text; non-zero means true.
bool ArgFlag(lua_State* L, int index)
{
    return ArgNumber(L, index) != 0.0;
}

int SndPlay(lua_State* L)
{
    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->Play(ArgString(L, 1), ArgString(L, 2), ArgFlag(L, 3), ArgFlag(L, 4), ArgString(L, 5),
                  float(ArgNumber(L, 6)));
    return 0;
}

int SndStop(lua_State* L)
{
    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->StopByName(ArgString(L, 1), float(ArgNumber(L, 2)));
    return 0;
}

int SndPauseAll(lua_State* L)
{
    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->PauseAll(lua_toboolean(L, 1) != 0);
    return 0;
}
} // namespace

void RegisterSoundApi(lua_State* L)
{
    lua_register(L, "SndPlay", SndPlay);
    lua_register(L, "SndStop", SndStop);
    lua_register(L, "SndPauseAll", SndPauseAll);
}
