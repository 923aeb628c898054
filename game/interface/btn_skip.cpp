/*
 * Turns the charge button into the minigame skip button. A show message with a skip trigger stores
 * it, sets the recharge from the minigame's fraction and starts a fade-in; a hide message starts
 * the fade-out. Update fades showAlpha_ and, once the button is fully shown, drains remaining_.
 * Refresh then pushes the result to the holder, to the fill or idle video, to the hint button's
 * video alpha and to the button's enabled state.
 */
#include "game/interface/btn_skip.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/video.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"

#include <algorithm>

nG_BtnSkip::nG_BtnSkip(const std::string& ownerName)
    : nG_ChargeButton(ownerName, "interface_button_skip", MSG_SKIP_CLICK)
{
    visible = false;
    input = false;
    if (zK_Sprite* holder = Holder())
    {
        // The whole widget takes the clicks that land on it, not only the button.
        holder->inputRect = zK_Rect{-83, -56, 140, 160};
        holder->inputRectInit = true;
        holder->params.alpha = showAlpha_;
    }
    if (zK_Video* charge = ChargeVideo())
        charge->visible = false;
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_SHOW_MINIGAME, MSG_HIDE_MINIGAME, MSG_SKIP_CLICK, MSG_GET_SKIP_TIMER,
                       MSG_CHEAT_SKIP, MSG_GAME_MODE})
            mediator->Listen(id, this);
}

int nG_BtnSkip::ChargeFrame(float remaining, float seconds, int frameCount)
{
    const float elapsed = (1 - remaining) * seconds;
    if (!(elapsed < seconds) || seconds <= 0)
        return -1;
    // With remaining 0.25, seconds 40 and 100 frames: elapsed 30, frame 75. There is no closing
    // lead here, unlike the hint button.
    return std::max(0, int(elapsed / seconds * float(frameCount)));
}

void nG_BtnSkip::Refresh()
{
    PlaceHolder();
    if (zK_Sprite* holder = Holder())
        holder->params.alpha = showAlpha_;
    const bool charging = remaining_ > 0;
    zK_Video* charge = ChargeVideo();
    if (charge)
        charge->visible = charging;
    if (zK_Video* still = StaticVideo())
    {
        still->visible = !charging;
        // A hidden idle video is paused rather than decoded for nothing; it starts over when shown.
        if (charging)
            still->SetPaused(true);
        else if (!still->IsPlaying())
            still->Play("");
    }
    if (charging && charge)
        SeekCharge(ChargeFrame(remaining_, rechargeSeconds_, charge->GetFrameCount()));
    // A fully shown skip button sends 0, fading the hint button's videos out.
    float hintAlpha = 1 - showAlpha_;
    SendMessage(MSG_HINT_VIDEO_ALPHA, &hintAlpha);
    // The button is enabled only once no recharge remains.
    SetButtonEnabled(remaining_ == 0);
}

void nG_BtnSkip::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float dt = time.elapsed;
    if (state_ == Shown)
    {
        if (showAlpha_ < 1)
        {
            showAlpha_ = std::min(1.0f, showAlpha_ + kFadeSpeed * dt);
            Refresh();
        }
        // The recharge does not run while the button is still fading in.
        if (showAlpha_ < 1)
            return;
        // Also when a minigame follows a hidden one within the same frame, before any fade began.
        input = true;
        if (remaining_ > 0)
        {
            remaining_ = std::max(0.0f, remaining_ - dt / rechargeSeconds_);
            // The idle video restarts before Refresh shows it, which then finds it playing.
            if (remaining_ == 0)
                BecomeReady();
            Refresh();
        }
        return;
    }
    if (showAlpha_ > 0)
    {
        showAlpha_ = std::max(0.0f, showAlpha_ - kFadeSpeed * dt);
        Refresh();
    }
    // The clamp above makes this exact test reachable.
    if (showAlpha_ == 0)
        input = visible = active = false;
}

void nG_BtnSkip::OnAttach()
{
    zK_Object::OnAttach();
    Refresh();
}

void nG_BtnSkip::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Refresh();
}

void nG_BtnSkip::BecomeReady()
{
    PlayReadyPulse();
    RestartVideo(StaticVideo());
}

void nG_BtnSkip::Show(const MinigameMsg& minigame)
{
    if (minigame.skipTrigger.empty())
        return;
    // A clamped fraction of 0 leaves the button ready as soon as it has faded in.
    remaining_ = ClampRecharge(minigame.fraction);
    skipTrigger_ = minigame.skipTrigger;
    state_ = Shown;
    visible = active = true;
    Refresh();
}

void nG_BtnSkip::Hide()
{
    state_ = Hidden;
    // With the trigger cleared, a click message that arrives during the fade-out runs nothing.
    skipTrigger_.clear();
    input = false;
}

void nG_BtnSkip::Skip()
{
    // The button stays off until the next Refresh, which enables it again only when no recharge
    // remains, as Show does for the next minigame.
    if (nG_InterfButton* button = Button())
        button->SetEnabled(false);
    if (!skipTrigger_.empty() && HasCore())
        GetCore().triggers().RunCall(name, skipTrigger_);
}

void nG_BtnSkip::CheatReady()
{
    // Only a shown button that is still recharging is changed.
    if (state_ != Shown || remaining_ <= 0)
        return;
    remaining_ = 0;
    BecomeReady();
    Refresh();
}

void nG_BtnSkip::OnMessage(int id, void* data)
{
    switch (id)
    {
    case MSG_SHOW_MINIGAME:
        if (data)
            Show(*static_cast<const MinigameMsg*>(data));
        return;
    case MSG_HIDE_MINIGAME:
        Hide();
        return;
    case MSG_SKIP_CLICK:
        Skip();
        return;
    case MSG_GET_SKIP_TIMER:
        if (data)
            *static_cast<float*>(data) = remaining_;
        return;
    case MSG_CHEAT_SKIP:
        CheatReady();
        return;
    case MSG_GAME_MODE:
        if (data)
            ApplyGameMode(*static_cast<const int*>(data));
        return;
    default:
        return;
    }
}
