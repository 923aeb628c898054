/*
 * Builds a layered button out of child sprites and captions and runs it through the states Normal,
 * Hover, Leaving and Disabled. Build creates the pictures and captions, and SetState, SetEnabled
 * and SetInputRect choose which of them show. Update fades the hover picture and caption in or
 * out, and it returns a Leaving button to Normal once the fade reaches zero. HandleInput sends the
 * click message and moves hover between buttons. All buttons share one file-wide hovered pointer,
 * so at most one of them is Hover at a time.
 */
#include "game/interface/interf_button.h"

#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"

#include <algorithm>

namespace {
constexpr int kCursorDefault = 1;
// Shared by every button. HandleInput sets and clears it, and the destructor clears it so that it
// never names a destroyed button.
nG_InterfButton* g_hovered = nullptr;

void SelectCursor(int shape)
{
    if (zK_Cursor* cursor = GetCursor())
        cursor->Select(shape);
}

void SetVisible(zK_Object* object, bool visible)
{
    if (object)
        object->visible = visible;
}

void SetAlpha(zK_Object* object, float alpha)
{
    if (object)
        object->params.alpha = alpha;
}
} // namespace

nG_InterfButton* nG_InterfButton::HoveredButton()
{
    return g_hovered;
}

nG_InterfButton::nG_InterfButton(const std::string& buttonName)
{
    name = buttonName;
}

nG_InterfButton::~nG_InterfButton()
{
    if (g_hovered == this)
        g_hovered = nullptr;
}

void nG_InterfButton::Build(const InterfButtonDesc& desc)
{
    // Returns null when no texture is given, so any layer pointer can stay null. SetVisible and
    // SetAlpha both accept null for that reason. The z values 0, 1 and 2 stack the normal, hover
    // and disabled pictures.
    auto picture = [this](const std::string& texture, const char* suffix, float z) -> zK_Sprite* {
        if (texture.empty())
            return nullptr;
        auto sprite = std::make_unique<zK_Sprite>();
        sprite->name = name + suffix;
        sprite->posZ = z;
        sprite->SetRes(texture);
        zK_Sprite* raw = sprite.get();
        AddChild(this, std::move(sprite));
        return raw;
    };
    layer0 = picture(desc.layer0Texture, "_layer_0", 0);
    layer1 = picture(desc.layer1Texture, "_layer_1", 1);
    // The hover picture starts fully transparent, which matches hoverAlpha_ starting at 0, so the
    // first fade-in rises from nothing.
    SetAlpha(layer1, 0);
    layer2 = picture(desc.layer2Texture, "_layer_2", 2);

    // Every caption shares the position, font and size. A colour is applied only when one is
    // given; otherwise the text keeps its default colour.
    auto caption = [this, &desc](const char* suffix, float z,
                                 const std::optional<std::array<float, 3>>& colour) -> zK_Text* {
        auto text = std::make_unique<zK_Text>(name + suffix);
        text->posX = desc.textX;
        text->posY = desc.textY;
        text->posZ = z;
        text->SetRes(desc.font);
        text->SetFontSize(desc.fontSize);
        if (colour)
        {
            text->params.red = (*colour)[0];
            text->params.green = (*colour)[1];
            text->params.blue = (*colour)[2];
        }
        text->SetDispRawText(desc.rawText != 0);
        text->SetText(desc.textId);
        zK_Text* raw = text.get();
        AddChild(this, std::move(text));
        return raw;
    };
    // Captions need both a text id and a font. The hover and disabled captions exist only when
    // their colour is given, so text1 and text2 may stay null.
    if (!desc.textId.empty() && !desc.font.empty())
    {
        text0 = caption("_text_0", 3, desc.color0);
        if (desc.color1)
            text1 = caption("_text_1", 4, desc.color1);
        if (desc.color2)
            text2 = caption("_text_2", 5, desc.color2);
    }
    hoverCursor = desc.hoverCursor;
    state_ = Normal;
    // Hides the hover and disabled parts, so only layer0 and text0 remain visible.
    ShowLayers(false, false);
}

// layer0 and text0 are never hidden here. The hover and disabled parts draw over them at higher z.
void nG_InterfButton::ShowLayers(bool hover, bool disabled)
{
    SetVisible(layer1, hover);
    SetVisible(text1, hover);
    SetVisible(layer2, disabled);
    SetVisible(text2, disabled);
}

void nG_InterfButton::SetHoverAlpha(float alpha)
{
    hoverAlpha_ = alpha;
    SetAlpha(layer1, alpha);
    SetAlpha(text1, alpha);
}

void nG_InterfButton::SetState(State state)
{
    // A disabled button under the pointer stays Disabled when the pointer leaves. Leaving would
    // otherwise replace Disabled and, after the fade, turn the button Normal.
    if (state == Leaving && state_ == Disabled)
        return;
    state_ = state;
    switch (state)
    {
    case Normal:
        ShowLayers(false, false);
        break;
    // Makes the hover parts visible without setting their alpha, so they appear from the current
    // hoverAlpha_ and Update raises it.
    case Hover:
        SetVisible(layer1, true);
        SetVisible(text1, true);
        SelectCursor(hoverCursor);
        if (enterMessage >= 0)
        {
            NameMsg message{name};
            SendMessage(enterMessage, &message);
        }
        break;
    // The hover parts stay visible here. Update fades them out and then calls SetState(Normal),
    // which hides them.
    case Leaving:
        SelectCursor(kCursorDefault);
        if (leaveMessage >= 0)
        {
            NameMsg message{name};
            SendMessage(leaveMessage, &message);
        }
        break;
    case Disabled:
        ShowLayers(false, true);
        break;
    }
}

// Neither hoverAlpha_ nor the shared hovered pointer is touched here, so a button re-enabled under
// the pointer shows no hover until the pointer next moves.
void nG_InterfButton::SetEnabled(bool enabled)
{
    state_ = enabled ? Normal : Disabled;
    ShowLayers(false, !enabled);
}

void nG_InterfButton::SetInputRect(float x, float y, float w, float h)
{
    inputRect = zK_Rect{x, y, w, h};
    inputRectInit = true;
    hitChildren = false;
    // Resets the button even from Disabled.
    state_ = Normal;
    ShowLayers(false, false);
}

// The fade moves kFadeSpeed per second. At 60 updates a second, elapsed is about 0.0167, so alpha
// changes by about 0.05 per update and a full fade takes a third of a second.
void nG_InterfButton::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (state_ == Hover && hoverAlpha_ < 1)
        SetHoverAlpha(std::min(1.0f, hoverAlpha_ + kFadeSpeed * time.elapsed));
    else if (state_ == Leaving && hoverAlpha_ > 0)
    {
        SetHoverAlpha(std::max(0.0f, hoverAlpha_ - kFadeSpeed * time.elapsed));
        // The clamp to 0.0f makes an exact zero reachable, so this equality test does fire.
        if (hoverAlpha_ == 0)
            SetState(Normal);
    }
}

bool nG_InterfButton::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& params)
{
    bool hit = zK_Object::HandleInput(event, alreadyHit, params);
    // A hit on one of the button's own pictures or captions is a hit on the button.
    for (zK_Object* o = alreadyHit; o && !hit; o = o->Parent())
        hit = o == this;
    // The base input handling has already run, but a disabled button, or any button while
    // something is being dragged, neither clicks nor changes hover.
    if (state_ == Disabled || DragObject())
        return false;
    switch (event.type)
    {
    case EngineEvent::MouseDown:
        if (!hit || clickMessage < 0)
            return false;
        {
            NameMsg message{name};
            SendMessage(clickMessage, &message);
        }
        SelectCursor(kCursorDefault);
        return true;
    case EngineEvent::MouseMove:
        // The pointer is over this button and no other button holds hover, so this one takes it.
        if (hit && (!g_hovered || g_hovered == this))
        {
            g_hovered = this;
            SetState(Hover);
            return true;
        }
        // The pointer is not over this button and this button is not hovered, so this move
        // concerns other buttons only.
        if (!hit && g_hovered != this)
            return false;
        // The pointer moved from one button onto another, or off this one.
        if (g_hovered && g_hovered->state_ != Disabled)
            g_hovered->SetState(Leaving);
        // Trace: the pointer leaves A for B. B is hit while g_hovered is A, so A becomes Leaving
        // and B takes hover. For A itself, a move with hit false makes A Leaving and leaves
        // g_hovered null.
        g_hovered = nullptr;
        if (!hit)
            return false;
        g_hovered = this;
        SetState(Hover);
        return true;
    default:
        return false;
    }
}
