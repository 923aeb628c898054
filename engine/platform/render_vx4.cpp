/*
 * Wraps the platform renderer in the engine's brackets: BeginFrame opens drawing, Begin2d opens a
 * 2D pass and BeginRenderTarget opens an offscreen pass. Each draw call needs drawing plus 2D, or
 * a target, as CanDraw checks. Each draw applies the intersected clip stack, the world matrix and
 * the default 2D effect's blend and texture. EndFrame draws a full-screen gamma overlay from the
 * two overlay textures before presenting.
 */
#include "engine/platform/render_vx4.h"

#include "engine/platform/render_targer_texture_vx4.h"
#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/vertex_list.h"
#include "vxcore/renderer.h"

#include <algorithm>

namespace {
// The clip starts as a square of this side before the stack narrows it.
constexpr float kClipLimit = 2048.0f;

VX40::TRenderer& Platform()
{
    return *VX40::TRenderer::GetInstance();
}
} // namespace

zK_Render_Vx4::zK_Render_Vx4() = default;

zK_Render_Vx4::~zK_Render_Vx4()
{
    Unpublish();
}

void zK_Render_Vx4::Init(float width, float height)
{
    zK_Render::Init(width, height);
}

void zK_Render_Vx4::Release()
{
    whiteTexture_.reset();
    blackTexture_.reset();
    currentTarget_.reset();
}

void zK_Render_Vx4::MakeOverlayTextures()
{
    static const float kWhite[4] = {1, 1, 1, 1};
    static const float kBlack[4] = {0, 0, 0, 1};
    whiteTexture_ = std::make_shared<zK_GeneratedTexture_Vx4>();
    whiteTexture_->CreateSolid(4, 4, kWhite);
    blackTexture_ = std::make_shared<zK_GeneratedTexture_Vx4>();
    blackTexture_->CreateSolid(4, 4, kBlack);
}

void zK_Render_Vx4::BeginFrame()
{
    // A refused BeginDraw leaves drawing_ false, so every later bracket and draw in the frame does
    // nothing.
    drawing_ = Platform().BeginDraw();
    if (drawing_)
        Platform().SetViewport(0, 0, int(screenWidth_), int(screenHeight_));
}

void zK_Render_Vx4::EndFrame()
{
    // The overlay must come before EndDraw so it lands in the presented frame.
    if (drawing_)
    {
        DrawGammaOverlay();
        Platform().EndDraw(true);
    }
    drawing_ = false;
}

void zK_Render_Vx4::Begin2d()
{
    // Cleared first, so a refused 2D pass keeps draws disabled.
    in2d_ = false;
    if (!drawing_)
        return;
    in2d_ = Platform().Begin2d();
    if (in2d_)
    {
        zK_Render::Begin2d();
        Platform().GetDefault2dEffect()->SetFilteringMode(1);
    }
}

void zK_Render_Vx4::End2d()
{
    // Only a pass the platform opened is closed.
    if (in2d_)
        Platform().End2d();
    in2d_ = false;
}

void zK_Render_Vx4::BeginRenderTarget(float width, float height)
{
    // Targets do not nest: the inner bracket is ignored and its end returns the outer target.
    if (inRenderTarget_)
        return;
    // The previous target is dropped. The new target is kept even when the platform refuses it,
    // but EndRenderTarget then returns nothing because inRenderTarget_ stays false.
    currentTarget_.reset();
    auto target = std::make_shared<zK_RenderTargerTexture_Vx4>();
    target->Create(int(width), int(height));
    const std::shared_ptr<VX40::TTexture> platformTarget = target->GetPlatformTexture(0);
    if (platformTarget && Platform().BeginRenderTarget(platformTarget))
    {
        if (Platform().Begin2d())
        {
            inRenderTarget_ = true;
            Platform().GetDefault2dEffect()->SetFilteringMode(1);
        }
        else
        {
            // A target the platform entered but cannot draw into would otherwise stay bound and
            // swallow the next frame's drawing: leave it again at once.
            Platform().EndRenderTarget();
        }
    }
    currentTarget_ = std::move(target);
}

std::shared_ptr<zK_Texture> zK_Render_Vx4::EndRenderTarget()
{
    // Empty when no target pass is open. The target is forgotten either way, so the returned
    // pointer is the caller's to keep.
    std::shared_ptr<zK_Texture> result;
    if (inRenderTarget_ && currentTarget_)
    {
        Platform().End2d();
        Platform().EndRenderTarget();
        result = currentTarget_;
    }
    currentTarget_.reset();
    inRenderTarget_ = false;
    return result;
}

int zK_Render_Vx4::PlatformBlendMode(int engineMode) const
{
    // Engine modes 1 to 4 map one to one. Any other mode, 0 included, becomes the target blend
    // inside a target and the normal blend elsewhere.
    if (engineMode >= 1 && engineMode <= 4)
        return engineMode;
    return inRenderTarget_ ? VX40::kBlendTarget : VX40::kBlendNormal;
}

zK_Rect zK_Render_Vx4::GetClip() const
{
    zK_Rect clip{0, 0, kClipLimit, kClipLimit};
    // Intersects every rectangle on the stack: (100, 100, 500, 500) then (400, 0, 300, 300) leaves
    // (400, 100, 200, 200). Disjoint rectangles leave a zero width or height, never a negative
    // one.
    for (const zK_Rect& rect : clipStack_)
    {
        const float x = std::max(clip.x, rect.x), y = std::max(clip.y, rect.y);
        clip.width = std::max(0.0f, std::min(clip.x + clip.width, rect.x + rect.width) - x);
        clip.height = std::max(0.0f, std::min(clip.y + clip.height, rect.y + rect.height) - y);
        clip.x = x;
        clip.y = y;
    }
    return clip;
}

void zK_Render_Vx4::ApplyClip()
{
    const zK_Rect clip = GetClip();
    // The platform takes left, top, right and bottom as integers, so fractions are truncated.
    Platform().SetClippingRectangle(
        VX40::TRect{int(clip.x), int(clip.y), int(clip.x + clip.width), int(clip.y + clip.height)});
}

void zK_Render_Vx4::DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params)
{
    // Written as a range test so a NaN alpha fails it too.
    if (!CanDraw() || !(params.alpha >= 0.0f && params.alpha <= 1.0f) || !texture)
        return;
    ApplyClip();
    const zK_Rect rect = texture->GetRect(params.frame);
    const zK_Rect uv = texture->GetUV(params);
    VX40::TRenderer& platform = Platform();
    platform.SetWorldMatrix(params.matrix);

    const float xMin = rect.x + params.offsetX, xMax = xMin + rect.width;
    const float yMin = rect.y + params.offsetY, yMax = yMin + rect.height;
    const float uMin = uv.x, uMax = uv.x + uv.width, vMin = uv.y, vMax = uv.y + uv.height;
    const uint32_t colour = PackColour(params.red, params.green, params.blue, params.alpha);
    const VX40::TVertex quad[4] = {
        {xMin, yMin, 0, colour, uMin, vMin},
        {xMax, yMin, 0, colour, uMax, vMin},
        {xMin, yMax, 0, colour, uMin, vMax},
        {xMax, yMax, 0, colour, uMax, vMax},
    };

    VX40::TBasicEffect* effect = platform.GetDefault2dEffect();
    const int mapMode = params.repeatU == 1.0f && params.repeatV == 1.0f ? 0 : 1;
    effect->SetTextureMapMode(mapMode, mapMode);
    effect->SetBlendMode(PlatformBlendMode(params.blendMode));
    effect->SetTexture(PlatformTextureOf(texture.get(), params.frame));
    platform.DrawVertices(VX40::kDrawQuad, quad, 4);
}

void zK_Render_Vx4::DrawVertexList(const std::shared_ptr<zK_Texture>& texture, const zK_VertexList* list,
                                   const zK_DrawParams& params)
{
    if (!CanDraw() || !list || !texture)
        return;
    ApplyClip();
    VX40::TRenderer& platform = Platform();
    // List vertices are drawn as they stand: the world matrix is reset, so params.matrix has no
    // effect here.
    platform.SetWorldMatrix(VX40::TMat4::Identity());
    VX40::TBasicEffect* effect = platform.GetDefault2dEffect();
    effect->SetBlendMode(PlatformBlendMode(params.blendMode));
    effect->SetTexture(PlatformTextureOf(texture.get(), params.frame));
    platform.DrawVertices(list->Quads() ? VX40::kDrawQuad : VX40::kDrawTriangles, list->Vertices(), list->Count());
}

void zK_Render_Vx4::DrawLine(const VX40::TVec3& from, const VX40::TVec3& to, const float colour[4],
                             const zK_DrawParams& params)
{
    if (!CanDraw())
        return;
    ApplyClip();
    VX40::TRenderer& platform = Platform();
    platform.SetWorldMatrix(params.matrix);
    // The line's colour is tinted by the draw parameters' channels, so colour (1, 0, 0, 1) with
    // alpha 0.5 draws half-transparent red.
    const uint32_t packed = PackColour(colour[0] * params.red, colour[1] * params.green,
                                       colour[2] * params.blue, colour[3] * params.alpha);
    const VX40::TVertex line[2] = {
        {from.x, from.y, 0, packed, 0, 0},
        {to.x, to.y, 0, packed, 0, 0},
    };
    VX40::TBasicEffect* effect = platform.GetDefault2dEffect();
    effect->SetBlendMode(PlatformBlendMode(0));
    effect->SetTexture(nullptr);
    platform.DrawVertices(VX40::kDrawLines, line, 2);
}

void zK_Render_Vx4::DrawGammaOverlay()
{
    // At gamma exactly 1 neither branch draws, so the overlay costs only the 2D bracket.
    const float gamma = gammaSource_ ? gammaSource_() : 1.0f;
    Begin2d();
    zK_DrawParams params;
    // A scale of a quarter of the screen size fits the 4 x 4 overlay textures to the whole screen,
    // centred on it.
    params.matrix = zK_DrawParams::BuildMatrix(screenWidth_ / 2, screenHeight_ / 2, 0, screenWidth_ / 4,
                                               screenHeight_ / 4);
    // Brightening is deliberately gentler than darkening: additive white at alpha (g - 1) * 0.15 * 2
    // (0.15 at gamma 1.5, 0.3 at gamma 2) lifts every channel, blacks included, so a steeper slope
    // washes the picture out; black blended at 1 - g only dims it.
    if (gamma > 1.0f)
    {
        params.blendMode = VX40::kBlendAdditive;
        params.alpha = (gamma - 1.0f) * 0.15f * 2.0f;
        DrawTexture(whiteTexture_, params);
    }
    else if (gamma < 1.0f)
    {
        // Darkening blends black at 1 - gamma, so gamma 0.8 gives alpha 0.2.
        params.alpha = 1.0f - gamma;
        DrawTexture(blackTexture_, params);
    }
    End2d();
}
