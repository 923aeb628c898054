// The sound hub every sound goes through: categories with volumes, fades, end triggers.
// This header is the seam the frame driver and the settings call; the hub itself installs a
// factory, and until it does there is no hub and callers carry on without sound.
#pragma once

#include <memory>
#include <string>

class zK_SoundHub
{
public:
    virtual ~zK_SoundHub() = default;

    // Plays the sound file name (".ogg" appended) in the category; fade-in in seconds, 0 for none.
    virtual void Play(const std::string& name, const std::string& category, bool loop, bool load,
                      const std::string& endTrigger, float fadeIn) = 0;
    virtual void StopByName(const std::string& name, float fadeOut) = 0;
    virtual void SetCategoryVolume(const std::string& category, float volume) = 0;
    // Creates the category at 1.0 when it is new.
    virtual float GetCategoryVolume(const std::string& category) = 0;
    virtual void StopCategory(const std::string& category) = 0;
    virtual void StopAll(float fadeOut) = 0;
    virtual void PauseByName(const std::string& name, bool pause) = 0;
    virtual void PauseAll(bool pause) = 0;
    // Once per frame: steps fades and destroys finished sounds.
    virtual void Update(float dt) = 0;
    virtual bool IsPlaying(const std::string& name) const = 0;
    virtual void Mute(bool mute) = 0;
    // Stops everything at once and destroys every sound.
    virtual void Clear() = 0;
};

using SoundHubFactory = std::unique_ptr<zK_SoundHub> (*)();

// The engine's hub, or null.
zK_SoundHub* GetSoundHub();
// Installs how the hub is made (null removes the factory).
void SetSoundHubFactory(SoundHubFactory factory);
// The hub, made first when none exists; null while no factory is installed.
zK_SoundHub* CreateSoundHubIfMissing();
void DestroySoundHub();
