// Script functions for videos: VidPlay, VidStop, VidPause.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/media/video.h"
#include "engine/script/engine_api.h"

namespace {
// Returns null when the name is missing or names an object that is not a video.
zK_Video* ArgVideo(lua_State* L, int index)
{
    return dynamic_cast<zK_Video*>(ArgObject(L, index));
}

int VidPlay(lua_State* L)
{
    if (zK_Video* video = ArgVideo(L, 1))
        video->Play(ArgString(L, 2));
    // The clear comes after the call, because the play argument is still read from slot 2.
    lua_settop(L, 0);
    return 0;
}

int VidStop(lua_State* L)
{
    if (zK_Video* video = ArgVideo(L, 1))
        video->Stop();
    lua_settop(L, 0);
    return 0;
}

int VidPause(lua_State* L)
{
    if (zK_Video* video = ArgVideo(L, 1))
        video->SetPaused(ArgNumber(L, 2) > 0);
    lua_settop(L, 0);
    return 0;
}
} // namespace

void RegisterVideoApi(lua_State* L)
{
    lua_register(L, "VidPlay", VidPlay);
    lua_register(L, "VidStop", VidStop);
    lua_register(L, "VidPause", VidPause);
}
