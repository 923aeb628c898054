/*
 * Draws a developer overlay once MSG_CHEAT_HIGHLIGHT has toggled it on. On each draw it walks the
 * linked target object's subtree and marks objects that take input and have pointer handlers.
 * Mouse-down handlers get red; drag or enter handlers alone get green. An object with an input
 * rectangle is outlined along that rectangle. Otherwise, for texture-showing kinds, a tinted
 * additive copy of the picture is drawn. The target is held by a link, so once the target is
 * destroyed the overlay finds nothing to draw.
 */
#include "game/flow/cheat_highlight.h"

#include "game/flow/messages.h"

#include <cstring>

namespace {
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};

// Kinds whose picture is the texture GetTextureRef hands out, so a tinted copy covers exactly it.
bool ShowsTexture(const char* kind)
{
    return std::strcmp(kind, "anim") == 0 || std::strcmp(kind, "spr") == 0 || std::strcmp(kind, "video") == 0;
}
} // namespace

nG_CheatHighlight::nG_CheatHighlight()
{
    nG_CheatHighlight::Reset();
    name = "ng_cheat_highlight";
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_CHEAT_HIGHLIGHT, this);
}

nG_CheatHighlight::~nG_CheatHighlight()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->Unlisten(MSG_CHEAT_HIGHLIGHT, this);
}

void nG_CheatHighlight::Reset()
{
    zK_Object::Reset();
    // A very high z keeps the overlay drawn above its siblings.
    posZ = 999999;
    input = false;
    on_ = false;
}

void nG_CheatHighlight::OnMessage(int id, void*)
{
    if (id == MSG_CHEAT_HIGHLIGHT)
        on_ = !on_;
}

void nG_CheatHighlight::Draw(zK_Render& renderer, const zK_DrawParams&)
{
    if (!on_)
        return;
    if (zK_Object* target = target_.get())
        Mark(renderer, target);
}

void nG_CheatHighlight::Mark(zK_Render& renderer, zK_Object* object)
{
    // An object with input off is skipped together with its whole subtree, because the recursion
    // below is never reached.
    if (!object->input)
        return;
    const bool pressable = !object->events[EV_MDOWN].empty();
    const bool marked = pressable || !object->events[EV_DRAG].empty() || !object->events[EV_MENTER].empty() ||
                        !object->events[EV_MENTER_DRAG].empty();
    if (marked)
    {
        const float* colour = pressable ? kRed : kGreen;
        const VX40::TMat4 world = WorldMatrix(object);
        if (object->inputRectInit)
        {
            // The lines go out in screen units: the corners are already transformed.
            const zK_Rect& r = object->inputRect;
            // The input rectangle is shifted by the object's draw offset before going through its
            // world matrix.
            const float x0 = r.x + object->params.offsetX, y0 = r.y + object->params.offsetY;
            const float x1 = x0 + r.width, y1 = y0 + r.height;
            const VX40::TVec3 corners[4] = {world.Transform({x0, y0, 0}), world.Transform({x1, y0, 0}),
                                            world.Transform({x1, y1, 0}), world.Transform({x0, y1, 0})};
            const zK_DrawParams screen;
            // The modulo closes the outline: the last corner, index 3, connects back to corner 0.
            for (int i = 0; i < 4; ++i)
                renderer.DrawLine(corners[i], corners[(i + 1) % 4], colour, screen);
        }
        else if (ShowsTexture(object->GetType()))
        {
            zK_DrawParams tinted = object->params;
            tinted.red = colour[0];
            tinted.green = colour[1];
            tinted.blue = colour[2];
            tinted.alpha = colour[3];
            tinted.blendMode = 2; // additive: the picture lights up in the mark colour
            tinted.matrix = world;
            renderer.DrawTexture(object->GetTextureRef(), tinted);
        }
    }
    // Recurses into every child of an object that takes input, even when that object itself
    // carries no mark.
    for (const auto& child : object->Children())
        Mark(renderer, child.get());
}
