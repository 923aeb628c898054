// The engine core: owner of the scene, the trigger manager, the timers and the Lua state.
#pragma once

#include <memory>

struct lua_State;
class Scene;
class TriggerManager;
class TimerManager;

class EngineCore
{
public:
    EngineCore();
    // Teardown order: origin tree, storage tree, triggers (and queued calls), timers, Lua state.
    ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    Scene& scene() { return *scene_; }
    TriggerManager& triggers() { return *triggers_; }
    TimerManager& timers() { return *timers_; }
    lua_State* lua() { return lua_; }

private:
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<TriggerManager> triggers_;
    std::unique_ptr<TimerManager> timers_;
    lua_State* lua_ = nullptr;
};

// The single core, created on the first call: scene (both roots, origin activated), trigger
// manager, timer manager, sandboxed Lua state (see sandbox.h) and the engine script API.
EngineCore& GetCore();
// True while a core exists (GetCore would not create one).
bool HasCore();
// Destroys the core (engine shutdown, and tests).
void DestroyCore();
