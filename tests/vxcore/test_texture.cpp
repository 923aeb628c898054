// Texture loading, creation, pixel access and survival across a context loss.
#include "vxcore/internal.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {

// An empty string still creates an empty file.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// On failure the assertion message shows the whole command.
void RunConvert(const std::string& arguments)
{
    const std::string command = "convert " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The pitch is counted in pixels: the test expects it to equal the width and multiplies by 4 for
// the BGRA bytes, so 3 x 2 copies 24 bytes.
std::vector<uint8_t> LockedCopy(TTexture& texture)
{
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    EXPECT_TRUE(texture.Lock(TTexture::kLockRead, pixels, pitch));
    EXPECT_EQ(pitch, texture.GetWidth());
    std::vector<uint8_t> copy(pixels, pixels + size_t(pitch) * texture.GetHeight() * 4);
    texture.Unlock();
    return copy;
}

class TextureTest : public ::testing::Test
{
protected:
    // One 64 x 64 headless context serves the whole suite; the context-loss test stops it and
    // starts it again.
    static void SetUpTestSuite() { ASSERT_TRUE(vxStartHeadless(64, 64)); }
    static void TearDownTestSuite() { vxStopHeadless(); }

    // Each test writes its images into a folder of its own, removed when the test ends.
    void SetUp() override
    {
        char pattern[] = "/tmp/zk_vxtex_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored; // an empty name removes nothing
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string TempPath(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

TEST_F(TextureTest, PngLoadsExactPixelsAndLearnsWhetherItIsOpaque)
{
    // 3 x 2, B,G,R,A; the second image has one transparent pixel.
    const std::vector<uint8_t> opaque = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                         10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    std::vector<uint8_t> translucent = opaque;
    // Byte 7 is the alpha of the second pixel, since each pixel takes bytes 4n to 4n+3.
    translucent[7] = 0;
    for (const auto& [name, pixels, isOpaque] :
         {std::tuple{"opaque.png", opaque, true}, std::tuple{"translucent.png", translucent, false}})
    {
        const std::string path = TempPath(name);
        ASSERT_TRUE(internal::WritePngBgra(path, 3, 2, pixels.data()));
        auto texture = TTexture::Get(path);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->GetWidth(), 3u);
        EXPECT_EQ(texture->GetHeight(), 2u);
        EXPECT_EQ(texture->IsOpaque(), isOpaque) << name;
        // The locked pixels come back in exactly the BGRA bytes that were written.
        EXPECT_EQ(LockedCopy(*texture), pixels) << name;
    }
}

TEST_F(TextureTest, PalettePngWithTransparencyExpandsToBgra)
{
    const std::string path = TempPath("palette.png");
    // A transparent 4 x 4 canvas with one red pixel at x 1, y 2 is saved as a palette PNG, so its
    // transparency lives in the palette.
    RunConvert("-size 4x4 xc:none -fill 'rgb(255,0,0)' -draw 'point 1,2' PNG8:" + path);
    auto texture = TTexture::Get(path);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->IsOpaque());
    const std::vector<uint8_t> pixels = LockedCopy(*texture);
    // The offset is (y x width + x) x 4 = (2 x 4 + 1) x 4 = 36; +2 is red and +3 is alpha.
    const size_t red = (2 * 4 + 1) * 4;
    EXPECT_EQ(pixels[red + 2], 255);
    EXPECT_EQ(pixels[red + 3], 255);
    EXPECT_EQ(pixels[3], 0) << "the rest stays transparent";
}

TEST_F(TextureTest, JpegLoadsAsOpaqueBgraEvenUnderAPngName)
{
    const std::string jpeg = TempPath("photo.jpg"), misnamed = TempPath("photo_really_jpeg.png");
    // A solid rgb(200,40,20) JPEG is copied byte for byte under a .png name; both must load, so
    // the format is read from the content.
    RunConvert("-size 16x8 xc:'rgb(200,40,20)' -quality 95 " + jpeg);
    WriteBytes(misnamed, ReadBytes(jpeg));
    for (const std::string& path : {jpeg, misnamed})
    {
        auto texture = TTexture::Get(path);
        ASSERT_TRUE(texture) << path;
        EXPECT_EQ(texture->GetWidth(), 16u);
        EXPECT_EQ(texture->GetHeight(), 8u);
        EXPECT_TRUE(texture->IsOpaque());
        const std::vector<uint8_t> pixels = LockedCopy(*texture);
        // In BGRA order, byte 0 is blue (20) and byte 2 is red (200); ±4 allows for JPEG loss.
        EXPECT_NEAR(pixels[0], 20, 4);
        EXPECT_NEAR(pixels[1], 40, 4);
        EXPECT_NEAR(pixels[2], 200, 4);
        EXPECT_EQ(pixels[3], 255);
    }
}

TEST_F(TextureTest, TexturesAreSharedByPathWhileHeld)
{
    const std::string path = TempPath("shared.png");
    const uint8_t pixel[4] = {0, 0, 0, 255};
    ASSERT_TRUE(internal::WritePngBgra(path, 1, 1, pixel));
    auto first = TTexture::Get(path);
    // A second Get of the same path returns the same object while the first is held.
    EXPECT_EQ(TTexture::Get(path), first);
    // After the comparison's temporary is gone only the test holds the texture, so the cache keeps
    // no strong reference.
    EXPECT_EQ(first.use_count(), 1) << "the cache holds no strong reference";
    first.reset();
    auto again = TTexture::Get(path);
    ASSERT_TRUE(again) << "loaded anew once every holder let go";
}

TEST_F(TextureTest, BrokenFilesAreRefusedWithAMessage)
{
    const std::string good = TempPath("good.png");
    const uint8_t pixels[16 * 4] = {};
    ASSERT_TRUE(internal::WritePngBgra(good, 4, 4, pixels));
    const std::string png = ReadBytes(good);
    // The first 8 bytes are the PNG signature, kept so one case gets past the signature check.
    const std::string signature = png.substr(0, 8);
    struct Case
    {
        const char* name;
        std::string bytes; // written as the file's content, except for the missing file
    };
    // No file is written for "missing.png", and "empty.png" is written as an empty file. Each case
    // must return nothing and log a message that contains its path.
    const Case cases[] = {
        {"missing.png", ""},
        {"empty.png", std::string()},
        {"garbage_after_signature.png", signature + std::string(64, '\x5a')},
        {"truncated.png", png.substr(0, 40)},
        {"corrupt.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, '\x11')},
        {"text.png", "not an image at all"},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath(c.name);
        // Any leftover is removed so the missing case really has no file.
        std::remove(path.c_str());
        if (std::string(c.name) != "missing.png")
            WriteBytes(path, c.bytes);
        ::testing::internal::CaptureStderr();
        auto texture = TTexture::Get(path);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(texture) << c.name;
        EXPECT_NE(log.find(path), std::string::npos) << c.name << " logged: " << log;
    }
}

// An image decoded ahead on another thread loads exactly as the ordinary load would: the same
// pixels and opacity, the same message for a damaged or broken file, logged when it is loaded.
TEST_F(TextureTest, ImagesDecodedAheadLoadAsTheOrdinaryLoadWould)
{
    const std::string photo = TempPath("photo.jpg");
    RunConvert("-size 256x192 gradient:'rgb(200,40,20)'-'rgb(20,90,200)' -quality 90 " + photo);
    const std::string jpeg = ReadBytes(photo);
    const std::string icon = TempPath("icon.png");
    // 8 x 4 BGRA bytes of i x 7, wrapping past 255, so every channel varies.
    std::vector<uint8_t> bgra(8 * 4 * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint8_t(i * 7);
    ASSERT_TRUE(internal::WritePngBgra(icon, 8, 4, bgra.data()));
    const std::string png = ReadBytes(icon);
    const std::pair<const char*, std::string> cases[] = {
        {"icon.png", png},
        {"photo.jpg", jpeg},
        {"cut_short.jpg", jpeg.substr(0, jpeg.size() / 2)}, // damaged: decoded in part, with a message
        {"broken.png", png.substr(0, 40)},                  // refused with a message
        {"missing.png", ""},
    };
    for (const auto& [name, bytes] : cases)
    {
        // The ordinary load, under one name...
        const std::string plain = TempPath(std::string("plain_") + name);
        const std::string ahead = TempPath(std::string("ahead_") + name);
        // For the missing case neither file is written.
        if (!bytes.empty())
        {
            WriteBytes(plain, bytes);
            WriteBytes(ahead, bytes);
        }
        ::testing::internal::CaptureStderr();
        auto expected = TTexture::Get(plain);
        std::string expectedLog = ::testing::internal::GetCapturedStderr();
        // ...and decoded ahead under another; a file that decodes is then changed under it.
        ::testing::internal::CaptureStderr();
        // The decode runs on another thread and is joined before the load, and it must write
        // nothing to stderr.
        std::thread([&] { TTexture::DecodeAhead(ahead); }).join();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name << ": decoding ahead logs nothing";
        // When the load works, the ahead file is replaced by the other format (icon by the JPEG,
        // the rest by the PNG), so matching pixels prove the earlier decode was used.
        if (expected)
            WriteBytes(ahead, std::string(name) == "icon.png" ? jpeg : png);
        ::testing::internal::CaptureStderr();
        auto texture = TTexture::Get(ahead);
        std::string log = ::testing::internal::GetCapturedStderr();
        // Every plain path in the expected log is swapped for the ahead path, so the two logs
        // compare equal.
        for (size_t at; (at = expectedLog.find(plain)) != std::string::npos;)
            expectedLog.replace(at, plain.size(), ahead);
        EXPECT_EQ(log, expectedLog) << name;
        ASSERT_EQ(bool(texture), bool(expected)) << name;
        if (texture)
        {
            EXPECT_EQ(texture->IsOpaque(), expected->IsOpaque()) << name;
            EXPECT_EQ(LockedCopy(*texture), LockedCopy(*expected)) << name << ": the image decoded ahead";
        }
    }

    // Taken once: a later load of the path decodes the file as it is then.
    const std::string again = TempPath("again.png");
    WriteBytes(again, jpeg);
    TTexture::DecodeAhead(again);
    WriteBytes(again, png);
    // The first Get takes the JPEG decoded ahead (256 wide). That texture is released at once, so
    // the second Get reads the file as it is now, the 8-wide PNG.
    EXPECT_EQ(TTexture::Get(again)->GetWidth(), 256u);
    EXPECT_EQ(TTexture::Get(again)->GetWidth(), 8u);
    // Forgotten images are decoded afresh.
    const std::string forgotten = TempPath("forgotten.png");
    WriteBytes(forgotten, jpeg);
    TTexture::DecodeAhead(forgotten);
    // Forgetting drops the pending decode, so Get reads the PNG written afterwards.
    TTexture::ForgetDecodedAhead();
    WriteBytes(forgotten, png);
    EXPECT_EQ(TTexture::Get(forgotten)->GetWidth(), 8u);
}

TEST_F(TextureTest, CreateRefusesEmptyAndOversizedTextures)
{
    // A zero in either dimension, or a width of 1 << 20, is refused with a logged message.
    for (auto [w, h] : {std::pair{0u, 0u}, {0u, 5u}, {5u, 0u}, {1u << 20, 1u}})
    {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(TTexture::Create(w, h, true, TTexture::kGenerated)) << w << "x" << h;
        EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    }
    EXPECT_FALSE(TTexture::Create(0, 0, true, TTexture::kRenderTarget));
}

TEST_F(TextureTest, GeneratedTextureStartsTransparentAndLocksOnce)
{
    auto texture = TTexture::Create(5, 3, true, TTexture::kGenerated);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetType(), TTexture::kGenerated);
    // A new generated texture is all zero bytes, so it is transparent and not opaque.
    EXPECT_FALSE(texture->IsOpaque());
    const std::vector<uint8_t> pixels = LockedCopy(*texture);
    EXPECT_EQ(pixels, std::vector<uint8_t>(5 * 3 * 4, 0));

    uint8_t* p = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(texture->Lock(TTexture::kLockWrite, p, pitch));
    // A second Lock while the first is held fails.
    EXPECT_FALSE(texture->Lock(TTexture::kLockRead, p, pitch)) << "already locked";
    std::fill(p, p + 5 * 3 * 4, uint8_t(255));
    texture->Unlock();
    // Unlock with no argument scans the content and finds every alpha at 255.
    EXPECT_TRUE(texture->IsOpaque()) << "fully opaque content is noticed on unlock";
}

// Draws `texture` over the whole 64 x 64 back buffer and returns the centre pixel.
std::vector<uint8_t> DrawAndReadCentre(const std::shared_ptr<TTexture>& texture)
{
    // Fills the 64 x 64 target with one quad whose u and v run 0 to 1, draws with blend mode 0,
    // and reads the pixel at (32, 32) in B, G, R, A order. The texture is detached before EndDraw.
    TRenderer* r = TRenderer::GetInstance();
    EXPECT_TRUE(r->BeginDraw());
    r->SetWorldMatrix(TMat4::Identity());
    r->GetDefault2dEffect()->SetTexture(texture);
    r->GetDefault2dEffect()->SetBlendMode(0);
    TVertex v[4];
    const float xy[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    for (int i = 0; i < 4; ++i)
        v[i].x = xy[i][0], v[i].y = xy[i][1], v[i].u = xy[i][0] / 64, v[i].v = xy[i][1] / 64;
    r->DrawVertices(kDrawQuad, v, 4);
    std::vector<uint8_t> pixel(4);
    EXPECT_TRUE(r->ReadPixels(32, 32, 1, 1, pixel.data()));
    r->GetDefault2dEffect()->SetTexture(nullptr);
    r->EndDraw(false);
    return pixel;
}

TEST_F(TextureTest, DeclaredOpacityReplacesTheScanAndDecidesBlending)
{
    // A 2 x 2 texture of one pixel value drawn over white: blended, half-transparent red gives
    // pink; drawn with blending off (the opaque path) it stays pure red.
    struct Case
    {
        uint8_t alpha;
        TTexture::Opacity opacity;
        bool opaque;
        std::vector<uint8_t> centre; // B, G, R
    };
    // Half-transparent red over white: alpha 128/255 is about 0.502, so B and G become 255 x
    // 0.498, about 127, and R stays 255.
    const Case cases[] = {
        {255, TTexture::kOpacityOpaque, true, {0, 0, 255}},
        {255, TTexture::kOpacityUnknown, true, {0, 0, 255}},
        {128, TTexture::kOpacityUnknown, false, {127, 127, 255}},
        {128, TTexture::kOpacityTranslucent, false, {127, 127, 255}},
        // The writer is believed: no scan contradicts it.
        {128, TTexture::kOpacityOpaque, true, {0, 0, 255}},
        {255, TTexture::kOpacityTranslucent, false, {0, 0, 255}},
    };
    TRenderer* r = TRenderer::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "alpha " << int(c.alpha) << ", declared " << int(c.opacity));
        auto texture = TTexture::Create(2, 2, true, TTexture::kGenerated);
        ASSERT_TRUE(texture);
        uint8_t* p = nullptr;
        uint32_t pitch = 0;
        ASSERT_TRUE(texture->Lock(TTexture::kLockWrite, p, pitch));
        for (int i = 0; i < 4; ++i)
            p[i * 4] = 0, p[i * 4 + 1] = 0, p[i * 4 + 2] = 255, p[i * 4 + 3] = c.alpha;
        // The declared opacity is used in place of a scan of the pixels.
        texture->Unlock(c.opacity);
        EXPECT_EQ(texture->IsOpaque(), c.opaque);

        ASSERT_TRUE(r->BeginDraw());
        // Each case starts from a white target.
        r->FillRect(TRect{0, 0, 64, 64}, TColor32(255, 255, 255, 255));
        r->EndDraw(false);
        std::vector<uint8_t> pixel = DrawAndReadCentre(texture);
        // Alpha is dropped; only B, G and R are compared, within 3.
        pixel.resize(3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[size_t(i)], c.centre[size_t(i)], 3) << "channel " << i;
    }
}

TEST_F(TextureTest, RenderTargetsAreNeverTakenForOpaque)
{
    auto target = TTexture::Create(2, 2, true, TTexture::kRenderTarget);
    ASSERT_TRUE(target);
    uint8_t* p = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(target->Lock(TTexture::kLockWrite, p, pitch));
    std::fill(p, p + 2 * 2 * 4, uint8_t(255));
    // Even declared opaque, a render target reports not opaque.
    target->Unlock(TTexture::kOpacityOpaque);
    EXPECT_FALSE(target->IsOpaque()) << "what is drawn into a target later is not known";
}

TEST_F(TextureTest, TexturesSurviveContextLossAndDieSafelyWithoutOne)
{
    const std::string path = TempPath("survivor.png");
    // In BGRA, {255, 0, 0, 255} is blue.
    const uint8_t blue[4] = {255, 0, 0, 255};
    ASSERT_TRUE(internal::WritePngBgra(path, 1, 1, blue));
    auto file = TTexture::Get(path);
    auto generated = TTexture::Create(2, 2, true, TTexture::kGenerated);
    uint8_t* p = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(generated->Lock(TTexture::kLockWrite, p, pitch));
    for (int i = 0; i < 4; ++i)
        p[i * 4 + 1] = 255, p[i * 4 + 3] = 255; // green
    generated->Unlock();
    auto orphan = TTexture::Create(4, 4, true, TTexture::kRenderTarget);

    // The context stops while all three textures exist. The render target is then released with no
    // context, and the other two must draw again after the restart.
    vxStopHeadless();
    orphan.reset(); // no context: must not touch GL
    ASSERT_TRUE(vxStartHeadless(64, 64));

    // After the restart, the file texture still draws blue and the generated one green.
    EXPECT_EQ(DrawAndReadCentre(file), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(DrawAndReadCentre(generated), (std::vector<uint8_t>{0, 255, 0, 255}));
}

} // namespace
