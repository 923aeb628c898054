// Reading pixels back from the headless surface and comparing them with a tolerance.
#pragma once

namespace zk_test {

// A pixel as stored: blue, green, red, alpha.
struct Bgra
{
    int b = 0, g = 0, r = 0, a = 0;
};

// The current colour buffer at (x, y), (0, 0) being the top-left corner.
Bgra ReadPixel(int x, int y);
// True when every colour channel is within `tolerance` levels of (r, g, b); reports the difference.
bool Near(const Bgra& actual, int r, int g, int b, int tolerance = 3);

} // namespace zk_test
