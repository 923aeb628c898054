/*
 * Reads single pixels back through the renderer and compares their colour channels with a
 * tolerance. When they differ it adds a test failure that shows both colours.
 */
#include "tests/support/pixels.h"

#include "vxcore/renderer.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zk_test {

Bgra ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    EXPECT_TRUE(VX40::TRenderer::GetInstance()->ReadPixels(x, y, 1, 1, p));
    // The four bytes come back as blue, green, red and alpha, in that order.
    return Bgra{p[0], p[1], p[2], p[3]};
}

bool Near(const Bgra& actual, int r, int g, int b, int tolerance)
{
    // Alpha is not compared.
    const bool near = std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
                      std::abs(actual.b - b) <= tolerance;
    if (!near)
        ADD_FAILURE() << "pixel (r " << actual.r << ", g " << actual.g << ", b " << actual.b
                      << "), expected (r " << r << ", g " << g << ", b " << b << ")";
    return near;
}

} // namespace zk_test
