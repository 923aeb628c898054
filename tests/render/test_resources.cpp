// The resource cache, file-loaded textures with their hit masks, frame atlases and the file wrapper.
#include "engine/platform/texture_vx4.h"
#include "engine/render/file.h"
#include "engine/render/frame_texture.h"
#include "engine/render/resource_cache.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
struct CacheTest : ::testing::Test
{
    // A new cache for each test. File names resolve against the test's scratch folder.
    void SetUp() override { CreateResourceCache(); }
    void TearDown() override { DestroyResourceCache(); }
};

// Enough lookups that a sweep certainly runs among them.
void ForceSweep()
{
    // An empty name loads nothing, but each lookup still counts towards the sweep.
    for (int i = 0; i < 200; ++i)
        GetResource("", kResourceTexture);
}

zK_DrawParams At(float x, float y)
{
    zK_DrawParams params;
    params.matrix = zK_DrawParams::BuildMatrix(x, y, 0, 1, 1);
    return params;
}
} // namespace

TEST_F(CacheTest, SameNameSharesOneObjectAndExpiredEntriesWaitForTheSweep)
{
    // Pixel words are 0xAARRGGBB; this one is opaque white.
    WriteSolidPng("shared.png", 4, 4, 0xFFFFFFFFu);
    std::shared_ptr<zK_Texture> first = GetTexture("shared");
    ASSERT_TRUE(first);
    // A second lookup by the same name returns the very same object.
    EXPECT_EQ(GetTexture("shared"), first);
    EXPECT_EQ(first->Name(), "shared");

    first.reset();
    EXPECT_EQ(ResourceCacheEntryCount(), 1u);                 // expired, still listed
    // The dead entry is not swept on lookup. It is overwritten by the fresh load, so the count
    // stays at 1.
    std::shared_ptr<zK_Texture> again = GetTexture("shared"); // loads anew and replaces the entry
    ASSERT_TRUE(again);
    EXPECT_EQ(ResourceCacheEntryCount(), 1u);

    again.reset();
    ForceSweep();
    // Once no handle remains, the sweep drops the entry.
    EXPECT_EQ(ResourceCacheEntryCount(), 0u);
}

TEST_F(CacheTest, EmptyNamesUnknownKindsAndFontsBeforeTheirMakerGiveNothing)
{
    // The maker is process-wide: an earlier test's RegisterEngineKinds may have installed it.
    SetResourceMaker(kResourceFont, nullptr);
    EXPECT_FALSE(GetTexture(""));
    // Kind 4 has no maker, so the lookup yields nothing.
    EXPECT_FALSE(GetResource("shared", 4));
    EXPECT_FALSE(GetResource("shared", kResourceFont));
}

TEST_F(CacheTest, MissingFileIsReportedOnEveryLookupAndNeverCached)
{
    ErrorLog log;
    const std::string message = "Error: texture could not find \"gone\\pic\" file!";
    for (int i = 0; i < 2; ++i)
    {
        std::shared_ptr<zK_Texture> texture = GetTexture("gone\\pic");
        // A missing file still returns a texture, unloaded: width 1 and an empty mask. It is not
        // cached, so every lookup retries and logs again, which is why the count is 2 and no entry
        // remains.
        ASSERT_TRUE(texture); // handed out unloaded
        EXPECT_EQ(texture->Name(), "gone\\pic");
        EXPECT_EQ(texture->Width(), 1.0f);
        EXPECT_TRUE(texture->Mask().Empty());
    }
    EXPECT_EQ(log.Count(message), 2);
    EXPECT_EQ(ResourceCacheEntryCount(), 0u);
}

TEST_F(CacheTest, SlashDirectionMakesTwoEntries)
{
    MakeFolder("dir");
    WriteSolidPng("dir/pic.png", 2, 2, 0xFFFFFFFFu);
    std::shared_ptr<zK_Texture> forward = GetTexture("dir/pic");
    std::shared_ptr<zK_Texture> backward = GetTexture("dir\\pic");
    ASSERT_TRUE(forward && backward);
    // The cache keys on the name as written, with no slash normalising, so both spellings load and
    // are cached separately.
    EXPECT_NE(forward, backward);
    EXPECT_EQ(ResourceCacheEntryCount(), 2u);
}

TEST_F(CacheTest, ImageLookupAppendsExtensionsOnlyWhenNotContained)
{
    // A folder carrying ".png" in its name: no second extension is added.
    MakeFolder("art.png.d");
    WriteSolidPng("art.png.d/plain", 6, 2, 0xFFFFFFFFu);
    // Only a ".jpg" exists: the lookup falls back to it.
    WriteSolidPng("photo.jpg", 8, 4, 0xFFFFFFFFu);
    ErrorLog log;
    // The extension check finds ".png" in the folder name, so the extensionless file "plain" is
    // opened as written.
    std::shared_ptr<zK_Texture> inFolder = GetTexture("art.png.d/plain");
    // No "photo.png" exists, so the lookup takes "photo.jpg". The decoder reads the PNG data by
    // its signature, and the empty log shows the fallback reports nothing.
    std::shared_ptr<zK_Texture> fallback = GetTexture("photo");
    ASSERT_TRUE(inFolder && fallback);
    EXPECT_EQ(inFolder->Width(), 6.0f);
    EXPECT_EQ(fallback->Width(), 8.0f);
    EXPECT_EQ(fallback->SourceHeight(), 4.0f);
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(CacheTest, FortyPixelWideMaskHasTwoBandsWithTheTailClear)
{
    WriteSolidPng("wide40.png", 40, 3, 0xFF102030u);
    std::shared_ptr<zK_Texture> texture = GetTexture("wide40");
    ASSERT_TRUE(texture);
    const HitMask& mask = texture->Mask();
    // 40 columns need ceil(40 / 32) = 2 words per row.
    ASSERT_EQ(mask.Bands(), 2);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(mask.Word(0, y), 0xFFFFFFFFu);
        // Column c sets bit c mod 32 of word c / 32, low bit first. Columns 32..39 are bits 0..7
        // of word 1, which gives 0xFF.
        EXPECT_EQ(mask.Word(1, y), 0x000000FFu); // columns 32-39 set, 40-63 clear
    }
}

TEST_F(CacheTest, MaskFollowsAlphaAndDecidesHits)
{
    // 64 x 2: columns 0-15 and 48-63 opaque, the middle fully transparent (alpha 0, colour kept).
    std::vector<uint32_t> pixels(64 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[size_t(y * 64 + x)] = (x < 16 || x >= 48) ? 0x01FFFFFFu : 0x00FFFFFFu;
    WritePng("holes.png", 64, 2, pixels);
    std::shared_ptr<zK_Texture> texture = GetTexture("holes");
    ASSERT_TRUE(texture);
    // Drawn centred at (100, 50): the image spans x 68...132, y 49...51.
    const zK_DrawParams params = At(100, 50);
    struct Case
    {
        float x, y;
        bool hit;
    } cases[] = {
        {70, 50, true}, {85, 50, false}, {110, 50, false}, {125, 50, true}, {60, 50, false}, {70, 52, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texture->HitTest(c.x, c.y, params), c.hit) << c.x << ", " << c.y;
}

TEST_F(CacheTest, AllTransparentPngNeverHitsButJpgNamesAreOpaque)
{
    WriteSolidPng("clear.png", 16, 16, 0x00000000u);
    // Decoders go by the file's signature, so a transparent PNG may pose as a ".jpg": a name that
    // says ".jpg" is taken as opaque without reading a pixel.
    WriteSolidPng("posing.jpg", 16, 16, 0x00000000u);
    std::shared_ptr<zK_Texture> clear = GetTexture("clear");
    std::shared_ptr<zK_Texture> posing = GetTexture("posing.jpg");
    ASSERT_TRUE(clear && posing);
    // With default parameters, the 16 × 16 image spans −8..8 on both axes, so every point here
    // lies inside it.
    for (float x : {-7.5f, 0.0f, 7.5f})
        for (float y : {-7.5f, 0.0f, 7.5f})
        {
            EXPECT_FALSE(clear->HitTest(x, y, zK_DrawParams()));
            EXPECT_TRUE(posing->HitTest(x, y, zK_DrawParams()));
        }
}

TEST_F(CacheTest, HitTestFollowsRotationAndDrawOffset)
{
    // 20 x 10, left half opaque.
    std::vector<uint32_t> pixels(20 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            pixels[size_t(y * 20 + x)] = x < 10 ? 0xFF000000u : 0u;
    WritePng("half.png", 20, 10, pixels);
    std::shared_ptr<zK_Texture> texture = GetTexture("half");
    ASSERT_TRUE(texture);

    // Rotated a quarter turn about (50, 50): the opaque left half now lies above the centre.
    zK_DrawParams rotated;
    rotated.matrix = zK_DrawParams::BuildMatrix(50, 50, 3.14159265f / 2, 1, 1);
    // This confirms the turn's direction: local (−5, 0), in the opaque half, lands above the
    // centre.
    EXPECT_TRUE(rotated.matrix.Transform({-5, 0, 0}).y < 50);
    EXPECT_TRUE(texture->HitTest(50, 45, rotated));
    EXPECT_FALSE(texture->HitTest(50, 55, rotated));
    // After the turn the 10-pixel height lies across, spanning x 45..55, so x 58 falls outside.
    EXPECT_FALSE(texture->HitTest(58, 50, rotated)); // outside the turned rectangle

    // An offset moves the image and its mask together.
    zK_DrawParams shifted = At(50, 50);
    // The centre moves to (150, 50), which puts the opaque half at x 140..150. So 145 hits, 155 is
    // in the clear half, and 45 is no longer covered.
    shifted.offsetX = 100;
    EXPECT_FALSE(texture->HitTest(45, 50, shifted));
    EXPECT_TRUE(texture->HitTest(145, 50, shifted));
    EXPECT_FALSE(texture->HitTest(155, 50, shifted));
}

TEST(HitMaskTest, RefusesSidesBeyondTheLimit)
{
    HitMask mask;
    // The largest side accepted is 32767. A refused allocation leaves the mask empty.
    EXPECT_FALSE(mask.Allocate(32768, 1));
    EXPECT_TRUE(mask.Empty());
    EXPECT_FALSE(mask.Allocate(0, 5));
    EXPECT_TRUE(mask.Allocate(32767, 1));
    // 32767 / 32 = 1023.97, which rounds up to 1024 words.
    EXPECT_EQ(mask.Bands(), 1024);
}

TEST_F(CacheTest, AtlasFramesReadRectsUvsAndPagesRelativeToTheAtlas)
{
    MakeFolder("anim");
    // A 256 x 256 page: opaque except a transparent column x = 70.
    std::vector<uint32_t> page(256 * 256, 0xFFFFFFFFu);
    for (int y = 0; y < 256; ++y)
        page[size_t(y * 256 + 70)] = 0;
    WritePng("anim/hero_0.png", 256, 256, page);
    // Frame 0 takes page rect (64, 0) at 32 × 16 with no offset. Frame 1 takes (0, 32) at 20 × 10
    // with offset (10, 5).
    WriteText("anim/hero.xml",
              "<frametexture>"
              "<frame texture=\"hero_0\" left=\"64\" top=\"0\" widht=\"32\" height=\"16\" x=\"0\" "
              "y=\"0\"/>"
              "<frame texture=\"hero_0\" left=\"0\" top=\"32\" widht=\"20\" height=\"10\" x=\"10\" "
              "y=\"5\"/>"
              "</frametexture>");
    std::shared_ptr<zK_FrameTexture> atlas = GetFrameTexture("anim/hero");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->Frames().size(), 2u);
    // The page name is resolved inside the atlas's own folder.
    EXPECT_EQ(atlas->Frames()[0].page->Name(), "anim/hero_0");

    const zK_Rect topLeft = atlas->GetRect(0);
    EXPECT_EQ(topLeft.x, 0.0f);
    EXPECT_EQ(topLeft.width, 32.0f);
    const zK_Rect centred = atlas->GetRect(1);
    // The frame's x and y move its rect up and left of the origin: an offset of (10, 5) gives
    // (−10, −5).
    EXPECT_EQ(centred.x, -10.0f);
    EXPECT_EQ(centred.y, -5.0f);

    zK_DrawParams params;
    params.repeatU = 3; // atlases ignore repeat factors
    // UVs come from frame 0's page rect: 64 / 256 = 0.25, 0 / 256 = 0, 32 / 256 = 0.125 and 16 /
    // 256.
    const zK_Rect uv = atlas->GetUV(params);
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.0f);
    EXPECT_FLOAT_EQ(uv.width, 0.125f);
    EXPECT_FLOAT_EQ(uv.height, 16.0f / 256);

    // Frame 0 at the origin: local x 6 is page column 70, the transparent one.
    EXPECT_TRUE(atlas->HitTest(5.5f, 3, params));
    EXPECT_FALSE(atlas->HitTest(6.5f, 3, params));
    EXPECT_FALSE(atlas->HitTest(-1, 3, params));

    // With two frames, −1 and 2 are both out of range. Each gives an empty rect, an empty UV and
    // no hit.
    for (int outside : {-1, 2})
    {
        params.frame = outside;
        const zK_Rect r = atlas->GetRect(outside);
        EXPECT_EQ(r.width, 0.0f);
        EXPECT_EQ(atlas->GetUV(params).width, 0.0f);
        EXPECT_FALSE(atlas->HitTest(0, 0, params));
    }
}

TEST_F(CacheTest, AtlasNamedWithBackslashesLoadsPagesWithoutTheFolder)
{
    MakeFolder("anim");
    WriteSolidPng("hero_0.png", 8, 8, 0xFFFFFFFFu);
    WriteText("anim/bs.xml",
              "<frametexture><frame texture=\"hero_0\" widht=\"8\" height=\"8\"/></frametexture>");
    std::shared_ptr<zK_FrameTexture> atlas = GetFrameTexture("anim\\bs");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->Frames().size(), 1u);
    // With a backslash name, the page is looked up without "anim/", so the file is found at the
    // top of the scratch folder.
    EXPECT_EQ(atlas->Frames()[0].page->Name(), "hero_0");
}

TEST_F(CacheTest, MissingOrForeignAtlasLoadsNoFrames)
{
    WriteText("other.xml", "<animation/>");
    ErrorLog log;
    std::shared_ptr<zK_FrameTexture> missing = GetFrameTexture("nowhere");
    std::shared_ptr<zK_FrameTexture> foreign = GetFrameTexture("other");
    ASSERT_TRUE(missing && foreign);
    EXPECT_TRUE(missing->Frames().empty());
    EXPECT_TRUE(foreign->Frames().empty());
    // Only the missing file logs. A root other than "frametexture" is dropped silently, and
    // neither atlas is cached, though both are handed out.
    EXPECT_EQ(log.Count("Error: frametexture could not find \"nowhere\" file!"), 1);
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(ResourceCacheEntryCount(), 0u);
}

TEST(FileTest, EngineModesMapToPlatformModes)
{
    // Modes 0–1, 2–3 and 4–5 share platform modes 0, 1 and 2. Modes 6 and 9 pass through
    // unchanged.
    const int expected[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 6}, {9, 9}};
    for (const auto& row : expected)
        EXPECT_EQ(zK_File::PlatformMode(row[0]), row[1]) << row[0];
}

TEST(FileTest, WritesReadsAndDeletesInTheUserSpace)
{
    std::unique_ptr<zK_File> out = CreateUserFile("notes.txt");
    // User files carry the "user:" prefix in their name.
    EXPECT_EQ(out->Name(), "user:notes.txt");
    ASSERT_TRUE(out->Open(3));
    EXPECT_EQ(out->Write("hello", 5), 5u);
    out->Close();
    // After Close the wrapper stays closed: writes return 0 and reopening fails.
    EXPECT_EQ(out->Write("x", 1), 0u); // closed for good
    EXPECT_FALSE(out->Open(0));

    std::unique_ptr<zK_File> in = CreateUserFile("notes.txt");
    ASSERT_TRUE(in->Open(1));
    EXPECT_EQ(in->Size(), 5u);
    // The zeroed 8-byte buffer terminates the 5 bytes read, so EXPECT_STREQ can compare them.
    char buffer[8] = {};
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "hello");
    in->Close();
    EXPECT_TRUE(in->Delete());
    // After Delete, a new wrapper cannot open the name.
    EXPECT_FALSE(CreateUserFile("notes.txt")->Open(0));
}
