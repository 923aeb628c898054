// Test support for particle effects: a scratch data folder as working directory on a headless GL
// surface, textures and particle files written by the tests, a renderer that records vertex lists,
// and the reported errors.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/render/render.h"
#include "engine/render/vertex_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class zK_Texture;

namespace particles_test {

void WriteText(const std::string& path, const std::string& text);
// An RGBA PNG; `argb` holds width * height pixels as 0xAARRGGBB, rows top first.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// A width x height PNG of one colour.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);

// Records what is drawn instead of drawing it.
class RecordingRender : public zK_Render
{
public:
    struct Draw
    {
        const zK_Texture* texture = nullptr;
        std::vector<VX40::TVertex> vertices;
        zK_DrawParams params;
    };

    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>&, const zK_DrawParams&) override {}
    void DrawVertexList(const std::shared_ptr<zK_Texture>& texture, const zK_VertexList* list,
                        const zK_DrawParams& params) override
    {
        draws.push_back({texture.get(),
                         std::vector<VX40::TVertex>(list->Vertices(), list->Vertices() + list->Count()),
                         params});
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float[4], const zK_DrawParams&) override {}

    std::vector<Draw> draws;
};

// Every test gets a fresh engine core (scene, Lua state with the script functions), a resource
// cache, the engine kinds and an unseeded rand() sequence.
class ParticleTest : public ::testing::Test, public zK_Listener
{
protected:
    void SetUp() override;
    void TearDown() override;
    void OnMessage(int id, void* data) override;

    // Runs Lua in the engine state; fails the test on a Lua error.
    void Lua(const std::string& code);
    static UpdateTime Step(float seconds);

    std::vector<std::string> errors;
};

} // namespace particles_test
