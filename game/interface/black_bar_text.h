// The black bar: one line of text in a bar across the top of the screen, faded in and out, a new
// line replacing the old one only after the old one has faded.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class zK_Sprite;
class zK_Text;

class nG_BlackBarText : public zK_Object, public zK_Listener
{
public:
    static constexpr float kFadeSpeed = 3.0f; // alpha per second

    explicit nG_BlackBarText(const std::string& barName);
    ~nG_BlackBarText() override;

    // Shows the line; a different line waits for the shown one to fade out; an empty one hides the bar.
    void ShowBar(const std::string& text);

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    float Alpha() const { return alpha_; }
    bool Hiding() const { return hiding_; }
    const std::string& CurrentText() const { return currentText_; }
    const std::string& PendingText() const { return pendingText_; }
    zK_Text* TextObject() const { return text_; }
    zK_Sprite* Background() const { return background_; }

private:
    void Show();
    void SetShown(bool shown);

    float alpha_ = 0;
    bool hiding_ = true;
    std::string currentText_, pendingText_;
    zK_Sprite* background_ = nullptr;
    zK_Text* text_ = nullptr;
};
