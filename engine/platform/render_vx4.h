// The renderer on the platform: frame and 2D brackets, targets, quads, lists, lines, gamma.
#pragma once

#include "engine/render/render.h"

#include <functional>
#include <memory>

class zK_GeneratedTexture_Vx4;
class zK_RenderTargerTexture_Vx4;

class zK_Render_Vx4 : public zK_Render
{
public:
    zK_Render_Vx4();
    ~zK_Render_Vx4() override;

    void Init(float width, float height) override;
    // Drops the overlay textures.
    void Release() override;
    // Makes the 4 x 4 opaque white and black textures of the gamma overlay (again after the
    // platform lost its textures).
    void MakeOverlayTextures();

    void BeginFrame() override;
    // Draws the gamma overlay and presents the frame.
    void EndFrame() override;
    void Begin2d() override;
    void End2d() override;
    void BeginRenderTarget(float width, float height) override;
    std::shared_ptr<zK_Texture> EndRenderTarget() override;
    void DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params) override;
    void DrawVertexList(const std::shared_ptr<zK_Texture>& texture, const zK_VertexList* list,
                        const zK_DrawParams& params) override;
    void DrawLine(const VX40::TVec3& from, const VX40::TVec3& to, const float colour[4],
                  const zK_DrawParams& params) override;
    // Starts from (0, 0, 2048, 2048) rather than the screen.
    zK_Rect GetClip() const override;

    // Where the engine's gamma is read from once per frame (1.0 when unset).
    void SetGammaSource(std::function<float()> source) { gammaSource_ = std::move(source); }
    // The platform blend mode for an engine blend mode in the current state.
    int PlatformBlendMode(int engineMode) const;

    bool Drawing() const { return drawing_; }
    bool In2d() const { return in2d_; }
    bool InRenderTarget() const { return inRenderTarget_; }
    const std::shared_ptr<zK_GeneratedTexture_Vx4>& WhiteTexture() const { return whiteTexture_; }
    const std::shared_ptr<zK_GeneratedTexture_Vx4>& BlackTexture() const { return blackTexture_; }

private:
    bool CanDraw() const { return (drawing_ && in2d_) || inRenderTarget_; }
    void ApplyClip();
    void DrawGammaOverlay();

    bool drawing_ = false;
    bool in2d_ = false;
    bool inRenderTarget_ = false;
    std::shared_ptr<zK_GeneratedTexture_Vx4> whiteTexture_, blackTexture_;
    std::shared_ptr<zK_RenderTargerTexture_Vx4> currentTarget_;
    std::function<float()> gammaSource_;
};
