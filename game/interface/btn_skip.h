// The skip button: shown while a minigame runs, it recharges from the fraction the minigame gives
// and, once ready, runs the minigame's skip trigger; the hint button's videos fade out meanwhile.
#pragma once

#include "game/interface/charge_button.h"

#include <string>

struct MinigameMsg;

class nG_BtnSkip : public nG_ChargeButton
{
public:
    enum State : int
    {
        Hidden = 0,
        Shown = 1,
    };
    static constexpr float kFadeSpeed = 1.2f; // showAlpha per second

    explicit nG_BtnSkip(const std::string& ownerName);

    // Places the holder at its alpha, shows the fill or the idle video, fades the hint's videos
    // against this button, and enables the button once charged.
    void Refresh();

    void Update(const UpdateTime& time) override;
    void OnAttach() override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    // The frame of a charge video of frameCount frames for the progress; never negative, -1 once
    // the recharge is over.
    static int ChargeFrame(float remaining, float seconds, int frameCount);

    State GetState() const { return state_; }
    float ShowAlpha() const { return showAlpha_; }
    const std::string& SkipTrigger() const { return skipTrigger_; }

private:
    void Show(const MinigameMsg& minigame);
    void Hide();
    void Skip();
    void CheatReady();
    void BecomeReady();

    State state_ = Hidden;
    float showAlpha_ = 0;
    std::string skipTrigger_;
};
