/*
 * Implements the shared spawn helpers: a random spread from rand(), a random opaque point on a
 * mask object's texture found by repeated draws, and a vertex list that is kept and refilled
 * across frames.
 */
#include "engine/particles/part_sys_impl.h"

#include "engine/render/texture.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/object.h"

#include <cstdlib>

float RandomSpread(float base, float delta)
{
    const int r = std::rand() % 10000;
    // For example, base 5, delta 2 and r = 2500 give 2500 * 4 / 10000 - 2 + 5 = 4; r = 0 gives 3,
    // and r = 9999 gives just under 7.
    return float(r) * (delta + delta) / 10000.0f - delta + base;
}

void GetMaskPoint(zK_Object* maskObject, float& x, float& y)
{
    x = y = 0;
    if (!maskObject)
        return;
    const std::shared_ptr<zK_Texture> tex = maskObject->GetTextureRef();
    if (tex && int(tex->Width()) > 0 && int(tex->Height()) > 0)
    {
        const zK_DrawParams identity;
        const int width = int(tex->Width()), height = int(tex->Height());
        bool found = false;
        for (int draw = 0; draw < kMaskPointDraws && !found; ++draw)
        {
            // Subtracting half the size makes the point relative to the texture centre, which is
            // the frame HitTest is given with default draw params.
            x = float(std::rand() % width) - tex->Width() * 0.5f;
            y = float(std::rand() % height) - tex->Height() * 0.5f;
            found = tex->HitTest(x, y, identity);
        }
        if (!found)
            x = y = 0;
    }
    // The object's transform is applied even when no opaque pixel was found, so the fallback point
    // (0, 0) becomes the object's own position.
    const zK_Object& o = *maskObject;
    const VX40::TMat4 own =
        zK_DrawParams::BuildMatrix(o.posX + o.anim.x, o.posY + o.anim.y, o.ang + o.anim.angle,
                                   o.scaleX * o.anim.scaleX, o.scaleY * o.anim.scaleY);
    const VX40::TVec3 p = own.Transform({x, y, 0});
    x = p.x;
    y = p.y;
}

zK_VertexList& ReuseVertexList(std::unique_ptr<zK_VertexList>& list, int count)
{
    if (!list || list->Capacity() < count)
    {
        // Head room, so that a growing effect does not reallocate on every frame.
        list = CreateVertexList();
        // For example, a count of 100 reserves 150 vertices.
        list->Reserve(count + count / 2);
    }
    list->Clear();
    return *list;
}
