// What the minigame's info and reset buttons share: shown by ShowMinigame when the minigame gives
// them a text, they fade in while sliding out from behind the left screen edge, and fade out again
// when it ends.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class nG_InterfButton;
struct MinigameMsg;

class nG_BtnMinigame : public zK_Object, public zK_Listener
{
public:
    static constexpr float kFadeSpeed = 1.2f; // alpha per second

    ~nG_BtnMinigame() override;

    void OnAttach() override;
    void Restore(bool flag) override;
    void Update(const UpdateTime& time) override;
    void OnMessage(int id, void* data) override;

    nG_InterfButton* Button() const;
    int State() const { return state_; } // 0 hidden or fading out, 1 shown or fading in
    float Alpha() const { return alpha_; }
    const std::string& MinigameText() const { return minigameText_; }

protected:
    // The owner starts invisible, inactive and without input.
    nG_BtnMinigame(const std::string& ownerName, const char* textId, float y, int clickMessage);

    // The text this button keeps from ShowMinigame; empty leaves the button as it was.
    virtual const std::string& PickText(const MinigameMsg& minigame) const = 0;
    virtual void OnHide() {}
    // Runs on a click; only reached with a non-empty text.
    virtual void OnClick() = 0;

private:
    void Place();

    zK_ObjectLink button_;
    int clickMessage_;
    int state_ = 0;
    float alpha_ = 0;
    std::string minigameText_;
};
