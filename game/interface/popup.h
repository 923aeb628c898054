// The popup: a short framed remark that grows out of the pointer, kept inside the screen, and a
// second remark that waits until the first has shrunk away.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <array>
#include <memory>
#include <string>

class zK_Sprite;
class zK_Text;
class zK_Texture;

class nG_Popup : public zK_Object, public zK_Listener
{
public:
    enum State : int
    {
        Waiting = 0,   // the delay before it grows
        Shown = 1,     // growing or grown
        Shrinking = 2, // shrinking, or hidden once grow reaches 0
    };
    static constexpr float kDelay = 0.35f;    // seconds between a request and the growth
    static constexpr float kGrowSpeed = 5.0f; // grow per second: 0.2 s from the pointer to full size
    static constexpr float kMinWidth = 80;    // of the text box
    static constexpr float kRise = 50;        // how far above the pointer it ends, plus half its height
    static constexpr float kEdgeMargin = 30;  // kept free beside the box at the screen's sides
    static constexpr float kTopMargin = 14;   // kept free above the box at the screen's top
    static constexpr float kPadWidth = 36;    // the frame round the text box, in total
    static constexpr float kPadHeight = 26;

    using Params = std::array<std::string, 5>;
    using Frame = std::array<zK_Sprite*, 9>;

    explicit nG_Popup(const std::string& popupName);
    ~nG_Popup() override;

    // Shows the text; a request for the text already asked for changes nothing. A popup that is up
    // shrinks first and then shows the new text.
    void ShowPopup(const std::string& text, const Params& params);
    void HidePopup();

    void Update(const UpdateTime& time) override;
    // A press anywhere puts a fully grown popup away; the press itself goes on to what lies under it.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;
    // The sprite's own attachment would drop the composed picture, which has no resource name.
    void OnAttach() override;
    // The composed picture is a render target, lost with the display device: compose it again.
    void Restore(bool flag) override;

    State GetState() const { return state_; }
    float Grow() const { return grow_; }
    float Delay() const { return delay_; }
    const std::string& Text() const { return text_; }
    float FromX() const { return fromX_; }
    float FromY() const { return fromY_; }
    float ToX() const { return toX_; }
    float ToY() const { return toY_; }
    float BoxWidth() const { return boxWidth_; }
    float BoxHeight() const { return boxHeight_; }
    const std::shared_ptr<zK_Texture>& Composed() const { return composed_; }
    zK_Sprite* FinalSprite() const { return finalSprite_; }
    zK_Text* TextObject() const { return textObject_; }
    const Frame& FramePieces() const { return frame_; }

private:
    void EnterState(State state);
    void Place();
    void Compose();
    void ApplyGrow(float grow);
    void Clear();

    State state_ = Shrinking;
    float delay_ = 0;
    float grow_ = 0;
    std::string text_;
    Params params_;
    float fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
    float boxWidth_ = 0, boxHeight_ = 0;
    zK_Sprite* finalSprite_ = nullptr;
    zK_Text* textObject_ = nullptr;
    Frame frame_{};
    std::shared_ptr<zK_Texture> composed_;
};
