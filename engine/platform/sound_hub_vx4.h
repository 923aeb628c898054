// The sound hub over the platform's sounds: makes zK_Sound_Vx4 objects and sets the master volume.
#pragma once

#include "engine/media/sound_hub.h"

#include <cstdint>

class zK_SoundHub_Vx4 : public zK_SoundHub
{
public:
    // Files above this size are streamed even when the caller asks for whole decoding, so that
    // starting a sound never stalls the frame on a long decode (about ten seconds of Vorbis).
    static constexpr int64_t kWholeDecodeLimit = 160 * 1024;

    void Play(const std::string& name, const std::string& category, bool loop, bool load,
              const std::string& endTrigger, float fadeIn) override;
    void Mute(bool mute) override;
};
