// Renderers for tests that look at what is drawn rather than at pixels.
#pragma once

#include "engine/render/render.h"
#include "engine/render/vertex_list.h"

#include <memory>
#include <vector>

namespace zk_test {

// Accepts every call and draws nothing; tests override what they watch.
class NullRender : public zK_Render
{
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>&, const zK_DrawParams&) override {}
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList*,
                        const zK_DrawParams&) override
    {
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float[4], const zK_DrawParams&) override {}
};

// Records every texture and vertex-list draw, in order; a texture draw has no vertices.
class RecordingRender : public NullRender
{
public:
    struct Draw
    {
        const zK_Texture* texture = nullptr;
        std::vector<VX40::TVertex> vertices;
        zK_DrawParams params;
        bool quads = false; // the list's vertices are quads of four corners, not triangles
    };

    void DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params) override
    {
        draws.push_back({texture.get(), {}, params});
    }
    void DrawVertexList(const std::shared_ptr<zK_Texture>& texture, const zK_VertexList* list,
                        const zK_DrawParams& params) override
    {
        draws.push_back({texture.get(),
                         std::vector<VX40::TVertex>(list->Vertices(), list->Vertices() + list->Count()),
                         params, list->Quads()});
    }

    std::vector<Draw> draws;
};

} // namespace zk_test
