/*
 * Particle system that neither updates nor draws while the settings ask for performance mode.
 */
#include "game/flow/particle_system_pm.h"

#include "game/persistence/settings.h"

const char* nG_ParticleSystemPm::GetType() const
{
    return "partsys_pm";
}

bool nG_ParticleSystemPm::IsFrozen()
{
    const nG_Settings* settings = GetSettings();
    // Any nonzero performance value freezes it, and with no settings object it runs.
    return settings && settings->performance != 0;
}

void nG_ParticleSystemPm::Update(const UpdateTime& time)
{
    if (!IsFrozen())
        zK_ParticleSystem::Update(time);
}

void nG_ParticleSystemPm::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (!IsFrozen())
        zK_ParticleSystem::Draw(renderer, state);
}
