/*
 * Binds the minigame button to the rules text: a click posts that text in a dialog message, and
 * hiding the minigame hides the dialog.
 */
#include "game/interface/btn_info.h"

#include "game/flow/messages.h"

nG_BtnInfo::nG_BtnInfo(const std::string& ownerName)
    : nG_BtnMinigame(ownerName, "interface_button_info", 500, MSG_MINIGAME_RULES)
{
}

const std::string& nG_BtnInfo::PickText(const MinigameMsg& minigame) const
{
    return minigame.rulesText;
}

void nG_BtnInfo::OnHide()
{
    SendMessage(MSG_HIDE_DIALOG, nullptr);
}

void nG_BtnInfo::OnClick()
{
    DialogMsg rules{MinigameText(), 512, 384};
    SendMessage(MSG_SHOW_DIALOG, &rules);
}
