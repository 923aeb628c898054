// The developer overlay that outlines every object of the current room that reacts to the pointer.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

class nG_CheatHighlight : public zK_Object, public zK_Listener
{
public:
    // Named "ng_cheat_highlight"; listens for the cheat key that toggles it.
    nG_CheatHighlight();
    ~nG_CheatHighlight() override;

    // Switched off, above everything else in the level, and never in the way of the pointer.
    void Reset() override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    // The room or sub-room to inspect; a link, so a room destroyed under the overlay is simply gone.
    void SetTarget(zK_Object* target) { target_ = zK_ObjectLink(target); }
    zK_Object* Target() const { return target_.get(); }
    bool IsOn() const { return on_; }

private:
    void Mark(zK_Render& renderer, zK_Object* object);

    bool on_ = false;
    zK_ObjectLink target_;
};
