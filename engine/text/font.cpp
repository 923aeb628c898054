#include "engine/text/font.h"

#include "engine/frame/data_file.h"
#include "engine/frame/mediator.h"
#include "engine/render/generated_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/text/font_scrambler.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {
constexpr uint32_t kNewline = 10;
// 12 points at 300 dpi, in 26.6 units: the size a face has until text asks for its own.
constexpr FT_F26Dot6 kLoadCharHeight = 768;
constexpr FT_UInt kLoadDpi = 300;

// Started by the first font and kept for the whole run (fonts may die and be made at any time).
FT_Library g_library = nullptr;

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::string text;
    if (ReadDataFile(path, text) != DataFileResult::kRead)
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

long long RoundUpEven(long long value)
{
    return value + (value & 1);
}

// ORs a rendered glyph into the image with its left edge at x and top row at y; pixels outside
// the image (a deep descender on the last line, a negative bearing at the left edge) are dropped.
// Outlines render as one grey byte per pixel; bitmap strikes come as stored, often one bit per
// pixel, whose rows hold an eighth of the bytes. Other packings are not drawn.
void BlitGlyph(const FT_Bitmap& bitmap, int x, int y, zK_TextImage& image)
{
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // A strike's glyph may have a size but no bitmap rows at all.
    if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || !bitmap.buffer)
        return;
    const int rows = int(bitmap.rows);
    const int columns = int(bitmap.width);
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(columns, image.width - x);
    if (firstColumn >= lastColumn)
        return;
    for (int row = 0; row < rows; ++row)
    {
        const int targetY = y + row;
        if (targetY < 0 || targetY >= image.height)
            continue;
        // A negative pitch stores the rows bottom first.
        const unsigned char* source = bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                                                        : bitmap.buffer + (rows - 1 - row) * -bitmap.pitch;
        uint8_t* target = image.coverage.data() + size_t(targetY) * size_t(image.width);
        for (int column = firstColumn; column < lastColumn; ++column)
            target[x + column] |=
                mono ? ((source[column >> 3] >> (7 - (column & 7))) & 1 ? 0xFF : 0) : source[column];
    }
}
} // namespace

zK_Font::zK_Font()
{
    name_ = "zk_dummyfont";
    if (!g_library && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
}

zK_Font::~zK_Font()
{
    CloseFace();
}

void zK_Font::CloseFace()
{
    if (face_)
        FT_Done_Face(face_);
    face_ = nullptr;
    fontData_.clear();
    fontData_.shrink_to_fit();
    advances_.clear();
    pixelSize_ = 0;
}

bool zK_Font::Load(const std::string& name)
{
    CloseFace();
    name_ = name;
    const std::string scrambled = ResolveFileName(name, ".zkfnt");
    // A container that is not a font once descrambled (damaged, or made with another key) falls
    // back to the plain file without a word.
    if (FileExists(scrambled) && OpenScrambled(scrambled))
        return true;

    const std::string plain = ResolveFileName(name, ".ttf");
    if (!FileExists(plain))
    {
        ReportError("Error: font %s could not find \"%s\" file to load!", name_.c_str(), name.c_str());
        return false;
    }
    ReportError("Warning: using deprecated font format: %s.", plain.c_str());
    FT_Face face = nullptr;
    if (g_library && FT_New_Face(g_library, plain.c_str(), 0, &face) == 0)
    {
        face_ = face;
        FT_Set_Char_Size(face_, 0, kLoadCharHeight, kLoadDpi, kLoadDpi);
    }
    // Loaded even when FreeType refused the file: the font exists and draws nothing.
    return true;
}

bool zK_Font::OpenScrambled(const std::string& path)
{
    std::vector<uint8_t> file;
    if (!g_library || !ReadWholeFile(path, file))
        return false;
    fontData_ = DescrambleFont(file.data(), file.size());
    FT_Face face = nullptr;
    if (fontData_.empty() ||
        FT_New_Memory_Face(g_library, fontData_.data(), FT_Long(fontData_.size()), 0, &face) != 0)
    {
        fontData_.clear();
        fontData_.shrink_to_fit();
        return false;
    }
    face_ = face;
    FT_Set_Char_Size(face_, 0, kLoadCharHeight, kLoadDpi, kLoadDpi);
    return true;
}

bool zK_Font::SetPixelSize(int size)
{
    if (!face_ || size <= 0 || size > kMaxPixelSize)
        return false;
    if (size == pixelSize_)
        return true;
    advances_.clear();
    pixelSize_ = 0;
    if (FT_Set_Char_Size(face_, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return false;
    pixelSize_ = size;
    return true;
}

int zK_Font::Advance(uint32_t code)
{
    auto found = advances_.find(code);
    if (found != advances_.end())
        return found->second;
    int advance = -1;
    if (FT_Get_Char_Index(face_, code) != 0 && FT_Load_Char(face_, code, FT_LOAD_NO_HINTING) == 0)
        advance = int(face_->glyph->advance.x >> 6);
    advances_.emplace(code, advance);
    return advance;
}

int zK_Font::MeasureText(const uint32_t* codes, size_t count, bool singleLine)
{
    if (!face_)
        return 0;
    int width = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t code = codes[i];
        if (code == 0)
            continue;
        if (code == kNewline)
        {
            if (singleLine)
                break;
            continue;
        }
        const int advance = Advance(code);
        if (advance > 0)
            width += advance;
    }
    return width;
}

bool zK_Font::RasterizeText(const std::string& text, int size, int maxWidth, int align, zK_TextImage& image)
{
    image = zK_TextImage();
    if (!face_ || size <= 0)
        return false;
    if (size > kMaxPixelSize || !SetPixelSize(size))
    {
        ReportError("Error: font %s cannot rasterise text at %s pixels.", name_.c_str(),
                    std::to_string(size).c_str());
        return false;
    }
    const TextLayout layout =
        LayoutText(DecodeUtf8(text), maxWidth,
                   [this](const uint32_t* codes, size_t count) { return MeasureText(codes, count, false); });

    const long long height = RoundUpEven(0LL + (long long)size * layout.lines + size / 2);
    const long long width = RoundUpEven(0LL + layout.widest + size / 2);
    if (height > kMaxImageSide || width > kMaxImageSide || width * height > kMaxImagePixels)
    {
        ReportError("Error: font %s cannot rasterise text into an image of %s pixels.", name_.c_str(),
                    (std::to_string(width) + " x " + std::to_string(height)).c_str());
        return false;
    }
    image.width = int(width);
    image.height = int(height);
    image.lines = layout.lines;
    image.firstBaseline = size;
    image.coverage.assign(size_t(image.width) * size_t(image.height), 0);

    const std::vector<uint32_t>& codes = layout.codes;
    int baseline = size;
    int penX = 0;
    bool lineStart = true;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const uint32_t code = codes[i];
        if (code == kNewline)
        {
            baseline += size;
            lineStart = true;
            continue;
        }
        if (code == 0)
            continue;
        if (lineStart)
        {
            const int lineWidth = MeasureText(codes.data() + i, codes.size() - i, true);
            if (align == kAlignCentre)
                penX = (image.width - lineWidth) / 2;
            else if (align == kAlignRight)
                penX = image.width - size / 4 - lineWidth;
            else
                penX = size / 4;
            penX = std::max(penX, 0);
            lineStart = false;
        }
        if (FT_Get_Char_Index(face_, code) == 0 ||
            FT_Load_Char(face_, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face_->glyph;
        BlitGlyph(glyph->bitmap, penX + glyph->bitmap_left, baseline - glyph->bitmap_top, image);
        penX += int(glyph->advance.x >> 6);
    }
    return true;
}

std::shared_ptr<zK_GeneratedTexture> zK_Font::RenderText(const std::string& text, int size, int maxWidth,
                                                         int align)
{
    zK_TextImage image;
    if (!RasterizeText(text, size, maxWidth, align, image))
        return nullptr;
    auto texture =
        std::dynamic_pointer_cast<zK_GeneratedTexture>(CreatePlatformResource(kResourceGeneratedTexture));
    if (!texture)
        return nullptr;
    texture->CreateFromPixels(image.coverage.data(), image.width, image.height,
                              zK_GeneratedTexture::kAlphaOnly);
    return texture;
}

void InstallFontMaker()
{
    SetResourceMaker(kResourceFont, [] { return std::shared_ptr<zK_Resource>(std::make_shared<zK_Font>()); });
}
