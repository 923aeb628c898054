// The silent voice: the timing of a sound without a device.
#include "vxcore/sound_voice.h"
#include "vxcore/system.h"

#include <algorithm>
#include <cmath>

namespace VX40::internal {
namespace {

// Counts time on vxTimeMs: playedMs_ holds closed stretches and anchorMs_ starts the running one,
// so pauses add no time.
class SilentVoice final : public Voice
{
public:
    SilentVoice(std::shared_ptr<const SoundClip> clip, bool loop)
        : clip_(std::move(clip)), loop_(loop), anchorMs_(vxTimeMs())
    {
    }

    void SetGain(float) override {}

    // Pausing folds the running stretch into playedMs_, and resuming starts a new stretch at now;
    // the max(0) keeps a clock that went back from subtracting time.
    void Pause(bool pause) override
    {
        if (pause == paused_)
            return;
        const double now = vxTimeMs();
        if (pause)
            playedMs_ += std::max(0.0, now - anchorMs_);
        else
            anchorMs_ = now;
        paused_ = pause;
    }

    VoiceProgress Update() override
    {
        VoiceProgress progress;
        const double elapsed = ElapsedMs();
        const double length = clip_->duration * 1000.0;
        if (!loop_)
        {
            // A 2.5 s clip ends once elapsed reaches 2500 ms.
            progress.ended = elapsed >= length;
            return progress;
        }
        if (length <= 0.0)
            return progress; // an empty loop never advances
        // Whole passes so far, for example 5200 ms in a 2000 ms loop gives 2; if 1 was reported
        // before, wraps is 1.
        const int64_t passes = int64_t(elapsed / length);
        // Capped at 2^20 so the difference fits an int.
        progress.wraps = int(std::min<int64_t>(passes - passesReported_, 1 << 20));
        passesReported_ = passes;
        return progress;
    }

    double PositionSeconds() const override
    {
        const double elapsed = ElapsedMs() / 1000.0;
        if (clip_->duration <= 0.0)
            return 0.0;
        // Looping wraps with fmod, for example 5.2 s in a 2 s clip gives 1.2 s; otherwise it stops
        // at the clip's end.
        return loop_ ? std::fmod(elapsed, clip_->duration) : std::min(elapsed, clip_->duration);
    }

private:
    double ElapsedMs() const { return playedMs_ + (paused_ ? 0.0 : std::max(0.0, vxTimeMs() - anchorMs_)); }

    std::shared_ptr<const SoundClip> clip_;
    bool loop_;
    bool paused_ = false;
    double anchorMs_;       // clock time when the current unpaused stretch began
    double playedMs_ = 0.0; // time played before that stretch
    int64_t passesReported_ = 0;
};

} // namespace

std::unique_ptr<Voice> MakeSilentVoice(std::shared_ptr<const SoundClip> clip, bool loop)
{
    return std::make_unique<SilentVoice>(std::move(clip), loop);
}

} // namespace VX40::internal
