// The sound hub over the platform's sounds: makes zK_Sound_Vx4 objects and sets the master volume.
#pragma once

#include "engine/media/sound_hub.h"

class zK_SoundHub_Vx4 : public zK_SoundHub
{
public:
    void Play(const std::string& name, const std::string& category, bool loop, bool load,
              const std::string& endTrigger, float fadeIn) override;
    void Mute(bool mute) override;
};
