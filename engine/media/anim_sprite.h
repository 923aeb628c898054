// The animated sprite: a sprite over a frame atlas whose frame is stepped by named animations read
// from a small XML file, with optional cross-fading between consecutive frames.
#pragma once

#include "engine/scene/sprite.h"

#include <memory>
#include <string>
#include <vector>

class zK_AnimSprite : public zK_Sprite
{
public:
    struct Animation
    {
        std::string name;
        float frameTime = 0; // seconds
        bool loop = false;
        bool crossFade = false;
        std::vector<int> frames;
    };

    ~zK_AnimSprite() override;

    // Starts the animation of that exact name; an unknown name changes nothing.
    virtual void Play(const std::string& animation, const std::string& endTrigger);
    // Frame 0, no animation.
    virtual void Stop();
    // The position and remaining time are kept while paused.
    virtual void SetPaused(bool paused);
    virtual bool IsPlaying() const;
    // The atlas frame shown.
    virtual int GetFrame() const;
    // Frames of the named animation; for an empty or unknown name, those of the current
    // animation while playing, else 0.
    virtual int GetFrameCount(const std::string& animation) const;
    // Shows an atlas frame; without an explicit input rect, the frame's rectangle becomes it.
    virtual void SetFrame(int frame);
    // frameTime x frame count, with the same name rules as GetFrameCount.
    virtual float GetDuration(const std::string& animation) const;

    // Stores the name, reloads the animations and, when attached, fetches the atlas again.
    void SetRes(const std::string& name) override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    // Stops without touching the frame.
    void Reset() override;
    void OnAttach() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    const std::vector<Animation>& Animations() const { return animations_; }
    const std::string& FrameTextureName() const { return frameTextureName_; }
    const std::string& EndTrigger() const { return endTrigger_; }
    int Current() const { return current_; }
    float TimeLeft() const { return timeLeft_; }

private:
    void LoadAnimations();
    const Animation* CurrentAnimation() const;
    // The named animation, or the current one while playing for an empty or unknown name.
    const Animation* AnimationFor(const std::string& name) const;

    std::vector<Animation> animations_;
    std::string frameTextureName_;
    int current_ = -1;
    bool playing_ = false;
    int frameIndex_ = 0;
    float timeLeft_ = 0;
    std::string endTrigger_;
};

// An animated cursor shape: the animation file `name`, live, playing "DoAnim" with no end trigger.
std::unique_ptr<zK_Object> MakeCursorAnimation(const std::string& name);
