// The minigame's info button: shows the minigame's rules in the dialog bubble.
#pragma once

#include "game/interface/btn_minigame.h"

class nG_BtnInfo : public nG_BtnMinigame
{
public:
    explicit nG_BtnInfo(const std::string& ownerName);

protected:
    const std::string& PickText(const MinigameMsg& minigame) const override;
    // The rules bubble goes with the minigame.
    void OnHide() override;
    void OnClick() override;
};
