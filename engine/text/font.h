// A font resource: one FreeType face read from a scrambled .zkfnt (or a plain .ttf), and the
// rasterisation of text into a white texture whose alpha is the glyph coverage.
#pragma once

#include "engine/render/resource.h"
#include "engine/text/text_layout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class zK_GeneratedTexture;
struct FT_FaceRec_;

// An 8-bit coverage image of laid-out text, before it becomes a texture.
struct zK_TextImage
{
    int width = 0, height = 0; // both even
    int lines = 0;
    int firstBaseline = 0;
    std::vector<uint8_t> coverage; // width * height bytes, rows top first
};

class zK_Font : public zK_Resource
{
public:
    enum Align : int
    {
        kAlignLeft = 0,
        kAlignCentre = 1,
        kAlignRight = 2,
    };

    // Sizes beyond which text is not rasterised: FreeType and the texture would refuse far earlier
    // than the arithmetic overflows, and a slip in a data file must not allocate gigabytes.
    static constexpr int kMaxPixelSize = 2048;
    static constexpr int kMaxImageSide = 16384;
    static constexpr long long kMaxImagePixels = 1LL << 24;

    // The first font ever made starts the run's one FreeType library.
    zK_Font();
    ~zK_Font() override;

    // name.zkfnt, descrambled; else name.ttf with a warning. False only when neither file exists.
    bool Load(const std::string& name) override;

    bool HasFace() const { return face_ != nullptr; }

    // The text as a texture (white, alpha = coverage). Empty without a face, for a size of 0 or
    // less, or when the image would be too large.
    std::shared_ptr<zK_GeneratedTexture> RenderText(const std::string& text, int size, int maxWidth,
                                                    int align);
    // The coverage image RenderText uploads; false in the cases where RenderText gives nothing.
    bool RasterizeText(const std::string& text, int size, int maxWidth, int align, zK_TextImage& image);

    // Width in whole pixels at the current size; 0 is skipped, a newline ends a single line and
    // otherwise adds nothing, code points without a glyph add nothing.
    int MeasureText(const uint32_t* codes, size_t count, bool singleLine);
    // Sets the face's size to `size` pixels (72 dpi); false if FreeType refuses it.
    bool SetPixelSize(int size);

private:
    void CloseFace();
    bool OpenScrambled(const std::string& path);
    // Advance of one code point in whole pixels at the current size, -1 without a glyph.
    int Advance(uint32_t code);

    FT_FaceRec_* face_ = nullptr;
    // FreeType reads the face from this memory, so it must outlive the face.
    std::vector<uint8_t> fontData_;
    // The pixel size the face is set to; 0 while it has the size it was loaded with.
    int pixelSize_ = 0;
    // Advances (−1: no glyph) at `pixelSize_`: layout and alignment measure every glyph again
    // before it is drawn, and a glyph load is the expensive part of measuring.
    std::unordered_map<uint32_t, int> advances_;
};

// Makes the resource cache create a zK_Font for every font lookup (GetFont); the engine does this
// with the registration of its object kinds.
void InstallFontMaker();
