// Private to the loop: turning SDL events into TEvents, and window pixels into display pixels.
#pragma once

#include "vxcore/platform.h"

#include <vector>

union SDL_Event;

namespace VX40::internal {

// Sizes needed to map a pointer position: the window in SDL's window coordinates, its drawable
// in pixels (they differ on high-density screens) and the back buffer the engine draws into.
struct PointerSpace
{
    int windowWidth = 0, windowHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;
    int backWidth = 0, backHeight = 0;
};

// Maps a window position to back-buffer pixels through the letterbox. Positions over the black
// bars map outside 0..back size; they are passed on as they are.
TVec2 WindowToDisplay(float x, float y, const PointerSpace& space);

// Appends the TEvents that one SDL event stands for (none, one, or several for multi-character text).
void TranslateSdlEvent(const SDL_Event& event, const PointerSpace& space, std::vector<TEvent>& out);

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<int> DecodeUtf8(const char* text);

} // namespace VX40::internal
