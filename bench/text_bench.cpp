// Text costs: a 200-character paragraph at 24 pixels wrapped at 400 pixels, rasterised into a
// coverage image and into a texture, and the no-op of setting a text object's unchanged text.
#include "engine/frame/mediator.h"
#include "engine/render/generated_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/text/font.h"
#include "engine/text/text.h"
#include "vxcore/platform.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {
// The demo's scrambled DejaVu Sans, found from this file's place in the source tree.
std::string DemoFont()
{
    return std::string(ZK_SOURCE_DIR) + "/games/demo/assets/fonts/dejavu_sans";
}

std::string Paragraph()
{
    const std::string text =
        "The lantern swung above the ferry as the mist rolled in from the marsh. Somewhere beyond the reeds "
        "a bell was ringing, slow and patient, and the ferryman counted every stroke under his breath.";
    return text.substr(0, 200);
}

std::shared_ptr<zK_Font> g_font;

void BM_RasterizeParagraph(benchmark::State& state)
{
    const std::string text = Paragraph();
    zK_TextImage image;
    for (auto _ : state)
    {
        g_font->RasterizeText(text, 24, 400, zK_Font::kAlignCentre, image);
        benchmark::DoNotOptimize(image.coverage.data());
    }
    state.counters["lines"] = image.lines;
    state.counters["width"] = image.width;
    state.counters["height"] = image.height;
}
BENCHMARK(BM_RasterizeParagraph)->Unit(benchmark::kMicrosecond);

// The whole render a text object does on a change: rasterise and upload.
void BM_RenderParagraphTexture(benchmark::State& state)
{
    const std::string text = Paragraph();
    for (auto _ : state)
    {
        std::shared_ptr<zK_GeneratedTexture> texture =
            g_font->RenderText(text, 24, 400, zK_Font::kAlignCentre);
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK(BM_RenderParagraphTexture)->Unit(benchmark::kMicrosecond);

// What a frame costs a text object whose text did not change: a comparison, no render.
void BM_SetUnchangedText(benchmark::State& state)
{
    zK_Text text;
    text.SetRes(DemoFont());
    Activate(&text);
    text.SetMaxWidth(400);
    text.SetFontSize(24);
    const std::string paragraph = Paragraph();
    text.SetText(paragraph, "a", "b");
    for (auto _ : state)
        text.SetText(paragraph, "a", "b");
    Deactivate(&text);
}
BENCHMARK(BM_SetUnchangedText);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    zK_Mediator mediator;
    CreateResourceCache();
    InstallFontMaker();
    g_font = GetFont(DemoFont());
    if (!g_font || !g_font->HasFace())
    {
        std::fprintf(stderr, "the demo font %s.zkfnt did not load\n", DemoFont().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_font.reset();
    DestroyResourceCache();
    VX40::vxStopHeadless();
    benchmark::Shutdown();
    return 0;
}
