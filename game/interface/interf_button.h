// The interface's layered button: normal, hover and disabled pictures with up to three captions,
// a hover picture that fades in and out, and a click message sent on the press.
#pragma once

#include "engine/scene/object.h"

#include <array>
#include <optional>
#include <string>

class zK_Sprite;
class zK_Text;

// What an owner describes to build a button; every part is optional.
struct InterfButtonDesc
{
    std::string layer0Texture; // normal picture
    std::string layer1Texture; // hover picture, faded in over the normal one
    std::string layer2Texture; // disabled picture
    int hoverCursor = 1;
    std::string textId; // a string-table key unless rawText
    std::string font;
    int fontSize = 20;
    float textX = 0, textY = 0;
    std::optional<std::array<float, 3>> color0, color1, color2;
    int rawText = 0;
};

class nG_InterfButton : public zK_Object
{
public:
    enum State : int
    {
        Normal = 0,
        Hover = 1,
        Leaving = 2,
        Disabled = 3,
    };
    static constexpr float kFadeSpeed = 3.0f; // hover alpha per second

    // A button not yet built is Disabled.
    explicit nG_InterfButton(const std::string& buttonName);
    // A destroyed button stops being the hovered one.
    ~nG_InterfButton() override;

    // Creates the described layers and captions, then the button is Normal.
    void Build(const InterfButtonDesc& desc);
    void SetState(State state);
    // Normal, or Disabled with the disabled picture and caption shown.
    void SetEnabled(bool enabled);
    // The rectangle alone decides hits from now on; the button returns to Normal.
    void SetInputRect(float x, float y, float w, float h);
    State GetState() const { return state_; }
    float HoverAlpha() const { return hoverAlpha_; }

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;

    // The button under the pointer, process-wide; null when none.
    static nG_InterfButton* HoveredButton();

    zK_Sprite* layer0 = nullptr;
    zK_Sprite* layer1 = nullptr;
    zK_Sprite* layer2 = nullptr;
    zK_Text* text0 = nullptr;
    zK_Text* text1 = nullptr;
    zK_Text* text2 = nullptr;
    int hoverCursor = 1;
    int clickMessage = -1; // broadcast with the button's name (NameMsg); -1 for none
    int enterMessage = -1;
    int leaveMessage = -1;

private:
    void ShowLayers(bool hover, bool disabled);
    void SetHoverAlpha(float alpha);

    State state_ = Disabled;
    float hoverAlpha_ = 0;
};
