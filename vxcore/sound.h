// Sound: Ogg Vorbis sounds played through OpenAL, or a silent backend with the same timing.
#pragma once

#include <memory>

#include "vxcore/types.h"

namespace VX40
{

class TSoundInstance;

// Notifications about one playing instance; always delivered on the main thread, from the loop.
class TSoundCallBack
{
public:
    virtual ~TSoundCallBack() = default;
    // Playback reached its end (never for a looping instance, nor after Kill).
    virtual void OnSoundEnd(TSoundInstance* instance) { (void)instance; }
    // A looping instance started over.
    virtual void OnNextSound(TSoundInstance* instance) { (void)instance; }
    // The instance has released its voice; nothing more will be reported.
    virtual void OnPlaybackComplete(TSoundInstance* instance) { (void)instance; }
};

class TSoundInstance
{
public:
    virtual ~TSoundInstance() = default;
    virtual void SetVolume(float volume) = 0;  // 0..1, clamped
    virtual float GetVolume() const = 0;
    virtual void Pause(bool pause, int flags) = 0;
    virtual bool IsPaused() const = 0;
    virtual void Kill() = 0;  // stops at once; no end notification follows
    virtual bool IsPlaying() const = 0;  // started, not ended, not killed (paused counts)
    // The callback is not owned; it must outlive the instance or be replaced with null first.
    virtual void SetCallBack(TSoundCallBack* callback) = 0;
    virtual double PositionSeconds() const = 0;
};

class TSound
{
public:
    // `name` without extension: ".ogg" is appended. With loadWhole the sound is decoded into
    // memory at once; otherwise it is streamed while it plays. Missing or corrupt: empty.
    static std::shared_ptr<TSound> Get(const str& name, bool loadWhole);

    virtual ~TSound() = default;
    virtual std::shared_ptr<TSoundInstance> Play(bool loop, int flags) = 0;
    virtual double DurationSeconds() const = 0;
};

class TSoundManager
{
public:
    static TSoundManager* GetInstance();
    // Master volume 0..1.
    void SetVolume(float volume);
    float GetVolume() const;
    // True when a real device is open; false with the silent backend.
    bool HasDevice() const;
    // Called by the loop once per frame: feeds streams, delivers notifications.
    void Update();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    TSoundManager();
    std::unique_ptr<Impl> impl_;
};

}  // namespace VX40
