// The video object: a Theora video in the scene, with optional alpha and subtitles, driven by the
// real elapsed time of the frame loop.
#pragma once

#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <vector>

class VideoDecoder;
class SubtitleTrack;
class zK_GeneratedTexture;

class zK_Video : public zK_Object
{
public:
    zK_Video();
    ~zK_Video() override;

    std::shared_ptr<zK_Texture> GetTextureRef() override;
    // After the object's own: "res", "playing", "looped", "endtrig", "frame". Reading does not
    // reopen the video: the values take effect at the next OnAttach.
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    // The texture's rectangle for the object's frame; zero without a texture.
    zK_Rect GetDrawRect() override;
    // Decodes the current frame again after a texture loss.
    void Restore(bool flag) override;
    void Reset() override;
    // Opens the video and its companions and shows the current frame.
    void OnAttach() override;
    // Closes the files, drops the subtitles and the texture.
    void OnDetach() override;
    // Advances playback by the real (unclamped) elapsed time; at most one frame is converted.
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    // From the first frame, unless already playing (then nothing changes, the trigger included).
    virtual void Play(const std::string& endTrigger);
    // Back to the first frame, not playing; a shown subtitle is hidden.
    virtual void Stop();
    virtual void SetPaused(bool paused);
    // Shows frame n and stops there; nothing when n is the current frame or not below the count.
    virtual void SetFrame(int n);
    // Counting reads the whole video once when it is opened; without it the frame count is 0.
    virtual void SetCountFrames(bool count);
    virtual bool GetLooped() const;
    virtual void SetLooped(bool looped);
    virtual int GetFrameCount() const;
    virtual bool IsPlaying() const;
    // Frame count x frame duration, in seconds.
    virtual float GetDuration() const;

    int Frame() const { return frame_; }
    double Elapsed() const { return elapsed_; }
    double FrameDuration() const { return frameDuration_; }
    const std::string& EndTrigger() const { return endTrigger_; }
    const SubtitleTrack* Subtitles() const { return subtitles_.get(); }
    bool IsOpen() const { return decoder_ != nullptr; }

private:
    // Decodes the next frame of every stream into the texture; false at the end of the stream.
    bool ShowNext();
    // Puts the decoder on frame n and shows it; the clock follows.
    void ShowFrame(int n);
    void EndOfStream();

    bool playing_ = false;
    bool looped_ = false;
    std::string endTrigger_;
    int frame_ = 0;
    int frameCount_ = 0;
    bool countFrames_ = false;
    double frameDuration_ = 0;
    double elapsed_ = 0;
    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<SubtitleTrack> subtitles_;
    std::shared_ptr<zK_GeneratedTexture> texture_;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<uint8_t> pixels_; // only when the texture refuses direct access
};
