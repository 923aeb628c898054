// Y'CbCr to pixels: the BT.601 integer formulas, chroma subsampling, alpha.
#include "engine/media/yuv_convert.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The fields follow the output's byte order: blue, green, red, alpha.
struct Pixel
{
    int b, g, r, a;
};

// Pitch is counted in pixels, and each pixel takes 4 bytes. For example, (x 2, y 1) with pitch 4
// starts at byte (1·4 + 2)·4 = 24.
Pixel At(const std::vector<uint8_t>& out, int pitch, int x, int y)
{
    const uint8_t* p = &out[(size_t(y) * size_t(pitch) + size_t(x)) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
}

// A picture with chroma planes at the format's resolution, filled by the caller.
struct Planes
{
    std::vector<uint8_t> y, cb, cr;
    YCbCrImage image;

    // Chroma sizes round up. For example, 53 wide in 4:2:0 gives (53 + 1) >> 1 = 27 samples. Luma
    // starts at 16 and chroma at 128, which is studio black.
    Planes(int width, int height, ChromaFormat format)
    {
        const int sx = format == ChromaFormat::k444 ? 0 : 1;
        const int sy = format == ChromaFormat::k420 ? 1 : 0;
        const int cw = (width + sx) >> sx, ch = (height + sy) >> sy;
        y.assign(size_t(width * height), 16);
        cb.assign(size_t(cw * ch), 128);
        cr.assign(size_t(cw * ch), 128);
        image.width = width;
        image.height = height;
        image.format = format;
        // The image only borrows pointers into the three vectors. It is valid only while they keep
        // their current buffers.
        image.y = y.data();
        image.cb = cb.data();
        image.cr = cr.data();
        image.yStride = width;
        image.cbStride = image.crStride = cw;
    }
};

TEST(YuvConvert, KnownValuesFollowTheStudioRangeFormulas)
{
    struct Case
    {
        int y, cb, cr, r, g, b;
    };
    // For the mid colour, 298 × (100 − 16) = 25032 and 409 × 72 = 29448. Adding 128 for rounding
    // gives 54608, and 54608 >> 8 = 213. In the last case, 298 × 110 + 128 = 32908, which shifts
    // down to 128.
    const Case cases[] = {
        {16, 128, 128, 0, 0, 0},        // studio black
        {235, 128, 128, 255, 255, 255}, // studio white
        {0, 128, 128, 0, 0, 0},         // below black clamps
        {255, 128, 128, 255, 255, 255}, // above white clamps
        {81, 90, 240, 255, 0, 0},       // red
        {145, 54, 34, 0, 255, 1},       // green
        {100, 150, 200, 213, 31, 142},  // a mid colour: (c + 409 * 72) >> 8 etc.
        {126, 128, 128, 128, 128, 128},
    };
    for (const Case& c : cases)
    {
        Planes planes(1, 1, ChromaFormat::k444);
        planes.y[0] = uint8_t(c.y);
        planes.cb[0] = uint8_t(c.cb);
        planes.cr[0] = uint8_t(c.cr);
        std::vector<uint8_t> out(4);
        ASSERT_TRUE(ConvertToBgra(planes.image, nullptr, out.data(), 1));
        const Pixel p = At(out, 1, 0, 0);
        EXPECT_EQ(p.r, c.r) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(p.g, c.g) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(p.b, c.b) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(p.a, 255);
    }
}

TEST(YuvConvert, TablesAgreeWithTheFormulasAcrossTheSampleRange)
{
    // One row per luma value; each pixel a (Cb, Cr) pair over a grid of the range.
    const int width = 52 * 52, height = 256;
    Planes planes(width, height, ChromaFormat::k444);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t i = size_t(y) * width + size_t(x);
            planes.y[i] = uint8_t(y);
            planes.cb[i] = uint8_t((x / 52) * 5);
            planes.cr[i] = uint8_t((x % 52) * 5);
        }
    std::vector<uint8_t> out(size_t(width) * height * 4);
    ASSERT_TRUE(ConvertToBgra(planes.image, nullptr, out.data(), width));
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t b, g, r;
            const size_t i = size_t(y) * width + size_t(x);
            ReferencePixel(planes.y[i], planes.cb[i], planes.cr[i], b, g, r);
            const Pixel p = At(out, width, x, y);
            mismatches += p.b != b || p.g != g || p.r != r;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(YuvConvert, ChromaIsSampledAtTheFormatsResolution)
{
    // A 53 x 4 picture whose chroma differs per sample: each pixel must take the sample covering
    // it, in the 32- and 16-pixel vector steps and in the odd pixels after them.
    const int w = 53, h = 4;
    for (ChromaFormat format : {ChromaFormat::k420, ChromaFormat::k422, ChromaFormat::k444})
    {
        Planes planes(w, h, format);
        for (size_t i = 0; i < planes.cr.size(); ++i)
        {
            // Past 255 the values wrap, but neighbouring samples still differ, so reading the
            // wrong sample shows up as a mismatch.
            planes.cr[i] = uint8_t(60 + 3 * i);
            planes.cb[i] = uint8_t(200 - 2 * i);
        }
        for (size_t i = 0; i < planes.y.size(); ++i)
            planes.y[i] = uint8_t(40 + i);
        std::vector<uint8_t> out(w * h * 4);
        ASSERT_TRUE(ConvertToBgra(planes.image, nullptr, out.data(), w));
        const int sx = format == ChromaFormat::k444 ? 0 : 1;
        const int sy = format == ChromaFormat::k420 ? 1 : 0;
        const int cw = (w + sx) >> sx;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t b, g, r;
                // For example, in 4:2:0 pixel (52, 3) reads sample (3 >> 1) · 27 + (52 >> 1) = 53.
                const size_t c = size_t((y >> sy) * cw + (x >> sx));
                ReferencePixel(planes.y[size_t(y * w + x)], planes.cb[c], planes.cr[c], b, g, r);
                const Pixel p = At(out, w, x, y);
                EXPECT_TRUE(p.r == r && p.g == g && p.b == b && p.a == 255)
                    << "format " << int(format) << " at " << x << "," << y;
            }
    }
}

TEST(YuvConvert, OddSizesAndPitchLeaveTheRestOfTheRowAlone)
{
    // 3 x 3 in 4:2:0 into rows of 4 pixels: the last column and the pad stay untouched.
    Planes planes(3, 3, ChromaFormat::k420);
    // Every byte starts as 0xAB, so any pixel the conversion writes is marked by its alpha of 255.
    std::vector<uint8_t> out(4 * 3 * 4, 0xAB);
    ASSERT_TRUE(ConvertToBgra(planes.image, nullptr, out.data(), 4));
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(At(out, 4, 2, y).a, 255);
        EXPECT_EQ(At(out, 4, 3, y).a, 0xAB);
    }
}

TEST(YuvConvert, AlphaBytesAreUsedAndZeroAlphaClearsTheColour)
{
    // Twelve pixels a row: eight in one vector step, four after it.
    Planes planes(12, 2, ChromaFormat::k420);
    for (uint8_t& y : planes.y)
        y = 200;
    // Colour is not scaled by alpha. Any nonzero alpha keeps luma 200's red: 298 × 184 + 128 =
    // 54960, and 54960 >> 8 = 214.
    const std::vector<uint8_t> alpha = {0, 1, 128, 255, 255, 0,   7, 0, 0, 9,   255, 0,
                                        3, 0, 0,   40,  255, 255, 0, 1, 0, 200, 0,   6};
    std::vector<uint8_t> out(12 * 2 * 4);
    ASSERT_TRUE(ConvertToBgra(planes.image, alpha.data(), out.data(), 12));
    for (int i = 0; i < 24; ++i)
    {
        const Pixel p = At(out, 12, i % 12, i / 12);
        EXPECT_EQ(p.a, alpha[size_t(i)]);
        if (alpha[size_t(i)] == 0)
            EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0);
        else
            EXPECT_EQ(p.r, 214);
    }
}

TEST(YuvConvert, AlphaStreamSuppliesItsRedValue)
{
    Planes planes(2, 2, ChromaFormat::k444);
    // Cb stays at 128, so red depends only on luma and Cr. The four pairs match the black, white,
    // grey and mid-colour known values.
    planes.y = {16, 235, 126, 100};
    planes.cr = {128, 128, 128, 200};
    std::vector<uint8_t> alpha(4);
    ASSERT_TRUE(ExtractRedAsAlpha(planes.image, alpha.data()));
    EXPECT_EQ(alpha, (std::vector<uint8_t>{0, 255, 128, 213}));
}

TEST(YuvConvert, OtherPixelFormatsConvertNothing)
{
    Planes planes(2, 2, ChromaFormat::k444);
    // An unknown format must return false and leave every output byte as it was.
    planes.image.format = ChromaFormat::kOther;
    std::vector<uint8_t> out(16, 0x5A);
    EXPECT_FALSE(ConvertToBgra(planes.image, nullptr, out.data(), 2));
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0x5A));
}

} // namespace
