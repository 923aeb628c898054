// Image files the loaders must take (CMYK and YCCK JPEGs from print tools) and files whose
// headers claim sizes no game picture has, which must be refused before memory is spent on them.
#include "vxcore/image_codec.h"
#include "vxcore/texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return std::string(bytes, 4);
}

std::string Chunk(const std::string& type, const std::string& data)
{
    return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A PNG that is nothing but a header claiming width x height RGBA pixels, and an empty end.
std::string PngHeaderOnly(uint32_t width, uint32_t height)
{
    const std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + Chunk("IEND", "");
}

// A real small JPEG whose frame header is rewritten to claim width x height.
std::string JpegClaiming(const std::string& small, uint32_t width, uint32_t height)
{
    std::string bytes = small;
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2))
        {
            bytes[i + 5] = char(height >> 8), bytes[i + 6] = char(height);
            bytes[i + 7] = char(width >> 8), bytes[i + 8] = char(width);
            return bytes;
        }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// Writes a 4 x 4 JPEG of one CMYK ink mix, stored as `colorSpace` (CMYK or YCCK), with libjpeg's
// Adobe marker as print tools write it.
void WriteCmykJpeg(const std::string& path, J_COLOR_SPACE colorSpace, const uint8_t inverted[4])
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = 4;
    cinfo.image_height = 4;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, colorSpace);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    uint8_t row[16];
    for (int x = 0; x < 4; ++x)
        std::memcpy(row + x * 4, inverted, 4);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

class ImageDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zk_vximg_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string TempPath(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

} // namespace

TEST_F(ImageDecodingTest, CmykAndYcckJpegsLoadAsRgb)
{
    // ImageMagick's separation of a warm red, and the same colour written as CMYK and as YCCK by
    // libjpeg in Adobe's inverted form (255 is no ink).
    const std::string magick = TempPath("magick_cmyk.jpg");
    const std::string command =
        "convert -size 8x8 xc:'rgb(200,40,20)' -colorspace CMYK -quality 100 '" + magick + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const uint8_t ink[4] = {255, 51, 25, 200}; // C,M,Y,K, inverted: r = 200, g = 40, b = 20
    const std::string cmyk = TempPath("cmyk.jpg"), ycck = TempPath("ycck.jpg");
    WriteCmykJpeg(cmyk, JCS_CMYK, ink);
    WriteCmykJpeg(ycck, JCS_YCCK, ink);

    for (const std::string& path : {magick, cmyk, ycck})
    {
        internal::DecodedImage image;
        std::string error;
        ASSERT_TRUE(internal::DecodeImageFile(path, image, error)) << path << ": " << error;
        EXPECT_TRUE(image.opaque);
        const uint8_t* p = image.bgra.get();
        EXPECT_NEAR(p[0], 20, 6) << path;
        EXPECT_NEAR(p[1], 40, 6) << path;
        EXPECT_NEAR(p[2], 200, 6) << path;
        EXPECT_EQ(p[3], 255) << path;
    }
}

// Each file is loaded in a child process whose address space is capped at what it uses now plus
// 512 MB: a loader that believes the header and allocates gigabytes fails there (and an escaping
// std::bad_alloc kills the child), while a loader that refuses the header exits cleanly.
TEST_F(ImageDecodingTest, HugeClaimedSizesAreRefusedBeforeAllocatingAndNameTheFile)
{
    const std::string smallJpeg = TempPath("small.jpg"), smallProgressive = TempPath("small_progressive.jpg");
    for (const std::string& command :
         {"convert -size 16x16 xc:gray -quality 90 '" + smallJpeg + "'",
          "convert -size 16x16 xc:gray -quality 90 -interlace JPEG '" + smallProgressive + "'"})
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"png_100000.png", PngHeaderOnly(100000, 100000)},
        {"png_30000.png", PngHeaderOnly(30000, 30000)},
        {"png_over_budget.png", PngHeaderOnly(16000, 6000)}, // sides a device may take, too many pixels
        {"jpeg_30000.jpg", JpegClaiming(ReadBytes(smallJpeg), 30000, 30000)},
        {"progressive_40000.jpg", JpegClaiming(ReadBytes(smallProgressive), 40000, 40000)},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_EXIT(
            {
                rlimit cap{};
                std::ifstream status("/proc/self/statm");
                unsigned long pages = 0;
                status >> pages;
                cap.rlim_cur = cap.rlim_max =
                    rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
                ::setrlimit(RLIMIT_AS, &cap);
                const bool loaded = TTexture::Get(path) != nullptr;
                std::fflush(stderr);
                std::_Exit(loaded ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), c.name)
            << c.name;
    }
}
