// The sound hub every sound goes through: categories with volumes, fades, end triggers, pause,
// mute. The platform half (zK_SoundHub_Vx4) makes the sounds and talks to the device.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class zK_Sound;

class zK_SoundHub
{
public:
    zK_SoundHub();
    virtual ~zK_SoundHub();
    zK_SoundHub(const zK_SoundHub&) = delete;
    zK_SoundHub& operator=(const zK_SoundHub&) = delete;

    // Plays the sound file name (".ogg" appended) in the category; fade-in in seconds, 0 for none.
    // An empty name does nothing; a missing file is reported and makes nothing.
    virtual void Play(const std::string& name, const std::string& category, bool loop, bool load,
                      const std::string& endTrigger, float fadeIn) = 0;
    // Every sound of that name stops, fading over fadeOut seconds (0: at once).
    virtual void StopByName(const std::string& name, float fadeOut);
    // Sets (or creates) the category's volume and gives it to every sound of the category at once,
    // ending their fades.
    virtual void SetCategoryVolume(const std::string& category, float volume);
    // Creates the category at 1.0 when it is new.
    virtual float GetCategoryVolume(const std::string& category);
    // Every sound of the category stops at once.
    virtual void StopCategory(const std::string& category);
    virtual void StopAll(float fadeOut);
    // Pauses or resumes the first sound of that name.
    virtual void PauseByName(const std::string& name, bool pause);
    // Every sound is paused or resumed; resuming resets every volume to its category's, which
    // cancels the fades that were running.
    virtual void PauseAll(bool pause);
    // Once per frame: steps fades and destroys finished sounds (and sounds that can never play).
    virtual void Update(float dt);
    // True when some sound of that name is playing, fades not counted.
    virtual bool IsPlaying(const std::string& name) const;
    // Master volume 0 (true) or 1 (false).
    virtual void Mute(bool mute) = 0;
    // Stops everything at once and destroys every sound.
    virtual void Clear();

    const std::vector<std::unique_ptr<zK_Sound>>& Sounds() const { return sounds_; }

protected:
    // The file a sound name plays, or "" after reporting it missing (or for an empty name).
    std::string SoundFile(const std::string& name) const;
    // Takes a fresh sound in: category volume, Play, appended to the list. A sound the platform
    // refused is reported once per name; it stays in the list until the next update.
    zK_Sound* Adopt(std::unique_ptr<zK_Sound> sound, bool loop, const std::string& endTrigger, float fadeIn);

    std::vector<std::pair<std::string, float>> categories_; // in creation order
    std::vector<std::unique_ptr<zK_Sound>> sounds_;         // in creation order

private:
    std::set<std::string> refusedNames_;
};

using SoundHubFactory = std::unique_ptr<zK_SoundHub> (*)();

// The engine's hub, or null.
zK_SoundHub* GetSoundHub();
// Installs how the hub is made (tests install fakes); null restores the platform's hub.
void SetSoundHubFactory(SoundHubFactory factory);
// The hub, made first when none exists.
zK_SoundHub* CreateSoundHubIfMissing();
void DestroySoundHub();

// Defined by the platform adapters: the hub that plays through the platform.
std::unique_ptr<zK_SoundHub> CreatePlatformSoundHub();
