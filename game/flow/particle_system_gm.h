// A particle system that runs only up to a given game mode, and the registration of the game's
// particle kinds.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/particles/particle_system.h"

class nG_ParticleSystemGm : public zK_ParticleSystem, public zK_Listener
{
public:
    // Listens for game-mode changes from the moment it exists, parked or live.
    nG_ParticleSystemGm();
    ~nG_ParticleSystemGm() override;

    const char* GetType() const override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    void Reset() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    // Frozen (neither updated nor drawn) once the game has moved past its highest mode.
    bool IsFrozen() const { return gameMode < currentGameMode_; }

    int gameMode = 0; // "game_mode": the highest game mode it runs in
private:
    int currentGameMode_ = 0; // the last mode announced
};

// Registers "partsys_gm" and "partsys_pm" with the object factory.
void RegisterGameParticleKinds();
