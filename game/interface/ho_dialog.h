// The hidden-object dialog: presents the reward of a finished hidden-object scene over the blurred
// room, zooming in, and closes on a click, running the scene's close trigger.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class zK_Sprite;
class zK_Text;
class nG_InterfButton;

class nG_HoDialog : public zK_Object, public zK_Listener
{
public:
    enum State : int
    {
        Shown = 0,
        Hidden = 1,
    };
    static constexpr float kFadeSpeed = 2.0f; // alpha per second

    explicit nG_HoDialog(const std::string& dialogName);
    ~nG_HoDialog() override;

    // Takes the named object as the reward and shows it; nothing happens when there is no such object.
    void ShowReward(const std::string& objectName, const std::string& closeTrigger);
    void Close();

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    State GetState() const { return state_; }
    float Alpha() const { return alpha_; }
    zK_Object* Reward() const { return reward_.get(); }
    const std::string& CloseTrigger() const { return closeTrigger_; }
    nG_InterfButton* OkButton() const { return okButton_; }
    zK_Sprite* Background() const { return background_; }

private:
    bool Within(const zK_Object* part, const zK_Object* hit) const;
    bool OnReward(const EngineEvent& event, const zK_DrawParams& state) const;

    State state_ = Hidden;
    float alpha_ = 0;
    zK_ObjectLink reward_;
    std::string closeTrigger_;
    zK_Sprite* background_ = nullptr;
    nG_InterfButton* okButton_ = nullptr;
};
