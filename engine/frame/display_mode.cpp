#include "engine/frame/display_mode.h"

#include "vxcore/system.h"

#include <cmath>

namespace {
// 4:3 as a float: a desktop must be strictly wider than this to hold the wide layout.
constexpr float kAspect43 = 1.3333334f;

DisplayMode g_current;
} // namespace

DisplayMode ComputeDisplayMode(bool fullscreen, bool widescreen, int desktopWidth, int desktopHeight)
{
    DisplayMode mode;
    mode.fullscreen = fullscreen;
    mode.widescreen = widescreen;
    const int dw = desktopWidth, dh = desktopHeight;

    if (mode.widescreen)
    {
        if (dh > 0 && float(dw) / float(dh) > kAspect43)
            mode.width = kWideLogicalWidth;
        else
            mode.widescreen = false;
    }

    if (!mode.fullscreen)
    {
        // A window must be strictly smaller than the desktop; a wide one may narrow to fit.
        const bool fits = dh > kLogicalHeight && dw > mode.width;
        if (!fits)
        {
            if (dh > kLogicalHeight && mode.widescreen && dw > kLogicalWidth)
            {
                mode.width = kLogicalWidth;
                mode.widescreen = false;
            }
            else
                mode.fullscreen = true;
        }
    }

    if (mode.fullscreen)
    {
        if (mode.widescreen)
        {
            mode.width = dw;
            mode.height = dh;
        }
        mode.scaleY = float(mode.height) / kLogicalHeight;
        // Uniform scale for the wide mode; the plain fullscreen mode is 1024 x 768 at scale 1.
        mode.scaleX = mode.widescreen ? float(dh) / kLogicalHeight : float(mode.width) / kLogicalWidth;
    }

    mode.offsetX = (float(mode.width) - mode.scaleX * kLogicalWidth) / 2;
    mode.offsetY = (float(mode.height) - mode.scaleY * kLogicalHeight) / 2;
    return mode;
}

DisplayMode ComputeDisplayMode(bool fullscreen, bool widescreen)
{
    int width = 0, height = 0;
    if (!VX40::vxGetDesktopSize(width, height))
        width = height = 0;
    return ComputeDisplayMode(fullscreen, widescreen, width, height);
}

float LogicalWidth(const DisplayMode& mode, float displayWidth)
{
    const float base = mode.widescreen ? kWideLogicalWidth : kLogicalWidth;
    if (std::fabs(base * mode.scaleX - displayWidth) > 2)
        return displayWidth / mode.scaleX;
    return base;
}

const DisplayMode& CurrentDisplayMode()
{
    return g_current;
}

void SetCurrentDisplayMode(const DisplayMode& mode)
{
    g_current = mode;
}
