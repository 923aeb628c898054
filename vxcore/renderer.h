// The renderer: frame and 2D brackets, clipping, world matrix, batched quads, render targets.
#pragma once

#include <memory>

#include "vxcore/texture.h"
#include "vxcore/types.h"

namespace VX40
{

// Blend modes (TEffect::SetBlendMode):
//   0 normal alpha blending         src*a + dst*(1-a)
//   1 multiply                      src*dst (with alpha: lerp(dst, src*dst, a))
//   2 additive                      dst + src*a
//   3 subtractive                   dst - src*a
//   4 screen                        dst + src*a*(1-dst)
//   6 normal blending into a render target, destination alpha kept correct:
//     rgb as mode 0, alpha = a + dstA*(1-a)
// Any other value behaves as 0.
enum BlendMode : int
{
    kBlendNormal = 0,
    kBlendMultiply = 1,
    kBlendAdditive = 2,
    kBlendSubtractive = 3,
    kBlendScreen = 4,
    kBlendTarget = 6,
};

// Filtering: 0 nearest, 1 bilinear. Texture-map modes per axis: 0 clamp, 1 repeat.
// Draw types (TRenderer::DrawVertices): 2 lines (pairs), 4 triangle list,
// 5 quads given as four vertices in the order top-left, top-right, bottom-left, bottom-right.
enum DrawType : int
{
    kDrawLines = 2,
    kDrawTriangles = 4,
    kDrawQuad = 5,
};

class TEffect
{
public:
    virtual ~TEffect() = default;
    void SetBlendMode(int mode) { blendMode_ = mode; }
    int GetBlendMode() const { return blendMode_; }

protected:
    int blendMode_ = 0;
};

// The default 2D effect: a textured (or untextured) colour-modulated draw.
class TBasicEffect : public TEffect
{
public:
    void SetTexture(const std::shared_ptr<TTexture>& texture) { texture_ = texture; }
    const std::shared_ptr<TTexture>& GetTexture() const { return texture_; }
    void SetFilteringMode(int mode) { filtering_ = mode; }
    int GetFilteringMode() const { return filtering_; }
    void SetTextureMapMode(int u, int v)
    {
        mapU_ = u;
        mapV_ = v;
    }
    int GetTextureMapModeU() const { return mapU_; }
    int GetTextureMapModeV() const { return mapV_; }

private:
    std::shared_ptr<TTexture> texture_;
    int filtering_ = 1;
    int mapU_ = 0, mapV_ = 0;
};

class TRenderer
{
public:
    static TRenderer* GetInstance();

    // Options are recorded; "fps" = "1" shows nothing here but is kept for the caller's shape.
    void SetOption(const str& name, const str& value);
    str GetOption(const str& name) const;

    bool BeginDraw();
    // Ends the frame; `present` shows it (and takes any screenshot due this frame).
    void EndDraw(bool present);
    bool Begin2d();
    void End2d();

    void SetViewport(int x, int y, int width, int height);
    void SetClippingRectangle(const TRect& rect);
    void SetWorldMatrix(const TMat4& matrix);
    const TMat4& GetWorldMatrix() const;

    // Draws with the default 2D effect's texture, blend, filtering and map modes.
    void DrawVertices(int drawType, const TVertex* vertices, int count);
    void DrawVertices(int drawType, const TVertexSet& set) { DrawVertices(drawType, set.vertices, set.count); }
    // Sets every pixel of the surface being drawn to `color`, ignoring the clip: the cheap way to
    // start a frame (a clear costs a software rasteriser next to nothing, a quad a full pass).
    void Clear(TColor32 color);
    // Fills a rectangle in screen coordinates (world matrix ignored), blend mode 0.
    void FillRect(const TRect& rect, TColor32 color);

    // Draws into a render-target texture until EndRenderTarget. Targets do not nest.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& target);
    void EndRenderTarget();

    TBasicEffect* GetDefault2dEffect();

    // Submits pending draws (the batch) to GL.
    void Flush();
    // Reads back the current colour buffer (the screen or a bound target) as B,G,R,A rows,
    // top row first. Flushes and waits for the GPU.
    bool ReadPixels(int x, int y, int width, int height, uint8_t* bgra);
    // Blocks until GL has finished (benchmarks stop the clock after it).
    void Finish();

    struct TStats
    {
        long drawCalls = 0;  // GL draw calls issued during the last finished frame
        long quads = 0;  // quads and triangles submitted during the last finished frame
    };
    const TStats& LastFrameStats() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    TRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace VX40
