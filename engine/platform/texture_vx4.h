// A texture loaded from a ".png" or ".jpg" file, with its hit mask built at load.
#pragma once

#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/texture.h"

class zK_Texture_Vx4 : public zK_Texture, public zK_TexImpl_Vx4
{
public:
    // Looks the image up, takes its size and builds the hit mask in one pass over the pixels
    // (every bit set for a JPEG, which is opaque).
    bool Load(const std::string& name) override;
};
