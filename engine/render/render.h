// The renderer interface objects draw through: frame and 2D brackets, clip stack, targets, draws.
#pragma once

#include "engine/render/draw_params.h"

#include <memory>
#include <vector>

class zK_Texture;
class zK_VertexList;

struct zK_Rect
{
    float x = 0, y = 0, width = 0, height = 0;
};

class zK_Render
{
public:
    virtual ~zK_Render() = default;

    virtual void Init(float width, float height);
    virtual void Release() {}
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void Begin2d();
    virtual void End2d() = 0;
    virtual void BeginRenderTarget(float width, float height) = 0;
    virtual std::shared_ptr<zK_Texture> EndRenderTarget() = 0;
    virtual std::shared_ptr<zK_Texture> MakeBlurredTexture(const std::shared_ptr<zK_Texture>& texture,
                                                           float width, float height, float radius);
    virtual void DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params) = 0;
    virtual void DrawVertexList(const std::shared_ptr<zK_Texture>& texture, const zK_VertexList* list,
                                const zK_DrawParams& params) = 0;
    virtual void DrawLine(const VX40::TVec3& from, const VX40::TVec3& to, const float colour[4],
                          const zK_DrawParams& params) = 0;
    virtual bool PushClip(const zK_Rect& rect);
    virtual void PopClip();
    virtual zK_Rect GetClip() const;

    float ScreenWidth() const { return screenWidth_; }
    float ScreenHeight() const { return screenHeight_; }

protected:
    // Stops being the engine's renderer (derived destructors call it).
    void Unpublish();

    float screenWidth_ = 0, screenHeight_ = 0;
    std::vector<zK_Rect> clipStack_;
};

// The engine's renderer (set by zK_Render::Init; null before and after).
zK_Render* GetRenderer();
