/*
 * Keeps one EngineCore in a file-local pointer: GetCore builds it on the first call, DestroyCore
 * tears it down, and a later GetCore builds a fresh one.
 */
#include "engine/frame/engine_core.h"

#include "engine/frame/timers.h"
#include "engine/scene/scene.h"
#include "engine/script/engine_api.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger_manager.h"

namespace
{
std::unique_ptr<EngineCore> g_core;
}  // namespace

EngineCore::EngineCore()
{
    scene_ = std::make_unique<Scene>();
    triggers_ = std::make_unique<TriggerManager>();
    timers_ = std::make_unique<TimerManager>();
    lua_ = NewScriptState(GetScriptLimits().memory);
}

// The resets make the scene, triggers and timers go before the Lua state closes; left to member
// destruction, they would be destroyed only after this body had already closed it.
EngineCore::~EngineCore()
{
    scene_.reset();
    triggers_.reset();
    timers_.reset();
    CloseScriptState(lua_);
    lua_ = nullptr;
}

EngineCore& GetCore()
{
    if (!g_core)
    {
        // The script API is registered once the core is reachable, since its functions use it.
        g_core = std::make_unique<EngineCore>();
        RegisterEngineApi(g_core->lua());
    }
    return *g_core;
}

bool HasCore()
{
    return g_core != nullptr;
}

void DestroyCore()
{
    g_core.reset();
}
