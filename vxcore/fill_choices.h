// The fill path's alternatives, kept so that each can be timed against the one taken. A pricing
// build (cmake -DZK_FILL_CHOICES=ON) reads the list once from the environment variable ZK_FILL
// ("backbuffer,nearest"); a normal build has none and every query is a constant false.
#pragma once

namespace VX40::internal
{

enum FillChoice : unsigned
{
    // Draw into the off-screen buffer and blit it at present even when the window matches it.
    kFillBackBuffer = 1u << 0,
    // The off-screen buffer is an RGBA renderbuffer instead of a texture stored B,G,R,A.
    kFillRgbaBackBuffer = 1u << 1,
    // Premultiplied-alpha blend factors (one, 1 - source alpha). Timing only: straight-alpha
    // images are not converted, so translucent pixels come out too bright.
    kFillPremultipliedBlend = 1u << 2,
    // Images stored R,G,B,A. Timing only: red and blue come out swapped.
    kFillRgbaTextures = 1u << 3,
    // Every draw samples nearest texels, whatever the filtering mode asked.
    kFillNearest = 1u << 4,
    // Every blend runs the shader with the per-pixel alpha terms.
    kFillAlphaShader = 1u << 5,
    // Opaque images are blended like the others instead of drawn with blending off.
    kFillBlendOpaque = 1u << 6,
    // Draws whose vertices are all opaque white still multiply by the vertex colour.
    kFillTintAlways = 1u << 7,
    // Quads that put texels on pixels one to one are still filtered bilinearly.
    kFillFilterExact = 1u << 8,
    // Every batch gets vertex storage of its own size (the driver allocates it afresh).
    kFillOrphanBuffer = 1u << 9,
    // The C library returns large freed blocks to the kernel, as it does by default.
    kFillDefaultHeap = 1u << 10,
    // Big batches wait for the end of the frame before the rasteriser starts on them.
    kFillLateRaster = 1u << 11,
};

#ifdef ZK_FILL_CHOICES
bool FillChosen(FillChoice choice);
#else
constexpr bool FillChosen(FillChoice)
{
    return false;
}
#endif

}  // namespace VX40::internal
