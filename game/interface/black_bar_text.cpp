#include "game/interface/black_bar_text.h"

#include "engine/frame/engine_types.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/dialog_parts.h"

#include <algorithm>

using namespace dialog_parts;

nG_BlackBarText::nG_BlackBarText(const std::string& barName)
{
    name = barName;
    params.alpha = 0;
    SetShown(false);
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_BLACK_BAR_TEXT, this);

    // The bar itself is the click area.
    background_ = AddPicture(this, name + "_bg0", "assets/interface/bbtext/frame", 512, 27, 0);
    background_->scaleX = 683;
    background_->scaleY = 27;
    text_ = AddText(this, name + "_text", TextStyle{kLineFont, 24, 950, 255, 216, 182}, 512, 27, 1);
    text_->input = false;
}

nG_BlackBarText::~nG_BlackBarText()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_BlackBarText::SetShown(bool shown)
{
    visible = input = active = shown;
}

void nG_BlackBarText::ShowBar(const std::string& text)
{
    if (hiding_ && alpha_ == 0)
    {
        // An empty line is how scripts put the bar away; it never brings up an empty bar.
        if (text.empty())
            return;
        currentText_ = text;
        pendingText_.clear();
        hiding_ = false;
        Show();
    }
    else if (text != currentText_)
    {
        pendingText_ = text;
        hiding_ = true;
    }
    else
    {
        // The shown line again: it stays (or comes back) without a fade, and a line that was
        // waiting behind it is no longer wanted.
        pendingText_.clear();
        hiding_ = false;
        Show();
    }
}

void nG_BlackBarText::Show()
{
    text_->SetText(currentText_);
    SetShown(true);
}

void nG_BlackBarText::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float step = kFadeSpeed * time.elapsed;
    if (!hiding_)
        alpha_ = std::min(1.0f, alpha_ + step);
    else
    {
        alpha_ = std::max(0.0f, alpha_ - step);
        if (alpha_ == 0)
        {
            SetShown(false);
            if (!pendingText_.empty())
            {
                currentText_ = pendingText_;
                pendingText_.clear();
                hiding_ = false;
                Show();
            }
        }
    }
    params.alpha = alpha_;
}

bool nG_BlackBarText::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams&)
{
    // A press on the bar while the line is fully shown puts it away.
    if (event.type == EngineEvent::MouseDown && alreadyHit == background_ && !hiding_ && alpha_ >= 1)
        hiding_ = true;
    return false;
}

void nG_BlackBarText::OnMessage(int id, void* data)
{
    // Not when taken out of the interface and waiting for its destruction.
    if (id == MSG_BLACK_BAR_TEXT && data && IsAttached())
        ShowBar(static_cast<const NameMsg*>(data)->name);
}
