#include "game/interface/interf_button.h"

#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "game/flow/messages.h"

namespace {
constexpr int kCursorDefault = 1;
}

nG_InterfButton::nG_InterfButton(const std::string& buttonName)
{
    name = buttonName;
}

bool nG_InterfButton::HandleInput(const EngineEvent& event, zK_Object* alreadyHit,
                                  const zK_DrawParams& params)
{
    bool hit = zK_Object::HandleInput(event, alreadyHit, params);
    // A press on one of the button's own children is a press on the button.
    for (zK_Object* o = alreadyHit; o && !hit; o = o->Parent())
        hit = o == this;
    if (state == Disabled || DragObject())
        return false;
    if (event.type == EngineEvent::MouseDown && hit && clickMessage >= 0)
    {
        NameMsg message{name};
        SendMessage(clickMessage, &message);
        if (zK_Cursor* cursor = GetCursor())
            cursor->Select(kCursorDefault);
        return true;
    }
    return false;
}
