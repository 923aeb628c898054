#include "engine/media/video.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/media/subtitle_track.h"
#include "engine/media/video_decoder.h"
#include "engine/render/generated_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/trigger_manager.h"

#include <cmath>
#include <sys/stat.h>

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Clock and frame rate are sums of float steps; a frame due within this fraction of its duration
// counts as due, so five steps of 0.04 s reach frame 5 of a 25 fps video.
constexpr double kFrameSlack = 1e-4;
} // namespace

zK_Video::zK_Video() = default;

zK_Video::~zK_Video()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

std::shared_ptr<zK_Texture> zK_Video::GetTextureRef()
{
    return texture_;
}

void zK_Video::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    sl.ReadString("res", res_);
    sl.ReadBool("playing", playing_);
    sl.ReadBool("looped", looped_);
    sl.ReadString("endtrig", endTrigger_);
    sl.ReadInt("frame", frame_);
}

void zK_Video::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
    sl.WriteBool("playing", playing_);
    sl.WriteBool("looped", looped_);
    sl.WriteString("endtrig", endTrigger_);
    sl.WriteInt("frame", frame_);
}

const char* zK_Video::GetType() const
{
    return "video";
}

zK_Rect zK_Video::GetDrawRect()
{
    return texture_ ? texture_->GetRect(params.frame) : zK_Rect();
}

void zK_Video::Restore(bool flag)
{
    zK_Object::Restore(flag);
    if (decoder_)
        ShowFrame(frame_);
}

void zK_Video::Reset()
{
    zK_Object::Reset();
    playing_ = false;
    looped_ = false;
    endTrigger_.clear();
    frame_ = 0;
    frameCount_ = 0;
    countFrames_ = false;
    frameDuration_ = 0;
    elapsed_ = 0;
}

void zK_Video::OnAttach()
{
    const std::string path = ResolveFileName(res_, ".ogg");
    if (!FileExists(path))
    {
        ReportError("Error: video %s could not find \"%s\" ogg file!", name.c_str(), res_.c_str());
        return;
    }
    decoder_ = std::make_unique<VideoDecoder>();
    if (!decoder_->Open(path))
    {
        if (!decoder_->Problem().empty())
            ReportError("Error: video %s refuses %s!", name.c_str(),
                        ("\"" + path + "\": " + decoder_->Problem()).c_str());
        else
            ReportError("Error: video %s could not decode \"%s\" as Theora in Ogg!", name.c_str(),
                        path.c_str());
        decoder_.reset();
        return;
    }
    std::string alphaPath = ResolveFileName(res_, ".zalpha");
    if (!FileExists(alphaPath))
        alphaPath = ResolveFileName(res_, ".oggalpha");
    if (FileExists(alphaPath) && !decoder_->OpenAlpha(alphaPath))
        ReportError("Error: video %s could not use alpha file \"%s\"; it plays opaque!", name.c_str(),
                    alphaPath.c_str());

    if (countFrames_)
    {
        decoder_->Rewind();
        frameCount_ = decoder_->CountRemaining();
    }
    frameDuration_ = decoder_->FrameDuration();
    ShowFrame(frame_);

    const std::string srtPath = ResolveFileName(res_, ".srt");
    if (FileExists(srtPath))
    {
        subtitles_ = std::make_unique<SubtitleTrack>();
        subtitles_->Load(srtPath, name);
    }
    if (!inputRectInit && texture_)
        inputRect = texture_->GetRect(params.frame);
}

void zK_Video::OnDetach()
{
    decoder_.reset();
    // The subtitle panel would otherwise keep showing a cue of a video that is gone.
    if (subtitles_)
        subtitles_->Reset();
    subtitles_.reset();
    texture_.reset();
    textureWidth_ = textureHeight_ = 0;
    pixels_.clear();
}

void zK_Video::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (!playing_ || !decoder_)
        return;
    elapsed_ += double(time.rawElapsed);
    const long target = frameDuration_ > 0 ? long(std::floor(elapsed_ / frameDuration_ + kFrameSlack)) : 0;
    bool ended = false;
    // Late frames are decoded only: no conversion, no upload.
    while (frame_ < target - 1)
    {
        if (!decoder_->Skip())
        {
            ended = true;
            break;
        }
        ++frame_;
    }
    if (subtitles_)
        subtitles_->Advance(elapsed_);
    if (ended)
        EndOfStream();
    else if (target - frame_ == 1)
    {
        if (ShowNext())
            ++frame_;
        else
            EndOfStream();
    }
}

void zK_Video::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (texture_)
        renderer.DrawTexture(texture_, state);
}

void zK_Video::Play(const std::string& endTrigger)
{
    if (playing_)
        return;
    playing_ = true;
    endTrigger_ = endTrigger;
    elapsed_ = 0;
    frame_ = 0;
    // The subtitles restart with the picture (a looped video shows its cues again).
    if (subtitles_)
        subtitles_->Reset();
    // Showing the first frame now keeps frame and decoder position in step: frame n is the picture
    // on screen from n frame durations on, on the first pass as on every looped one. Leaving the
    // decoder at 0 would hold the first picture for two durations and show everything after it
    // one frame late, but only until the first wrap.
    if (decoder_)
    {
        decoder_->Rewind();
        ShowNext();
    }
}

void zK_Video::Stop()
{
    elapsed_ = 0;
    playing_ = false;
    frame_ = 0;
    if (decoder_)
        decoder_->Rewind();
    if (subtitles_)
        subtitles_->Reset();
    if (decoder_)
        ShowNext();
}

void zK_Video::SetPaused(bool paused)
{
    playing_ = !paused;
}

void zK_Video::SetFrame(int n)
{
    if (n < 0 || n >= frameCount_ || n == frame_)
        return;
    playing_ = false;
    frame_ = n;
    // The track only walks forward: from the first cue it finds the one for the new clock again.
    if (subtitles_)
        subtitles_->Reset();
    if (decoder_)
        ShowFrame(n);
    // The clock follows the frame, as every other repositioning does, so resuming goes on from n.
    elapsed_ = n * frameDuration_;
}

void zK_Video::SetCountFrames(bool count)
{
    countFrames_ = count;
}

bool zK_Video::GetLooped() const
{
    return looped_;
}

void zK_Video::SetLooped(bool looped)
{
    looped_ = looped;
}

int zK_Video::GetFrameCount() const
{
    return frameCount_;
}

bool zK_Video::IsPlaying() const
{
    return playing_;
}

float zK_Video::GetDuration() const
{
    return float(frameCount_ * frameDuration_);
}

bool zK_Video::ShowNext()
{
    if (!decoder_ || !decoder_->DecodeNext())
        return false;
    const int width = decoder_->Width(), height = decoder_->Height();
    if (!texture_ || width != textureWidth_ || height != textureHeight_)
    {
        texture_ =
            std::dynamic_pointer_cast<zK_GeneratedTexture>(CreatePlatformResource(kResourceGeneratedTexture));
        if (!texture_)
            return true;
        texture_->CreateFromPixels(nullptr, width, height, zK_GeneratedTexture::kRawPixels);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    // Converting straight into the texture's storage saves a copy of every frame.
    uint8_t* pixels = nullptr;
    int pitch = 0;
    if (texture_->LockPixels(pixels, pitch))
    {
        decoder_->Convert(pixels, pitch);
        // The frame's alpha is known without looking: all 255 unless a companion supplies it.
        texture_->UnlockPixels(decoder_->HasAlpha() ? zK_GeneratedTexture::kOpacityTranslucent
                                                    : zK_GeneratedTexture::kOpacityOpaque);
    }
    else
    {
        pixels_.resize(size_t(width) * size_t(height) * 4);
        decoder_->Convert(pixels_.data(), width);
        texture_->CreateFromPixels(pixels_.data(), width, height, zK_GeneratedTexture::kRawPixels);
    }
    return true;
}

void zK_Video::ShowFrame(int n)
{
    // The decoder's position counts the frames consumed, so frame n is the one after n of them.
    decoder_->Seek(n);
    ShowNext();
    elapsed_ = n * frameDuration_;
}

void zK_Video::EndOfStream()
{
    playing_ = false;
    // Run at once, before a looped video starts over: scripts park objects rather than destroy
    // them, so this object outlives the call.
    if (!endTrigger_.empty())
        GetCore().triggers().RunCall(name, endTrigger_);
    if (looped_)
        Play(endTrigger_);
}
