// The display and the main loop over SDL2, with the headless harness.
#include "vxcore/platform.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "vxcore/internal.h"
#include "vxcore/log.h"

namespace VX40
{
namespace
{
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_headless = false;

bool OpenGlWindow(int width, int height, bool hidden)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : 0);
    g_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!g_window)
    {
        vxWriteDbg("vxcore: could not open a window: %s", SDL_GetError());
        return false;
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context)
    {
        vxWriteDbg("vxcore: could not create an OpenGL 3.3 context: %s", SDL_GetError());
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(g_window, g_context);
    return internal::RendererContextCreated(width, height);
}

void CloseGlWindow()
{
    if (g_context)
    {
        internal::RendererContextDestroyed();
        SDL_GL_DeleteContext(g_context);
        g_context = nullptr;
    }
    if (g_window)
    {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}
}  // namespace

namespace internal
{
SDL_Window* Window()
{
    return g_window;
}
bool IsHeadless()
{
    return g_headless;
}
std::string TakeDueScreenshot()
{
    return {};
}
}  // namespace internal

bool vxStartHeadless(int width, int height)
{
    g_headless = true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        vxWriteDbg("vxcore: could not start video: %s", SDL_GetError());
        return false;
    }
    internal::SoundStart(true);
    return OpenGlWindow(width, height, true);
}

void vxStopHeadless()
{
    internal::SoundStop();
    CloseGlWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace VX40
