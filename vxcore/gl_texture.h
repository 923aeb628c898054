// Private half of TTexture: its GL objects and CPU copy, and the seams to the renderer.
#pragma once

#include "vxcore/texture.h"

#include <cstdint>
#include <epoxy/gl.h>
#include <memory>
#include <string>

namespace VX40 {

struct AtlasPage;

struct TTexture::Impl
{
    GLuint name = 0;               // GL texture, 0 until uploaded (or after the context went away)
    GLuint framebuffer = 0;        // render targets only, made by PrepareRenderTarget
    bool wantsFramebuffer = false; // recreate the framebuffer after a context loss
    // B,G,R,A, pitch = width. File and generated textures always keep it (restore after loss);
    // render targets only once locked.
    std::unique_ptr<uint8_t[]> pixels;
    // The CPU copy holds what the GPU should show (false once a render target was drawn into).
    bool cpuCurrent = false;
    // The GPU copy lags behind the CPU copy (written while no context existed).
    bool gpuStale = false;
    int lockMode = -1; // -1: not locked
    std::string path;  // file textures: the cache key
    // Small images also live in a page shared with others, so that draws of different images can
    // share one GL draw call. (pageX, pageY) is the first pixel, inside a one-pixel border that
    // repeats the edge pixels (bilinear filtering at an edge then reads what clamping would).
    std::shared_ptr<AtlasPage> page;
    int pageX = 0, pageY = 0;
    bool pageStale = false; // the page's copy lags behind the CPU copy
};

namespace internal {

// --- owned by textures (texture.cpp) ---
// The GL texture to sample, uploaded on first use; 0 when there is no context.
GLuint TextureName(TTexture& texture);
// For a texture that lives in a shared page: the page (the identity draws batch on), with
// `place` = u offset, v offset, u scale, v scale that map the texture's 0..1 coordinates into the
// page. The page's copy of the texture is brought up to date. nullptr for any other texture.
const void* TexturePlace(TTexture& texture, float place[4]);
// The GL texture of a texture's shared page; 0 when there is no context.
GLuint TexturePageName(TTexture& texture);
// The framebuffer of a render target, made on first use; 0 when it cannot exist.
GLuint TextureFramebuffer(TTexture& texture);
// A render target was drawn into: its CPU copy no longer matches.
void TextureDrawnInto(TTexture& texture);
// Re-creates the GL objects of every live texture from its CPU copy (new context).
void TexturesRestore();
// Deletes every texture's GL objects while the context is still current.
void TexturesDropGl();

// --- owned by the renderer (renderer.cpp) ---
// Pending draws that sample `texture` go to GL before its content changes.
void RendererTextureChanging(const TTexture* texture);
// Reads a render target's pixels (B,G,R,A, top row first) after flushing pending draws.
bool RendererReadFramebuffer(GLuint framebuffer, int width, int height, uint8_t* bgra);
// Clears a framebuffer to transparent black without disturbing the renderer's state.
void RendererClearFramebuffer(GLuint framebuffer);

} // namespace internal
} // namespace VX40
