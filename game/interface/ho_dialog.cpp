/*
 * Shows a hidden-object reward: MSG_HO_REWARD names an object, which the dialog borrows, places
 * under itself, and zooms in from scale 0.3 to 1 as alpha rises at kFadeSpeed. Once fully in, a
 * press on empty space, the background, the OK button or the reward closes it. Closing fires the
 * stored close trigger, lifts the backdrop and fades out, leaving the dialog invisible and
 * inactive at alpha 0. The reward stays a child until the dialog is destroyed, when GiveBack parks
 * it if the dialog still holds it.
 */
#include "game/interface/ho_dialog.h"

#include "engine/frame/engine_types.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/dialog_parts.h"
#include "game/interface/interf_button.h"

#include <algorithm>

using namespace dialog_parts;

namespace {
constexpr int kAlphaTrack = 8;
} // namespace

nG_HoDialog::nG_HoDialog(const std::string& dialogName)
{
    name = dialogName;
    posX = 512;
    posY = 354;
    params.alpha = 0;
    // The dialog stays hidden and deaf to input until ShowReward.
    visible = input = active = false;
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_HO_REWARD, this);

    const TextStyle title{kLineFont, 32, -1, 230, 255, 204};
    AddText(this, name + "_text_header", title, 0, -130, 9)->SetText("interface_ho_dialog_title");
    const TextStyle body{kLineFont, 25, -1, 230, 255, 204};
    AddText(this, name + "_text", body, 0, -100, 9)->SetText("interface_ho_dialog_text");
    background_ = AddPicture(this, name + "_bg", "assets/interface/hodialog/back", 0, 0, 0);

    auto ok = std::make_unique<nG_InterfButton>(name + "_ok_btn");
    InterfButtonDesc desc;
    desc.layer0Texture = "assets/interface/hodialog/ok_1";
    desc.layer1Texture = "assets/interface/hodialog/ok";
    desc.hoverCursor = kCursorHand;
    desc.textId = "interface_ho_dialog_ok";
    desc.font = kLineFont;
    desc.fontSize = 20;
    // The bytes are scaled into the 0-1 range; both button layers get the same text colour.
    const std::array<float, 3> colour = {220.0f / 255, 216.0f / 255, 182.0f / 255};
    desc.color0 = colour;
    desc.color1 = colour;
    ok->Build(desc);
    ok->posY = 164;
    ok->posZ = 5;
    okButton_ = ok.get();
    AddChild(this, std::move(ok));
}

nG_HoDialog::~nG_HoDialog()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    // The reward belongs to the scripts: removing the dialog parks it rather than destroying it.
    GiveBack(this, reward_.get());
}

void nG_HoDialog::ShowReward(const std::string& objectName, const std::string& closeTrigger)
{
    // FindBorrowable rejects an empty or unknown name and the dialog's own tree, but accepts the
    // current reward again.
    zK_Object* found = FindBorrowable(this, reward_.get(), objectName);
    if (!found)
        return;
    // An earlier reward stays with the dialog, but it must not show up again beside the new one.
    if (zK_Object* previous = reward_.get(); previous && previous != found && previous->Parent() == this)
        previous->visible = false;
    // If adoption fails, the call ends here, leaving the reward link, trigger and state as they
    // were.
    if (!Adopt(this, found))
        return;
    found->posX = 0;
    found->posY = 26;
    found->posZ = 20;
    found->visible = true;
    found->input = false;
    found->params.alpha = 1;
    // A reward taken from the collector is still fading out there; from now on its alpha is ours.
    StopTrack(found, kAlphaTrack);
    // The children are re-sorted now that the reward has joined them with a new posZ.
    SortChildren(this);
    reward_ = found;
    closeTrigger_ = closeTrigger;

    // Every call restarts the zoom, even while a reward is already shown.
    state_ = Shown;
    alpha_ = 0;
    params.alpha = 0;
    scaleX = scaleY = 0.3f;
    active = input = visible = true;
    bool backdrop = true;
    // The backdrop goes up here and comes down only in Close.
    SendMessage(MSG_BACKDROP, &backdrop);
}

void nG_HoDialog::Close()
{
    // After this, HandleInput ignores every event, so the cursor is reset now.
    SelectCursor(kCursorDefault);
    FireCall(name, closeTrigger_);
    state_ = Hidden;
    // Input stops at once, but the dialog stays visible until Update fades alpha to 0.
    input = false;
    bool backdrop = false;
    SendMessage(MSG_BACKDROP, &backdrop);
}

void nG_HoDialog::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // elapsed is in seconds, so at 60 frames a second each step is about 2 x 0.0167 = 0.033, a
    // half-second fade. Halfway in, the scale is 0.3 + 0.7 x 0.5 = 0.65.
    const float step = kFadeSpeed * time.elapsed;
    if (state_ == Shown)
    {
        alpha_ = std::min(1.0f, alpha_ + step);
        scaleX = scaleY = 0.3f + 0.7f * alpha_;
    }
    else
    {
        // The fade-out leaves the scale at full size.
        alpha_ = std::max(0.0f, alpha_ - step);
        if (alpha_ == 0)
            visible = active = false;
    }
    params.alpha = alpha_;
}

bool nG_HoDialog::Within(const zK_Object* part, const zK_Object* hit) const
{
    // Walks up from the hit object to the dialog. The result is true when part is the hit object
    // or one of its ancestors below the dialog; a null part never matches.
    for (; hit && hit != this; hit = hit->Parent())
        if (hit == part)
            return true;
    return false;
}

bool nG_HoDialog::OnReward(const EngineEvent& event, const zK_DrawParams& state) const
{
    // The reward takes no input of its own, so the tree never reports it as hit.
    zK_Object* reward = reward_.get();
    // A reward that was moved elsewhere or hidden is not counted.
    if (!reward || reward->Parent() != this || !reward->visible)
        return false;
    return reward->HitTestPoint(event.x, event.y, Compose(reward, state, 0));
}

bool nG_HoDialog::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    // While something is being dragged, or once closing has begun, every event is passed over with
    // false.
    if (DragObject() || state_ != Shown)
        return false;
    switch (event.type)
    {
    case EngineEvent::MouseDown: {
        // On nothing at all, or on the dialog's own picture, reward or button.
        const bool closes = !alreadyHit || Within(background_, alreadyHit) || Within(okButton_, alreadyHit) ||
                            Within(reward_.get(), alreadyHit);
        // A press during the zoom-in returns false and does not close the dialog.
        if (alpha_ < 1 || !closes)
            return false;
        Close();
        return true;
    }
    case EngineEvent::MouseMove:
        // The cursor is the default over the background or reward and the down shape over empty
        // space. Over any other hit object, the cursor is left as that object set it.
        if (Within(background_, alreadyHit) || (!alreadyHit && OnReward(event, state)))
            SelectCursor(kCursorDefault);
        else if (!alreadyHit)
            SelectCursor(kCursorDown);
        return false;
    default:
        return false;
    }
}

void nG_HoDialog::OnMessage(int id, void* data)
{
    // Not when taken out of the interface and waiting for its destruction.
    if (id == MSG_HO_REWARD && data && IsAttached())
    {
        const auto* message = static_cast<const HoRewardMsg*>(data);
        ShowReward(message->rewardObject, message->closeTrigger);
    }
}
