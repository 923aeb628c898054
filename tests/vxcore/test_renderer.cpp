// Renderer behaviour checked by reading pixels back from a headless GL context.
#include "vxcore/internal.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace VX40;

namespace {

// Channels in the order ReadPixels returns the bytes, held as ints so differences in Near can go
// negative.
struct Bgra
{
    int b, g, r, a;
};

std::ostream& operator<<(std::ostream& os, const Bgra& p)
{
    return os << "(b " << p.b << ", g " << p.g << ", r " << p.r << ", a " << p.a << ")";
}

::testing::AssertionResult Near(const Bgra& actual, const Bgra& expected, int tolerance = 3)
{
    // Passes when every channel is within the tolerance inclusive; the default 3 absorbs GPU
    // rounding, and tests pass 0 where exact texels are expected.
    if (std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// Written as 0xAARRGGBB; copied into memory on a little-endian machine the bytes fall as B, G, R,
// A, which is why kRed reads back as (0, 0, 255, 255).
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class RendererTest : public ::testing::Test
{
protected:
    // One 256 x 256 headless context serves the whole suite; each test opens and closes its own
    // frame.
    static void SetUpTestSuite() { ASSERT_TRUE(vxStartHeadless(256, 256)); }
    static void TearDownTestSuite() { vxStopHeadless(); }

    // Resets every piece of state a test may change, then paints the target opaque black so
    // undrawn pixels read (0, 0, 0, 255).
    void SetUp() override
    {
        r = TRenderer::GetInstance();
        ASSERT_TRUE(r->BeginDraw());
        ASSERT_TRUE(r->Begin2d());
        r->SetViewport(0, 0, 256, 256);
        // A clip far larger than the surface, so nothing is cut until a test narrows it.
        r->SetClippingRectangle(TRect{0, 0, 2048, 2048});
        r->SetWorldMatrix(TMat4::Identity());
        effect = r->GetDefault2dEffect();
        effect->SetTexture(nullptr);
        effect->SetBlendMode(0);
        effect->SetFilteringMode(0);
        effect->SetTextureMapMode(0, 0);
        r->FillRect(TRect{0, 0, 256, 256}, TColor32(0xFF000000u));
    }

    // Tests that call EndDraw to read frame statistics call BeginDraw again before returning, so
    // this always closes an open frame.
    void TearDown() override
    {
        effect->SetTexture(nullptr);
        r->End2d();
        r->EndDraw(false);
    }

    // Vertices go top-left, top-right, bottom-left, bottom-right for kDrawQuad; texture
    // coordinates above 1 let a quad cover the image more than once.
    void Quad(float l, float t, float rt, float b, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1)
    {
        TVertex v[4];
        v[0].x = l, v[0].y = t, v[0].u = u0, v[0].v = v0;
        v[1].x = rt, v[1].y = t, v[1].u = u1, v[1].v = v0;
        v[2].x = l, v[2].y = b, v[2].u = u0, v[2].v = v1;
        v[3].x = rt, v[3].y = b, v[3].u = u1, v[3].v = v1;
        for (TVertex& x : v)
            x.color = color;
        r->DrawVertices(kDrawQuad, v, 4);
    }

    // Tests read straight after queuing draws, so the read-back has to include anything still
    // waiting in the batch.
    Bgra At(int x, int y)
    {
        uint8_t p[4] = {};
        EXPECT_TRUE(r->ReadPixels(x, y, 1, 1, p));
        return Bgra{p[0], p[1], p[2], p[3]};
    }

    // A generated texture holding the given 0xAARRGGBB pixels, row by row.
    static std::shared_ptr<TTexture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
    {
        // pitch counts pixels, not bytes, hence the extra factor 4 in the offset; a 32-wide target
        // reports pitch 32 further down.
        auto texture = TTexture::Create(w, h, true, TTexture::kGenerated);
        uint8_t* pixels = nullptr;
        uint32_t pitch = 0;
        EXPECT_TRUE(texture->Lock(TTexture::kLockWrite, pixels, pitch));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                std::memcpy(pixels + (y * pitch + x) * 4, &argb[y * w + x], 4);
        texture->Unlock();
        return texture;
    }

    TRenderer* r = nullptr;
    TBasicEffect* effect = nullptr;
};

// Clamps as an 8-bit target saturates, then rounds: mode 2 red gives 200/255 + 100/255 * 128/255 =
// 0.981, so 250.
int Mix(double value)
{
    return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

TEST_F(RendererTest, BlendModesCombineSourceAndBackgroundAsDocumented)
{
    // Background (r 200, g 100, b 50); source (r 100, g 200, b 40) at alpha 128.
    const double dst[3] = {200 / 255.0, 100 / 255.0, 50 / 255.0};
    const double src[3] = {100 / 255.0, 200 / 255.0, 40 / 255.0};
    const double a = 128 / 255.0;
    struct Case
    {
        int mode;
        double (*blend)(double s, double d, double a);
    };
    // Modes 0, 6 and 7 share the normal mix; 1 darkens the background by the source, 2 adds, 3
    // subtracts and 4 adds scaled by what the background leaves.
    const Case cases[] = {
        {0, [](double s, double d, double a) { return s * a + d * (1 - a); }},
        {1, [](double s, double d, double a) { return d * (1 - a) + s * d * a; }},
        {2, [](double s, double d, double a) { return d + s * a; }},
        {3, [](double s, double d, double a) { return d - s * a; }},
        {4, [](double s, double d, double a) { return d + s * a * (1 - d); }},
        {6, [](double s, double d, double a) { return s * a + d * (1 - a); }},
        {7, [](double s, double d, double a) { return s * a + d * (1 - a); }}, // unknown: as 0
    };
    // Only the top strip gets the background; each 16-pixel quad sits 20 pixels on and is sampled
    // at its centre, i*20+8.
    r->FillRect(TRect{0, 0, 256, 32}, TColor32(200, 100, 50, 255));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        effect->SetBlendMode(cases[i].mode);
        Quad(float(i * 20), 0, float(i * 20 + 16), 16, TColor32(100, 200, 40, 128).argb);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto f = cases[i].blend;
        // src and dst hold r, g, b, so indices 2, 1, 0 build the expectation in the read-back's b,
        // g, r order.
        const Bgra expected{Mix(f(src[2], dst[2], a)), Mix(f(src[1], dst[1], a)), Mix(f(src[0], dst[0], a)),
                            255};
        EXPECT_TRUE(Near(At(int(i * 20 + 8), 8), expected)) << "blend mode " << cases[i].mode;
    }
}

TEST_F(RendererTest, ClippingRectangleLimitsDrawsAndEmptyClipDrawsNothing)
{
    // Right and bottom are exclusive: (29, 39) is inside, while (30, 25) and (15, 40) stay black.
    r->SetClippingRectangle(TRect{10, 20, 30, 40});
    r->FillRect(TRect{0, 0, 256, 256}, TColor32(kGreen));
    r->SetClippingRectangle(TRect{100, 100, 90, 120}); // right before left: nothing
    r->FillRect(TRect{0, 0, 256, 256}, TColor32(kRed));
    r->SetClippingRectangle(TRect{0, 0, 2048, 2048});
    EXPECT_TRUE(Near(At(15, 25), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(29, 39), {0, 255, 0, 255}));
    for (auto [x, y] : {std::pair{9, 25}, {30, 25}, {15, 19}, {15, 40}, {95, 110}})
        EXPECT_TRUE(Near(At(x, y), {0, 0, 0, 255})) << x << "," << y;
}

TEST_F(RendererTest, SmallImagesShareOneDrawYetSampleOnlyTheirOwnPixels)
{
    const std::vector<uint32_t> red(16, kRed), green(16, kGreen), blue(16, kBlue);
    auto a = MakeTexture(4, 4, red), b = MakeTexture(4, 4, green), c = MakeTexture(4, 4, blue);
    // Bilinear and magnified 8 times: an edge that read its neighbour in a shared page would mix.
    effect->SetFilteringMode(1);
    // The texture changes on every quad, yet all five end up in one draw.
    const std::shared_ptr<TTexture> order[] = {a, b, c, b, a};
    for (int i = 0; i < 5; ++i)
    {
        effect->SetTexture(order[i]);
        Quad(float(i * 40), 0, float(i * 40 + 32), 32, 0xFFFFFFFFu);
    }
    const Bgra expected[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255},
                             {0, 0, 255, 255}};
    // Edge columns i*40 and i*40+31 with zero tolerance: a bilinear sample reaching a neighbour in
    // the shared page would tint them.
    for (int i = 0; i < 5; ++i)
        for (int x : {i * 40, i * 40 + 16, i * 40 + 31})
            EXPECT_TRUE(Near(At(x, 16), expected[i], 0)) << "quad " << i << " x " << x;
    // The frame is ended to read its statistics and reopened for the second half and for TearDown.
    r->EndDraw(false);
    EXPECT_EQ(r->LastFrameStats().drawCalls, 2); // the black fill, then the five images
    ASSERT_TRUE(r->BeginDraw());

    // Repeated addressing still tiles the image itself, not the page around it.
    auto halves = MakeTexture(2, 1, {kRed, kGreen});
    effect->SetFilteringMode(0);
    effect->SetTexture(halves);
    effect->SetTextureMapMode(1, 1);
    // u runs 0 to 2 across 64 pixels with nearest filtering, so each texel covers 16: red at 4,
    // green at 20, red at 36, green at 60.
    Quad(0, 40, 64, 48, 0xFFFFFFFFu, 0, 0, 2, 1);
    effect->SetTextureMapMode(0, 0);
    for (auto [x, want] : {std::pair{4, kRed}, {20, kGreen}, {36, kRed}, {60, kGreen}})
        EXPECT_TRUE(Near(At(x, 44), want == kRed ? Bgra{0, 0, 255, 255} : Bgra{0, 255, 0, 255}, 0)) << x;
}

TEST_F(RendererTest, SharedPagesGrowWithoutMovingImagesPlacedBefore)
{
    auto a = MakeTexture(4, 4, std::vector<uint32_t>(16, kRed));
    auto b = MakeTexture(4, 4, std::vector<uint32_t>(16, kGreen));
    effect->SetFilteringMode(1);
    effect->SetTexture(a);
    Quad(0, 0, 32, 32, 0xFFFFFFFFu);
    effect->SetTexture(b);
    Quad(40, 0, 72, 32, 0xFFFFFFFFu);
    // Images of alternating colours: 70 fit the first size, 300 need the largest. After each round,
    // old and new images are drawn together.
    const Bgra red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255};
    std::vector<std::shared_ptr<TTexture>> many;
    // Image k is blue when k is odd, green otherwise; indices 69 and 299 are both odd, so each
    // round's newest image is blue and the first is green.
    for (const auto& [count, top] : {std::pair{70, 40}, {300, 80}})
    {
        while (int(many.size()) < count)
            many.push_back(MakeTexture(60, 60, std::vector<uint32_t>(3600, many.size() % 2 ? kBlue : kGreen)));
        // Two images placed before any growth are drawn beside the first and newest images of the
        // round.
        const std::shared_ptr<TTexture> drawn[] = {a, many.front(), b, many.back()};
        const Bgra colours[] = {red, green, green, (count - 1) % 2 ? blue : green};
        for (int i = 0; i < 4; ++i)
        {
            effect->SetTexture(drawn[i]);
            Quad(float(i * 40), float(top), float(i * 40 + 32), float(top + 32), 0xFFFFFFFFu);
        }
        for (int i = 0; i < 4; ++i)
            for (int x : {i * 40, i * 40 + 16, i * 40 + 31})
                for (int y : {top, top + 31})
                    EXPECT_TRUE(Near(At(x, y), colours[i], 0)) << count << " images, quad " << i << " at " << x;
    }
    // The first two quads may still be waiting in the batch when the page grows, so their pixels
    // show that earlier placements did not move.
    for (int x : {0, 31})
        EXPECT_TRUE(Near(At(x, 16), red, 0));
    EXPECT_TRUE(Near(At(56, 16), green, 0));
    r->EndDraw(false);
    // The black fill, the two images drawn first, then each round's four, all from one page.
    EXPECT_EQ(r->LastFrameStats().drawCalls, 4);
    ASSERT_TRUE(r->BeginDraw());
}

TEST_F(RendererTest, ChangedOrReplacedSmallImagesNeverRepaintDrawsAlreadyMade)
{
    auto keep = MakeTexture(4, 4, std::vector<uint32_t>(16, kGreen));
    auto gone = MakeTexture(4, 4, std::vector<uint32_t>(16, kRed));
    effect->SetTexture(keep);
    Quad(0, 0, 16, 16, 0xFFFFFFFFu);
    effect->SetTexture(gone);
    Quad(20, 0, 36, 16, 0xFFFFFFFFu);
    effect->SetTexture(nullptr);
    gone.reset(); // its place is free again, while the draw of it is still pending
    // The new image may take the freed place, yet the pending quad of the released one must still
    // show red.
    auto next = MakeTexture(4, 4, std::vector<uint32_t>(16, kBlue));
    effect->SetTexture(next);
    Quad(40, 0, 56, 16, 0xFFFFFFFFu);
    // Rewriting a drawn image changes later draws only.
    uint8_t* p = nullptr;
    uint32_t pitch = 0;
    // Writing every byte 0xFF makes the kept image opaque white; its earlier quad must stay green.
    ASSERT_TRUE(keep->Lock(TTexture::kLockWrite, p, pitch));
    std::memset(p, 0xFF, 4 * 4 * 4);
    keep->Unlock();
    effect->SetTexture(keep);
    Quad(60, 0, 76, 16, 0xFFFFFFFFu);
    EXPECT_TRUE(Near(At(8, 8), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(28, 8), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(48, 8), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(68, 8), {255, 255, 255, 255}, 0));
}

TEST_F(RendererTest, ClearFillsTheWholeSurfaceWhateverTheClipAndKeepsTheClipForLaterDraws)
{
    effect->SetBlendMode(2);
    Quad(0, 0, 64, 64, TColor32(255, 0, 0, 255).argb); // pending in the batch: drawn before the clear
    r->SetClippingRectangle(TRect{10, 20, 30, 40});
    // The clip is narrowed first, yet the clear reaches (5, 5) and (200, 200); the additive quad
    // queued before it does not show over the clear colour.
    r->Clear(TColor32(10, 20, 30, 255));
    EXPECT_TRUE(Near(At(5, 5), {30, 20, 10, 255}));
    EXPECT_TRUE(Near(At(200, 200), {30, 20, 10, 255}));
    // The narrowed clip survives the clear: green only inside it, the clear colour outside.
    r->FillRect(TRect{0, 0, 256, 256}, TColor32(kGreen));
    EXPECT_TRUE(Near(At(15, 25), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(5, 5), {30, 20, 10, 255}));
}

TEST_F(RendererTest, RenderTargetKeepsDestinationAlphaPerBlendMode)
{
    // Each mode drawn once at alpha 128 over a transparent target.
    const std::pair<int, int> cases[] = {{0, 128}, {6, 128}, {2, 128}, {4, 128}, {1, 0}, {3, 0}};
    auto target = TTexture::Create(128, 16, true, TTexture::kRenderTarget);
    ASSERT_TRUE(target && target->PrepareRenderTarget());
    ASSERT_TRUE(r->BeginRenderTarget(target));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        effect->SetBlendMode(cases[i].first);
        Quad(float(i * 16), 0, float(i * 16 + 16), 16, TColor32(255, 0, 0, 128).argb);
    }
    // A second normal draw over the first: alpha = a + dstA * (1 - a).
    effect->SetBlendMode(6);
    Quad(96, 0, 112, 16, TColor32(255, 0, 0, 128).argb);
    Quad(96, 0, 112, 16, TColor32(255, 0, 0, 128).argb);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(At(int(i * 16 + 8), 8).a, cases[i].second, 3) << "blend mode " << cases[i].first;
    // With a = 0.502, 0.502 + 0.502 * 0.498 = 0.752, about 191; red follows the same sum because
    // the target starts transparent black.
    EXPECT_TRUE(Near(At(104, 8), {0, 0, 191, 191}));
    r->EndRenderTarget();
}

TEST_F(RendererTest, RenderTargetDrawnBackAppearsUpright)
{
    auto target = TTexture::Create(32, 32, true, TTexture::kRenderTarget);
    ASSERT_TRUE(target && target->PrepareRenderTarget());
    ASSERT_TRUE(r->BeginRenderTarget(target));
    EXPECT_FALSE(r->BeginRenderTarget(target)) << "targets do not nest";
    r->FillRect(TRect{0, 0, 32, 16}, TColor32(kRed));
    r->FillRect(TRect{0, 16, 32, 32}, TColor32(kBlue));
    EXPECT_TRUE(Near(At(5, 0), {0, 0, 255, 255})) << "read back from the target, top row first";
    r->EndRenderTarget();

    effect->SetTexture(target);
    Quad(100, 100, 132, 132, 0xFFFFFFFFu);
    // Red was filled into the top half of the target and stays on top here too: y 104 is red, y
    // 128 blue.
    EXPECT_TRUE(Near(At(110, 104), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(110, 128), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 0, 255})) << "the back buffer is untouched by target draws";

    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(target->Lock(TTexture::kLockRead, pixels, pitch));
    // The first row returned is the top of the target and the last the bottom.
    EXPECT_EQ(pitch, 32u);
    EXPECT_TRUE(Near({pixels[0], pixels[1], pixels[2], pixels[3]}, {0, 0, 255, 255}));
    // Byte offset of row 31: 31 * 32 pixels * 4.
    const uint8_t* last = pixels + (31 * pitch) * 4;
    EXPECT_TRUE(Near({last[0], last[1], last[2], last[3]}, {255, 0, 0, 255}));
    target->Unlock();
}

TEST_F(RendererTest, RenderTargetRefusesOtherTextureKinds)
{
    auto generated = TTexture::Create(8, 8, true, TTexture::kGenerated);
    EXPECT_FALSE(r->BeginRenderTarget(generated));
    EXPECT_FALSE(r->BeginRenderTarget(nullptr));
}

TEST_F(RendererTest, TextureMapModeRepeatTilesAndClampStretchesTheEdge)
{
    auto texture = MakeTexture(2, 1, {kRed, kBlue});
    effect->SetTexture(texture);
    effect->SetTextureMapMode(1, 1);
    Quad(0, 0, 64, 8, 0xFFFFFFFFu, 0, 0, 2, 1);
    effect->SetTextureMapMode(0, 0);
    Quad(0, 20, 64, 28, 0xFFFFFFFFu, 0, 0, 2, 1);
    const Bgra red{0, 0, 255, 255}, blue{255, 0, 0, 255};
    const Bgra repeated[4] = {red, blue, red, blue};
    // u from 0 to 2 splits the quad into 16-pixel quarters; clamping holds the blue texel past u
    // 1, so the last three quarters read blue.
    const Bgra clamped[4] = {red, blue, blue, blue};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(At(i * 16 + 8, 4), repeated[i])) << "repeat, quarter " << i;
        EXPECT_TRUE(Near(At(i * 16 + 8, 24), clamped[i])) << "clamp, quarter " << i;
    }
}

TEST_F(RendererTest, TextureWrittenAfterADrawOnlyChangesLaterDraws)
{
    auto texture = MakeTexture(1, 1, {kRed});
    effect->SetTexture(texture);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(texture->Lock(TTexture::kLockWrite, pixels, pitch));
    // The quad already queued must keep red; only the second quad picks up green.
    std::memcpy(pixels, &kGreen, 4);
    texture->Unlock();
    Quad(10, 0, 18, 8, 0xFFFFFFFFu);
    EXPECT_TRUE(Near(At(4, 4), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(14, 4), {0, 255, 0, 255}));
}

TEST_F(RendererTest, OpaqueTextureDrawsTheSamePixelsAsBlending)
{
    auto texture = MakeTexture(2, 2, {kRed, kGreen, kBlue, 0xFF808080u});
    ASSERT_TRUE(texture->IsOpaque());
    effect->SetTexture(texture);
    // Fast path over grey; additive over black goes through blending and must give the same.
    r->FillRect(TRect{0, 0, 16, 16}, TColor32(0xFF7F7F7Fu));
    Quad(0, 0, 16, 16, 0xFFFFFFFFu);
    effect->SetBlendMode(2);
    Quad(32, 0, 48, 16, 0xFFFFFFFFu);
    for (auto [x, y] : {std::pair{4, 4}, {12, 4}, {4, 12}, {12, 12}})
        EXPECT_TRUE(Near(At(x, y), At(x + 32, y), 1)) << x << "," << y;
    EXPECT_TRUE(Near(At(4, 4), {0, 0, 255, 255}));
}

TEST_F(RendererTest, WorldMatrixMovesVerticesButNotFillRect)
{
    r->SetWorldMatrix(TMat4::Translation(100, 50));
    Quad(0, 0, 10, 10, kRed);
    // Row vectors: rotate a 20 x 4 bar by 90 degrees, then move it; it stands upright left of x 100.
    r->SetWorldMatrix(TMat4::RotationZ(float(M_PI / 2)) * TMat4::Translation(100, 150));
    // The rotation turns (x, y) into (-y, x): the bar spans x -4..0 and y 0..20, then x 96..100
    // and y 150..170 after the move, hence green at (98, 165).
    Quad(0, 0, 20, 4, kGreen);
    // FillRect ignores the world matrix and lands at the origin.
    r->FillRect(TRect{0, 0, 10, 10}, TColor32(kBlue));
    EXPECT_TRUE(Near(At(105, 55), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(98, 165), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(110, 152), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(5, 5), {255, 0, 0, 255}));
}

TEST_F(RendererTest, LinesAndTriangleListsDraw)
{
    TVertex line[2];
    line[0].x = 10, line[0].y = 200.5f, line[0].color = kRed;
    line[1].x = 60, line[1].y = 200.5f, line[1].color = kRed;
    // y 200.5 is the centre of pixel row 200, so the line lights row 200 and leaves 202 black.
    r->DrawVertices(kDrawLines, line, 2);
    // Two triangles make a square; a seventh vertex is an incomplete triangle and is ignored.
    const float pts[7][2] = {{150, 150}, {170, 150}, {150, 170}, {150, 170}, {170, 150}, {170, 170}, {0, 0}};
    TVertex tris[7];
    for (int i = 0; i < 7; ++i)
        tris[i].x = pts[i][0], tris[i].y = pts[i][1], tris[i].color = kGreen;
    // Seven vertices make two whole triangles; the leftover vertex at (0, 0) draws nothing,
    // checked at (2, 2).
    r->DrawVertices(kDrawTriangles, tris, 7);
    EXPECT_TRUE(Near(At(30, 200), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(30, 202), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(155, 165), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(165, 155), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(2, 2), {0, 0, 0, 255}));
}

TEST_F(RendererTest, SameStateQuadsBatchIntoOneDrawCall)
{
    auto a = MakeTexture(1, 1, {0x80FFFFFFu});
    auto b = MakeTexture(1, 1, {0x80FFFFFFu});
    r->EndDraw(false); // start counting from a clean frame
    ASSERT_TRUE(r->BeginDraw());
    effect->SetTexture(a);
    for (int i = 0; i < 100; ++i)
    {
        // Setting the same clip again does not split the batch.
        r->SetClippingRectangle(TRect{0, 0, 2048, 2048});
        Quad(float(i), 0, float(i + 8), 8, 0xFFFFFFFFu);
    }
    r->EndDraw(false);
    EXPECT_EQ(r->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(r->LastFrameStats().quads, 100);

    // Small images share a page and so a batch (a, b); a large image, a blend and a clip change
    // each start a new one: (a, b), large, large+additive, a clipped.
    auto large = MakeTexture(300, 300, std::vector<uint32_t>(300 * 300, 0x80FFFFFFu));
    ASSERT_TRUE(r->BeginDraw());
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    effect->SetTexture(b);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    effect->SetTexture(large);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    effect->SetBlendMode(2);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    effect->SetTexture(a);
    effect->SetBlendMode(0);
    r->SetClippingRectangle(TRect{0, 0, 4, 4});
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    r->EndDraw(false);
    EXPECT_EQ(r->LastFrameStats().drawCalls, 4);
    ASSERT_TRUE(r->BeginDraw());
}

TEST_F(RendererTest, ReadPixelsRefusesOutsideTheSurface)
{
    uint8_t p[16];
    EXPECT_FALSE(r->ReadPixels(-1, 0, 1, 1, p));
    EXPECT_FALSE(r->ReadPixels(250, 0, 8, 1, p));
    EXPECT_FALSE(r->ReadPixels(0, 0, 0, 1, p));
    // 252 + 4 ends exactly at the 256-pixel edge on the last row, so this read is allowed, while
    // 250 + 8 overruns.
    EXPECT_TRUE(r->ReadPixels(252, 255, 4, 1, p));
}

} // namespace

TEST_F(RendererTest, WhiteAndTintedQuadsSharingADrawKeepTheirOwnColours)
{
    // An all-white batch draws the texel as it is; one tinted vertex makes the whole batch tint.
    auto grey = MakeTexture(1, 1, {0xFF808080u});
    effect->SetTexture(grey);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    // The flush puts the first white quad alone in its draw; the next three share one, where the
    // red-tinted quad gives (0, 0, 128) while its white neighbours keep grey 128.
    r->Flush();
    Quad(10, 0, 18, 8, 0xFFFFFFFFu);
    Quad(20, 0, 28, 8, kRed);
    Quad(30, 0, 38, 8, 0xFFFFFFFFu);
    EXPECT_TRUE(Near(At(4, 4), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(At(14, 4), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(At(24, 4), {0, 0, 128, 255}));
    EXPECT_TRUE(Near(At(34, 4), {128, 128, 128, 255}));
}

TEST_F(RendererTest, BilinearFilteringStaysWhereTexelsDoNotFallOnPixels)
{
    // A red | green pair of texels. Drawn one to one on whole pixels, bilinear and nearest agree;
    // stretched, moved half a pixel or turned, the texels must still blend, even when such a quad
    // shares its draw with exact ones.
    auto pair = MakeTexture(2, 1, {kRed, kGreen});
    effect->SetTexture(pair);
    effect->SetFilteringMode(1);
    // A 2 x 1 quad on whole pixels samples texel centres, so pixel 10 is pure red and 11 pure
    // green.
    Quad(10, 10, 12, 11, 0xFFFFFFFFu);
    // Pixel 28 has centre 28.5, u = 8.5/16 = 0.53, texel coordinate 0.56: about 44% red, within 40
    // of an even mix.
    Quad(20, 10, 36, 11, 0xFFFFFFFFu);       // stretched 8 times
    // Pixel 41's centre 41.5 is u = 0.5, exactly between the two texels.
    Quad(40.5f, 10, 42.5f, 11, 0xFFFFFFFFu); // half a pixel right
    // Turning by pi then moving by (62, 11) puts x 0..2 at 62..60, so pixel 60 reads texel 1,
    // green.
    r->SetWorldMatrix(TMat4::RotationZ(float(M_PI)) * TMat4::Translation(62, 11)); // upside down
    Quad(0, 0, 2, 1, 0xFFFFFFFFu);
    r->SetWorldMatrix(TMat4::Identity());
    EXPECT_TRUE(Near(At(10, 10), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(11, 10), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(28, 10), {0, 128, 128, 255}, 40)); // the middle of the stretch mixes both
    EXPECT_TRUE(Near(At(41, 10), {0, 128, 127, 255}, 3));
    EXPECT_TRUE(Near(At(60, 10), {0, 255, 0, 255}, 0));    // turned: green on the left
    EXPECT_TRUE(Near(At(61, 10), {0, 0, 255, 255}, 0));
    r->Flush();
    // Flushed first, this quad has no exact neighbour in its draw and must still blend.
    Quad(40.5f, 20, 42.5f, 21, 0xFFFFFFFFu); // alone in its draw, still mixing
    EXPECT_TRUE(Near(At(41, 20), {0, 128, 127, 255}, 3));
}
