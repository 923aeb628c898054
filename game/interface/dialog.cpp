/*
 * Runs the dialog bubble through three states with a fade. ShowDialog, or MSG_SHOW_DIALOG, stores
 * the text and anchor and picks a state, and EnterState sets the flags for it. Update moves the
 * alpha up in Shown and down otherwise, and turns Replacing into Shown once the old text has
 * faded. Compose runs on entering Shown and on a restore while visible: it lays out the text and
 * frame and draws them into one texture on the bubble sprite. The frame and text children stay
 * hidden, and input is tested against that sprite alone.
 */
#include "game/interface/dialog.h"

#include "engine/frame/engine_types.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"

#include <algorithm>

using namespace dialog_parts;

namespace {
// At 3 per second a full fade in or out takes a third of a second.
constexpr float kFadeSpeed = 3.0f; // alpha per second

// Text images are even-sized already; a box of odd size would put the frame's centre between pixels.
float EvenUp(float size)
{
    // Only the integer part is tested: 137 becomes 138 and 138 stays, while 137.5 is read as 137
    // and becomes 138.5.
    return int(size) % 2 != 0 ? size + 1 : size;
}
} // namespace

nG_Dialog::nG_Dialog(const std::string& dialogName)
{
    name = dialogName;
    // Nothing is drawn, updated or hit until the first ShowDialog.
    active = visible = input = false;
    params.alpha = 0;
    // Hits are decided against the composed bubble alone (see HandleInput).
    hitChildren = false;
    if (zK_Mediator* mediator = GetMediator())
    {
        mediator->Listen(MSG_SHOW_DIALOG, this);
        mediator->Listen(MSG_HIDE_DIALOG, this);
    }

    auto bubble = std::make_unique<zK_Sprite>();
    bubble->name = name + "_final_spr";
    bubble->active = false;
    finalSprite_ = bubble.get();
    AddChild(this, std::move(bubble));

    textObject_ = AddText(this, name + "_text", TextStyle{kLineFont, 24, 500, 230, 255, 204}, 0, 0, 1);
    // Drawn only into the composed picture.
    textObject_->visible = false;
    frame_ = AddFrame(this, name);
    for (zK_Sprite* piece : frame_)
        piece->visible = false;
}

nG_Dialog::~nG_Dialog()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_Dialog::ShowDialog(const std::string& text, float x, float y)
{
    // By default a request for the text already shown while Shown toggles the bubble off.
    State next = Hiding;
    if (text != text_ || state_ != Shown)
    {
        text_ = text;
        anchorX_ = x;
        anchorY_ = y;
        minWidth_ = kMinWidth;
        minHeight_ = kMinHeight;
        // From a fully faded Hiding the new text appears at once. In any other state the old text
        // fades out first, and a second request during Replacing simply changes what comes next.
        next = state_ == Hiding && alpha_ == 0 ? Shown : Replacing;
    }
    EnterState(next);
}

void nG_Dialog::Hide()
{
    EnterState(Hiding);
}

void nG_Dialog::EnterState(State state)
{
    state_ = state;
    switch (state)
    {
    case Shown:
        // Only Shown composes, so the picture always matches text_. Hiding keeps the bubble drawn
        // while it fades and just stops input.
        active = visible = input = true;
        Compose();
        break;
    case Hiding:
        input = false;
        break;
    case Replacing:
        break;
    }
}

void nG_Dialog::Compose()
{
    textObject_->SetText(text_);
    posX = anchorX_;
    posY = anchorY_;

    const zK_Rect bounds = textObject_->GetDrawRect();
    // For example, a 213 x 40 text gives w = max(214, 140) = 214 and h = max(40, 94) = 94, so the
    // target picture is 312 x 192.
    const float w = std::max(EvenUp(bounds.width), float(minWidth_));
    const float h = std::max(EvenUp(bounds.height), float(minHeight_));
    boxLeft_ = -w / 2;
    boxTop_ = -h / 2;
    boxWidth_ = w;
    boxHeight_ = h;
    PlaceFrame(frame_, w, h);

    const float targetWidth = w + kFrameMargin, targetHeight = h + kFrameMargin;
    // The bubble is hit on its whole picture, whether or not the picture could be made.
    finalSprite_->inputRect = zK_Rect{-targetWidth / 2, -targetHeight / 2, targetWidth, targetHeight};
    finalSprite_->inputRectInit = true;

    // Null when there is no renderer; the sprite then gets a null texture but keeps its input
    // rect.
    composed_ = ComposeParts({frame_[0], frame_[1], frame_[2], frame_[3], frame_[4], frame_[5], frame_[6],
                              frame_[7], frame_[8], textObject_},
                             targetWidth, targetHeight);
    finalSprite_->SetTextureRef(composed_);
}

void nG_Dialog::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float step = kFadeSpeed * time.elapsed;
    switch (state_)
    {
    case Shown:
        alpha_ = std::min(1.0f, alpha_ + step);
        break;
    case Hiding:
        alpha_ = std::max(0.0f, alpha_ - step);
        if (alpha_ == 0)
            visible = active = false;
        break;
    case Replacing:
        alpha_ = std::max(0.0f, alpha_ - step);
        // Compose runs with alpha at 0, so the new text is built before it fades in.
        if (alpha_ == 0)
            EnterState(Shown);
        break;
    }
    // The alpha is applied to the whole object, so the composed sprite fades with it.
    params.alpha = alpha_;
}

bool nG_Dialog::OnBubble(const EngineEvent& event, const zK_Object* alreadyHit, const zK_DrawParams& state)
{
    // Another object already took the event, or the bubble takes no input.
    if (alreadyHit || !finalSprite_->input)
        return false;
    return finalSprite_->HitTestPoint(event.x, event.y, ::Compose(finalSprite_, state, 0));
}

bool nG_Dialog::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    // Only a fully shown bubble reacts; while dragging or fading it lets every event pass.
    if (DragObject() || state_ != Shown)
        return false;
    switch (event.type)
    {
    case EngineEvent::MouseDown: {
        const bool onBubble = OnBubble(event, alreadyHit, state);
        // A press anywhere puts the bubble away once it is fully there; off the bubble the press
        // still reaches whatever it landed on.
        if (alpha_ >= 1)
            EnterState(Hiding);
        return onBubble;
    }
    case EngineEvent::MouseMove:
        // Over the bubble a move is taken and the cursor set to the default; elsewhere it passes
        // on.
        if (!OnBubble(event, alreadyHit, state))
            return false;
        SelectCursor(kCursorDefault);
        return true;
    default:
        return false;
    }
}

void nG_Dialog::OnMessage(int id, void* data)
{
    // Taken out of the interface and waiting for its destruction.
    if (!IsAttached())
        return;
    switch (id)
    {
    case MSG_SHOW_DIALOG:
        // Null data is ignored rather than read.
        if (const auto* message = static_cast<const DialogMsg*>(data))
            ShowDialog(message->text, float(message->x), float(message->y));
        return;
    case MSG_HIDE_DIALOG:
        Hide();
        return;
    default:
        return;
    }
}

void nG_Dialog::OnAttach()
{
    zK_Object::OnAttach();
    finalSprite_->SetTextureRef(composed_);
}

void nG_Dialog::Restore(bool flag)
{
    zK_Object::Restore(flag);
    // A hidden bubble is not composed here; it is composed again when it is next shown.
    if (visible)
        Compose();
}
