// A hub sound played by the platform: the platform sound, its playing instance and the callback
// that tells the sound its playback ended.
#pragma once

#include "engine/media/sound.h"

#include <memory>

namespace VX40 {
class TSound;
class TSoundInstance;
} // namespace VX40

class zK_Sound_Vx4;

// Hears the platform's end-of-playback notification (on the main thread) for one sound.
class zK_Sound_Vx4_Callback;

class zK_Sound_Vx4 : public zK_Sound
{
public:
    // Sounds longer than this are streamed even when whole decoding is asked for: decoding them
    // at once would stall the frame that starts them (about 1.5 ms per second of sound here).
    static constexpr double kWholeDecodeSeconds = 3.0;

    // Asks the platform for the sound by its name without extension; `loadWhole` decodes a short
    // sound into memory at once instead of streaming it while it plays.
    zK_Sound_Vx4(const std::string& name, const std::string& category, bool loadWhole);
    ~zK_Sound_Vx4() override;

    void OnFinished() override;
    void Play(bool loop, const std::string& endTrigger, float fadeIn) override;
    void SetPaused(bool paused) override;
    void Kill() override;
    void ApplyVolume(float v) override;
    bool HasPlatformSound() const override { return sound_ != nullptr; }

    // Seconds played so far, 0 without an instance (tests and diagnostics).
    double PositionSeconds() const;

private:
    // Drops the instance and sound; the callback is kept until the sound dies, since the
    // platform may still be inside it.
    void Release();

    std::shared_ptr<VX40::TSound> sound_;
    std::shared_ptr<VX40::TSoundInstance> instance_;
    std::unique_ptr<zK_Sound_Vx4_Callback> callback_;
    std::unique_ptr<zK_Sound_Vx4_Callback> retired_;
};
