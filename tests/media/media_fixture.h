// Shared test setup for animations and sounds: a headless surface, a scratch data folder that is
// the working directory, file writers, a draw recorder and the error log.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/render/render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

constexpr int kScreenWidth = 128, kScreenHeight = 128;

void WriteText(const std::string& path, const std::string& text);
void MakeFolder(const std::string& path);
// A width x height PNG of one colour (0xAARRGGBB).
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);
// An atlas "<name>.xml" of `count` frames, each a 4 x 4 cell of the page "<page>.png" (cells side by
// side, pivot at the cell's top-left corner); the page is written too, cell i coloured colours[i].
void WriteAtlas(const std::string& name, const std::string& page, const std::vector<uint32_t>& colours);
// A mono Ogg Vorbis tone of the given length; false when no encoder is available.
bool WriteOgg(const std::string& path, double seconds);

// Collects the texts reported through ReportError while it lives.
class ErrorLog : public zK_Listener
{
public:
    ErrorLog();
    ~ErrorLog() override;
    void OnMessage(int id, void* data) override;
    int Count(const std::string& text) const;

    std::vector<std::string> texts;
};

// A renderer that only records what it is asked to draw.
class RecordingRender : public zK_Render
{
public:
    struct Draw
    {
        const zK_Texture* texture;
        zK_DrawParams params;
    };

    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params) override
    {
        draws.push_back(Draw{texture.get(), params});
    }
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList*,
                        const zK_DrawParams&) override
    {
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float*, const zK_DrawParams&) override {}

    std::vector<Draw> draws;
};

// Pixel of the current colour buffer, (0, 0) the top-left corner.
struct Rgb
{
    int r = 0, g = 0, b = 0;
};
Rgb ReadPixel(int x, int y);
bool Near(const Rgb& actual, int r, int g, int b, int tolerance = 3);

} // namespace media
