// Which display mode to open for the player's fullscreen and widescreen wishes, and where the
// 1024 x 768 (or 1366 x 768) logical screen lands inside it.
#pragma once

struct DisplayMode
{
    int width = 1024, height = 768;
    bool fullscreen = false;
    bool widescreen = false;
    float offsetX = 0, offsetY = 0; // where the logical origin lands, display pixels
    float scaleX = 1, scaleY = 1;   // display pixels per logical unit
};

constexpr int kLogicalWidth = 1024;
constexpr int kLogicalHeight = 768;
constexpr int kWideLogicalWidth = 1366;

// The mode for the wishes on a desktop of the given size (0 x 0 when unknown).
DisplayMode ComputeDisplayMode(bool fullscreen, bool widescreen, int desktopWidth, int desktopHeight);
// The same on the primary desktop as the platform reports it.
DisplayMode ComputeDisplayMode(bool fullscreen, bool widescreen);

// Width of the logical screen as content sees it: the design width, unless the scaled design
// width misses the display by more than two pixels.
float LogicalWidth(const DisplayMode& mode, float displayWidth);

// The mode in use, set once at start-up and replaced by every successful toggle.
const DisplayMode& CurrentDisplayMode();
void SetCurrentDisplayMode(const DisplayMode& mode);
