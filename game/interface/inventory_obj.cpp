/*
 * Animates one inventory item: the holder keeps a link to a scene object, takes it under itself,
 * and redraws it each frame in its slot. Each Update builds a Look (position, scale and alpha for
 * the object and its glow) from the state, the sideways slide and any parts in flight, then
 * applies it. Each state runs on a timer that counts from 1 down to 0 over `duration` seconds.
 * When the engine starts dragging the object, it is lifted under the interface's bottom layer, and
 * a drop nobody takes sends it back through Returning. Parts fly from where they stand to the
 * slot, are destroyed on landing, and queue their trigger.
 */
#include "game/interface/inventory_obj.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/anim_sprite.h"
#include "engine/render/cursor.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Selected while an item is being picked up; the destructor puts back kCursorDefault only if this
// shape is still showing.
constexpr int kCursorNull = 0;
constexpr int kCursorDefault = 1;
constexpr float kHalfWindow = 333; // the strip's slots lie within ±333 of its centre
// Resting scale; hovering grows the item to 0.8.
constexpr float kSlotScale = 0.7f;
constexpr float kHoverSeconds = 0.1f;
constexpr float kPickUpSeconds = 0.4f;
constexpr float kAppearSeconds = 0.4f;
const char* const kGlowTexture = "assets/interface/inventory_tasks/glow";

// Maps 0..1 onto 0..1 with zero slope at both ends: 0 gives 0, 0.5 gives 0.5, 1 gives 1.
float Ease(float x)
{
    return (std::sin(3.141592f * x - 1.570796f) + 1) / 2;
}

float Lerp(float a, float b, float x)
{
    return a + (b - a) * Ease(x);
}

float Clamp01(float x)
{
    return std::min(1.0f, std::max(0.0f, x));
}

void SelectCursor(int shape)
{
    if (zK_Cursor* cursor = GetCursor())
        cursor->Select(shape);
}

// Falls back from the game cursor to the scene's last pointer, then to the origin when there is no
// core.
VX40::TVec3 Pointer()
{
    if (zK_Cursor* cursor = GetCursor())
        return {cursor->X(), cursor->Y(), 0};
    if (HasCore())
        return {GetCore().scene().PointerX(), GetCore().scene().PointerY(), 0};
    return {};
}

// With a core the scene reparents the child, and may refuse to; callers check the child's parent
// afterwards.
void MoveUnder(zK_Object* parent, zK_Object* child)
{
    if (HasCore())
        Attach(GetCore().scene(), parent, child);
    else
        AddChild(parent, child);
}

// A point given in the object's own coordinates, on screen.
VX40::TVec3 ToWorld(const zK_Object* space, float x, float y)
{
    return WorldMatrix(space).Transform({x, y, 0});
}

VX40::TVec3 ToLocal(const zK_Object* space, float x, float y)
{
    return WorldMatrix(space).InverseAffine().Transform({x, y, 0});
}

// True when `object` is `root` or lies anywhere below it; a null object gives false.
bool Inside(const zK_Object* root, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}

// Matches a shared non-null texture, or the same non-empty resource name. FlyParts uses it to
// decide whether a part shrinks into the item or pops and fades.
bool SameTexture(zK_Object* a, zK_Object* b)
{
    const auto ta = a->GetTextureRef();
    if (ta && ta == b->GetTextureRef())
        return true;
    return !a->GetRes().empty() && a->GetRes() == b->GetRes();
}
} // namespace

// The wrapped object is not moved here; it only gets a high posZ so it draws over the glow (posZ
// 1). The glow starts at alpha 0 until the first Update sets it.
nG_InventoryObj::nG_InventoryObj(zK_Object* wrapped) : wrapped_(wrapped)
{
    name = std::string(kNamePrefix) + (wrapped ? wrapped->name : std::string());
    if (wrapped)
    {
        wrapped->posZ = 1000;
        wrapped->input = true;
    }
    auto glow = std::make_unique<zK_Sprite>();
    glow->name = name + "_bg ";
    glow->SetRes(kGlowTexture);
    glow->posZ = 1;
    glow->params.alpha = 0;
    glow->input = false;
    glow->scaleX = slotWidth / kSlotWidth;
    glow_ = zK_ObjectLink(glow.get());
    AddChild(this, std::move(glow));
}

// Only a lifted object is destroyed here, because it no longer sits under the holder.
nG_InventoryObj::~nG_InventoryObj()
{
    if (zK_Object* wrapped = wrapped_.get(); wrapped && Lifted(wrapped))
        DestroyObject(RemoveChild(wrapped->Parent(), wrapped, false));
    if ((state_ == PickUp || state_ == Dragged) && GetCursor() && GetCursor()->Current() == kCursorNull)
        SelectCursor(kCursorDefault);
}

// The flag alone is not enough: if someone else moved the object off the lift parent, it is no
// longer ours.
bool nG_InventoryObj::Lifted(const zK_Object* wrapped) const
{
    return lifted_ && liftParent_ && wrapped->Parent() == liftParent_.get();
}

// Destroyed (the link reads null), or parented neither to the holder nor to the lift parent.
bool nG_InventoryObj::Lost() const
{
    const zK_Object* wrapped = wrapped_.get();
    return !wrapped || !(wrapped->Parent() == this || Lifted(wrapped));
}

void nG_InventoryObj::Take()
{
    if (zK_Object* wrapped = wrapped_.get())
        MoveUnder(this, wrapped);
    lifted_ = false;
}

// An object that is Lost stays wherever someone else put it; a lifted one comes back under the
// holder.
void nG_InventoryObj::PutBack()
{
    zK_Object* wrapped = wrapped_.get();
    if (!wrapped || Lost())
        return;
    if (wrapped->Parent() != this)
        MoveUnder(this, wrapped);
    lifted_ = false;
}

void nG_InventoryObj::Release()
{
    wrapped_ = zK_ObjectLink();
    lifted_ = false;
}

void nG_InventoryObj::RefreshCount()
{
    zK_Object* wrapped = wrapped_.get();
    if (!wrapped || std::strcmp(wrapped->GetType(), "anim") != 0)
        return;
    auto* anim = dynamic_cast<zK_AnimSprite*>(wrapped);
    if (!anim)
        return;
    char animation[32];
    // Counts parts already landed, because parts still in flight are subtracted: count 3 with one
    // part in flight plays "SetCount2".
    std::snprintf(animation, sizeof animation, "SetCount%d", count - int(parts.size()));
    anim->Play(animation, "");
}

void nG_InventoryObj::SetState(int state)
{
    state_ = state;
    // Every state starts with a full one-second timer; the cases below override it.
    timer = 1;
    duration = 1.0f;
    zK_Object* wrapped = wrapped_.get();
    switch (state)
    {
    case Placed:
        timer = 0;
        RefreshCount();
        PutBack();
        if (wrapped && !Lost())
            wrapped->input = true;
        break;
    case Appear:
        duration = kAppearSeconds;
        RefreshCount();
        PutBack();
        break;
    case Returning: {
        SelectCursor(kCursorDefault);
        const VX40::TVec3 pointer = Pointer();
        // Measured from the pointer to the old fromX/fromY (where the pickup began), before those
        // are replaced by the object's current world position. 600 pixels gives 600/1500 + 0.2 =
        // 0.6 s.
        const float distance = std::hypot(pointer.x - fromX, pointer.y - fromY);
        if (wrapped && wrapped->Parent())
        {
            const VX40::TVec3 at = ToWorld(wrapped->Parent(), wrapped->posX, wrapped->posY);
            fromX = at.x;
            fromY = at.y;
        }
        duration = distance / 1500 + 0.2f;
        if (wrapped)
            wrapped->input = false;
        break;
    }
    default:
        break;
    }
}

void nG_InventoryObj::StartPart(zK_Object* object, const std::string& trigger)
{
    FlyingPart part;
    part.trigger = trigger;
    // A bare timer, or an object the scene refused to move, takes the item's own duration.
    part.duration = duration;
    if (object && object != Wrapped())
    {
        const VX40::TMat4 world = WorldMatrix(object);
        // The object's world translation, in holder coordinates, so the flight starts where it
        // stands.
        const VX40::TVec3 start = ToLocal(this, world.m[3][0], world.m[3][1]);
        MoveUnder(this, object);
        if (object->Parent() == this)
        {
            part.startX = start.x;
            part.startY = start.y;
            object->posX = start.x;
            object->posY = start.y;
            object->posZ = part.startZ;
            object->input = false;
            part.startAlpha = object->params.alpha;
            // 450 pixels from the slot gives 450/900 + 0.5 = 1.0 s.
            part.duration = std::hypot(slotX - start.x, slotY - start.y) / 900 + 0.5f;
            // The item pops in as its first part lands.
            if (count == 1)
                duration = 0.5f * duration + part.duration;
            part.object = zK_ObjectLink(object);
        }
    }
    parts.push_back(std::move(part));
}

void nG_InventoryObj::StartPickUp(zK_Object* wrapped)
{
    timer = 1;
    duration = kPickUpSeconds;
    state_ = PickUp;
    // The drag began at the pointer; the object starts from its slot and catches up with it.
    const VX40::TVec3 at = ToWorld(this, wrapped->posX, wrapped->posY);
    fromX = at.x;
    fromY = at.y;
    wrapped->dragPos = VX40::TVec3{fromX, fromY, 0};
    SelectCursor(kCursorNull);
    wrapped->input = false;
    // Lifted under the interface's bottom layer, it draws over the strip and everything beside it.
    zK_Object* inventory = Parent();
    // The inventory's parent, or the inventory itself when it has none; a holder with no parent is
    // not lifted and keeps the object in its slot.
    zK_Object* lift = inventory ? (inventory->Parent() ? inventory->Parent() : inventory) : nullptr;
    if (!lift)
        return;
    liftParent_ = zK_ObjectLink(lift);
    MoveUnder(lift, wrapped);
    lifted_ = wrapped->Parent() == lift;
}

void nG_InventoryObj::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    zK_Object* wrapped = wrapped_.get();
    if (Lost())
    {
        // Destroyed or taken away by somebody else: the inventory drops this holder.
        input = false;
        return;
    }
    const float dt = time.elapsed;
    Look look;
    look.x = slotX;
    look.y = slotY;
    // A slot outside the window is hidden, and since input needs alpha 1 it cannot be hovered
    // either.
    look.alpha = look.glowAlpha = slotX < -kHalfWindow || slotX > kHalfWindow ? 0.0f : 1.0f;
    if (timer > 0)
        timer = std::max(0.0f, timer - dt / duration);
    if (DragObject() == wrapped &&
        (state_ == Placed || state_ == HoverIn || state_ == Hovered || state_ == HoverOut))
        StartPickUp(wrapped);
    StateVisuals(wrapped, look);
    const float x = SlideSideways(dt, look);
    slotX = x;
    // A look placed in world coordinates keeps its own position; a slot look follows the slide.
    if (!look.world)
        look.x = x;
    FlyParts(dt);
    LandParts();
    input =
        look.alpha == 1 && (state_ == Placed || state_ == HoverIn || state_ == Hovered || state_ == HoverOut);
    if (!Lost())
        Apply(wrapped, look);
}

void nG_InventoryObj::StateVisuals(zK_Object* wrapped, Look& look)
{
    const float p = 1 - timer;
    switch (state_)
    {
    case Appear: {
        const float secondsLeft = timer * duration;
        // Nothing shows until the last kAppearSeconds. For example, duration 1.5 with timer 0.2
        // leaves 0.3 s, so k = 0.25 and the scale is 0.175.
        const float k = secondsLeft > kAppearSeconds ? 0.0f : 1 - secondsLeft / kAppearSeconds;
        look.alpha *= k;
        look.glowAlpha *= k;
        look.scale = look.glowScale = kSlotScale * k;
        if (timer == 0)
            SetState(Placed);
        return;
    }
    case HoverIn:
        // Grows 0.7 to 0.8 over kHoverSeconds, which HandleInput sets after SetState.
        look.scale = kSlotScale + 0.1f * p;
        if (timer == 0)
            SetState(Hovered);
        return;
    case Hovered:
        look.scale = 0.8f;
        return;
    case HoverOut:
        look.scale = kSlotScale + 0.1f * timer;
        if (timer == 0)
            SetState(Placed);
        return;
    case PickUp: {
        // The drag ended before the object caught up with the pointer: falls through to Returning.
        if (DragObject() != wrapped)
            break;
        const VX40::TVec3 pointer = Pointer();
        look.world = true;
        look.alpha = 1;
        look.x = Lerp(fromX, pointer.x, p);
        look.y = Lerp(fromY, pointer.y, p);
        // Written back so the engine keeps drawing the dragged object where this frame put it.
        wrapped->dragPos = VX40::TVec3{look.x, look.y, 0};
        look.scale = 0.8f + 0.2f * p;
        look.glowAlpha = 1 - p;
        if (timer == 0)
        {
            SetState(Dragged);
            wrapped->input = true;
        }
        return;
    }
    case Dragged:
        if (DragObject() != wrapped)
        {
            // Where the engine last showed it, so that the flight back starts without a jump.
            if (wrapped->Parent())
            {
                const VX40::TVec3 at = ToLocal(wrapped->Parent(), wrapped->dragPos.x, wrapped->dragPos.y);
                wrapped->posX = at.x;
                wrapped->posY = at.y;
            }
            break;
        }
        look.world = true;
        look.alpha = 1;
        look.x = wrapped->dragPos.x;
        look.y = wrapped->dragPos.y;
        look.scale = 1;
        look.glowAlpha = 0;
        return;
    case Returning:
        ReturnVisuals(look);
        return;
    default:
        return;
    }
    // The drag has ended: the flight back starts at once.
    SetState(Returning);
    ReturnVisuals(look);
}

void nG_InventoryObj::ReturnVisuals(Look& look)
{
    const float p = 1 - timer;
    // Passes through Landed only because SetState(Placed) needs it as the current state; Placed
    // puts the object back and restores its input.
    if (timer == 0)
    {
        look.x = slotX;
        look.y = slotY;
        state_ = Landed;
        SetState(Placed);
        return;
    }
    const VX40::TVec3 goal = ToWorld(this, slotX, slotY);
    look.world = true;
    look.alpha = 1;
    // X is eased twice, so horizontal travel lags vertical and the path curves.
    look.x = fromX + (goal.x - fromX) * Ease(Ease(p));
    look.y = Lerp(fromY, goal.y, p);
    look.scale = 1 - 0.3f * p;
    // The glow comes back over the last quarter: 0 up to p 0.75, then 1 at p 1.
    look.glowAlpha = Clamp01(4 * p - 3);
}

float nG_InventoryObj::SlideSideways(float dt, Look& look)
{
    float x = slotX;
    if (slideT <= 0)
        return x;
    if (slideFrom == slideTo)
    {
        // Nothing to travel: a slide left running here would block scrolling for good.
        slideT = 0;
        return x;
    }
    // slideT falls at 2.5 per second, so a slide takes 0.4 s.
    slideT = std::max(0.0f, slideT - 2.5f * dt);
    x = Lerp(slideFrom, slideTo, 1 - slideT);
    if (!look.world &&
        (std::min(slideFrom, slideTo) < -kHalfWindow || std::max(slideFrom, slideTo) > kHalfWindow))
    {
        const float w = slotWidth;
        // Fades as the slot crosses a window edge. With w 74 and x -333, left = 1 - 37/51.8 ≈
        // 0.29; at x -296, where the slot's edge meets the window's, left is 1.
        const float left = Clamp01(1 - (w / 2 - kHalfWindow - x) / (0.7f * w));
        const float right = Clamp01(1 - (x - (kHalfWindow - w / 2)) / (0.7f * w));
        const float fade = left * right;
        look.alpha *= fade;
        look.glowAlpha *= fade;
        look.scale *= fade;
        look.glowScale *= fade;
    }
    if (slideT == 0)
        slideFrom = slideTo;
    return x;
}

void nG_InventoryObj::FlyParts(float dt)
{
    zK_Object* wrapped = wrapped_.get();
    for (FlyingPart& part : parts)
    {
        // Bare timers count down too; they land and fire their trigger like any part.
        part.remaining = std::max(0.0f, part.remaining - dt / part.duration);
        zK_Object* object = part.object.get();
        if (object && object->Parent() != this)
        {
            // Taken away in flight by a script: it is no longer ours to move or destroy.
            part.object = zK_ObjectLink();
            object = nullptr;
        }
        if (!object)
            continue;
        const float p = 1 - part.remaining;
        const float e1 = Ease(p);
        const float e2 = Ease(e1);
        object->posX = part.startX + (slotX - part.startX) * e2;
        object->posY = part.startY + (slotY - part.startY) * e1;
        float scale = 1;
        float alpha = part.startAlpha;
        if (wrapped && SameTexture(object, wrapped))
            scale = 1 - 0.3f * e1;
        else
        {
            // Grows to 1.5 by p 0.3 and eases back towards 1. Over the last 30% both scale and
            // alpha fall to 0: at p 0.7 the scale is about 1.21, at p 1 it is 0.
            scale = p < 0.3f ? 1 + 0.5f * p / 0.3f : 1 + 0.5f * (1 - (p - 0.3f) / 0.7f);
            if (p > 0.7f)
            {
                scale *= (1 - p) / 0.3f;
                alpha *= (1 - p) / 0.3f;
            }
        }
        object->scaleX = object->scaleY = scale;
        object->params.alpha = alpha;
    }
}

void nG_InventoryObj::LandParts()
{
    // Walks backwards so that erasing a part does not shift the parts still to visit.
    for (size_t i = parts.size(); i-- > 0;)
    {
        if (parts[i].remaining > 0)
            continue;
        // Moved out before the erase so its link and trigger survive for the steps below.
        FlyingPart part = std::move(parts[i]);
        parts.erase(parts.begin() + std::ptrdiff_t(i));
        if (zK_Object* object = part.object.get(); object && object->Parent() == this)
            DestroyObject(RemoveChild(this, object, false));
        // Queued, not run here: a landing trigger may well remove this very item, which must not
        // happen in the middle of its own update.
        if (!part.trigger.empty() && HasCore())
            GetCore().triggers().QueueCall(name, part.trigger);
        // Runs after the erase, so the landed part now counts.
        RefreshCount();
    }
}

void nG_InventoryObj::Apply(zK_Object* wrapped, const Look& look)
{
    float glowX = look.x, glowY = look.y;
    if (look.world)
    {
        // While lifted, the parent is the lift parent, so world coordinates are turned into its
        // space; the glow stays in holder space.
        if (zK_Object* parent = wrapped->Parent())
        {
            const VX40::TVec3 at = ToLocal(parent, look.x, look.y);
            wrapped->posX = at.x;
            wrapped->posY = at.y;
        }
        const VX40::TVec3 glowAt = ToLocal(this, look.x, look.y);
        glowX = glowAt.x;
        glowY = glowAt.y;
    }
    else
    {
        wrapped->posX = look.x;
        wrapped->posY = look.y;
    }
    wrapped->params.alpha = look.alpha;
    wrapped->scaleX = wrapped->scaleY = look.scale;
    zK_Object* glow = glow_.get();
    // The glow is no longer drawn by us if someone destroyed it or moved it away.
    if (!glow || glow->Parent() != this)
        return;
    glow->posX = glowX;
    glow->posY = glowY;
    glow->scaleX = look.glowScale * slotWidth / kSlotWidth;
    glow->scaleY = look.glowScale;
    glow->params.alpha = look.glowAlpha;
}

bool nG_InventoryObj::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams&)
{
    zK_Object* wrapped = wrapped_.get();
    // Only pointer moves matter, and none while anything is being dragged.
    if (event.type != EngineEvent::MouseMove || DragObject() || !wrapped)
        return false;
    const bool onItem = alreadyHit && Inside(wrapped, alreadyHit);
    // No hover starts during a slide, so items do not swell while scrolling.
    if (onItem && state_ == Placed && !Sliding())
    {
        SetState(HoverIn);
        // Set after SetState, which resets duration to one second.
        duration = kHoverSeconds;
    }
    else if (!onItem && state_ == Hovered)
    {
        SetState(HoverOut);
        duration = kHoverSeconds;
    }
    return false;
}
