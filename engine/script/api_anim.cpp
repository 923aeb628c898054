// Script functions for animated sprites and flash animations: AnmPlay, AnmStop, AnmPause,
// FlashAnmPlay, FlashAnmStop, FlashAnmPause. An object of another class is left alone.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/media/anim_sprite.h"
#include "engine/media/flash_anim.h"
#include "engine/script/engine_api.h"

namespace {
zK_AnimSprite* ArgAnimSprite(lua_State* L, int index)
{
    return dynamic_cast<zK_AnimSprite*>(ArgObject(L, index));
}

zK_FlashAnim* ArgFlashAnim(lua_State* L, int index)
{
    return dynamic_cast<zK_FlashAnim*>(ArgObject(L, index));
}

int AnmPlay(lua_State* L)
{
    if (zK_AnimSprite* sprite = ArgAnimSprite(L, 1))
        sprite->Play(ArgString(L, 2), ArgString(L, 3));
    return 0;
}

int AnmStop(lua_State* L)
{
    if (zK_AnimSprite* sprite = ArgAnimSprite(L, 1))
        sprite->Stop();
    return 0;
}

int AnmPause(lua_State* L)
{
    if (zK_AnimSprite* sprite = ArgAnimSprite(L, 1))
        sprite->SetPaused(ArgNumber(L, 2) > 0);
    return 0;
}

// The second argument is the end trigger, as the flash animation's own Play takes it: a flash
// animation has a single timeline, so there is no animation to name.
int FlashAnmPlay(lua_State* L)
{
    if (zK_FlashAnim* flash = ArgFlashAnim(L, 1))
        flash->Play(ArgString(L, 2));
    return 0;
}

int FlashAnmStop(lua_State* L)
{
    if (zK_FlashAnim* flash = ArgFlashAnim(L, 1))
        flash->Stop();
    return 0;
}

int FlashAnmPause(lua_State* L)
{
    if (zK_FlashAnim* flash = ArgFlashAnim(L, 1))
        flash->SetPaused(!(ArgNumber(L, 2) < 1));
    return 0;
}
} // namespace

void RegisterAnimApi(lua_State* L)
{
    lua_register(L, "AnmPlay", AnmPlay);
    lua_register(L, "AnmStop", AnmStop);
    lua_register(L, "AnmPause", AnmPause);
    lua_register(L, "FlashAnmPlay", FlashAnmPlay);
    lua_register(L, "FlashAnmStop", FlashAnmStop);
    lua_register(L, "FlashAnmPause", FlashAnmPause);
}
