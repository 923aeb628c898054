// Sounds, their playing instances and the manager that keeps them going and reports their ends.
#include "vxcore/sound.h"

#include "vxcore/internal.h"
#include "vxcore/log.h"
#include "vxcore/sound_ogg.h"
#include "vxcore/sound_voice.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace VX40 {
namespace {

float ClampUnit(float value)
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN lands on 0 too
}

class Instance final : public TSoundInstance, public std::enable_shared_from_this<Instance>
{
public:
    Instance(std::shared_ptr<const internal::SoundClip> clip, std::unique_ptr<internal::Voice> voice)
        : clip_(std::move(clip)), voice_(std::move(voice))
    {
    }

    void SetVolume(float volume) override
    {
        volume_ = ClampUnit(volume);
        if (voice_)
            voice_->SetGain(volume_);
    }
    float GetVolume() const override { return volume_; }

    void Pause(bool pause, int) override
    {
        if (pause == paused_)
            return;
        paused_ = pause;
        if (voice_)
            voice_->Pause(pause);
    }
    bool IsPaused() const override { return paused_; }

    void Kill() override;
    bool IsPlaying() const override { return voice_ != nullptr; }
    void SetCallBack(TSoundCallBack* callback) override { callback_ = callback; }
    TSoundCallBack* CallBack() const { return callback_; }

    double PositionSeconds() const override { return voice_ ? voice_->PositionSeconds() : endPosition_; }

    internal::VoiceProgress Advance() { return voice_->Update(); }

    // Played to its end: the voice goes now, the position stays at the end.
    void Finish()
    {
        endPosition_ = clip_->duration;
        voice_.reset();
    }

private:
    std::shared_ptr<const internal::SoundClip> clip_;
    std::unique_ptr<internal::Voice> voice_; // null once ended or killed
    float volume_ = 1.0f;
    bool paused_ = false;
    TSoundCallBack* callback_ = nullptr;
    double endPosition_ = 0.0;
};

class Sound final : public TSound
{
public:
    explicit Sound(std::shared_ptr<const internal::SoundClip> clip) : clip_(std::move(clip)) {}

    std::shared_ptr<TSoundInstance> Play(bool loop, int flags) override;
    double DurationSeconds() const override { return clip_->duration; }
    const internal::SoundClip& Clip() const { return *clip_; }

private:
    std::shared_ptr<const internal::SoundClip> clip_;
};

std::shared_ptr<internal::SoundClip> LoadClip(const str& path, bool loadWhole)
{
    internal::OggReader reader;
    str error;
    if (!reader.Open(path, error))
    {
        vxWriteDbg("vxcore: sound '%s' cannot be played: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto clip = std::make_shared<internal::SoundClip>();
    clip->path = path;
    clip->whole = loadWhole;
    clip->channels = reader.Channels();
    clip->rate = reader.Rate();
    clip->frames = reader.TotalFrames();
    clip->duration = reader.DurationSeconds();
    // Without a device there is nothing to decode for: the silent voice only needs the length.
    if (loadWhole && internal::OpenAlIsOpen())
    {
        std::vector<int16_t> samples;
        if (!reader.ReadAll(samples))
        {
            vxWriteDbg("vxcore: sound '%s' cannot be played: damaged audio data", path.c_str());
            return nullptr;
        }
        clip->alBuffer = internal::OpenAlMakeBuffer(samples.data(), int64_t(samples.size()) / clip->channels,
                                                    clip->channels, clip->rate);
        clip->generation = internal::OpenAlGeneration();
    }
    return clip;
}

// Whole sounds are decoded for one device: data made for another one, or for none, is loaded again.
bool FitsCurrentDevice(const internal::SoundClip& clip)
{
    if (!clip.whole)
        return true;
    if (!internal::OpenAlIsOpen())
        return clip.alBuffer == 0;
    return clip.alBuffer != 0 && clip.generation == internal::OpenAlGeneration();
}

} // namespace

struct TSoundManager::Impl
{
    float masterVolume = 1.0f;
    bool updating = false;
    // Everything still playing; this keeps fire-and-forget instances alive until they end.
    std::vector<std::shared_ptr<Instance>> active;
    // Loaded sounds by (path, whole), so replaying a sound does not load it again.
    std::map<std::pair<str, bool>, std::weak_ptr<Sound>> loaded;

    void Adopt(std::shared_ptr<Instance> instance) { active.push_back(std::move(instance)); }
    void Forget(const Instance* instance)
    {
        active.erase(
            std::remove_if(active.begin(), active.end(),
                           [instance](const std::shared_ptr<Instance>& p) { return p.get() == instance; }),
            active.end());
    }
    void KillAll()
    {
        const auto playing = active;
        for (const auto& instance : playing)
            instance->Kill();
    }
    void Deliver(std::shared_ptr<Instance> instance);
};

void Instance::Kill()
{
    if (!voice_)
        return;
    // The manager's reference may be the last one; stay alive until this call returns.
    const auto self = shared_from_this();
    endPosition_ = voice_->PositionSeconds();
    voice_.reset();
    TSoundManager::GetInstance()->impl().Forget(this);
}

std::shared_ptr<TSoundInstance> Sound::Play(bool loop, int)
{
    std::unique_ptr<internal::Voice> voice = internal::MakeOpenAlVoice(clip_, loop);
    if (!voice)
        voice = internal::MakeSilentVoice(clip_, loop);
    auto instance = std::make_shared<Instance>(clip_, std::move(voice));
    TSoundManager::GetInstance()->impl().Adopt(instance);
    return instance;
}

std::shared_ptr<TSound> TSound::Get(const str& name, bool loadWhole)
{
    const str path = name + ".ogg";
    auto& loaded = TSoundManager::GetInstance()->impl().loaded;
    const auto key = std::make_pair(path, loadWhole);
    auto found = loaded.find(key);
    if (found != loaded.end())
    {
        if (std::shared_ptr<Sound> sound = found->second.lock(); sound && FitsCurrentDevice(sound->Clip()))
            return sound;
        loaded.erase(found);
    }
    std::shared_ptr<internal::SoundClip> clip = LoadClip(path, loadWhole);
    if (!clip)
        return nullptr;
    auto sound = std::make_shared<Sound>(std::move(clip));
    loaded[key] = sound;
    return sound;
}

TSoundManager::TSoundManager() : impl_(std::make_unique<Impl>())
{
}

TSoundManager* TSoundManager::GetInstance()
{
    // Never destroyed: instances may still be released by the engine's own static objects at exit.
    static TSoundManager* const manager = new TSoundManager();
    return manager;
}

void TSoundManager::SetVolume(float volume)
{
    impl_->masterVolume = ClampUnit(volume);
    internal::OpenAlSetListenerGain(impl_->masterVolume);
}

float TSoundManager::GetVolume() const
{
    return impl_->masterVolume;
}

bool TSoundManager::HasDevice() const
{
    return internal::OpenAlIsOpen();
}

void TSoundManager::Update()
{
    if (impl_->updating)
        return; // a callback asked for an update from inside one
    impl_->updating = true;
    // Callbacks may start, kill or release instances: walk a copy.
    std::vector<std::shared_ptr<Instance>> playing = impl_->active;
    for (auto& instance : playing)
        impl_->Deliver(std::move(instance));
    impl_->updating = false;
}

void TSoundManager::Impl::Deliver(std::shared_ptr<Instance> instance)
{
    if (!instance->IsPlaying())
        return; // killed by an earlier callback of this update
    const internal::VoiceProgress progress = instance->Advance();
    if (progress.wraps > 0 && instance->CallBack())
    {
        instance->CallBack()->OnNextSound(instance.get());
        if (!instance->IsPlaying())
            return;
    }
    if (!progress.ended)
        return;
    instance->Finish();
    Forget(instance.get());
    TSoundCallBack* const callback = instance->CallBack();
    if (!callback)
        return;
    const long holders = instance.use_count();
    callback->OnSoundEnd(instance.get());
    // A callback that let go of the instance or detached itself while hearing of the end may
    // already be gone: it hears nothing more.
    if (instance.use_count() < holders || instance->CallBack() != callback)
        return;
    callback->OnPlaybackComplete(instance.get());
}

namespace internal {

void SoundStart(bool silent)
{
    SoundStop();
    TSoundManager* manager = TSoundManager::GetInstance();
    // Opened while the window and the game start; nothing waits for it before its first use.
    if (!silent)
        OpenAlStartOpening();
    manager->SetVolume(manager->GetVolume());
}

void SoundStop()
{
    // Sources belong to the device: every instance stops before it closes, without notifications.
    TSoundManager::GetInstance()->impl().KillAll();
    OpenAlClose();
}

} // namespace internal

} // namespace VX40
