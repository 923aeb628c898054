// A frame atlas: rectangular frames cut from page images, each with its own pivot.
#pragma once

#include "engine/render/texture.h"

#include <memory>
#include <vector>

struct AtlasFrame
{
    float left = 0, top = 0, width = 0, height = 0;
    float pivotX = 0, pivotY = 0; // from the frame's top-left corner to the object's origin
    std::shared_ptr<zK_Texture> page;
};

class zK_FrameTexture : public zK_Texture
{
public:
    // Reads the atlas file; page names are relative to the atlas's folder.
    bool Load(const std::string& name) override;
    // (-pivotX, -pivotY, width, height); zero outside the frame list.
    zK_Rect GetRect(int frame) const override;
    // The frame's part of its page; the repeat factors are not used.
    zK_Rect GetUV(const zK_DrawParams& params) const override;
    bool HitTest(float x, float y, const zK_DrawParams& params) const override;

    const std::vector<AtlasFrame>& Frames() const { return frames_; }
    // The frame by number, or null outside the list.
    const AtlasFrame* Frame(int frame) const;

protected:
    std::vector<AtlasFrame> frames_;
};
