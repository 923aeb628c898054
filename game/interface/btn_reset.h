// The minigame's reset button: runs the minigame's reset trigger.
#pragma once

#include "game/interface/btn_minigame.h"

class nG_BtnReset : public nG_BtnMinigame
{
public:
    explicit nG_BtnReset(const std::string& ownerName);

protected:
    const std::string& PickText(const MinigameMsg& minigame) const override;
    void OnClick() override;
};
