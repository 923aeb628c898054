/*
 * Particle systems that stop updating and drawing once the announced game mode passes their
 * "game_mode" value, and the factory registration of both game particle kinds. Each system tracks
 * the mode through the mediator for its whole lifetime. OnMessage records the latest MSG_GAME_MODE
 * value, and Update and Draw consult IsFrozen on every frame.
 */
#include "game/flow/particle_system_gm.h"

#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "game/flow/messages.h"
#include "game/flow/particle_system_pm.h"

nG_ParticleSystemGm::nG_ParticleSystemGm()
{
    // Listening starts at construction so a system not yet in the tree already follows the mode;
    // the destructor removes the listener again.
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_GAME_MODE, this);
}

nG_ParticleSystemGm::~nG_ParticleSystemGm()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->Unlisten(MSG_GAME_MODE, this);
}

const char* nG_ParticleSystemGm::GetType() const
{
    return "partsys_gm";
}

void nG_ParticleSystemGm::ReadProps(zK_SLHelper& sl)
{
    zK_ParticleSystem::ReadProps(sl);
    sl.ReadInt("game_mode", gameMode);
}

void nG_ParticleSystemGm::WriteProps(zK_SLHelper& sl)
{
    zK_ParticleSystem::WriteProps(sl);
    sl.WriteInt("game_mode", gameMode);
}

void nG_ParticleSystemGm::Reset()
{
    zK_ParticleSystem::Reset();
    // Both values go back to 0, so a reset system runs until a mode above its own is announced.
    gameMode = 0;
    currentGameMode_ = 0;
}

void nG_ParticleSystemGm::Update(const UpdateTime& time)
{
    if (!IsFrozen())
        zK_ParticleSystem::Update(time);
}

void nG_ParticleSystemGm::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (!IsFrozen())
        zK_ParticleSystem::Draw(renderer, state);
}

void nG_ParticleSystemGm::OnMessage(int id, void* data)
{
    // A null payload is ignored. With gameMode 2, an announcement of 3 freezes the system and a
    // later 2 resumes it.
    if (id == MSG_GAME_MODE && data)
        currentGameMode_ = *static_cast<const int*>(data);
}

void RegisterGameParticleKinds()
{
    RegisterKind("partsys_gm", [] { return std::make_unique<nG_ParticleSystemGm>(); });
    RegisterKind("partsys_pm", [] { return std::make_unique<nG_ParticleSystemPm>(); });
}
