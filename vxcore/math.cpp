// Matrix helpers for TMat4 (row vectors, translation in the last row).
#include <cmath>

#include "vxcore/types.h"

namespace VX40
{

TMat4 TMat4::Scale(float sx, float sy, float sz)
{
    TMat4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// With row vectors, the point (1,0,0) maps to (c, s, 0), so a positive angle turns x toward y.
TMat4 TMat4::RotationZ(float radians)
{
    TMat4 r;
    const float c = std::cos(radians), s = std::sin(radians);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

TMat4 TMat4::Translation(float x, float y, float z)
{
    TMat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// Points are multiplied as rows on the left, so for affine matrices A*B applies A first and B
// second.
TMat4 TMat4::operator*(const TMat4& rhs) const
{
    TMat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * rhs.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// The point is taken with w = 1 and the fourth column is ignored, so no perspective divide
// happens.
TVec3 TMat4::Transform(const TVec3& p) const
{
    TVec3 r;
    r.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    r.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    r.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    return r;
}

TMat4 TMat4::InverseAffine() const
{
    // Invert the upper 3x3 by cofactors, then the translation.
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    // A, B and C are the cofactors of the first row: det expands along that row, and they become
    // the first column of the inverse.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A singular or non-finite 3x3 gives TMat4() instead of dividing by zero.
    if (det == 0.0f || !std::isfinite(det))
        return TMat4();
    const float inv = 1.0f / det;
    TMat4 r;
    r.m[0][0] = A * inv;
    r.m[0][1] = -(b * i - c * h) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv;
    r.m[2][1] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    const TVec3 t{m[3][0], m[3][1], m[3][2]};
    // The inverse translation is -t times the inverted 3x3: with an identity 3x3 and t = (2,3,0)
    // it is (-2,-3,0).
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(t.x * r.m[0][j] + t.y * r.m[1][j] + t.z * r.m[2][j]);
    return r;
}

}  // namespace VX40
