// The process-wide GL binding cache behind gl_state.h.
#include "vxcore/gl_state.h"

namespace VX40::gl {
namespace {
bool g_alive = false;
// Used until ContextCreated reads the device limit, and kept if that query gives 0 or less.
int g_maxTextureSize = 8192;
GLuint g_texture = 0;
GLuint g_framebuffer = 0;
} // namespace

bool ContextAlive()
{
    return g_alive;
}

void ContextCreated()
{
    g_alive = true;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (size > 0)
        g_maxTextureSize = size;
    // The cache is reset to 0 below, so GL is bound to match it.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g_texture = 0;
    g_framebuffer = 0;
}

void ContextLost()
{
    // No GL calls here, since no context is current; clearing the cache makes the first binds in
    // the next context reach GL.
    g_alive = false;
    g_texture = 0;
    g_framebuffer = 0;
}

int MaxTextureSize()
{
    return g_maxTextureSize;
}

void BindTexture(GLuint name)
{
    // Skips the GL call only while every texture bind goes through this cache; a direct
    // glBindTexture would leave it wrong.
    if (name == g_texture)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    g_texture = name;
}

void ForgetTexture(GLuint name)
{
    // Resetting to 0 means a later bind of a reused name reaches GL instead of being skipped.
    if (name == g_texture)
        g_texture = 0;
}

void BindFramebuffer(GLuint name)
{
    if (name == g_framebuffer)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    g_framebuffer = name;
}

void ForgetFramebuffer(GLuint name)
{
    // Deleting the bound framebuffer reverts GL to framebuffer 0.
    if (name == g_framebuffer)
        g_framebuffer = 0;
}

GLuint BoundFramebuffer()
{
    return g_framebuffer;
}

} // namespace VX40::gl
