/*
 * Plays hub sounds as platform sounds and mutes by the platform's master volume.
 */
#include "engine/platform/sound_hub_vx4.h"

#include "engine/platform/sound_vx4.h"
#include "vxcore/sound.h"

void zK_SoundHub_Vx4::Play(const std::string& name, const std::string& category, bool loop, bool load,
                           const std::string& endTrigger, float fadeIn)
{
    // A name with no sound file plays nothing and adopts no sound.
    if (SoundFile(name).empty())
        return;
    Adopt(std::make_unique<zK_Sound_Vx4>(name, category, load), loop, endTrigger, fadeIn);
}

void zK_SoundHub_Vx4::Mute(bool mute)
{
    // Unmuting sets the master volume to full, not to any earlier value.
    VX40::TSoundManager::GetInstance()->SetVolume(mute ? 0.0f : 1.0f);
}

std::unique_ptr<zK_SoundHub> CreatePlatformSoundHub()
{
    return std::make_unique<zK_SoundHub_Vx4>();
}
