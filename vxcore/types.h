// Plain value records shared by every part of the platform library.
#pragma once

#include <cstdint>
#include <string>

namespace VX40
{

using str = std::string;

struct TVec2
{
    float x = 0, y = 0;
};

struct TVec3
{
    float x = 0, y = 0, z = 0;
};

// A colour packed as 0xAARRGGBB.
struct TColor32
{
    uint32_t argb = 0xFF000000u;

    TColor32() = default;
    explicit TColor32(uint32_t packed) : argb(packed) {}
    TColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : argb((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b))
    {
    }
    uint8_t A() const { return uint8_t(argb >> 24); }
    uint8_t R() const { return uint8_t(argb >> 16); }
    uint8_t G() const { return uint8_t(argb >> 8); }
    uint8_t B() const { return uint8_t(argb); }
};

// Integer rectangle given by its edges; right and bottom are exclusive.
struct TRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct TURect
{
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// 4x4 matrix for row vectors: p' = p * M, translation in m[3][0..2].
// Composing "scale, then rotate, then translate" is S * R * T.
struct TMat4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static TMat4 Identity() { return TMat4(); }
    static TMat4 Scale(float sx, float sy, float sz = 1.0f);
    static TMat4 RotationZ(float radians);
    static TMat4 Translation(float x, float y, float z = 0.0f);

    TMat4 operator*(const TMat4& rhs) const;
    TVec3 Transform(const TVec3& p) const;
    // Inverse of an affine matrix; returns identity when singular.
    TMat4 InverseAffine() const;
};

// A transformed, lit vertex: position, packed colour, one texture coordinate.
struct TVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t color = 0xFFFFFFFFu;  // 0xAARRGGBB
    float u = 0, v = 0;
};

// A caller-owned run of vertices handed to the renderer in one call.
struct TVertexSet
{
    const TVertex* vertices = nullptr;
    int count = 0;
};

}  // namespace VX40
