/*
 * Shared builders for the dialog classes, and nG_LineDialog, which shows one line at a time. The
 * helpers create text and picture children, lay out a nine-piece frame round a box, draw parts
 * into one render-target texture, and move a scene object a script names under a dialog and back
 * to the scene's storage. nG_LineDialog listens for its show and skip messages. Open takes a
 * portrait, stores the line and its triggers and enters a state; Update then fades the dialog and
 * cross-fades the line. A mouse press after a fade has ended queues the continue trigger, and the
 * skip button queues the skip trigger. MoveWindow and Prepare are the steps the character dialog
 * overrides.
 */
#include "game/interface/dialog_parts.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"

#include <algorithm>
#include <cstdio>

namespace dialog_parts {

zK_Text* AddText(zK_Object* parent, const std::string& name, const TextStyle& style, float x, float y,
                 float z)
{
    auto text = std::make_unique<zK_Text>(name);
    text->posX = x;
    text->posY = y;
    text->posZ = z;
    // Colours are given as 0 to 255 and stored as 0 to 1; for example, 230 becomes about 0.902.
    text->params.red = float(style.red) / 255;
    text->params.green = float(style.green) / 255;
    text->params.blue = float(style.blue) / 255;
    text->SetRes(style.font);
    text->SetFontSize(style.size);
    text->SetMaxWidth(style.maxWidth);
    // Lines need no per-frame work of their own.
    text->active = false;
    zK_Text* raw = text.get();
    AddChild(parent, std::move(text));
    return raw;
}

zK_Sprite* AddPicture(zK_Object* parent, const std::string& name, const char* texture, float x, float y,
                      float z)
{
    auto picture = std::make_unique<zK_Sprite>();
    picture->name = name;
    picture->SetRes(texture);
    picture->posX = x;
    picture->posY = y;
    picture->posZ = z;
    picture->active = false;
    zK_Sprite* raw = picture.get();
    AddChild(parent, std::move(picture));
    return raw;
}

Frame AddFrame(zK_Object* parent, const std::string& prefix)
{
    struct Piece
    {
        const char* texture;
        float flipX, flipY;
    };
    // Indices 0 to 3 are the corners, one picture mirrored by the sign of its scale: top-left,
    // bottom-left, bottom-right and top-right, matching PlaceFrame. Indices 4 and 5 are the left
    // and right edges, 6 and 7 the top and bottom, and 8 is the centre.
    static const Piece pieces[9] = {
        {"assets/interface/dialogs/frame_0", 1, 1},   {"assets/interface/dialogs/frame_0", 1, -1},
        {"assets/interface/dialogs/frame_0", -1, -1}, {"assets/interface/dialogs/frame_0", -1, 1},
        {"assets/interface/dialogs/frame_1", 1, 1},   {"assets/interface/dialogs/frame_1", -1, 1},
        {"assets/interface/dialogs/frame_2", 1, 1},   {"assets/interface/dialogs/frame_2", 1, -1},
        {"assets/interface/dialogs/frame_3", 1, 1},
    };
    Frame frame{};
    for (int i = 0; i < 9; ++i)
    {
        char suffix[8];
        // The longest suffix, "_bg_8", is five characters plus the terminator, so eight bytes are
        // enough.
        std::snprintf(suffix, sizeof suffix, "_bg_%d", i);
        frame[i] = AddPicture(parent, prefix + suffix, pieces[i].texture, 0, 0, 0);
        frame[i]->scaleX = pieces[i].flipX;
        frame[i]->scaleY = pieces[i].flipY;
        frame[i]->input = false;
    }
    return frame;
}

void PlaceFrame(const Frame& frame, float w, float h)
{
    const float left = -w / 2, top = -h / 2;
    // For a 400 x 140 box the stretch is 153 by 23, and the corners sit at x = plus or minus 200
    // and y = plus or minus 70. Below 94 the stretch goes negative; only the centre piece is
    // clamped to zero.
    const float stretchX = (w - 94) / 2, stretchY = (h - 94) / 2;
    auto put = [&frame](int i, float x, float y) {
        frame[i]->posX = x;
        frame[i]->posY = y;
    };
    put(0, left, top);
    put(1, left, top + h);
    put(2, left + w, top + h);
    put(3, left + w, top);
    // The edges sit 6 in from the sides and 7 in from the top and bottom, centred on the other
    // axis.
    put(4, left + 6, 0);
    put(5, left + w - 6, 0);
    put(6, 0, top + 7);
    put(7, 0, top + h - 7);
    put(8, 0, 0);
    // The flips live in the sign of the scale; the stretch only sets its size.
    frame[4]->scaleY = stretchY;
    frame[5]->scaleY = stretchY;
    frame[6]->scaleX = stretchX;
    frame[7]->scaleX = stretchX;
    frame[8]->scaleX = std::max(0.0f, stretchX);
    frame[8]->scaleY = std::max(0.0f, stretchY);
}

std::shared_ptr<zK_Texture> ComposeParts(std::initializer_list<zK_Object*> parts, float w, float h)
{
    zK_Render* renderer = GetRenderer();
    if (!renderer)
        return nullptr;
    // The parts are laid out round (0, 0), so the origin is moved to the middle of the w by h
    // target.
    renderer->BeginRenderTarget(w, h);
    zK_DrawParams origin;
    origin.matrix = VX40::TMat4::Translation(w / 2, h / 2);
    for (zK_Object* part : parts)
    {
        // Parts are usually kept hidden and drawn only here, so each is made visible for its own
        // draw and then given its old visibility back.
        const bool visible = part->visible;
        part->visible = true;
        DrawTree(part, *renderer, origin);
        part->visible = visible;
    }
    // The texture made from the target is owned by the returned shared pointer.
    return renderer->EndRenderTarget();
}

void SelectCursor(int shape)
{
    if (zK_Cursor* cursor = GetCursor())
        cursor->Select(shape);
}

void FireCall(const std::string& sender, const std::string& call)
{
    // An empty call or a missing core queues nothing.
    if (call.empty() || !HasCore())
        return;
    GetCore().triggers().QueueCall(sender, call);
}

void FadeInterface(bool visible)
{
    InterfaceFlagsMsg flags{true, visible, true};
    SendMessage(MSG_INTERFACE_VISIBLE, &flags);
}

namespace {
bool Within(const zK_Object* root, const zK_Object* object)
{
    // True when the object is the root or any descendant of it, found by walking up its parents.
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}
} // namespace

zK_Object* FindBorrowable(const zK_Object* dialog, const zK_Object* borrowed, const std::string& name)
{
    if (name.empty() || !HasCore())
        return nullptr;
    zK_Object* found = FindObject(GetCore().scene(), name);
    if (!found)
    {
        ReportError("Warning: dialog %s could not find object \"%s\"!", dialog->name.c_str(), name.c_str());
        return nullptr;
    }
    // Its own parts carry its name; what it borrowed keeps the script's. Then its ancestors, roots included.
    const std::string prefix = dialog->name + "_";
    // Re-asking for the object already borrowed passes. For example, with a dialog named "cd",
    // "cd_text" inside it is refused, while a borrowed "cd_hero" is not.
    const bool ownPart =
        Within(dialog, found) && found != borrowed && name.compare(0, prefix.size(), prefix) == 0;
    // The dialog itself, any of its ancestors and any parentless object are refused too, since
    // moving them would move the dialog or a scene root.
    if (ownPart || found == dialog || Within(found, dialog) || !found->Parent())
    {
        ReportError("Warning: dialog %s cannot show its own part or parent \"%s\"!", dialog->name.c_str(),
                    name.c_str());
        return nullptr;
    }
    return found;
}

bool Adopt(zK_Object* parent, zK_Object* object)
{
    if (!object)
        return false;
    // Already ours: reported as success without attaching again.
    if (object->Parent() == parent)
        return true;
    if (HasCore())
        Attach(GetCore().scene(), parent, object);
    else
        AddChild(parent, object);
    // Success is judged by where the object ended up, not by which call was made.
    return object->Parent() == parent;
}

void GiveBack(const zK_Object* lender, zK_Object* object)
{
    // Only an object still under this lender is moved; one a script has taken elsewhere is left
    // where it is.
    if (!object || object->Parent() != lender || !HasCore())
        return;
    Attach(GetCore().scene(), GetCore().scene().Storage(), object);
}

} // namespace dialog_parts

using namespace dialog_parts;

nG_LineDialog::nG_LineDialog(const std::string& dialogName, const Setup& setup) : setup_(setup)
{
    name = dialogName;
    // Closed: nothing shown, updated or hit until the first line.
    active = visible = input = false;
    params.alpha = 0;
    if (zK_Mediator* mediator = GetMediator())
    {
        mediator->Listen(setup_.showMessage, this);
        mediator->Listen(setup_.skipMessage, this);
    }
}

nG_LineDialog::~nG_LineDialog()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    // The speaker belongs to the scripts: removing the dialog must not destroy it.
    GiveBack(this, portrait_.get());
}

nG_InterfButton* nG_LineDialog::AddSkipButton(const char* caption, float y)
{
    auto button = std::make_unique<nG_InterfButton>(name + "_skip_btn");
    InterfButtonDesc desc;
    desc.hoverCursor = kCursorHand;
    desc.textId = caption;
    desc.font = kButtonFont;
    desc.fontSize = 20;
    const std::array<float, 3> colour = {220.0f / 255, 216.0f / 255, 182.0f / 255};
    desc.color0 = colour;
    desc.color1 = colour;
    button->Build(desc);
    // A 60 x 30 hit area centred on the caption.
    button->SetInputRect(-30, -15, 60, 30);
    button->posY = y;
    button->posZ = 5;
    button->clickMessage = setup_.skipMessage;
    nG_InterfButton* raw = button.get();
    AddChild(this, std::move(button));
    return raw;
}

void nG_LineDialog::Place(float width)
{
    if (skipButton_)
        skipButton_->posX = width / 2 + 512 - 80;
}

void nG_LineDialog::OnAttach()
{
    zK_Object::OnAttach();
    // Placed again on attach and on restore, since the screen width may have changed in between.
    Place(QueryAppWidth());
}

void nG_LineDialog::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place(QueryAppWidth());
}

void nG_LineDialog::TakePortrait(const std::string& portraitName)
{
    zK_Object* current = portrait_.get();
    zK_Object* found = FindBorrowable(this, current, portraitName);
    // Nothing found, or the object already ours: the current portrait stays.
    if (!found || (found == current && found->Parent() == this))
        return;
    if (current && current != found)
        GiveBack(this, current);
    // The link is cleared before adopting, so if the move fails no portrait is held.
    portrait_ = zK_ObjectLink();
    if (!Adopt(this, found))
        return;
    found->posZ = setup_.portraitZ;
    // The portrait's z is set before the sort, so it takes its place among the dialog's children.
    SortChildren(this);
    portrait_ = found;
}

void nG_LineDialog::Open(const std::string& text, const std::string& portrait,
                         const std::string& continueTrigger, const std::string& skipTrigger, int x, int y)
{
    TakePortrait(portrait);
    // The window moves only when both coordinates are non-zero; (0, 300) leaves it where it was.
    if (x != 0 && y != 0)
        MoveWindow(x, y);
    // Runs before the text is stored, so the character dialog composes its box before the first
    // line.
    Prepare();
    text_ = text;
    continueTrigger_ = continueTrigger;
    skipTrigger_ = skipTrigger;
    // A close that has finished leaves the state at Closing, so this also opens a closed dialog. A
    // dialog that is already open cross-fades to the new line instead.
    EnterState(state_ == Closing ? Opening : TextOut);
}

void nG_LineDialog::Close()
{
    EnterState(Closing);
}

void nG_LineDialog::EnterState(State state)
{
    const State previous = state_;
    state_ = state;
    // Every state counts the timer down from 1 unless changed below.
    timer_ = 1;
    switch (state)
    {
    case Opening:
        // A dialog reopened while it was still fading out fades in from where it is rather than
        // blinking out first.
        if (previous == Closing && visible)
            timer_ = 1 - params.alpha;
        else
            params.alpha = 0;
        lineText_->SetText(text_);
        // A line left half faded by a close during a cross-fade is whole again.
        lineText_->params.alpha = 1;
        active = visible = input = true;
        FadeInterface(false);
        break;
    case TextOut:
        break;
    case TextIn:
        lineText_->SetText(text_);
        break;
    case Closing:
        // Likewise a dialog closed during its fade-in, or closed twice, fades from where it is.
        timer_ = params.alpha;
        input = false;
        FadeInterface(true);
        break;
    }
}

void nG_LineDialog::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float dt = time.elapsed;
    switch (state_)
    {
    case Opening:
        // Opening and Closing take half a second from full; a line fades out and back in over a
        // third of a second each way.
        timer_ = std::max(0.0f, timer_ - 2 * dt);
        params.alpha = 1 - timer_;
        break;
    case TextOut:
    case TextIn:
        // A new line that came during the fade-in still lets the dialog finish it.
        params.alpha = std::min(1.0f, params.alpha + 2 * dt);
        timer_ = std::max(0.0f, timer_ - 3 * dt);
        lineText_->params.alpha = state_ == TextOut ? timer_ : 1 - timer_;
        // Reaching TextIn resets the timer to 1 with the new text set, so the line fades back in
        // from 0.
        if (state_ == TextOut && timer_ == 0)
            EnterState(TextIn);
        break;
    case Closing:
        timer_ = std::max(0.0f, timer_ - 2 * dt);
        params.alpha = timer_;
        if (timer_ == 0)
        {
            active = visible = input = false;
            // The portrait goes back to the scene and the link is dropped before OnClosed runs.
            GiveBack(this, portrait_.get());
            portrait_ = zK_ObjectLink();
            OnClosed();
        }
        break;
    }
}

bool nG_LineDialog::OnSkipButton(const zK_Object* hit) const
{
    // True when the hit object is the skip button or anything inside it.
    for (; hit; hit = hit->Parent())
        if (hit == skipButton_)
            return true;
    return false;
}

bool nG_LineDialog::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams&)
{
    if (state_ == Closing)
        return false;
    // A press continues only once the timer is 0, that is after the dialog or the line has
    // finished fading in, and not on the skip button.
    if (event.type == EngineEvent::MouseDown && timer_ == 0 && !OnSkipButton(alreadyHit))
        FireCall(name, continueTrigger_);
    // The press that continues the conversation is the dialog's: nothing under it acts on it too.
    return event.type == EngineEvent::MouseDown || event.type == EngineEvent::MouseUp;
}

void nG_LineDialog::OnMessage(int id, void* data)
{
    // A dialog taken out of the interface waits detached for its destruction; the one that may
    // already replace it answers.
    if (!data || !IsAttached())
        return;
    if (id == setup_.showMessage)
    {
        const auto* message = static_cast<const CharacterDialogMsg*>(data);
        if (message->show)
            Open(message->text, message->portrait, message->continueTrigger, message->skipTrigger, message->x,
                 message->y);
        else
            Close();
        return;
    }
    // Other buttons may send the same message id, so only a message naming this dialog's skip
    // button counts.
    if (id == setup_.skipMessage && skipButton_ &&
        static_cast<const NameMsg*>(data)->name == skipButton_->name)
    {
        // Unless the setup allows it, a skip during any fade is ignored, and a closing dialog
        // never skips.
        if (state_ != Closing && (setup_.skipWhileFading || timer_ == 0))
            FireCall(name, skipTrigger_);
    }
}
