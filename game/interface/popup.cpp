#include "game/interface/popup.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/dialog_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kDesignWidth = 1024, kDesignHeight = 768;
constexpr float kHalfPi = 3.141592f / 2;
constexpr const char* kFont = "assets/fonts/garapremrpro";
constexpr int kFontSize = 22;

// Text images are even-sized already; a box of odd size would put the frame's centre between pixels.
float EvenUp(float size)
{
    return int(size) % 2 != 0 ? size + 1 : size;
}

// The lower bound wins when a text too wide for the screen leaves no room between the bounds.
float Clamp(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

// The pointer in display pixels: the game cursor's, else the last one the scene routed.
VX40::TVec3 Pointer()
{
    if (const zK_Cursor* cursor = GetCursor())
        return {cursor->X(), cursor->Y(), 0};
    if (HasCore())
        return {GetCore().scene().PointerX(), GetCore().scene().PointerY(), 0};
    return {};
}
} // namespace

nG_Popup::nG_Popup(const std::string& popupName)
{
    name = popupName;
    active = visible = input = false;
    params.alpha = 0;
    scaleX = scaleY = 0;
    // Nothing of the popup is ever hit: it only watches presses to put itself away.
    hitChildren = false;
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_POPUP, this);

    auto composed = std::make_unique<zK_Sprite>();
    composed->name = name + "_final_spr";
    composed->input = false;
    composed->active = false;
    finalSprite_ = composed.get();
    AddChild(this, std::move(composed));

    textObject_ = dialog_parts::AddText(this, name + "_text", {kFont, kFontSize, -1, 220, 216, 182}, 0, 0, 1);
    // Drawn only into the composed picture.
    textObject_->visible = false;
    textObject_->input = false;

    struct Piece
    {
        const char* texture;
        float flipX, flipY;
    };
    static const Piece pieces[9] = {
        {"assets/interface/popup/popup_0", 1, 1},   {"assets/interface/popup/popup_0", 1, -1},
        {"assets/interface/popup/popup_0", -1, -1}, {"assets/interface/popup/popup_0", -1, 1},
        {"assets/interface/popup/popup_2", 1, 1},   {"assets/interface/popup/popup_2", -1, 1},
        {"assets/interface/popup/popup_1", 1, 1},   {"assets/interface/popup/popup_1", 1, -1},
        {"assets/interface/popup/popup_3", 1, 1},
    };
    for (int i = 0; i < 9; ++i)
    {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_bg_%d", i);
        frame_[i] = dialog_parts::AddPicture(this, name + suffix, pieces[i].texture, 0, 0, 0);
        frame_[i]->scaleX = pieces[i].flipX;
        frame_[i]->scaleY = pieces[i].flipY;
        frame_[i]->input = false;
        frame_[i]->visible = false;
    }
}

nG_Popup::~nG_Popup()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_Popup::ShowPopup(const std::string& text, const Params& textParams)
{
    // Nothing to show is a request to put the popup away, not to grow an empty frame.
    if (text.empty())
    {
        HidePopup();
        return;
    }
    if (text == text_)
        return;
    text_ = text;
    params_ = textParams;
    const bool idle = (state_ == Shrinking && grow_ == 0) || state_ == Waiting;
    EnterState(idle ? Waiting : Shrinking);
}

void nG_Popup::HidePopup()
{
    Clear();
    EnterState(Shrinking);
}

void nG_Popup::Clear()
{
    text_.clear();
    params_ = Params();
}

void nG_Popup::EnterState(State state)
{
    state_ = state;
    switch (state)
    {
    case Waiting:
        ApplyGrow(0);
        delay_ = kDelay;
        active = true;
        break;
    case Shown:
        visible = input = active = true;
        textObject_->SetText(text_, params_[0], params_[1], params_[2], params_[3], params_[4]);
        Place();
        Compose();
        ApplyGrow(0);
        break;
    case Shrinking:
        break;
    }
}

// Sizes the box to the text and puts its start and end points inside the screen.
void nG_Popup::Place()
{
    const zK_Rect bounds = textObject_->GetDrawRect();
    const float w = std::max(EvenUp(bounds.width), kMinWidth);
    const float h = EvenUp(bounds.height);
    boxWidth_ = w;
    boxHeight_ = h;

    VX40::TVec3 pointer = Pointer();
    if (const zK_Object* parent = Parent())
        pointer = WorldMatrix(parent).InverseAffine().Transform(pointer);
    // Wide screens extend the design screen equally on both sides.
    const float extra = (QueryAppWidth() - kDesignWidth) / 2;
    const float halfWidth = w / 2 + kEdgeMargin, halfHeight = h / 2;
    fromX_ = Clamp(float(int(pointer.x)), halfWidth - extra, kDesignWidth - halfWidth + extra);
    fromY_ = Clamp(float(int(pointer.y)), halfHeight + kRise, kDesignHeight - halfHeight);
    toX_ = fromX_;
    toY_ = Clamp(fromY_ - kRise - halfHeight, halfHeight + kTopMargin, kDesignHeight - halfHeight);
}

void nG_Popup::Compose()
{
    const float w = boxWidth_, h = boxHeight_;
    const float left = -w / 2, top = -h / 2;
    auto put = [this](int i, float x, float y) {
        frame_[i]->posX = x;
        frame_[i]->posY = y;
    };
    put(0, left, top + 2);
    put(1, left, top + h - 2);
    put(2, left + w, top + h - 2);
    put(3, left + w, top + 2);
    put(4, left + 2, 0);
    put(5, left + w - 2, 0);
    put(6, 0, top + 5);
    put(7, 0, top + h - 5);
    put(8, 0, 0);
    // The flips live in the sign of the scale, the stretch in its size; a box shorter than the
    // corners needs no edge at all rather than a mirrored one.
    const float stretchX = std::max(0.0f, (w - 30) / 2), stretchY = std::max(0.0f, (h - 30) / 2);
    frame_[4]->scaleY = frame_[5]->scaleY = stretchY;
    frame_[6]->scaleX = frame_[7]->scaleX = stretchX;
    frame_[8]->scaleX = std::max(0.0f, (w - 24) / 2);
    frame_[8]->scaleY = std::max(0.0f, (h - 18) / 2);

    composed_ = dialog_parts::ComposeParts({frame_[0], frame_[1], frame_[2], frame_[3], frame_[4], frame_[5],
                                            frame_[6], frame_[7], frame_[8], textObject_},
                                           w + kPadWidth, h + kPadHeight);
    finalSprite_->SetTextureRef(composed_);
}

void nG_Popup::ApplyGrow(float grow)
{
    grow_ = grow;
    const float e = std::sin(grow * kHalfPi);
    params.alpha = e;
    scaleX = scaleY = e;
    posX = fromX_ + e * (toX_ - fromX_);
    posY = fromY_ + e * (toY_ - fromY_);
}

void nG_Popup::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float dt = time.elapsed;
    switch (state_)
    {
    case Waiting:
        delay_ -= dt;
        if (delay_ <= 0)
            EnterState(Shown);
        break;
    case Shown:
        ApplyGrow(std::min(1.0f, grow_ + kGrowSpeed * dt));
        break;
    case Shrinking:
        ApplyGrow(std::max(0.0f, grow_ - kGrowSpeed * dt));
        if (grow_ == 0)
        {
            visible = active = input = false;
            if (!text_.empty())
                EnterState(Waiting);
        }
        break;
    }
}

bool nG_Popup::HandleInput(const EngineEvent& event, zK_Object*, const zK_DrawParams&)
{
    if (event.type == EngineEvent::MouseDown && state_ == Shown && grow_ == 1)
    {
        Clear();
        EnterState(Shrinking);
    }
    return false;
}

void nG_Popup::OnMessage(int id, void* data)
{
    // Taken out of the interface and waiting for its destruction.
    if (id != MSG_POPUP || !data || !IsAttached())
        return;
    const auto* message = static_cast<const PopupMsg*>(data);
    if (!message->show)
    {
        HidePopup();
        return;
    }
    Params textParams;
    std::copy(std::begin(message->params), std::end(message->params), textParams.begin());
    ShowPopup(message->text, textParams);
}

void nG_Popup::OnAttach()
{
    zK_Object::OnAttach();
    finalSprite_->SetTextureRef(composed_);
}

void nG_Popup::Restore(bool flag)
{
    zK_Object::Restore(flag);
    if (visible && boxWidth_ > 0)
        Compose();
}
