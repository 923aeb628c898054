// Font loading (scrambled, plain, missing, damaged) and rasterisation into coverage images.
#include "engine/render/generated_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/text/font.h"
#include "engine/text/font_scrambler.h"
#include "text_fixture.h"

#include <gtest/gtest.h>

using namespace textfix;

namespace {
struct FontTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        InstallFontMaker();
    }
    void TearDown() override { DestroyResourceCache(); }

    // Columns and rows that hold any coverage: left, top, right, bottom (inclusive); -1 when blank.
    static void InkBounds(const zK_TextImage& image, int bounds[4])
    {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.coverage[size_t(y * image.width + x)] != 0)
                {
                    bounds[0] = bounds[0] < 0 ? x : std::min(bounds[0], x);
                    bounds[1] = bounds[1] < 0 ? y : bounds[1];
                    bounds[2] = std::max(bounds[2], x);
                    bounds[3] = y;
                }
    }

    ErrorLog errors;
};

const std::string kAsciiLine = "Hamburgefonstiv";
} // namespace

TEST_F(FontTest, ScrambledFontLoadsSilently)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasFace());
    EXPECT_EQ(font->Name(), kSansFont);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(GetFont(kSansFont), font); // cached while held
}

TEST_F(FontTest, DamagedScrambledFontFallsBackToThePlainFile)
{
    std::vector<uint8_t> plain = ReadBytes(ZK_PLAIN_FONT);
    std::vector<uint8_t> damaged = ReadBytes(std::string(kSansFont) + ".zkfnt");
    damaged.resize(200);
    WriteBytes("fonts/damaged.zkfnt", damaged);
    WriteBytes("fonts/damaged.ttf", plain);
    WriteText("fonts/garbage.zkfnt", "not scrambled, not a font");
    WriteBytes("fonts/garbage.ttf", plain);

    for (const char* name : {"fonts/damaged", "fonts/garbage"})
    {
        errors.texts.clear();
        std::shared_ptr<zK_Font> font = GetFont(name);
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->HasFace()) << name;
        // Only the plain file's warning: the damaged container itself goes unmentioned.
        EXPECT_EQ(errors.texts, std::vector<std::string>{
                                    "Warning: using deprecated font format: " + std::string(name) + ".ttf."});
    }
}

TEST_F(FontTest, TruncatedScrambledFontIsSafe)
{
    const std::vector<uint8_t> whole = ReadBytes(std::string(kSansFont) + ".zkfnt");
    for (size_t size : {whole.size() / 2, whole.size() / 10, size_t(1000), size_t(12)})
    {
        const std::string name = "fonts/cut" + std::to_string(size);
        WriteBytes(name + ".zkfnt", std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)));
        std::shared_ptr<zK_Font> font = GetFont(name);
        ASSERT_TRUE(font);
        // FreeType refuses a font whose tables run past its end; with no plain file beside it
        // the font is missing, and it renders nothing.
        EXPECT_FALSE(font->HasFace()) << size;
        EXPECT_FALSE(font->RenderText("Hello, world", 20, 0, 1));
        EXPECT_EQ(errors.texts.back(),
                  "Error: font " + name + " could not find \"" + name + "\" file to load!");
    }
}

TEST_F(FontTest, MissingFontIsReportedAndRetried)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::shared_ptr<zK_Font> font = GetFont("fonts/absent");
        ASSERT_TRUE(font);
        EXPECT_FALSE(font->HasFace());
        EXPECT_FALSE(font->RenderText("Hello", 20, 0, 1));
    }
    const std::string message = "Error: font fonts/absent could not find \"fonts/absent\" file to load!";
    EXPECT_EQ(errors.texts, (std::vector<std::string>{message, message}));
}

TEST_F(FontTest, UnreadablePlainFontLoadsWithoutAFace)
{
    WriteText("fonts/broken.ttf", "no glyphs in here");
    std::shared_ptr<zK_Font> font = GetFont("fonts/broken");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->HasFace());
    zK_TextImage image;
    EXPECT_FALSE(font->RasterizeText("Hello", 20, 0, 1, image));
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"Warning: using deprecated font format: fonts/broken.ttf."});
}

TEST_F(FontTest, ImageSizeAndFirstBaselineAtSizeTwenty)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    ASSERT_TRUE(font->SetPixelSize(20));
    const std::vector<uint32_t> codes(kAsciiLine.begin(), kAsciiLine.end());
    const int width = font->MeasureText(codes.data(), codes.size(), true);
    ASSERT_GT(width, 100);

    zK_TextImage image;
    ASSERT_TRUE(font->RasterizeText(kAsciiLine, 20, 0, zK_Font::kAlignLeft, image));
    EXPECT_EQ(image.width, (width + 10 + 1) / 2 * 2);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(image.lines, 1);
    EXPECT_EQ(image.firstBaseline, 20);
    int ink[4];
    InkBounds(image, ink);
    // "H" has a small positive left bearing: its stem starts just right of x = 5. Its top is
    // about 15 pixels above the baseline at y = 20, and "g" descends below it.
    EXPECT_GE(ink[0], 5);
    EXPECT_LE(ink[0], 7);
    EXPECT_GE(ink[1], 4);
    EXPECT_LE(ink[1], 6);
    EXPECT_GT(ink[3], 20);

    // Without descenders the ink ends on the row just above the baseline.
    ASSERT_TRUE(font->RasterizeText("HIH", 20, 0, zK_Font::kAlignLeft, image));
    InkBounds(image, ink);
    EXPECT_EQ(ink[3], 19);

    // Two lines: one more size step in height, the second baseline at 40.
    ASSERT_TRUE(font->RasterizeText("HIH\nHIH", 20, 0, zK_Font::kAlignLeft, image));
    EXPECT_EQ(image.height, 50);
    InkBounds(image, ink);
    EXPECT_EQ(ink[3], 39);
}

TEST_F(FontTest, EvenSizesAndGeneratedTexture)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    // Size 21: height 21 + 10 = 31, rounded up to 32.
    zK_TextImage image;
    ASSERT_TRUE(font->RasterizeText("x", 21, 0, 1, image));
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.width % 2, 0);
    std::shared_ptr<zK_GeneratedTexture> texture = font->RenderText("x", 21, 0, 1);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), float(image.width));
    EXPECT_EQ(texture->Height(), 32.0f);
}

TEST_F(FontTest, LinesAreAlignedInsideTheImage)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    const std::string text = "IIIIIIIIII\nII"; // a long line decides the width; the short one moves
    zK_TextImage image;
    int ink[4];
    ASSERT_TRUE(font->RasterizeText("II", 20, 0, 0, image));
    InkBounds(image, ink);
    const int shortInk = ink[2] - ink[0];
    ASSERT_TRUE(font->RasterizeText(text, 20, 0, 0, image));
    const int width = image.width;
    for (int align : {0, 1, 2})
    {
        ASSERT_TRUE(font->RasterizeText(text, 20, 0, align, image));
        zK_TextImage secondLine = image;
        // Keep only the rows of the second line.
        std::fill(secondLine.coverage.begin(), secondLine.coverage.begin() + 22 * image.width, 0);
        InkBounds(secondLine, ink);
        const int centre = (ink[0] + ink[2]) / 2;
        if (align == 0)
            EXPECT_NEAR(ink[0], 5 + 1, 2);
        else if (align == 1)
            EXPECT_NEAR(centre, width / 2, 2);
        else
            EXPECT_NEAR(ink[2], width - 5 - 1, 2);
        EXPECT_NEAR(ink[2] - ink[0], shortInk, 1) << align;
    }
}

TEST_F(FontTest, MissingGlyphsLeaveNoGap)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    zK_TextImage plain, withMissing;
    ASSERT_TRUE(font->RasterizeText("AB", 20, 0, 0, plain));
    // U+10FFFD is a private-use code point DejaVu has no glyph for.
    ASSERT_TRUE(font->RasterizeText("A\xF4\x8F\xBF\xBD"
                                    "B",
                                    20, 0, 0, withMissing));
    EXPECT_EQ(withMissing.width, plain.width);
    EXPECT_EQ(withMissing.coverage, plain.coverage);
}

TEST_F(FontTest, WrapsAtTheMaximumWidth)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    zK_TextImage image;
    ASSERT_TRUE(font->RasterizeText("one two three four five six", 20, 120, 1, image));
    EXPECT_GT(image.lines, 2);
    EXPECT_EQ(image.height, (20 * image.lines + 10 + 1) / 2 * 2);
    EXPECT_LE(image.width, 120 + 10);
}

TEST_F(FontTest, BadInputRendersNothingOrSomethingSafe)
{
    std::shared_ptr<zK_Font> font = GetFont(kSansFont);
    zK_TextImage image;
    // Sizes of 0 or less give nothing, quietly.
    EXPECT_FALSE(font->RasterizeText("Hello", 0, 0, 1, image));
    EXPECT_FALSE(font->RasterizeText("Hello", -5, 0, 1, image));
    EXPECT_TRUE(errors.texts.empty());
    // Enormous sizes and images are refused with a message.
    EXPECT_FALSE(font->RasterizeText("Hello", 1000000, 0, 1, image));
    EXPECT_FALSE(font->RasterizeText(std::string(4000, 'W'), 40, 0, 1, image));
    EXPECT_EQ(errors.texts.size(), 2u);
    EXPECT_FALSE(font->RenderText(std::string(4000, 'W'), 40, 0, 1));

    // Empty text, invalid UTF-8, embedded zeros, enormous widths, tiny sizes whose glyphs spill
    // outside the image, and every alignment value: an image of the promised size, no crash.
    struct Case
    {
        std::string text;
        int size, maxWidth, align;
    };
    const Case cases[] = {
        {"", 20, 0, 1},
        {"\xFF\xFE\xC3\xE4\xB8", 20, 0, 1},
        {std::string("a\0b", 3), 20, 0, 1},
        {"wide width", 20, 2147483647, 2},
        {"gjpqy\ngjpqy", 2, 1, 0},
        {"gjpqy W", 3, 0, 2},
        {"jjj", 20, 0, 7},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(font->RasterizeText(c.text, c.size, c.maxWidth, c.align, image)) << c.text;
        EXPECT_EQ(image.coverage.size(), size_t(image.width) * size_t(image.height));
        EXPECT_EQ(image.width % 2, 0);
        EXPECT_EQ(image.height % 2, 0);
    }
}

TEST_F(FontTest, OneBitBitmapStrikesRasteriseBitByBit)
{
    // Found by fuzzing: a bitmap font at its strike's size renders one bit per pixel, and reading
    // those rows a byte per pixel ran past the glyph's buffer. The glyph is 10 pixels wide, so
    // its rows span two bytes: a full bar over a row with only its two end pixels set. "B" has a
    // size but no bitmap, which FreeType hands over without a buffer; it draws nothing.
    const std::string bdf = "STARTFONT 2.1\nFONT strike\nSIZE 8 72 72\nFONTBOUNDINGBOX 10 8 0 -1\n"
                            "STARTPROPERTIES 3\nPIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\n"
                            "CHARS 2\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 11 0\nBBX 10 2 0 4\n"
                            "BITMAP\nFFC0\n8040\nENDCHAR\n"
                            "STARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 8 0 -1\nENDCHAR\n"
                            "ENDFONT\n";
    WriteBytes("fonts/strike.zkfnt", ScrambleFont(reinterpret_cast<const uint8_t*>(bdf.data()), bdf.size()));
    std::shared_ptr<zK_Font> font = GetFont("fonts/strike");
    ASSERT_TRUE(font && font->HasFace());
    zK_TextImage image;
    ASSERT_TRUE(font->RasterizeText("AB", 8, 100, zK_Font::kAlignLeft, image));
    int full = 0, other = 0;
    for (uint8_t value : image.coverage)
        full += value == 0xFF, other += value != 0 && value != 0xFF;
    EXPECT_EQ(full, 12);
    EXPECT_EQ(other, 0);
    int bounds[4];
    InkBounds(image, bounds);
    EXPECT_EQ(bounds[2] - bounds[0], 9);
    EXPECT_EQ(bounds[3] - bounds[1], 1);
}
