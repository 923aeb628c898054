/*
 * Gives a texture a rectangle centred on its origin and texture coordinates scaled by the repeat
 * factors. Its hit test first checks the point against that rectangle as drawn, then, when a mask
 * exists, against the mask bit under the point. PointInTransformedRect both decides containment
 * and hands back the point mapped into the rectangle's own coordinates, which HitTest turns into
 * mask indices.
 */
#include "engine/render/texture.h"

zK_Texture::zK_Texture()
{
    name_ = "zk_dummytex";
}

zK_Rect zK_Texture::GetRect(int) const
{
    // Example: a 64 x 32 texture gives (-32, -16, 64, 32) for any frame.
    return zK_Rect{-width_ / 2, -height_ / 2, width_, height_};
}

zK_Rect zK_Texture::GetUV(const zK_DrawParams& params) const
{
    // Example: width 100, sourceWidth 128 and repeatU 2 give a U extent of 2 * 100 / 128 = 1.5625.
    return zK_Rect{0, 0, params.repeatU * width_ / sourceWidth_, params.repeatV * height_ / sourceHeight_};
}

bool zK_Texture::HitTest(float x, float y, const zK_DrawParams& params) const
{
    const zK_Rect rect = GetRect(params.frame);
    float localX = 0, localY = 0;
    if (!PointInTransformedRect(x, y, rect, params.offsetX, params.offsetY, params.matrix, localX, localY))
        return false;
    if (hitMask_.Empty())
        return true;
    // Subtracting rect.x and rect.y makes the mask index 0-based: with rect.x = -32, a local x of
    // -32 reads column 0.
    return hitMask_.Get(int(localX - rect.x), int(localY - rect.y));
}

bool PointInTransformedRect(float x, float y, const zK_Rect& rect, float offsetX, float offsetY,
                            const VX40::TMat4& matrix, float& localX, float& localY)
{
    const float left = rect.x + offsetX, top = rect.y + offsetY;
    const float right = left + rect.width, bottom = top + rect.height;
    // Corners in drawing order round the edge: top-left, top-right, bottom-right, bottom-left.
    const VX40::TVec3 corners[4] = {
        matrix.Transform({left, top, 0}),
        matrix.Transform({right, top, 0}),
        matrix.Transform({right, bottom, 0}),
        matrix.Transform({left, bottom, 0}),
    };
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const VX40::TVec3& a = corners[i];
        const VX40::TVec3& b = corners[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (!inside)
        return false;
    // The inverse undoes the matrix, giving the point in rectangle space; the offset is removed
    // after so the result matches rect's coordinates.
    const VX40::TVec3 local = matrix.InverseAffine().Transform({x, y, 0});
    localX = local.x - offsetX;
    localY = local.y - offsetY;
    return true;
}
