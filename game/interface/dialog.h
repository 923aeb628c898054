// The dialog bubble: a framed text at a point on the screen, sized to its text and composed once
// into a single picture when it is shown.
#pragma once

#include "engine/frame/mediator.h"
#include "game/interface/dialog_parts.h"

#include <memory>
#include <string>

class zK_Texture;

class nG_Dialog : public zK_Object, public zK_Listener
{
public:
    enum State : int
    {
        Shown = 0,
        Hiding = 1,
        Replacing = 2, // hiding before showing a new text
    };
    static constexpr int kMinWidth = 140, kMinHeight = 94;
    // The frame's pictures reach this far beyond the box on each axis, in total.
    static constexpr int kFrameMargin = 98;

    explicit nG_Dialog(const std::string& dialogName);
    ~nG_Dialog() override;

    // Shows the text at (x, y); asking again for the text already shown hides the bubble.
    void ShowDialog(const std::string& text, float x, float y);
    void Hide();

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;
    // The sprite's own attachment would drop the composed picture, which has no resource name.
    void OnAttach() override;
    // The composed picture is generated and is lost with the display device: compose it again.
    void Restore(bool flag) override;

    State GetState() const { return state_; }
    float Alpha() const { return alpha_; }
    const std::string& Text() const { return text_; }
    float BoxLeft() const { return boxLeft_; }
    float BoxTop() const { return boxTop_; }
    float BoxWidth() const { return boxWidth_; }
    float BoxHeight() const { return boxHeight_; }
    const std::shared_ptr<zK_Texture>& Composed() const { return composed_; }
    zK_Sprite* FinalSprite() const { return finalSprite_; }
    zK_Text* TextObject() const { return textObject_; }
    const dialog_parts::Frame& FramePieces() const { return frame_; }

private:
    void EnterState(State state);
    void Compose();
    bool OnBubble(const EngineEvent& event, const zK_Object* alreadyHit, const zK_DrawParams& state);

    State state_ = Hiding;
    float alpha_ = 0;
    std::string text_;
    float anchorX_ = 0, anchorY_ = 0;
    int minWidth_ = kMinWidth, minHeight_ = kMinHeight;
    float boxLeft_ = 0, boxTop_ = 0, boxWidth_ = 0, boxHeight_ = 0;
    zK_Sprite* finalSprite_ = nullptr;
    zK_Text* textObject_ = nullptr;
    dialog_parts::Frame frame_{};
    std::shared_ptr<zK_Texture> composed_;
};
