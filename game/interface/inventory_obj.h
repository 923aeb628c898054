// One item of the inventory strip: the scene object itself in its slot, its glow, the parts flying
// into it, and its show, hover, lift, drag and fly-back animation.
#pragma once

#include "engine/scene/object.h"

#include <string>
#include <vector>

class nG_InventoryObj : public zK_Object
{
public:
    enum State : int
    {
        New = 0,       // never shown
        Placed = 1,    // resting in its slot
        Appear = 2,    // popping in as its first part lands
        HoverIn = 4,   // growing under the pointer
        Hovered = 5,   // full size under the pointer
        HoverOut = 6,  // shrinking back
        PickUp = 7,    // lifted out of the strip towards the pointer
        Dragged = 8,   // the engine moves it
        Returning = 9, // flying back to its slot after a drop nobody took
        Landed = 10,   // back in the slot, for the moment before it is Placed
    };

    // One part on its way into the item.
    struct FlyingPart
    {
        float remaining = 1;  // 1 -> 0
        float duration = 1;   // seconds
        zK_ObjectLink object; // the flying scene object, a child of the holder; none for a bare timer
        float startX = 0, startY = 0, startZ = 2; // in the holder's coordinates
        std::string trigger;                      // fired when it lands, with the holder's name as sender
        float startAlpha = 1; // the object's own alpha, faded out at the end of the flight
    };

    static constexpr float kSlotWidth = 74;
    static constexpr const char* kNamePrefix = "ng_invobj_";

    // Holds `wrapped`; Take moves it in once the holder is in the strip.
    explicit nG_InventoryObj(zK_Object* wrapped);
    // An item lifted out of the strip is still this holder's: it goes with it, and a hidden cursor
    // comes back.
    ~nG_InventoryObj() override;

    // Moves the wrapped object out of wherever it is (a room, storage) under the holder.
    void Take();
    void SetState(int state);
    // Starts one part on its way in: `object` (may be null: a bare timer) moves under the holder and
    // flies from where it stands to the slot; `trigger` fires when it lands.
    void StartPart(zK_Object* object, const std::string& trigger);
    // Puts the wrapped object back under the holder (if it is still the holder's) and keeps it there.
    void PutBack();
    // Plays "SetCount%d" with the parts already landed on an animated-sprite item.
    void RefreshCount();
    // Lets go of the wrapped object without destroying it: somebody else has taken it.
    void Release();
    // True when the wrapped object is destroyed or somebody else has moved it away.
    bool Lost() const;

    void Update(const UpdateTime& time) override;
    // Hover only; never consumes the event.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;

    zK_Object* Wrapped() const { return wrapped_.get(); }
    zK_Object* Glow() const { return glow_.get(); }
    int GetState() const { return state_; }
    bool Sliding() const { return slideT > 0; }
    bool PartsInFlight() const { return !parts.empty(); }

    float timer = 0;
    float duration = 1.0f;
    float slotX = 0, slotY = 34;
    int count = 1;
    float slotWidth = kSlotWidth;
    float slideT = 0, slideFrom = 0, slideTo = 0;
    float fromX = 0, fromY = 0;
    std::vector<FlyingPart> parts;

private:
    struct Look
    {
        float x = 0, y = 0; // holder coordinates, or the world when `world`
        bool world = false;
        float scale = 0.7f, glowScale = 0.7f;
        float alpha = 1, glowAlpha = 1;
    };

    void StartPickUp(zK_Object* wrapped);
    void StateVisuals(zK_Object* wrapped, Look& look);
    void ReturnVisuals(Look& look);
    float SlideSideways(float dt, Look& look);
    void FlyParts(float dt);
    void LandParts();
    void Apply(zK_Object* wrapped, const Look& look);
    // Out of the strip, but still this holder's.
    bool Lifted(const zK_Object* wrapped) const;

    zK_ObjectLink wrapped_;
    zK_ObjectLink liftParent_; // where the object stands while lifted: the interface's bottom layer
    bool lifted_ = false;
    zK_ObjectLink glow_;
    int state_ = New;
};
