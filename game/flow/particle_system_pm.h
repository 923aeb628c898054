// A particle system that stands still while the player has asked for performance mode.
#pragma once

#include "engine/particles/particle_system.h"

class nG_ParticleSystemPm : public zK_ParticleSystem
{
public:
    const char* GetType() const override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    // Read every frame, so switching the setting freezes or resumes every such system at once.
    // Without settings it runs.
    static bool IsFrozen();
};
