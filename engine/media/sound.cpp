#include "engine/media/sound.h"

#include "engine/frame/engine_core.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <cmath>

zK_Sound::zK_Sound(const std::string& soundName, const std::string& soundCategory)
    : category(soundCategory), name(soundName)
{
}

zK_Sound::~zK_Sound() = default;

float zK_Sound::PerceivedVolume(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    const float perceived = 1.0f + 10.0f * std::log10(v) * 0.06643856316804886f;
    return std::clamp(perceived, 0.0f, 1.0f);
}

void zK_Sound::OnFinished()
{
    state = kFinished;
    // Queued, like every timing event, rather than run here: the platform is still inside its
    // notification, and the trigger may play, stop or clear the very sounds that are reporting.
    if (!endTrigger.empty() && HasCore())
        GetCore().triggers().QueueCall("zK_Sound", endTrigger);
}

void zK_Sound::SetVolume(float v)
{
    targetVolume = volume = v;
    ApplyVolume(v);
}

void zK_Sound::StartFade(const std::string& trigger, float fadeIn)
{
    endTrigger = trigger;
    // A negative time would fade the wrong way for ever: only a positive one fades.
    if (fadeIn > 0.0f)
    {
        state = kFadingIn;
        fadeRate = 1.0f / fadeIn;
        volume = 0.0f;
    }
    else
    {
        state = kPlaying;
        fadeRate = 0.0f;
        volume = targetVolume;
    }
    ApplyVolume(volume);
}

void zK_Sound::Stop(float fadeOut)
{
    // As with fading in, a negative time would never reach silence: it stops at once like 0.
    if (fadeOut > 0.0f)
    {
        state = kFadingOut;
        fadeRate = 1.0f / fadeOut;
        return;
    }
    fadeRate = 0.0f;
    state = kFinished;
    Kill();
}

void zK_Sound::SetPaused(bool pause)
{
    paused = pause;
}

void zK_Sound::Update(float dt)
{
    if (paused)
        return;
    if (state == kFadingIn)
    {
        volume = std::min(targetVolume, volume + fadeRate * dt);
        ApplyVolume(volume);
        if (volume == targetVolume)
            state = kPlaying;
    }
    else if (state == kFadingOut)
    {
        volume = std::max(0.0f, volume - fadeRate * dt);
        ApplyVolume(volume);
        if (volume == 0.0f)
        {
            state = kFinished;
            Kill();
        }
    }
}
