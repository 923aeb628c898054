// Y'CbCr to 32-bit pixels (blue, green, red, alpha) with BT.601 studio-range integer tables.
#pragma once

#include <cstdint>

// Chroma subsampling of a Theora picture; anything else converts nothing.
enum class ChromaFormat : int
{
    k420 = 0, // chroma at half width and half height
    k422 = 2, // chroma at half width
    k444 = 3, // chroma at full resolution
    kOther = -1,
};

// One decoded picture: three planes, each pointing at the picture's top-left sample of its plane.
// Strides may be negative (bottom-up storage).
struct YCbCrImage
{
    int width = 0, height = 0;
    ChromaFormat format = ChromaFormat::kOther;
    const uint8_t* y = nullptr;
    const uint8_t* cb = nullptr;
    const uint8_t* cr = nullptr;
    int yStride = 0, cbStride = 0, crStride = 0;
    // Horizontal phase of the picture in the chroma grid: 1 when the picture starts on an odd
    // luma column of a horizontally subsampled plane (the first pixel shares its chroma sample with
    // the column before it), else 0. The same for rows in 4:2:0.
    int chromaPhaseX = 0, chromaPhaseY = 0;
};

// Converts the picture into `out` (rows `outPitch` pixels apart). Without `alpha` every pixel is
// opaque; with it (width x height bytes, rows following each other) each pixel takes its byte as
// alpha, and a pixel whose alpha is 0 is written as all zeros. False for an unsupported format.
bool ConvertToBgra(const YCbCrImage& image, const uint8_t* alpha, uint8_t* out, int outPitch);

// The alpha a picture supplies when it is an alpha stream: the red value of each pixel, computed
// from its Y and Cr samples, into `alpha` (width x height bytes). False for an unsupported format.
bool ExtractRedAsAlpha(const YCbCrImage& image, uint8_t* alpha);

// One pixel by the formulas themselves (no tables); the reference for tests.
void ReferencePixel(int y, int cb, int cr, uint8_t& blue, uint8_t& green, uint8_t& red);
