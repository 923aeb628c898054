// The flash animation: a keyframed composition of images (textures or atlas frames), each frame
// listing the images to draw with their own matrix, colour, alpha, atlas frame and blend mode.
#pragma once

#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <vector>

class zK_Texture;

class zK_FlashAnim : public zK_Object
{
public:
    struct FlashImage
    {
        std::shared_ptr<zK_Texture> texture; // held only while attached
        std::string res;                     // the animation's folder + the image's "res"
        std::string type;                    // "texture" or "frametexture"
        float w = 0, h = 0;
    };

    struct FlashEntry
    {
        int id = -1; // position in the image list
        zK_DrawParams params;
    };

    using FlashFrame = std::vector<FlashEntry>;

    ~zK_FlashAnim() override;

    // From frame 0 with a fresh frame time; the trigger runs when a non-looping animation ends.
    void Play(const std::string& endTrigger);
    // Playback halts; the frame stays.
    void Stop();
    void SetPaused(bool paused);
    bool IsPlaying() const { return playing_; }
    int Frame() const { return frame_; }

    // When the name changes, reloads the file (fetching the images again while attached).
    void SetRes(const std::string& name) override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    void Reset() override;
    void OnAttach() override;
    void OnDetach() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    const std::vector<FlashImage>& Images() const { return images_; }
    const std::vector<FlashFrame>& Frames() const { return frames_; }
    const zK_DrawParams& Base() const { return base_; }
    float FrameTime() const { return frameTime_; }
    float TimeLeft() const { return timeLeft_; }
    int Loop() const { return loop_; }
    int LoopFrame() const { return loopFrame_; }
    const std::string& EndTrigger() const { return endTrigger_; }

private:
    void Load();
    void Reattach();

    int frame_ = 0;
    int loop_ = 0;
    int loopFrame_ = 0;
    float timeLeft_ = 0;
    float frameTime_ = 0;
    bool playing_ = false;
    std::string endTrigger_;
    zK_DrawParams base_;
    std::vector<FlashImage> images_;
    std::vector<FlashFrame> frames_;
};
