// zekron, headless, shows a wrapped and centred string-table text with its parameter substituted,
// in the scrambled demo font, exactly where and how the font rasterises it.
#include "engine/frame/mediator.h"
#include "engine/render/resource_cache.h"
#include "engine/text/font.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
struct Screenshot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Each pixel is 4 RGBA bytes, row by row: (2, 1) at width 1024 starts at byte (1024 + 2) * 4 =
    // 4104.
    int Red(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

bool ReadPng(const std::string& path, Screenshot& shot)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is set after the header is read, so finish_read converts to RGBA and
    // PNG_IMAGE_SIZE sizes the buffer for it. It returns false if opening or decoding fails.
    image.format = PNG_FORMAT_RGBA;
    shot.width = int(image.width);
    shot.height = int(image.height);
    shot.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr) != 0;
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(TextEndToEnd, WrappedCentredStringTableTextInTheScrambledFont)
{
    // mkdtemp replaces the XXXXXX in place, giving each run its own folder.
    char folder[] = "/tmp/zk_text_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string work = folder;
    // The copy builds a game folder from the wrapped test data, adds the fonts and user folders,
    // and puts the scrambled demo font where the game looks for fonts.
    ASSERT_EQ(RunCommand("cp -r '" ZK_TEST_DATA "/wrapped' '" + work + "/game' && mkdir -p '" + work +
                         "/game/assets/fonts' '" + work + "/user' && cp '" ZK_DEMO_FONT "' '" + work +
                         "/game/assets/fonts/'"),
              0);
    // The engine runs headless for four fixed steps and writes a screenshot. Its stderr is
    // discarded, and the exit code must be 0.
    ASSERT_EQ(RunCommand("'" ZEKRON "' --data '" + work +
                         "/game' --headless --fixed-step --frames 4 --screenshot 2:'" + work +
                         "/shot.png' --user-dir '" + work + "/user' --log '" + work +
                         "/log.txt' 2>/dev/null"),
              0);
    Screenshot shot;
    ASSERT_TRUE(ReadPng(work + "/shot.png", shot));
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);

    // The same text, rasterised here from the same font file.
    zK_Mediator mediator;
    CreateResourceCache();
    InstallFontMaker();
    std::shared_ptr<zK_Font> font = GetFont(work + "/game/assets/fonts/dejavu_sans");
    ASSERT_TRUE(font && font->HasFace());
    zK_TextImage expected;
    // This uses the same string, size 24, wrap width 300 and centring, rasterised directly from
    // the font file the game used.
    ASSERT_TRUE(font->RasterizeText("Welcome to Wendmire, traveller; the road ahead is long and winding.", 24,
                                    300, zK_Font::kAlignCentre, expected));
    font.reset();
    DestroyResourceCache();
    EXPECT_GE(expected.lines, 3);
    // The rasterised width may go up to 12 pixels past the 300 wrap width.
    EXPECT_LE(expected.width, 300 + 12);

    // Centred on (512, 300): white text with the coverage as alpha over the black screen.
    const int left = 512 - expected.width / 2, top = 300 - expected.height / 2;
    int inked = 0, wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            const int ex = x - left, ey = y - top;
            const bool inside = ex >= 0 && ey >= 0 && ex < expected.width && ey < expected.height;
            // Outside the expected image the coverage is 0, so any stray ink elsewhere on the
            // screen counts as wrong.
            const int coverage = inside ? expected.coverage[size_t(ey * expected.width + ex)] : 0;
            inked += coverage == 255;
            // Only the red channel is compared, with a tolerance of 3 levels, across the whole
            // screen.
            if (std::abs(shot.Red(x, y) - coverage) > 3)
                ++wrong;
        }
    // Requiring over 500 fully covered pixels stops an empty expected image from matching a black
    // screen.
    EXPECT_GT(inked, 500);
    EXPECT_EQ(wrong, 0);
    // The error_code overload keeps a cleanup failure from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
}
