// The draw state an object hands to the renderer.
#pragma once

#include <cmath>

#include "vxcore/types.h"

struct zK_DrawParams
{
    float alpha = 1.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    int frame = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
    int reserved = 0;
    int blendMode = 0;
    float repeatU = 1.0f, repeatV = 1.0f;
    VX40::TMat4 matrix;  // object-to-screen transform (row vectors)

    void Reset() { *this = zK_DrawParams(); }

    // Scale, then rotate, then translate.
    static VX40::TMat4 BuildMatrix(float x, float y, float angle, float sx, float sy)
    {
        return VX40::TMat4::Scale(sx, sy) * VX40::TMat4::RotationZ(angle) * VX40::TMat4::Translation(x, y);
    }
};
