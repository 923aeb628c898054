/*
 * Keeps the minigame's reset trigger as the button's text and, on a click, runs that trigger
 * through the script trigger manager when a core exists.
 */
#include "game/interface/btn_reset.h"

#include "engine/frame/engine_core.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"

nG_BtnReset::nG_BtnReset(const std::string& ownerName)
    : nG_BtnMinigame(ownerName, "interface_button_reset", 560, MSG_MINIGAME_RESET)
{
}

const std::string& nG_BtnReset::PickText(const MinigameMsg& minigame) const
{
    return minigame.resetTrigger;
}

void nG_BtnReset::OnClick()
{
    if (HasCore())
        GetCore().triggers().RunCall(name, MinigameText());
}
