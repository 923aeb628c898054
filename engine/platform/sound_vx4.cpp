/*
 * Ties one hub sound to a platform sound and the instance it plays, with a callback that reports
 * the end of playback back to the sound. Release drops the platform objects but parks the callback
 * in retired_, which lives until the sound is destroyed.
 */
#include "engine/platform/sound_vx4.h"

#include "vxcore/sound.h"

class zK_Sound_Vx4_Callback : public VX40::TSoundCallBack
{
public:
    explicit zK_Sound_Vx4_Callback(zK_Sound_Vx4* sound) : sound_(sound) {}

    // The end of playback; the looping and completion notices keep the base behaviour.
    void OnSoundEnd(VX40::TSoundInstance*) override
    {
        if (sound_)
            sound_->OnFinished();
    }

private:
    zK_Sound_Vx4* sound_;
};

zK_Sound_Vx4::zK_Sound_Vx4(const std::string& soundName, const std::string& soundCategory, bool loadWhole)
    : zK_Sound(soundName, soundCategory)
{
    std::string base = soundName;
    for (char& c : base)
        if (c == '\\')
            c = '/';
    // Only the last ".ogg" and what follows it are removed, so "music\theme.ogg" becomes
    // "music/theme".
    const size_t extension = base.rfind(".ogg");
    if (extension != std::string::npos)
        base.erase(extension);
    // Opening a stream is cheap and tells the length, which decides whether to decode it whole.
    sound_ = VX40::TSound::Get(base, false);
    // A 2-second sound asked for whole is decoded, while a 10-second one keeps its stream.
    if (loadWhole && sound_ && sound_->DurationSeconds() <= kWholeDecodeSeconds)
        sound_ = VX40::TSound::Get(base, true);
}

zK_Sound_Vx4::~zK_Sound_Vx4()
{
    Kill();
}

void zK_Sound_Vx4::OnFinished()
{
    // The platform objects go before the base handling, so they are already gone when it runs.
    Release();
    zK_Sound::OnFinished();
}

void zK_Sound_Vx4::Play(bool loop, const std::string& trigger, float fadeIn)
{
    if (!sound_)
        return;
    instance_ = sound_->Play(loop, 0);
    if (!instance_)
        return;
    // A callback is made for each play and registered on the instance, so the end notice reaches
    // OnFinished.
    callback_ = std::make_unique<zK_Sound_Vx4_Callback>(this);
    instance_->SetCallBack(callback_.get());
    StartFade(trigger, fadeIn);
}

void zK_Sound_Vx4::SetPaused(bool pause)
{
    zK_Sound::SetPaused(pause);
    if (instance_)
        instance_->Pause(pause, 0);
}

void zK_Sound_Vx4::Kill()
{
    if (instance_)
        instance_->Kill();
    Release();
}

void zK_Sound_Vx4::ApplyVolume(float v)
{
    if (instance_)
        instance_->SetVolume(PerceivedVolume(v));
}

double zK_Sound_Vx4::PositionSeconds() const
{
    return instance_ ? instance_->PositionSeconds() : 0.0;
}

void zK_Sound_Vx4::Release()
{
    if (instance_)
        instance_->SetCallBack(nullptr);
    instance_.reset();
    sound_.reset();
    if (callback_)
        retired_ = std::move(callback_);
}
