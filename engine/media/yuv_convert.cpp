#include "engine/media/yuv_convert.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sums (c + term) >> 8 stay within -277...534 for every 8-bit input; the clamp table covers more.
constexpr int kClampOffset = 384;
constexpr int kClampSize = 1024;

struct Tables
{
    int32_t luma[256];    // 298 * (Y - 16) + 128
    int32_t blueCb[256];  // 516 * (Cb - 128)
    int32_t greenCb[256]; // -100 * (Cb - 128)
    int32_t greenCr[256]; // -208 * (Cr - 128)
    int32_t redCr[256];   // 409 * (Cr - 128)
    uint8_t clamp[kClampSize];

    Tables()
    {
        for (int i = 0; i < 256; ++i)
        {
            luma[i] = 298 * (i - 16) + 128;
            blueCb[i] = 516 * (i - 128);
            greenCb[i] = -100 * (i - 128);
            greenCr[i] = -208 * (i - 128);
            redCr[i] = 409 * (i - 128);
        }
        for (int i = 0; i < kClampSize; ++i)
            clamp[i] = uint8_t(std::min(std::max(i - kClampOffset, 0), 255));
    }
};

const Tables g_tables;
const uint8_t* const g_clamp = g_tables.clamp + kClampOffset;

// The chroma part of one sample, shared by the luma samples it covers.
struct Chroma
{
    int32_t blue, green, red;
};

inline Chroma ChromaAt(uint8_t cb, uint8_t cr)
{
    return Chroma{g_tables.blueCb[cb], g_tables.greenCb[cb] + g_tables.greenCr[cr], g_tables.redCr[cr]};
}

inline uint32_t Colour(uint8_t y, const Chroma& c)
{
    const int32_t l = g_tables.luma[y];
    return uint32_t(g_clamp[(l + c.blue) >> 8]) | uint32_t(g_clamp[(l + c.green) >> 8]) << 8 |
           uint32_t(g_clamp[(l + c.red) >> 8]) << 16;
}

// Pixels are stored as one 32-bit word: B, G, R, A in memory on the little-endian machines we run on.
template <bool kAlpha> inline void Put(uint8_t* out, int x, uint8_t y, const Chroma& c, const uint8_t* alpha)
{
    uint32_t pixel;
    if (kAlpha)
    {
        const uint8_t a = alpha[x];
        pixel = a ? (Colour(y, c) | uint32_t(a) << 24) : 0u;
    }
    else
    {
        pixel = Colour(y, c) | 0xFF000000u;
    }
    std::memcpy(out + size_t(x) * 4, &pixel, 4);
}

#if defined(__SSE2__)
// Eight pixels at a time with the same integer formulas: 16-bit samples multiplied in pairs into
// exact 32-bit sums (madd), shifted, and narrowed with saturation, which clamps to 0...255 exactly as
// the clamp table does. Answers how many pixels it converted (a multiple of 8); chroma sample i
// covers pixels i << shift.
template <bool kAlpha>
int ConvertSimd(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha, uint8_t* out,
                int width, int shift)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i luma16 = _mm_set1_epi16(16), chroma128 = _mm_set1_epi16(128);
    const __m128i kBlue = _mm_set_epi16(516, 298, 516, 298, 516, 298, 516, 298);       // (Y', Cb')
    const __m128i kGreenA = _mm_set_epi16(-100, 298, -100, 298, -100, 298, -100, 298); // (Y', Cb')
    const __m128i kGreenB = _mm_set_epi16(128, -208, 128, -208, 128, -208, 128, -208); // (Cr', 1)
    const __m128i kRed = _mm_set_epi16(409, 298, 409, 298, 409, 298, 409, 298);        // (Y', Cr')
    const __m128i round = _mm_set1_epi32(128), one = _mm_set1_epi16(1);
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    const int count = width & ~7;
    for (int x = 0; x < count; x += 8)
    {
        const __m128i yv = _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)), zero), luma16);
        __m128i cbv, crv;
        if (shift)
        {
            int32_t b4, r4;
            std::memcpy(&b4, cb + (x >> 1), 4);
            std::memcpy(&r4, cr + (x >> 1), 4);
            const __m128i b = _mm_cvtsi32_si128(b4), r = _mm_cvtsi32_si128(r4);
            cbv = _mm_unpacklo_epi8(_mm_unpacklo_epi8(b, b), zero);
            crv = _mm_unpacklo_epi8(_mm_unpacklo_epi8(r, r), zero);
        }
        else
        {
            cbv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)), zero);
            crv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)), zero);
        }
        cbv = _mm_sub_epi16(cbv, chroma128);
        crv = _mm_sub_epi16(crv, chroma128);
        const __m128i ycbLo = _mm_unpacklo_epi16(yv, cbv), ycbHi = _mm_unpackhi_epi16(yv, cbv);
        const __m128i ycrLo = _mm_unpacklo_epi16(yv, crv), ycrHi = _mm_unpackhi_epi16(yv, crv);
        const __m128i cr1Lo = _mm_unpacklo_epi16(crv, one), cr1Hi = _mm_unpackhi_epi16(crv, one);
        auto narrow = [&](__m128i lo, __m128i hi) {
            return _mm_packus_epi16(_mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8)), zero);
        };
        const __m128i b8 = narrow(_mm_add_epi32(_mm_madd_epi16(ycbLo, kBlue), round),
                                  _mm_add_epi32(_mm_madd_epi16(ycbHi, kBlue), round));
        // The (Cr', 1) pair's 128 supplies the rounding term of green.
        const __m128i g8 =
            narrow(_mm_add_epi32(_mm_madd_epi16(ycbLo, kGreenA), _mm_madd_epi16(cr1Lo, kGreenB)),
                   _mm_add_epi32(_mm_madd_epi16(ycbHi, kGreenA), _mm_madd_epi16(cr1Hi, kGreenB)));
        const __m128i r8 = narrow(_mm_add_epi32(_mm_madd_epi16(ycrLo, kRed), round),
                                  _mm_add_epi32(_mm_madd_epi16(ycrHi, kRed), round));
        const __m128i a8 = kAlpha ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x)) : opaque;
        const __m128i bg = _mm_unpacklo_epi8(b8, g8), ra = _mm_unpacklo_epi8(r8, a8);
        __m128i lo = _mm_unpacklo_epi16(bg, ra), hi = _mm_unpackhi_epi16(bg, ra);
        if (kAlpha)
        {
            // A transparent pixel keeps colour bytes of 0.
            const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
            lo = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(lo, alphaMask), zero), lo);
            hi = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(hi, alphaMask), zero), hi);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4 + 16), hi);
    }
    return count;
}
#else
template <bool kAlpha>
int ConvertSimd(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int)
{
    return 0;
}
#endif

// One row; chroma at full (shift 0) or half (shift 1) horizontal resolution.
template <bool kAlpha>
void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha, uint8_t* out,
                int width, int shift, int phase)
{
    const int done = phase ? 0 : ConvertSimd<kAlpha>(y, cb, cr, alpha, out, width, shift);
    if (shift == 0)
    {
        for (int x = done; x < width; ++x)
            Put<kAlpha>(out, x, y[x], ChromaAt(cb[x], cr[x]), alpha);
        return;
    }
    int x = done, ci = done >> 1;
    if (phase && width > 0)
    {
        Put<kAlpha>(out, 0, y[0], ChromaAt(cb[0], cr[0]), alpha);
        x = 1;
        ci = 1;
    }
    for (; x + 1 < width; x += 2, ++ci)
    {
        const Chroma c = ChromaAt(cb[ci], cr[ci]);
        Put<kAlpha>(out, x, y[x], c, alpha);
        Put<kAlpha>(out, x + 1, y[x + 1], c, alpha);
    }
    if (x < width)
        Put<kAlpha>(out, x, y[x], ChromaAt(cb[ci], cr[ci]), alpha);
}

// Two rows that share one chroma row (4:2:0): each chroma sample is looked up once for four pixels.
template <bool kAlpha>
void ConvertRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                    const uint8_t* a0, const uint8_t* a1, uint8_t* out0, uint8_t* out1, int width, int phase)
{
    if (!phase)
    {
        // The vector path converts eight pixels per step; rows go through it one at a time.
        ConvertRow<kAlpha>(y0, cb, cr, a0, out0, width, 1, 0);
        ConvertRow<kAlpha>(y1, cb, cr, a1, out1, width, 1, 0);
        return;
    }
    int x = 0, ci = 0;
    if (phase && width > 0)
    {
        const Chroma c = ChromaAt(cb[0], cr[0]);
        Put<kAlpha>(out0, 0, y0[0], c, a0);
        Put<kAlpha>(out1, 0, y1[0], c, a1);
        x = 1;
        ci = 1;
    }
    for (; x + 1 < width; x += 2, ++ci)
    {
        const Chroma c = ChromaAt(cb[ci], cr[ci]);
        Put<kAlpha>(out0, x, y0[x], c, a0);
        Put<kAlpha>(out0, x + 1, y0[x + 1], c, a0);
        Put<kAlpha>(out1, x, y1[x], c, a1);
        Put<kAlpha>(out1, x + 1, y1[x + 1], c, a1);
    }
    if (x < width)
    {
        const Chroma c = ChromaAt(cb[ci], cr[ci]);
        Put<kAlpha>(out0, x, y0[x], c, a0);
        Put<kAlpha>(out1, x, y1[x], c, a1);
    }
}

template <bool kAlpha> void Convert(const YCbCrImage& im, const uint8_t* alpha, uint8_t* out, int outPitch)
{
    const size_t outRow = size_t(outPitch) * 4;
    const int w = im.width;
    auto yRow = [&](int row) { return im.y + std::ptrdiff_t(row) * im.yStride; };
    auto aRow = [&](int row) { return kAlpha ? alpha + size_t(row) * size_t(w) : nullptr; };
    auto oRow = [&](int row) { return out + size_t(row) * outRow; };

    if (im.format != ChromaFormat::k420)
    {
        const int shift = im.format == ChromaFormat::k422 ? 1 : 0;
        for (int row = 0; row < im.height; ++row)
            ConvertRow<kAlpha>(yRow(row), im.cb + std::ptrdiff_t(row) * im.cbStride,
                               im.cr + std::ptrdiff_t(row) * im.crStride, aRow(row), oRow(row), w, shift,
                               im.chromaPhaseX);
        return;
    }
    int row = 0, chromaRow = 0;
    auto cbRow = [&](int c) { return im.cb + std::ptrdiff_t(c) * im.cbStride; };
    auto crRow = [&](int c) { return im.cr + std::ptrdiff_t(c) * im.crStride; };
    if (im.chromaPhaseY && im.height > 0)
    {
        ConvertRow<kAlpha>(yRow(0), cbRow(0), crRow(0), aRow(0), oRow(0), w, 1, im.chromaPhaseX);
        row = 1;
        chromaRow = 1;
    }
    for (; row + 1 < im.height; row += 2, ++chromaRow)
        ConvertRowPair<kAlpha>(yRow(row), yRow(row + 1), cbRow(chromaRow), crRow(chromaRow), aRow(row),
                               aRow(row + 1), oRow(row), oRow(row + 1), w, im.chromaPhaseX);
    if (row < im.height)
        ConvertRow<kAlpha>(yRow(row), cbRow(chromaRow), crRow(chromaRow), aRow(row), oRow(row), w, 1,
                           im.chromaPhaseX);
}

bool Supported(const YCbCrImage& im)
{
    return (im.format == ChromaFormat::k420 || im.format == ChromaFormat::k422 ||
            im.format == ChromaFormat::k444) &&
           im.y && im.cb && im.cr && im.width > 0 && im.height > 0;
}

} // namespace

bool ConvertToBgra(const YCbCrImage& image, const uint8_t* alpha, uint8_t* out, int outPitch)
{
    if (!Supported(image) || !out)
        return false;
    if (alpha)
        Convert<true>(image, alpha, out, outPitch);
    else
        Convert<false>(image, nullptr, out, outPitch);
    return true;
}

bool ExtractRedAsAlpha(const YCbCrImage& image, uint8_t* alpha)
{
    if (!Supported(image) || !alpha)
        return false;
    const int shiftX = image.format == ChromaFormat::k444 ? 0 : 1;
    const int shiftY = image.format == ChromaFormat::k420 ? 1 : 0;
    for (int row = 0; row < image.height; ++row)
    {
        const uint8_t* y = image.y + std::ptrdiff_t(row) * image.yStride;
        const uint8_t* cr = image.cr + std::ptrdiff_t((row + image.chromaPhaseY) >> shiftY) * image.crStride;
        uint8_t* a = alpha + size_t(row) * size_t(image.width);
        for (int x = 0; x < image.width; ++x)
            a[x] =
                g_clamp[(g_tables.luma[y[x]] + g_tables.redCr[cr[(x + image.chromaPhaseX) >> shiftX]]) >> 8];
    }
    return true;
}

void ReferencePixel(int y, int cb, int cr, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    auto clamp = [](int v) { return uint8_t(std::min(std::max(v, 0), 255)); };
    const int c = 298 * (y - 16) + 128;
    blue = clamp((c + 516 * (cb - 128)) >> 8);
    green = clamp((c - 100 * (cb - 128) - 208 * (cr - 128)) >> 8);
    red = clamp((c + 409 * (cr - 128)) >> 8);
}
