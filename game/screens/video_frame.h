// The cut-scene frame: letterbox bars that fade in round a video object moved into them, a skip
// button on the top bar and the subtitle line on the bottom bar.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class zK_Sprite;
class nG_InterfButton;
class nG_Subtitles;
struct VideoFrameMsg;

class nG_VideoFrame : public zK_Object, public zK_Listener
{
public:
    static constexpr float kFadeSpeed = 1.5f; // alpha per second
    static constexpr const char* kBarTexture = "assets/interface/videoframe/frame";

    explicit nG_VideoFrame(const std::string& frameName);
    ~nG_VideoFrame() override;

    void Show(const VideoFrameMsg& message);
    void Hide();
    // Runs the skip trigger, then closes as Hide does.
    void Skip();

    void Update(const UpdateTime& time) override;
    // Unless opened as pass-through, the open frame takes every event so the scene under it gets none.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    float Fade() const { return fade_; }
    bool Closing() const { return closing_; }
    bool PassThrough() const { return passThrough_; }
    const std::string& SkipTrigger() const { return skipTrigger_; }
    zK_Object* Video() const { return video_.get(); }
    zK_Sprite* TopBar() const { return top_; }
    zK_Sprite* BottomBar() const { return bottom_; }
    nG_InterfButton* SkipButton() const { return skip_; }
    nG_Subtitles* SubtitleLine() const { return subtitles_; }

private:
    void Layout();
    void SetOpen(bool open);
    void StartClosing();
    void TakeVideo(const std::string& videoName);
    void GiveBackVideo();

    float fade_ = 0;
    bool closing_ = true;
    bool passThrough_ = false;
    std::string skipTrigger_;
    zK_ObjectLink video_;
    zK_Sprite* top_ = nullptr;
    zK_Sprite* bottom_ = nullptr;
    nG_InterfButton* skip_ = nullptr;
    nG_Subtitles* subtitles_ = nullptr;
};
