// GL bindings shared by the renderer and the textures, cached so redundant binds are skipped.
#pragma once

#include <epoxy/gl.h>

namespace VX40::gl {

// True between RendererContextCreated and RendererContextDestroyed: GL calls are allowed.
bool ContextAlive();
// A fresh context became current: forget every cached binding and read the device limits.
void ContextCreated();
void ContextLost();

// Largest texture side the device accepts (a conservative guess before any context exists).
int MaxTextureSize();

// Texture unit 0 is the only unit in use.
void BindTexture(GLuint name);
// A texture or framebuffer name was deleted; GL may hand it out again, so the cache must forget it.
void ForgetTexture(GLuint name);
void BindFramebuffer(GLuint name);
void ForgetFramebuffer(GLuint name);
GLuint BoundFramebuffer();

} // namespace VX40::gl
