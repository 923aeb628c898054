/*
 * Checks ComputeDisplayMode and LogicalWidth against a table of desktops, with a 1024x768 design
 * screen. Widescreen keeps the 768 height, widens the mode and centres the design through offsetX,
 * while fullscreen scales to the desktop height. Wide mode is dropped on desktops no wider than
 * 4:3, and a window that would fill or exceed the desktop, or one on an unknown 0x0 desktop,
 * becomes fullscreen instead.
 */
#include "engine/frame/display_mode.h"

#include <gtest/gtest.h>

TEST(DisplayMode, ComputedModesForCommonDesktops)
{
    struct Case
    {
        const char* what;
        bool fullscreen, widescreen;
        int desktopWidth, desktopHeight;
        DisplayMode expected; // width, height, fullscreen, widescreen, offsetX, offsetY, scaleX, scaleY
    };
    // The offsets come from centring the scaled design. A wide window at 1366 gives (1366 −
    // 1024)/2 = 171. On 1920x1080 the scale is 1080/768 = 1.40625, so the design spans 1440 pixels
    // and (1920 − 1440)/2 = 240. On 1680x1050 the scale is 1.3671875, giving 1400 pixels and an
    // offset of 140.
    const Case cases[] = {
        {"window on 1920x1080", false, false, 1920, 1080, {1024, 768, false, false, 0, 0, 1, 1}},
        {"wide window on 1920x1080", false, true, 1920, 1080, {1366, 768, false, true, 171, 0, 1, 1}},
        {"wide fullscreen on 1920x1080",
         true,
         true,
         1920,
         1080,
         {1920, 1080, true, true, 240, 0, 1.40625f, 1.40625f}},
        {"plain fullscreen on 1920x1080", true, false, 1920, 1080, {1024, 768, true, false, 0, 0, 1, 1}},
        {"wide on 1280x1024 (ratio 1.25) drops wide",
         true,
         true,
         1280,
         1024,
         {1024, 768, true, false, 0, 0, 1, 1}},
        {"wide on exactly 4:3 drops wide", false, true, 1600, 1200, {1024, 768, false, false, 0, 0, 1, 1}},
        {"window on 1024x768 goes fullscreen", false, false, 1024, 768, {1024, 768, true, false, 0, 0, 1, 1}},
        {"wide window on 1280x800 narrows", false, true, 1280, 800, {1024, 768, false, false, 0, 0, 1, 1}},
        {"wide window on 1366x768 goes fullscreen",
         false,
         true,
         1366,
         768,
         {1366, 768, true, true, 171, 0, 1, 1}},
        {"unknown desktop goes fullscreen", false, true, 0, 0, {1024, 768, true, false, 0, 0, 1, 1}},
        {"wide fullscreen on 1680x1050",
         true,
         true,
         1680,
         1050,
         {1680, 1050, true, true, 140, 0, 1.3671875f, 1.3671875f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const DisplayMode got =
            ComputeDisplayMode(c.fullscreen, c.widescreen, c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(got.widescreen, c.expected.widescreen);
        // Float fields use EXPECT_FLOAT_EQ, which allows a few units in the last place, since the
        // scales come from a division.
        EXPECT_FLOAT_EQ(got.offsetX, c.expected.offsetX);
        EXPECT_FLOAT_EQ(got.offsetY, c.expected.offsetY);
        EXPECT_FLOAT_EQ(got.scaleX, c.expected.scaleX);
        EXPECT_FLOAT_EQ(got.scaleY, c.expected.scaleY);
    }
}

TEST(DisplayMode, LogicalWidthFollowsTheDisplayWhenTheScaledDesignMissesIt)
{
    // For 1680, the scaled 1366 design (about 1867 pixels) misses the display, so the logical
    // width is 1680 / 1.3671875 = 1228.8. For 1920, 1366 × 1.40625 = 1920.9 is close enough, so
    // 1366 is kept.
    const DisplayMode wide1680 = ComputeDisplayMode(true, true, 1680, 1050);
    EXPECT_NEAR(LogicalWidth(wide1680, 1680), 1228.8f, 0.01f);
    const DisplayMode wide1920 = ComputeDisplayMode(true, true, 1920, 1080);
    EXPECT_FLOAT_EQ(LogicalWidth(wide1920, 1920), 1366); // 1366 x 1.40625 is within two pixels
    const DisplayMode window = ComputeDisplayMode(false, false, 1920, 1080);
    // A window has a scale of 1, so the logical width is the 1024 it was given.
    EXPECT_FLOAT_EQ(LogicalWidth(window, 1024), 1024);
}
