// The renderer on the headless GL surface: brackets, clipping, blend and map modes, gamma,
// render targets, generated textures; pixels are read back.
#include "engine/platform/generated_texture_vx4.h"
#include "engine/platform/render_targer_texture_vx4.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/resource_cache.h"
#include "engine/render/vertex_list.h"
#include "render_fixture.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>

using namespace fixture;

namespace {
std::shared_ptr<zK_GeneratedTexture_Vx4> Solid(int w, int h, float r, float g, float b, float a = 1)
{
    auto texture = std::make_shared<zK_GeneratedTexture_Vx4>();
    const float bgra[4] = {b, g, r, a};
    texture->CreateSolid(w, h, bgra);
    return texture;
}

zK_DrawParams At(float x, float y, float sx = 1, float sy = 1)
{
    zK_DrawParams params;
    params.matrix = zK_DrawParams::BuildMatrix(x, y, 0, sx, sy);
    return params;
}

// Copies the texture's pixels out under a read lock. It returns an empty vector when the reference
// is empty or the lock fails. The size is pitch × height × 4, so pitch counts pixels per row: a 2
// × 2 texture gives 16 bytes, as the tests assert.
std::vector<uint8_t> LockedBytes(const std::shared_ptr<VX40::TTexture>& texture)
{
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    std::vector<uint8_t> bytes;
    if (texture && texture->Lock(VX40::TTexture::kLockRead, pixels, pitch))
    {
        // The copy is taken while the lock is held, and Unlock only runs when Lock succeeded.
        bytes.assign(pixels, pixels + size_t(pitch) * texture->GetHeight() * 4);
        texture->Unlock();
    }
    return bytes;
}

// Each test gets a new resource cache and a renderer set to the surface size. The renderer is made
// after the cache and released before it, so its lifetime sits inside the cache's.
struct RenderTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        render.Init(kScreenWidth, kScreenHeight);
        render.MakeOverlayTextures();
    }
    void TearDown() override
    {
        render.Release();
        DestroyResourceCache();
    }
    // A frame cleared to one grey, in 2D mode, as the frame driver leaves it for the scene.
    void BeginFrame(int grey = 0)
    {
        render.BeginFrame();
        // An ASSERT in this void helper returns only from the helper, so a failed bracket still
        // lets the calling test go on.
        ASSERT_TRUE(render.Drawing());
        render.Begin2d();
        ASSERT_TRUE(render.In2d());
        // The clear is itself a quad, which is why the frame statistics in the alpha test count
        // one quad more than the case draws.
        VX40::TRenderer::GetInstance()->FillRect(
            VX40::TRect{0, 0, kScreenWidth, kScreenHeight},
            VX40::TColor32(uint8_t(grey), uint8_t(grey), uint8_t(grey), 255));
    }
    // Brackets close in reverse order: End2d comes before EndFrame.
    void EndFrame()
    {
        render.End2d();
        render.EndFrame();
    }

    zK_Render_Vx4 render;
};
} // namespace

TEST_F(RenderTest, InitPublishesTheRendererAndGetClipStartsAt2048)
{
    // Init makes this renderer the one GetRenderer returns. With an empty clip stack, the clip
    // reads as 2048 × 2048.
    EXPECT_EQ(GetRenderer(), &render);
    const zK_Rect clip = render.GetClip();
    EXPECT_EQ(clip.width, 2048.0f);
    EXPECT_EQ(clip.height, 2048.0f);
}

TEST_F(RenderTest, ClipStackIntersectsAndRefusesEmptyRects)
{
    struct Case
    {
        std::vector<zK_Rect> pushed;
        zK_Rect expected;
    } cases[] = {
        {{{0, 0, 100, 100}, {50, 50, 100, 100}}, {50, 50, 50, 50}},
        {{{0, 0, 10, 10}, {20, 20, 10, 10}}, {20, 20, 0, 0}},
        {{{-10, -10, 3000, 30}}, {0, 0, 2048, 20}},
        {{{10, 10, 0, 50}}, {0, 0, 2048, 2048}}, // refused, the stack stays empty
    };
    for (const Case& c : cases)
    {
        BeginFrame(); // a granted Begin2d empties the stack
        for (const zK_Rect& r : c.pushed)
            EXPECT_EQ(render.PushClip(r), r.width != 0 && r.height != 0);
        const zK_Rect clip = render.GetClip();
        EXPECT_EQ(clip.x, c.expected.x);
        EXPECT_EQ(clip.y, c.expected.y);
        EXPECT_EQ(clip.width, c.expected.width);
        EXPECT_EQ(clip.height, c.expected.height);
        EndFrame();
    }
    // Popping past the bottom is harmless.
    render.PopClip();
    EXPECT_EQ(render.GetClip().width, 2048.0f);
}

TEST_F(RenderTest, DrawTexturePlacesTheImageInsideTheClip)
{
    auto white = Solid(4, 4, 1, 1, 1);
    BeginFrame();
    // The 4 × 4 image is scaled by 64 to 256 × 256 and centred on (128, 128), so it spans 0..256
    // on both axes.
    render.DrawTexture(white, At(128, 128, 64, 64)); // covers the whole surface
    EndFrame();
    EXPECT_TRUE(Near(ReadPixel(5, 5), 255, 255, 255));

    BeginFrame();
    // The clip spans x 20..60 and y 30..40. Point (65, 35) is right of it and (25, 45) is below
    // it, so both keep the black clear.
    ASSERT_TRUE(render.PushClip({20, 30, 40, 10}));
    zK_DrawParams tinted = At(128, 128, 64, 64);
    // Zeroing green tints the white image to magenta (255, 0, 255).
    tinted.green = 0;
    render.DrawTexture(white, tinted);
    EndFrame();
    EXPECT_TRUE(Near(ReadPixel(25, 35), 255, 0, 255));
    EXPECT_TRUE(Near(ReadPixel(65, 35), 0, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(25, 45), 0, 0, 0));
}

TEST_F(RenderTest, AlphaOutsideZeroToOneSkipsTheDraw)
{
    auto white = Solid(4, 4, 1, 1, 1);
    struct Case
    {
        float alpha;
        long quads;
    } cases[] = {{1.0000001f, 0}, {-0.0001f, 0}, {0.0f, 1}, {1.0f, 1}}; // besides the clear
    for (const Case& c : cases)
    {
        BeginFrame();
        zK_DrawParams params = At(10, 10);
        params.alpha = c.alpha;
        render.DrawTexture(white, params);
        render.DrawTexture(nullptr, At(10, 10)); // an empty reference is skipped too
        EndFrame();
        // The 1 is the clearing FillRect. c.quads adds one only for an accepted alpha; the null
        // texture never adds one.
        EXPECT_EQ(VX40::TRenderer::GetInstance()->LastFrameStats().quads, 1 + c.quads) << c.alpha;
    }
    // The last case has alpha 1, so the 4 × 4 white image covers (10, 10).
    EXPECT_TRUE(Near(ReadPixel(10, 10), 255, 255, 255));
}

TEST_F(RenderTest, DrawsOutsideABracketAreIgnored)
{
    auto white = Solid(4, 4, 1, 1, 1);
    BeginFrame();
    // Ending 2D mode before drawing leaves the frame open but outside a bracket, so the draw is
    // dropped and the clear stays black.
    render.End2d();
    render.DrawTexture(white, At(128, 128, 64, 64));
    render.EndFrame();
    EXPECT_TRUE(Near(ReadPixel(128, 128), 0, 0, 0));
    render.Begin2d(); // no frame: refused
    EXPECT_FALSE(render.In2d());
}

TEST_F(RenderTest, BlendModesMapToPlatformModesAndTargetsUseTheirOwn)
{
    // Outside a target, modes 0..4 map to themselves. Modes 5, 7 and −1 fall back to 0.
    const int outside[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {-1, 0}};
    for (const auto& row : outside)
        EXPECT_EQ(render.PlatformBlendMode(row[0]), row[1]) << row[0];

    // No frame is open here. The target bracket stands on its own.
    render.BeginRenderTarget(16, 16);
    ASSERT_TRUE(render.InRenderTarget());
    // Inside a target, 0 and 7 become 6, while 2 and 4 keep their own values.
    const int inside[][2] = {{0, 6}, {7, 6}, {2, 2}, {4, 4}};
    for (const auto& row : inside)
        EXPECT_EQ(render.PlatformBlendMode(row[0]), row[1]) << row[0];
    render.DrawTexture(Solid(4, 4, 1, 1, 1), At(8, 8));
    // The draw leaves the default 2D effect on mode 6, the target's mode.
    EXPECT_EQ(VX40::TRenderer::GetInstance()->GetDefault2dEffect()->GetBlendMode(), 6);
    render.EndRenderTarget();
}

TEST_F(RenderTest, RepeatFactorsSelectWrappingAndStretchTextureCoordinates)
{
    auto texture = Solid(4, 4, 1, 1, 1);
    VX40::TBasicEffect* effect = VX40::TRenderer::GetInstance()->GetDefault2dEffect();
    BeginFrame();
    zK_DrawParams params = At(10, 10);
    params.repeatU = 2;
    render.DrawTexture(texture, params);
    EXPECT_EQ(effect->GetTextureMapModeU(), 1);
    EXPECT_EQ(effect->GetTextureMapModeV(), 1);
    // A repeat of 2 stretches the U span to 2 while V stays at 1.
    const zK_Rect uv = texture->GetUV(params);
    EXPECT_EQ(uv.width, 2.0f);
    EXPECT_EQ(uv.height, 1.0f);
    render.DrawTexture(texture, At(10, 10));
    // The map modes are set on each draw rather than kept, so a draw with no repeat puts both back
    // to 0.
    EXPECT_EQ(effect->GetTextureMapModeU(), 0);
    EXPECT_EQ(effect->GetTextureMapModeV(), 0);
    EndFrame();
}

TEST_F(RenderTest, GammaOverlayBrightensOrDarkensTheFrame)
{
    struct Case
    {
        float gamma;
        int expected;
    } cases[] = {
        {1.5f, 100 + 38}, // white, additive, alpha (1.5 - 1) * 0.15 * 2 = 0.15
        {2.0f, 100 + 76}, // alpha 0.3
        {0.8f, 80},       // black, alpha 0.2
        {1.0f, 100},      // nothing drawn
    };
    for (const Case& c : cases)
    {
        // The gamma is read during the frame drawn just after this, so each case's value decides
        // the overlay for that frame.
        render.SetGammaSource([&] { return c.gamma; });
        BeginFrame(100);
        EndFrame();
        // Worked example: 255 × 0.15 = 38.25 adds 38 to 100. Under the black overlay, 100 × (1 −
        // 0.2) = 80. Checking a corner and the centre shows the overlay covers the whole frame.
        EXPECT_TRUE(Near(ReadPixel(3, 250), c.expected, c.expected, c.expected)) << c.gamma;
        EXPECT_TRUE(Near(ReadPixel(128, 128), c.expected, c.expected, c.expected)) << c.gamma;
    }
}

TEST_F(RenderTest, LinesAndVertexListsDrawInScreenSpace)
{
    std::unique_ptr<zK_VertexList> list = CreateVertexList();
    // The first Reserve fixes the capacity at 3, and a later Reserve leaves it as it is.
    list->Reserve(3);
    list->Reserve(99); // the first array stays
    EXPECT_EQ(list->Capacity(), 3);
    // The last four arguments are red, green, blue and alpha, packed as 0xAARRGGBB: 0, 1, 0, 1
    // gives 0xFF00FF00. These vertices read back a z of 0.5.
    list->AddVertex(0, 0, 0, 0, 0, 1, 0, 1);
    list->AddVertex(100, 0, 0, 0, 0, 1, 0, 1);
    list->AddVertex(0, 100, 0, 0, 0, 1, 0, 1);
    list->AddVertex(50, 50, 0, 0, 1, 1, 1, 1); // full: ignored
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Vertices()[0].color, 0xFF00FF00u);
    EXPECT_EQ(list->Vertices()[0].z, 0.5f);

    BeginFrame();
    // The triangle (0,0), (100,0), (0,100) is drawn in screen coordinates. It covers (20, 20) but
    // not (90, 90), since 90 + 90 > 100.
    render.DrawVertexList(Solid(4, 4, 1, 1, 1), list.get(), At(500, 500)); // the matrix is not used
    const float red[4] = {1, 0, 0, 1};
    // A y of 200.5 lies in the middle of pixel row 200. Row 200 turns red and row 205 stays black.
    render.DrawLine({10, 200.5f, 0}, {200, 200.5f, 0}, red, At(0, 0));
    EndFrame();
    EXPECT_TRUE(Near(ReadPixel(20, 20), 0, 255, 0));
    EXPECT_TRUE(Near(ReadPixel(90, 90), 0, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(100, 200), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(100, 205), 0, 0, 0));
}

// A script can animate a colour through infinity into not-a-number; every path that turns a
// channel into a byte holds it to 0...255 and takes not-a-number as 0.
TEST_F(RenderTest, ColourChannelsBeyondAByteOrNotANumberAreHeldAtTheEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        uint32_t byte;
    } cases[] = {{0.5f, 127}, {1.5f, 255}, {inf, 255}, {-0.5f, 0}, {-inf, 0}, {nan, 0}, {-nan, 0}};
    std::unique_ptr<zK_VertexList> list = CreateVertexList();
    list->Reserve(int(std::size(cases)));
    for (const Case& c : cases)
        list->AddVertex(0, 0, 0, 0, c.value, 1, 0, c.value);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(list->Vertices()[i].color, cases[i].byte << 24 | cases[i].byte << 16 | 0xFF00u)
            << cases[i].value;

    // Solid reverses the channels, so the texture gets blue 0.5, green infinity and red
    // not-a-number. Their bytes come out as 127, 255 and 0.
    const std::vector<uint8_t> bytes = LockedBytes(Solid(2, 2, nan, inf, 0.5f)->GetPlatformTexture(0));
    ASSERT_EQ(bytes.size(), 2u * 2 * 4);
    EXPECT_EQ(bytes[0], 127); // blue, green, red, alpha
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);

    BeginFrame();
    zK_DrawParams tinted = At(10, 10);
    // The white image tinted with red = not-a-number and green = infinity reads (0, 255, 255).
    // Blue is left at its untouched value.
    tinted.red = nan;
    tinted.green = inf;
    render.DrawTexture(Solid(4, 4, 1, 1, 1), tinted);
    EndFrame();
    EXPECT_TRUE(Near(ReadPixel(11, 11), 0, 255, 255));
}

TEST_F(RenderTest, RenderTargetsKeepTheRequestedSizeAndDoNotNest)
{
    // The odd width 1025 is stored in a source 1026 wide. Width() keeps 1025, and the U span is
    // 1025 / 1026.
    render.BeginRenderTarget(1025, 768);
    ASSERT_TRUE(render.InRenderTarget());
    render.BeginRenderTarget(64, 64); // ignored
    // The 4 × 4 red image scaled to 2048 × 1024, centred on (512, 384), covers the whole 1025 ×
    // 768 target.
    render.DrawTexture(Solid(4, 4, 1, 0, 0), At(512, 384, 512, 256));
    std::shared_ptr<zK_Texture> target = render.EndRenderTarget();
    // The second end returns nothing, because the nested Begin made no second target.
    EXPECT_FALSE(render.EndRenderTarget()); // the inner end finds nothing
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Width(), 1025.0f);
    EXPECT_EQ(target->Height(), 768.0f);
    EXPECT_EQ(target->SourceWidth(), 1026.0f);
    EXPECT_FLOAT_EQ(target->GetUV(zK_DrawParams()).width, 1025.0f / 1026.0f);
    EXPECT_FLOAT_EQ(target->GetUV(zK_DrawParams()).height, 1.0f);

    // What was drawn into the target shows when the target is drawn.
    BeginFrame();
    // Drawn unscaled at (128, 128), the 1025 × 768 target covers the 256 × 256 surface.
    render.DrawTexture(target, At(128, 128));
    EndFrame();
    EXPECT_TRUE(Near(ReadPixel(128, 128), 255, 0, 0));

    // A target with no area is refused: nothing to draw into, and its end hands back nothing.
    render.BeginRenderTarget(0, 64);
    EXPECT_FALSE(render.InRenderTarget());
    EXPECT_FALSE(render.EndRenderTarget());
}

TEST_F(RenderTest, BlurredTextureRoundsTheWidthUpToEven)
{
    EXPECT_FALSE(render.MakeBlurredTexture(nullptr, 10, 10, 2));
    auto source = Solid(50, 30, 1, 1, 1);
    // A width of 101 rounds up to 102. A height of 0 takes the source's 30.
    std::shared_ptr<zK_Texture> blurred = render.MakeBlurredTexture(source, 101, 0, 3);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->Width(), 102.0f);
    EXPECT_EQ(blurred->Height(), 30.0f);
    // Blurring leaves no render target open.
    EXPECT_FALSE(render.InRenderTarget());
    // An opaque white source stays white in the middle.
    const std::vector<uint8_t> bytes = LockedBytes(PlatformTextureOf(blurred.get(), 0));
    ASSERT_FALSE(bytes.empty());
    // Row 15, column 51 of a 102-wide row at 4 bytes per pixel: (15 × 102 + 51) × 4 = 6324. Bytes
    // +2 and +3 are red and alpha.
    const size_t middle = (size_t(15) * 102 + 51) * 4;
    EXPECT_GE(bytes[middle + 2], 250);
    EXPECT_GE(bytes[middle + 3], 250);
}

TEST(GeneratedTextureTest, SolidFillsEveryPixelWithTruncatedBytes)
{
    auto texture = Solid(4, 4, 1, 1, 1, 0.5f);
    const std::vector<uint8_t> bytes = LockedBytes(texture->GetPlatformTexture(0));
    ASSERT_EQ(bytes.size(), 4u * 4 * 4);
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        EXPECT_EQ(bytes[i], 255);
        // Alpha 0.5 × 255 = 127.5 is truncated to 127.
        EXPECT_EQ(bytes[i + 3], 127);
    }
}

TEST(GeneratedTextureTest, PixelModesRoundSidesUpToEven)
{
    // Alpha only: 3 x 1 coverage becomes white with that alpha in a 4 x 2 texture.
    const uint8_t coverage[3] = {10, 20, 30};
    zK_GeneratedTexture_Vx4 text;
    // Each coverage byte becomes a white pixel with that byte as alpha. The 3 × 1 input is padded
    // to 4 × 2, and the padding pixels are all zero bytes.
    text.CreateFromPixels(coverage, 3, 1, zK_GeneratedTexture::kAlphaOnly);
    EXPECT_EQ(text.Width(), 4.0f);
    EXPECT_EQ(text.Height(), 2.0f);
    std::vector<uint8_t> bytes = LockedBytes(text.GetPlatformTexture(0));
    ASSERT_EQ(bytes.size(), 4u * 2 * 4);
    const uint8_t firstRow[16] = {255, 255, 255, 10, 255, 255, 255, 20, 255, 255, 255, 30, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(firstRow, firstRow + 16, bytes.begin()));

    // Raw pixels: rows copied as given.
    const uint8_t raw[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    zK_GeneratedTexture_Vx4 frame;
    // At 2 × 2 both sides are already even, so the bytes come back exactly as given.
    frame.CreateFromPixels(raw, 2, 2, zK_GeneratedTexture::kRawPixels);
    bytes = LockedBytes(frame.GetPlatformTexture(0));
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_TRUE(std::equal(raw, raw + 16, bytes.begin()));

    zK_GeneratedTexture_Vx4 wide;
    std::vector<uint8_t> line(101, 255);
    wide.CreateFromPixels(line.data(), 101, 1, zK_GeneratedTexture::kAlphaOnly);
    EXPECT_EQ(wide.Width(), 102.0f);

    zK_GeneratedTexture_Vx4 empty;
    empty.CreateFromPixels(line.data(), 0, 5, zK_GeneratedTexture::kAlphaOnly);
    // A zero width makes no platform texture, yet Load on that texture still reports success.
    EXPECT_FALSE(empty.GetPlatformTexture(0));
    EXPECT_TRUE(empty.Load("anything"));
}
