// A render target: a generated texture the renderer can draw into.
#pragma once

#include "engine/platform/generated_texture_vx4.h"

class zK_RenderTargerTexture_Vx4 : public zK_GeneratedTexture_Vx4
{
public:
    // Makes the target (even-sized platform texture). The size reports the requested width and
    // height while the source size is the real one, so texture coordinates cover only the
    // requested part.
    void Create(int width, int height);
    // A target has no fill colour: this makes a plain target.
    void CreateSolid(int width, int height, const float colour[4]) override;
};
