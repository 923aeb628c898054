// Script functions that play a sound in one of the four sound groups, and the audio-device check.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/desktop.h"
#include "engine/media/sound_hub.h"
#include "game/flow/api_args.h"
#include "game/flow/game_api.h"

namespace {
// PlaySfx, PlayEnv, PlaySoundtrack, PlayVoice: (name, loop, end trigger, fade-in seconds).
template <const char* Category> int PlayInCategory(lua_State* L)
{
    const std::string name = ArgString(L, 1);
    // The loop flag comes as an integer or integer text; non-zero loops.
    const bool loop = ArgNumber(L, 2) != 0.0;
    const std::string endTrigger = ArgString(L, 3);
    const float fadeIn = float(ArgNumber(L, 4));
    lua_settop(L, 0);
    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->Play(name, Category, loop, true, endTrigger, fadeIn);
    return 0;
}

constexpr char kSfx[] = "sfx";
constexpr char kEnv[] = "env";
constexpr char kSoundtrack[] = "soundtrack";
constexpr char kVoice[] = "voice";

int IsNoSoundDevice(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushinteger(L, AudioDeviceCount() == 0 ? 1 : 0);
    return 1;
}
} // namespace

void RegisterGameSoundApi(lua_State* L)
{
    lua_register(L, "PlaySfx", PlayInCategory<kSfx>);
    lua_register(L, "PlayEnv", PlayInCategory<kEnv>);
    lua_register(L, "PlaySoundtrack", PlayInCategory<kSoundtrack>);
    lua_register(L, "PlayVoice", PlayInCategory<kVoice>);
    lua_register(L, "IsNoSoundDevice", IsNoSoundDevice);
}
