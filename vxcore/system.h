// Operating-system services the engine calls directly: clock, desktop, cursors, folders.
#pragma once

#include "vxcore/types.h"

namespace VX40
{

// Monotonic milliseconds. Under --fixed-step a virtual clock that advances by exactly one
// 60 Hz frame (kFixedStepMs) at the start of every loop turn.
double vxTimeMs();
constexpr double kFixedStepMs = 16.666668;  // a hair above 1000/60 so a turn is never "early"
// Advances the virtual clock by one frame (the loop calls it; tests may too).
void vxAdvanceFixedClock();
void vxSetFixedClock(bool enabled);
// Tests: sets the virtual clock to a given value (enables it).
void vxSetClockForTests(double ms);

// Size of the primary desktop; --desktop overrides. False (and 0 x 0) when unknown.
bool vxGetDesktopSize(int& width, int& height);

// Standard cursors, named by the classic resource ids: 32512 arrow, 32646 move, 32649 hand.
using TCursorHandle = void*;
TCursorHandle vxLoadCursor(int id);
void vxSetCursor(TCursorHandle cursor);
TCursorHandle vxGetCursor();

int vxAudioDeviceCount();
str vxDocumentsFolder();
str vxCurrentFolder();
bool vxCreateFolder(const str& path);  // true when it exists afterwards
bool vxCopyFile(const str& from, const str& to, bool replace);
// Sets the desktop wallpaper through the desktop's own settings tool (run without a shell).
// On failure returns false and explains why in `error`.
bool vxSetWallpaper(const str& path, str& error);

// The per-user folder ("user:" names); created on demand.
str vxUserFolder();

}  // namespace VX40
