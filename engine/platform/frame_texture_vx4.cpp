/*
 * A frame's platform texture comes from its atlas page when it has one.
 */
#include "engine/platform/frame_texture_vx4.h"

std::shared_ptr<VX40::TTexture> zK_FrameTexture_Vx4::GetPlatformTexture(int frame) const
{
    const AtlasFrame* f = Frame(frame);
    if (!f || !f->page)
        return platformTexture_;
    return PlatformTextureOf(f->page.get(), 0);
}
