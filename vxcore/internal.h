// Private seams between the parts of the platform library. Not for the engine.
#pragma once

#include <string>

struct SDL_Window;

namespace VX40::internal
{

// --- owned by the display and loop (platform.cpp) ---
// The window that holds the GL context; null before a display was opened.
SDL_Window* Window();
bool IsHeadless();
// PNG path of a screenshot due for the frame being drawn, or "" (consumed when returned).
std::string TakeDueScreenshot();

// Where a back buffer of (bw, bh) lands inside a drawable of (dw, dh): the largest uniform
// scale that fits, centred (letterbox or pillarbox).
struct Letterbox
{
    int x = 0, y = 0, width = 0, height = 0;
};
inline Letterbox ComputeLetterbox(int bw, int bh, int dw, int dh)
{
    Letterbox box;
    if (bw <= 0 || bh <= 0 || dw <= 0 || dh <= 0)
        return box;
    if (long(dw) * bh <= long(dh) * bw)
    {
        box.width = dw;
        box.height = int(long(dw) * bh / bw);
    }
    else
    {
        box.height = dh;
        box.width = int(long(dh) * bw / bh);
    }
    box.x = (dw - box.width) / 2;
    box.y = (dh - box.height) / 2;
    return box;
}

// --- owned by the renderer (renderer.cpp) ---
// The GL context exists and is current: create GL objects and a back buffer of this size.
bool RendererContextCreated(int backWidth, int backHeight);
// The display changed size: the back buffer follows (its content is undefined afterwards).
void RendererResizeBackBuffer(int backWidth, int backHeight);
// The context is about to go away: drop every GL object.
void RendererContextDestroyed();

// --- owned by images (image.cpp) ---
// Writes B,G,R,A rows (top first) as an RGBA PNG. False with a logged message on failure.
bool WritePngBgra(const std::string& path, int width, int height, const unsigned char* bgra);

// --- owned by sound (sound.cpp) ---
// Opens OpenAL unless `silent`; falls back to the silent backend when no device opens.
void SoundStart(bool silent);
void SoundStop();

}  // namespace VX40::internal
