// A drawable image resource: size, frame rectangle, texture coordinates and per-pixel hit test.
#pragma once

#include "engine/render/draw_params.h"
#include "engine/render/hit_mask.h"
#include "engine/render/render.h"
#include "engine/render/resource.h"

class zK_Texture : public zK_Resource
{
public:
    zK_Texture();
    ~zK_Texture() override = default;

    bool Load(const std::string& name) override = 0;
    // (-width/2, -height/2, width, height): the image is centred on the object's origin.
    virtual zK_Rect GetRect(int frame) const;
    // (0, 0, repeatU * width / sourceWidth, repeatV * height / sourceHeight).
    virtual zK_Rect GetUV(const zK_DrawParams& params) const;
    // Whether the screen point lies on the drawn image and, when there is a mask, on a set bit.
    virtual bool HitTest(float x, float y, const zK_DrawParams& params) const;

    float Width() const { return width_; }
    float Height() const { return height_; }
    float SourceWidth() const { return sourceWidth_; }
    float SourceHeight() const { return sourceHeight_; }
    const HitMask& Mask() const { return hitMask_; }

protected:
    float width_ = 1.0f, height_ = 1.0f;
    float sourceWidth_ = 1.0f, sourceHeight_ = 1.0f;
    HitMask hitMask_;
};

// Whether the point lies inside the quadrilateral of `rect` shifted by `offset` and transformed by
// `matrix` (even-odd rule over its four edges). Writes the point in the rect's own coordinates.
bool PointInTransformedRect(float x, float y, const zK_Rect& rect, float offsetX, float offsetY,
                            const VX40::TMat4& matrix, float& localX, float& localY);
