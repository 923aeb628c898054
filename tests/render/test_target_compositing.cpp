// Translucent pixels drawn through a render target must land on the screen exactly as if they
// had been drawn there directly; pixels are read back from the headless GL surface.
#include "engine/platform/generated_texture_vx4.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/resource_cache.h"
#include "render_fixture.h"
#include "vxcore/renderer.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
constexpr int kGrey = 128;

std::shared_ptr<zK_GeneratedTexture_Vx4> Solid(float r, float g, float b, float a)
{
    auto texture = std::make_shared<zK_GeneratedTexture_Vx4>();
    const float bgra[4] = {b, g, r, a};
    texture->CreateSolid(64, 64, bgra);
    return texture;
}

zK_DrawParams At(float x, float y, float alpha)
{
    zK_DrawParams params;
    params.alpha = alpha;
    params.matrix = zK_DrawParams::BuildMatrix(x, y, 0, 1, 1);
    return params;
}

struct TargetCompositingTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        render.Init(kScreenWidth, kScreenHeight);
    }
    void TearDown() override
    {
        render.Release();
        DestroyResourceCache();
    }
    // Draws `draw` over a grey frame and returns the centre pixel.
    template <typename Draw> Bgra Frame(Draw draw)
    {
        render.BeginFrame();
        render.Begin2d();
        VX40::TRenderer::GetInstance()->FillRect(VX40::TRect{0, 0, kScreenWidth, kScreenHeight},
                                                 VX40::TColor32(kGrey, kGrey, kGrey, 255));
        draw();
        render.End2d();
        render.EndFrame();
        return ReadPixel(128, 128);
    }

    zK_Render_Vx4 render;
};
} // namespace

TEST_F(TargetCompositingTest, TranslucentPixelsThroughATargetMatchDirectDrawing)
{
    struct Case
    {
        float r, g, b, a;  // the picture's pixels
        float drawAlpha;   // alpha of the picture's draw
        float targetAlpha; // alpha of the target's draw (folded into the direct draw)
    };
    const Case cases[] = {
        {1, 0, 0, 0.5f, 1, 1},    // 50 % red over grey: 192 either way
        {1, 0, 0, 1, 0.5f, 1},    // draw alpha instead of pixel alpha
        {0, 1, 1, 0.5f, 1, 0.5f}, // translucent target over translucent pixels
        {1, 1, 1, 0.25f, 0.5f, 1},
    };
    for (const Case& c : cases)
    {
        const auto picture = Solid(c.r, c.g, c.b, c.a);
        const Bgra direct =
            Frame([&] { render.DrawTexture(picture, At(128, 128, c.drawAlpha * c.targetAlpha)); });

        render.BeginRenderTarget(64, 64);
        ASSERT_TRUE(render.InRenderTarget());
        render.DrawTexture(picture, At(32, 32, c.drawAlpha));
        const std::shared_ptr<zK_Texture> target = render.EndRenderTarget();
        ASSERT_TRUE(target);
        const Bgra through = Frame([&] { render.DrawTexture(target, At(128, 128, c.targetAlpha)); });

        EXPECT_TRUE(Near(through, direct.r, direct.g, direct.b, 1))
            << "pixel " << c.r << "," << c.g << "," << c.b << "," << c.a << " draw alpha " << c.drawAlpha
            << " target alpha " << c.targetAlpha << ": direct " << int(direct.r) << "," << int(direct.g)
            << "," << int(direct.b) << " through target " << int(through.r) << "," << int(through.g) << ","
            << int(through.b);
    }
}

TEST_F(TargetCompositingTest, ATargetDrawnIntoAnotherTargetKeepsItsColour)
{
    // The blur composes targets into targets; the second hop must not darken again.
    const auto picture = Solid(1, 0, 0, 0.5f);
    const Bgra direct = Frame([&] { render.DrawTexture(picture, At(128, 128, 1)); });

    render.BeginRenderTarget(64, 64);
    render.DrawTexture(picture, At(32, 32, 1));
    const std::shared_ptr<zK_Texture> first = render.EndRenderTarget();
    render.BeginRenderTarget(64, 64);
    render.DrawTexture(first, At(32, 32, 1));
    const std::shared_ptr<zK_Texture> second = render.EndRenderTarget();
    ASSERT_TRUE(second);
    const Bgra through = Frame([&] { render.DrawTexture(second, At(128, 128, 1)); });
    EXPECT_TRUE(Near(through, direct.r, direct.g, direct.b, 1)) << int(direct.r) << " vs " << int(through.r);
}
