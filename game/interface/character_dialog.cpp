#include "game/interface/character_dialog.h"

#include "engine/frame/zekron.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"

#include <algorithm>
#include <cmath>

using namespace dialog_parts;

namespace {
constexpr float kBoxWidth = 400, kBoxHeight = 140;
constexpr float kPromptX = 132, kPromptY = 66;
// The frame's pictures reach this far beyond the box on each axis, in total.
constexpr float kFrameMargin = 98;
} // namespace

nG_CharacterDialog::nG_CharacterDialog(const std::string& dialogName)
    : nG_LineDialog(dialogName, Setup{MSG_CHARACTER_DIALOG, MSG_CHARACTER_DIALOG_SKIP, -1, false})
{
    // Until a script places it, the window sits at the origin: the box is centred on the design
    // screen's top-left corner.
    auto window = std::make_unique<zK_Object>();
    window->name = name + "_tw";
    window_ = window.get();
    AddChild(this, std::move(window));

    frame_ = AddFrame(window_, name);
    PlaceFrame(frame_, kBoxWidth, kBoxHeight);
    lineText_ = AddText(window_, name + "_text", TextStyle{kLineFont, 20, 400, 230, 255, 204}, 0, 0, 1);
    prompt_ = AddText(window_, name + "_text_continue",
                      TextStyle{"assets/fonts/18century", 22, -1, 199, 212, 149}, kPromptX, kPromptY, 1);
    prompt_->SetText("interface_character_dialog_continue");
    skipButton_ = AddSkipButton("interface_character_dialog_skip", 25);

    // The frame and the prompt never change while lines come and go: once composed they are drawn
    // as one picture instead of ten.
    box_ = AddPicture(window_, name + "_box_spr", "", 0, 0, 0);
    box_->input = false;
    box_->visible = false;
    Place(QueryAppWidth());
}

void nG_CharacterDialog::MoveWindow(int x, int y)
{
    window_->posX = float(x);
    window_->posY = float(y);
}

void nG_CharacterDialog::Prepare()
{
    if (!composed_)
        ComposeBox();
}

void nG_CharacterDialog::ComposeBox()
{
    // Room for the frame round the box and for the prompt, however long its text is.
    const zK_Rect prompt = prompt_->GetDrawRect();
    const float halfWidth = std::ceil(std::max((kBoxWidth + kFrameMargin) / 2, kPromptX + prompt.width / 2));
    const float halfHeight =
        std::ceil(std::max((kBoxHeight + kFrameMargin) / 2, kPromptY + prompt.height / 2));
    composed_ = ComposeParts({frame_[0], frame_[1], frame_[2], frame_[3], frame_[4], frame_[5], frame_[6],
                              frame_[7], frame_[8], prompt_},
                             2 * halfWidth, 2 * halfHeight);
    // Without a picture the parts are drawn one by one, as they are.
    const bool composed = composed_ != nullptr;
    for (zK_Sprite* piece : frame_)
        piece->visible = !composed;
    prompt_->visible = !composed;
    box_->visible = composed;
    box_->SetTextureRef(composed_);
}

void nG_CharacterDialog::Restore(bool flag)
{
    nG_LineDialog::Restore(flag);
    if (composed_)
        ComposeBox();
}

void nG_CharacterDialog::OnAttach()
{
    nG_LineDialog::OnAttach();
    // Composed with the level rather than on the frame the first line opens, but after the
    // level's first frame, which does not show it. The sprite's own attachment dropped the
    // picture, which has no resource name to load it by.
    if (!composed_)
        AfterFirstFrame([link = zK_ObjectLink(this)] {
            if (auto* dialog = static_cast<nG_CharacterDialog*>(link.get()))
                dialog->Prepare();
        });
    box_->SetTextureRef(composed_);
}
