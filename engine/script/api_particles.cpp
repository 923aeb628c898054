// Script functions for particle effects: PsSetMaskObj, PsStart, PsPause, PsStop, PartSysRestart,
// AtGlobalForceSet.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/particles/at_effect.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/engine_api.h"

namespace {
// The implementation of the particle system named by the first argument; null when the object is
// missing, of another kind, or has no implementation.
zK_PartSysImpl* ArgImpl(lua_State* L)
{
    auto* system = dynamic_cast<zK_ParticleSystem*>(ArgObject(L, 1));
    return system ? system->Impl() : nullptr;
}

// The mask is set only when both names resolve. A missing mask leaves any earlier mask in place
// rather than clearing it.
int PsSetMaskObj(lua_State* L)
{
    zK_PartSysImpl* impl = ArgImpl(L);
    zK_Object* mask = ArgObject(L, 2);
    lua_settop(L, 0);
    if (impl && mask)
        impl->maskObject = mask;
    return 0;
}

int PsStart(lua_State* L)
{
    zK_PartSysImpl* impl = ArgImpl(L);
    lua_settop(L, 0);
    if (impl)
        impl->Start();
    return 0;
}

int PsPause(lua_State* L)
{
    zK_PartSysImpl* impl = ArgImpl(L);
    const int n = int(ArgNumber(L, 2));
    lua_settop(L, 0);
    // Only the exact value 1 pauses. The number is truncated and compared with 1, so 0, 2, 0.7 or
    // a missing argument all resume.
    if (impl)
        impl->SetPaused(n == 1);
    return 0;
}

int PsStop(lua_State* L)
{
    zK_PartSysImpl* impl = ArgImpl(L);
    const int n = int(ArgNumber(L, 2));
    lua_settop(L, 0);
    // Stop's flag is true only when the second argument truncates to 1. Any other value, or none,
    // passes false.
    if (impl)
        impl->Stop(n == 1);
    return 0;
}

int PartSysRestart(lua_State* L)
{
    zK_PartSysImpl* impl = ArgImpl(L);
    lua_settop(L, 0);
    if (impl)
    {
        // Same effect as PsStop with 1 followed by PsStart.
        impl->Stop(true);
        impl->Start();
    }
    return 0;
}

// Reads the force settings from the table in argument 1 straight into the structure that
// GetAtGlobalForces returns by reference, so they persist after the call. Extra arguments are
// dropped first, so the table is on top for the helper.
int AtGlobalForceSet(lua_State* L)
{
    lua_settop(L, 1);
    AtGlobalForces& f = GetAtGlobalForces();
    zK_SLHelper_Lua sl(L);
    sl.ReadVec3("gravity_force", f.gravity.x, f.gravity.y, f.gravity.z);
    sl.ReadVec3("wind_force", f.wind.x, f.wind.y, f.wind.z);
    sl.ReadFloat("air_counterforce", f.airCounterforce);
    sl.ReadFloat("rand_wind_min_force", f.randWindMinForce);
    sl.ReadFloat("rand_wind_max_force", f.randWindMaxForce);
    sl.ReadFloat("rand_wind_min_wait_time", f.randWindMinWaitTime);
    sl.ReadFloat("rand_wind_max_wait_time", f.randWindMaxWaitTime);
    sl.ReadFloat("rand_wind_min_change_time", f.randWindMinChangeTime);
    sl.ReadFloat("rand_wind_max_change_time", f.randWindMaxChangeTime);
    lua_settop(L, 0);
    return 0;
}
} // namespace

void RegisterParticleApi(lua_State* L)
{
    lua_register(L, "PsSetMaskObj", PsSetMaskObj);
    lua_register(L, "PsStart", PsStart);
    lua_register(L, "PsPause", PsPause);
    lua_register(L, "PsStop", PsStop);
    lua_register(L, "PartSysRestart", PartSysRestart);
    lua_register(L, "AtGlobalForceSet", AtGlobalForceSet);
}
