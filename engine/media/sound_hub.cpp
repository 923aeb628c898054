/*
 * Holds the engine's single hub and the platform-independent half of sound handling: an ordered
 * list of owned sounds and an ordered list of category volumes. Subclasses make platform sounds
 * and hand them to Adopt. Stops and pauses only change sound states, and Update is where finished
 * or unplayable sounds are destroyed. The global hub is created lazily through a factory that can
 * be installed.
 */
#include "engine/media/sound_hub.h"

#include "engine/frame/mediator.h"
#include "engine/media/sound.h"
#include "engine/scene/factory.h"

#include <sys/stat.h>

namespace {
std::unique_ptr<zK_SoundHub> g_hub;
SoundHubFactory g_factory = nullptr;

// Only an existing regular file counts, so a directory with that name fails.
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

zK_SoundHub::zK_SoundHub() = default;

zK_SoundHub::~zK_SoundHub() = default;

std::string zK_SoundHub::SoundFile(const std::string& name) const
{
    if (name.empty())
        return std::string();
    const std::string path = ResolveFileName(name, ".ogg");
    if (!FileExists(path))
    {
        ReportError("Error:: sound could not find \"%s\" file!", name.c_str());
        return std::string();
    }
    return path;
}

zK_Sound* zK_SoundHub::Adopt(std::unique_ptr<zK_Sound> sound, bool loop, const std::string& endTrigger,
                             float fadeIn)
{
    // The volume is set before Play so that StartFade's targetVolume is the category's; asking for
    // it also registers the category.
    sound->SetVolume(GetCategoryVolume(sound->category));
    sound->Play(loop, endTrigger, fadeIn);
    // A script that keeps asking for a damaged sound would otherwise fill the log and the list.
    if (!sound->HasPlatformSound() && refusedNames_.insert(sound->name).second)
        ReportError("Error:: sound could not play \"%s\" file!", sound->name.c_str());
    sounds_.push_back(std::move(sound));
    return sounds_.back().get();
}

void zK_SoundHub::StopByName(const std::string& name, float fadeOut)
{
    // Stopping only changes a sound's state; the sound leaves the list on the next Update.
    for (auto& sound : sounds_)
        if (sound->name == name)
            sound->Stop(fadeOut);
}

void zK_SoundHub::SetCategoryVolume(const std::string& category, float volume)
{
    bool known = false;
    for (auto& entry : categories_)
        if (entry.first == category)
        {
            entry.second = volume;
            known = true;
            break;
        }
    if (!known)
        categories_.emplace_back(category, volume);
    for (auto& sound : sounds_)
        if (sound->category == category)
            sound->SetVolume(volume);
}

float zK_SoundHub::GetCategoryVolume(const std::string& category)
{
    for (const auto& entry : categories_)
        if (entry.first == category)
            return entry.second;
    // Because reading registers the category, every adopted sound's category is in the list, and
    // PauseAll relies on this to restore volumes.
    categories_.emplace_back(category, 1.0f);
    return 1.0f;
}

void zK_SoundHub::StopCategory(const std::string& category)
{
    for (auto& sound : sounds_)
        if (sound->category == category)
            sound->Stop(0.0f);
}

void zK_SoundHub::StopAll(float fadeOut)
{
    for (auto& sound : sounds_)
        sound->Stop(fadeOut);
}

void zK_SoundHub::PauseByName(const std::string& name, bool pause)
{
    for (auto& sound : sounds_)
        if (sound->name == name)
        {
            sound->SetPaused(pause);
            return;
        }
}

void zK_SoundHub::PauseAll(bool pause)
{
    for (auto& sound : sounds_)
        sound->SetPaused(pause);
    if (pause)
        return;
    // Categories form the outer loop and sounds the inner one, so each sound gets its own
    // category's volume through SetVolume.
    for (const auto& entry : categories_)
        for (auto& sound : sounds_)
            if (sound->category == entry.first)
                sound->SetVolume(entry.second);
}

void zK_SoundHub::Update(float dt)
{
    // By index: a sound's update never adds sounds, but keep the walk safe against it anyway.
    for (size_t i = 0; i < sounds_.size();)
    {
        zK_Sound& sound = *sounds_[i];
        sound.Update(dt);
        // A sound still at kCreated without a platform sound is one whose Play did nothing.
        // Removing it by erase keeps i on the element that moved into this slot.
        const bool dead = sound.state == zK_Sound::kFinished ||
                          (sound.state == zK_Sound::kCreated && !sound.HasPlatformSound());
        if (dead)
            sounds_.erase(sounds_.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

bool zK_SoundHub::IsPlaying(const std::string& name) const
{
    for (const auto& sound : sounds_)
        if (sound->name == name && sound->state == zK_Sound::kPlaying)
            return true;
    return false;
}

void zK_SoundHub::Clear()
{
    StopAll(0.0f);
    // Moved out first: a sound's destructor must never see a half-emptied list.
    std::vector<std::unique_ptr<zK_Sound>> doomed;
    // The swap leaves sounds_ empty before any sound's destructor runs.
    doomed.swap(sounds_);
    doomed.clear();
}

zK_SoundHub* GetSoundHub()
{
    return g_hub.get();
}

void SetSoundHubFactory(SoundHubFactory factory)
{
    g_factory = factory;
}

zK_SoundHub* CreateSoundHubIfMissing()
{
    // The hub is made only once, so a factory installed afterwards has no effect until
    // DestroySoundHub resets it.
    if (!g_hub)
        g_hub = g_factory ? g_factory() : CreatePlatformSoundHub();
    return g_hub.get();
}

void DestroySoundHub()
{
    g_hub.reset();
}
