/*
 * Builds the story dialog on top of nG_LineDialog. It adds two stretched bar pictures, the line
 * text, the continue prompt, a looping talking-puppet video and a skip button, then lays them out
 * for the app's width. Place runs the base layout first and then sizes the bars and positions the
 * puppet and prompt from the centre.
 */
#include "game/interface/story_dialog.h"

#include "engine/media/video.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"

using namespace dialog_parts;

namespace {
const char* const kBarTexture = "assets/interface/videoframe/frame";
} // namespace

nG_StoryDialog::nG_StoryDialog(const std::string& dialogName)
    : nG_LineDialog(dialogName, Setup{MSG_STORY_DIALOG, MSG_STORY_DIALOG_SKIP, 1, true})
{
    // Both bars share one texture and are stretched vertically here; Place stretches them
    // horizontally.
    bars_[0] = AddPicture(this, name + "_bg_0", kBarTexture, 512, 28, 2);
    bars_[0]->scaleY = 28;
    bars_[1] = AddPicture(this, name + "_bg_1", kBarTexture, 512, 705, 2);
    bars_[1]->scaleY = 63;
    bars_[1]->input = false;
    // The line and the prompt swap the names the character dialog gives them; scripts know them so.
    lineText_ =
        AddText(this, name + "_text_continue", TextStyle{kLineFont, 22, 770, 230, 255, 204}, 400, 695, 5);
    prompt_ = AddText(this, name + "_text", TextStyle{kButtonFont, 20, -1, 194, 236, 150}, 0, 750, 5);
    prompt_->SetText("interface_story_dialog_continue");

    auto puppet = std::make_unique<zK_Video>();
    puppet->name = name + "_character";
    puppet->SetRes("assets/interface/dialogs/vd_puppettalk");
    puppet->posY = 600;
    puppet->posZ = 10;
    puppet->SetLooped(true);
    puppet->Play("");
    puppet_ = puppet.get();
    AddChild(this, std::move(puppet));

    skipButton_ = AddSkipButton("interface_story_dialog_skip", 28);
    Place(QueryAppWidth());
}

void nG_StoryDialog::Place(float width)
{
    nG_LineDialog::Place(width);
    bars_[0]->scaleX = bars_[1]->scaleX = width / 2;
    // For a width of 1366, the bars get scaleX 683, the puppet sits at x 1045 and the prompt at x
    // 895.
    puppet_->posX = width / 2 + 512 - 150;
    prompt_->posX = width / 2 + 512 - 300;
}

void nG_StoryDialog::OnClosed()
{
    // On close, the line text is set to "1" instead of keeping the last line shown.
    lineText_->SetText("1");
}
