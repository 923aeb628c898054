// A frame atlas drawn on the platform: each frame draws from its page's platform texture.
#pragma once

#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/frame_texture.h"

class zK_FrameTexture_Vx4 : public zK_FrameTexture, public zK_TexImpl_Vx4
{
public:
    bool Load(const std::string& name) override { return zK_FrameTexture::Load(name); }
    // The frame's page texture; the atlas's own (empty) one outside the list or without a page.
    std::shared_ptr<VX40::TTexture> GetPlatformTexture(int frame) const override;
};
