// The draw state an object hands to the renderer.
#pragma once

#include <cmath>
#include <cstdint>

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

// A colour channel as a byte: value * 255, truncated. A channel outside 0...1 (a tint a script
// pushed past white) is held at the edge, so it cannot spill into its neighbour's byte of a packed
// colour, and one that is not a number (an animation a script ran through infinity) is 0.
inline uint8_t ColourByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : uint8_t(value * 255.0f);
}

// A colour packed A-R-G-B, a byte per channel.
inline uint32_t PackColour(float r, float g, float b, float a)
{
    return uint32_t(ColourByte(a)) << 24 | uint32_t(ColourByte(r)) << 16 | uint32_t(ColourByte(g)) << 8 |
           ColourByte(b);
}
