// One playing (or fading) sound of the sound hub: its category, volume, fade and end trigger.
#pragma once

#include <string>

class zK_Sound
{
public:
    enum State : int
    {
        kCreated = 0,
        kFadingIn = 1,
        kPlaying = 2,
        kFadingOut = 3,
        kFinished = 4,
    };

    zK_Sound(const std::string& name, const std::string& category);
    virtual ~zK_Sound();
    zK_Sound(const zK_Sound&) = delete;
    zK_Sound& operator=(const zK_Sound&) = delete;

    // The platform reported the end of playback: finished, end trigger queued with the sender
    // "zK_Sound". The platform half drops its references here.
    virtual void OnFinished();
    // targetVolume = volume = v, applied at once (this also ends a fade).
    virtual void SetVolume(float v);
    // Starts the platform instance; does nothing without a platform sound (state stays 0).
    virtual void Play(bool loop, const std::string& endTrigger, float fadeIn) = 0;
    // Fades out over `fadeOut` seconds, or finishes and kills at once when it is 0.
    virtual void Stop(float fadeOut);
    virtual void SetPaused(bool paused);
    // Steps a fade; nothing while paused.
    virtual void Update(float dt);
    // Stops the platform instance at once and drops the platform references.
    virtual void Kill() = 0;
    // Sends PerceivedVolume (v) to the platform instance.
    virtual void ApplyVolume(float v) = 0;
    // False when the platform refused to make the sound: such a sound can never play.
    virtual bool HasPlatformSound() const = 0;

    // The volume the platform hears for an engine volume: each halving of v is 0.2 quieter, so
    // anything below 1/32 is silent.
    static float PerceivedVolume(float v);

    std::string category;
    std::string name;
    std::string endTrigger;
    float targetVolume = 1.0f;
    float volume = 1.0f;
    float fadeRate = 0.0f; // volume change per second
    int state = kCreated;
    bool paused = false;

protected:
    // The state and volume a start leaves: fading in from 0 over `fadeIn` seconds, or playing.
    void StartFade(const std::string& trigger, float fadeIn);
};
