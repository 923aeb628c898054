/*
 * A render target is a generated texture of the render-target kind, prepared for drawing into once
 * it is made.
 */
#include "engine/platform/render_targer_texture_vx4.h"

#include "vxcore/texture.h"

void zK_RenderTargerTexture_Vx4::Create(int width, int height)
{
    if (!CreatePlatform(width, height, VX40::TTexture::kRenderTarget))
        return;
    platformTexture_->PrepareRenderTarget();
    // A 101 x 75 target reports 101 x 75, with a source size of 102 x 76.
    width_ = float(width);
    height_ = float(height);
    sourceWidth_ = float(platformTexture_->GetWidth());
    sourceHeight_ = float(platformTexture_->GetHeight());
}

void zK_RenderTargerTexture_Vx4::CreateSolid(int width, int height, const float*)
{
    Create(width, height);
}
