/*
 * Shares the show, fade and click logic of the minigame buttons; subclasses choose the text
 * through PickText and the action through OnClick. The show message stores that text and sets
 * state_ to 1, the hide message sets it to 0, and Update moves alpha_ toward the state at
 * kFadeSpeed. Each step calls Place, which applies the alpha and slides the button. Input comes on
 * only at full alpha and goes off as soon as a hide begins.
 */
#include "game/interface/btn_minigame.h"

#include "engine/frame/engine_types.h"
#include "game/flow/messages.h"
#include "game/interface/btn_layout.h"

#include <algorithm>

nG_BtnMinigame::nG_BtnMinigame(const std::string& ownerName, const char* textId, float y, int clickMessage)
    : clickMessage_(clickMessage)
{
    name = ownerName;
    visible = false;
    active = false;
    input = false;
    params.alpha = 0;
    const InterfButtonDesc desc = btn_layout::CaptionedDesc(
        "assets/interface/minigame/info", "assets/interface/minigame/info_over", textId, 14, -12, 8);
    button_ = btn_layout::AddOwnerButton(*this, desc, 0, y, clickMessage);
    Place();
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {int(MSG_SHOW_MINIGAME), int(MSG_HIDE_MINIGAME), clickMessage})
            mediator->Listen(id, this);
}

nG_BtnMinigame::~nG_BtnMinigame()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

nG_InterfButton* nG_BtnMinigame::Button() const
{
    return static_cast<nG_InterfButton*>(button_.get());
}

void nG_BtnMinigame::Place()
{
    // Alpha 0 puts the button at x -54 on a 1024-wide screen and alpha 1 at x 54, following a
    // quarter sine.
    params.alpha = alpha_;
    if (zK_Object* button = button_.get())
        button->posX = btn_layout::SlideX(QueryAppWidth(), alpha_);
}

void nG_BtnMinigame::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_BtnMinigame::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}

void nG_BtnMinigame::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // At 1.2 alpha per second, a full fade takes about 0.83 seconds.
    const float step = kFadeSpeed * time.elapsed;
    if (state_ == 1)
    {
        if (alpha_ < 1)
        {
            alpha_ = std::min(1.0f, alpha_ + step);
            Place();
            // Clicks wait for the button to be fully out, so a half-faded one cannot be pressed.
            if (alpha_ >= 1)
                input = true;
        }
    }
    else if (alpha_ > 0)
    {
        alpha_ = std::max(0.0f, alpha_ - step);
        Place();
        if (alpha_ <= 0)
            input = visible = active = false;
    }
}

void nG_BtnMinigame::OnMessage(int id, void* data)
{
    if (id == MSG_SHOW_MINIGAME)
    {
        if (!data)
            return;
        const std::string& text = PickText(*static_cast<const MinigameMsg*>(data));
        if (text.empty())
            return;
        minigameText_ = text;
        state_ = 1;
        visible = active = true;
        // Shown again before a fade-out began: no fade-in will come to switch input back on.
        if (alpha_ >= 1)
            input = true;
    }
    else if (id == MSG_HIDE_MINIGAME)
    {
        state_ = 0;
        input = false;
        // Already gone: nothing would switch it off at the end of a fade.
        if (alpha_ <= 0)
            visible = active = false;
        // Called on every hide message, also when the button was already hidden.
        OnHide();
    }
    else if (id == clickMessage_)
    {
        // A click that comes before any show message has given a text is ignored.
        if (!minigameText_.empty())
            OnClick();
    }
}
