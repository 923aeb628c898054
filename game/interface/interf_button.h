// The interface's button: takes the press inside its input rectangle and announces it as a message.
#pragma once

#include "engine/scene/object.h"

// So far only what the level's full-screen close button needs: an input rectangle and a click message
// sent on the press. Pictures, captions and hover fades join when the interface panels arrive.
class nG_InterfButton : public zK_Object
{
public:
    enum State : int
    {
        Normal = 0,
        Hover = 1,
        Leaving = 2,
        Disabled = 3,
    };

    explicit nG_InterfButton(const std::string& buttonName);

    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;

    int state = Normal;
    int clickMessage = -1; // broadcast with the button's name (NameMsg) on a press; -1 for none
    int enterMessage = -1;
    int leaveMessage = -1;
};
