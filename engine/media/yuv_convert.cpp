/*
 * Converts decoded Y'CbCr planes into 32-bit blue, green, red, alpha pixels, and extracts an alpha
 * plane from a picture's red channel. ConvertToBgra checks the image and picks an alpha or opaque
 * build of Convert. Convert walks the rows by format and chroma phase and passes single rows to
 * ConvertRow and 4:2:0 row pairs to ConvertRowPair. Each row runs the widest SIMD path first: AVX2
 * for 32 pixels, then SSE2 for 16. Put finishes the remaining pixels from lookup tables, which are
 * built once during static initialisation along with the AVX2 check.
 */
#include "engine/media/yuv_convert.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Defined only for GCC-compatible x86-64 builds, where the target attribute and
// __builtin_cpu_supports below are available.
#define ZK_YUV_AVX2 1
#endif

namespace {

// Sums (c + term) >> 8 stay within -277...534 for every 8-bit input; the clamp table covers more.
constexpr int kClampOffset = 384;
// Offsets 384 and size 1024 cover indices -384...639: the extreme sums -277 and 534 land at 107
// and 918.
constexpr int kClampSize = 1024;

// Per-sample terms of the integer formulas, so each pixel needs only lookups, adds and one shift
// per channel.
struct Tables
{
    int32_t luma[256];    // 298 * (Y - 16) + 128
    int32_t blueCb[256];  // 516 * (Cb - 128)
    int32_t greenCb[256]; // -100 * (Cb - 128)
    int32_t greenCr[256]; // -208 * (Cr - 128)
    int32_t redCr[256];   // 409 * (Cr - 128)
    uint8_t clamp[kClampSize];

    // The +128 in luma is the rounding for the final >> 8, added once here instead of per channel;
    // e.g. Y 235 with Cb = Cr = 128 gives (65262 + 128) >> 8 = 255 in every channel.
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
        // Entry i holds i - 384 clamped to 0...255, so indexing through g_clamp with a signed sum
        // clamps it.
        for (int i = 0; i < kClampSize; ++i)
            clamp[i] = uint8_t(std::min(std::max(i - kClampOffset, 0), 255));
    }
};

// Built during static initialisation of this file; every conversion reads it and nothing writes it
// afterwards.
const Tables g_tables;
// Points 384 entries into the table so negative shifted sums can index it directly.
const uint8_t* const g_clamp = g_tables.clamp + kClampOffset;

// The chroma part of one sample, shared by the luma samples it covers.
struct Chroma
{
    int32_t blue, green, red;
};

// Green needs both chroma samples, so their terms are added once here and reused for each luma
// sample sharing them.
inline Chroma ChromaAt(uint8_t cb, uint8_t cr)
{
    return Chroma{g_tables.blueCb[cb], g_tables.greenCb[cb] + g_tables.greenCr[cr], g_tables.redCr[cr]};
}

// Blue goes in bits 0-7, green in 8-15, red in 16-23; the alpha byte is left 0 for Put to fill.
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
        // A zero alpha byte gives an all-zero pixel, not a colour with alpha 0, as the header
        // promises.
        pixel = a ? (Colour(y, c) | uint32_t(a) << 24) : 0u;
    }
    else
    {
        pixel = Colour(y, c) | 0xFF000000u;
    }
    // memcpy stores the word without requiring out to be 4-byte aligned.
    std::memcpy(out + size_t(x) * 4, &pixel, 4);
}

#if defined(__SSE2__)
// Sixteen pixels at a time, in 16-bit lanes and still exact. With Y' = Y - 16, Cb' = Cb - 128,
// Cr' = Cr - 128, each formula splits off its multiples of 256, which pass the shift unchanged:
//   blue  = Y' + 2 Cb' + ((42 Y' + 4 Cb' + 128) >> 8)            (298 = 256 + 42, 516 = 512 + 4)
//   green = Y' - Cr' + ((42 Y' - 100 Cb' + 48 Cr' + 128) >> 8)    (-208 = -256 + 48)
//   red   = Y' + Cr' + ((42 Y' + 153 Cr' + 128) >> 8)             (409 = 256 + 153)
// The bracketed sums stay within -20128...29597, so they fit 16 bits, and narrowing with saturation
// clamps to 0...255 exactly as the clamp table does.

// The chroma parts of eight pixels: t* join the bracketed sum, s* are added after the shift.
struct ChromaTerms
{
    __m128i tB, sB, tG, sG, tR, sR;
};

// cb and cr hold eight samples as 16-bit values, already less 128.
inline ChromaTerms TermsOf(__m128i cb, __m128i cr)
{
    // Each t* term carries the +128 rounding, so the luma part only adds 42 Y' before the shift.
    const __m128i round = _mm_set1_epi16(128);
    ChromaTerms t;
    t.tB = _mm_add_epi16(_mm_slli_epi16(cb, 2), round);
    t.sB = _mm_add_epi16(cb, cb);
    t.tG = _mm_add_epi16(
        _mm_sub_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(48)), _mm_mullo_epi16(cb, _mm_set1_epi16(100))),
        round);
    t.sG = _mm_sub_epi16(_mm_setzero_si128(), cr);
    t.tR = _mm_add_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(153)), round);
    t.sR = cr;
    return t;
}

// Sixteen chroma bytes (one per pixel) into the terms of pixels 0-7 and 8-15.
inline void TermsOf16(__m128i cb8, __m128i cr8, ChromaTerms& lo, ChromaTerms& hi)
{
    // Zero-extending the bytes to 16 bits before subtracting 128 keeps Cb' and Cr' signed in
    // -128...127.
    const __m128i zero = _mm_setzero_si128(), chroma128 = _mm_set1_epi16(128);
    lo = TermsOf(_mm_sub_epi16(_mm_unpacklo_epi8(cb8, zero), chroma128),
                 _mm_sub_epi16(_mm_unpacklo_epi8(cr8, zero), chroma128));
    hi = TermsOf(_mm_sub_epi16(_mm_unpackhi_epi8(cb8, zero), chroma128),
                 _mm_sub_epi16(_mm_unpackhi_epi8(cr8, zero), chroma128));
}

// Converts 16 luma bytes, and 16 alpha bytes when kAlpha, into 64 output bytes with the chroma
// terms of pixels 0-7 (lo) and 8-15 (hi).
template <bool kAlpha>
inline void Pixels16(const uint8_t* y, const uint8_t* alpha, uint8_t* out, const ChromaTerms& lo,
                     const ChromaTerms& hi)
{
    const __m128i zero = _mm_setzero_si128(), luma16 = _mm_set1_epi16(16), k42 = _mm_set1_epi16(42);
    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i yLo = _mm_sub_epi16(_mm_unpacklo_epi8(y8, zero), luma16);
    const __m128i yHi = _mm_sub_epi16(_mm_unpackhi_epi8(y8, zero), luma16);
    // 42 Y' is shared by all three channels. Tracing Y 235 with neutral chroma gives blue = 219 +
    // 0 + ((9198 + 128) >> 8) = 219 + 36 = 255, the same as the table path.
    const __m128i kLo = _mm_mullo_epi16(yLo, k42), kHi = _mm_mullo_epi16(yHi, k42);
    // The arithmetic shift floors negative sums just as the scalar >> 8 does, and packus saturates
    // each 16-bit lane to 0...255.
    auto channel = [&](__m128i tLo, __m128i sLo, __m128i tHi, __m128i sHi) {
        const __m128i vLo =
            _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(kLo, tLo), 8), _mm_add_epi16(yLo, sLo));
        const __m128i vHi =
            _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(kHi, tHi), 8), _mm_add_epi16(yHi, sHi));
        return _mm_packus_epi16(vLo, vHi);
    };
    const __m128i b8 = channel(lo.tB, lo.sB, hi.tB, hi.sB);
    const __m128i g8 = channel(lo.tG, lo.sG, hi.tG, hi.sG);
    const __m128i r8 = channel(lo.tR, lo.sR, hi.tR, hi.sR);
    const __m128i a8 =
        kAlpha ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha)) : _mm_set1_epi8(char(0xFF));
    // Byte unpacks pair B with G and R with A; the 16-bit unpacks then join them into B, G, R, A
    // words, four pixels per register in pixel order.
    const __m128i bgLo = _mm_unpacklo_epi8(b8, g8), bgHi = _mm_unpackhi_epi8(b8, g8);
    const __m128i raLo = _mm_unpacklo_epi8(r8, a8), raHi = _mm_unpackhi_epi8(r8, a8);
    __m128i p[4] = {_mm_unpacklo_epi16(bgLo, raLo), _mm_unpackhi_epi16(bgLo, raLo),
                    _mm_unpacklo_epi16(bgHi, raHi), _mm_unpackhi_epi16(bgHi, raHi)};
    for (int i = 0; i < 4; ++i)
    {
        // A transparent pixel keeps colour bytes of 0.
        if (kAlpha)
            p[i] = _mm_andnot_si128(
                _mm_cmpeq_epi32(_mm_and_si128(p[i], _mm_set1_epi32(int32_t(0xFF000000u))), zero), p[i]);
        // Unaligned stores: out needs no particular alignment.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 16), p[i]);
    }
}

#if defined(ZK_YUV_AVX2)
// The same formulas 32 pixels at a time where the processor has AVX2 (chosen at run time, since
// builds target plain x86-64). Its unpacks and packs work within each 128-bit half, so every
// half carries its own 16 contiguous pixels until the final stores put the halves in order.
#define ZK_AVX2 __attribute__((target("avx2")))

// The same six terms as ChromaTerms, each for sixteen pixels spread over two 128-bit halves.
struct ChromaTerms32
{
    __m256i tB, sB, tG, sG, tR, sR;
};

ZK_AVX2 inline ChromaTerms32 TermsOf32(__m256i cb, __m256i cr)
{
    const __m256i round = _mm256_set1_epi16(128);
    ChromaTerms32 t;
    t.tB = _mm256_add_epi16(_mm256_slli_epi16(cb, 2), round);
    t.sB = _mm256_add_epi16(cb, cb);
    t.tG = _mm256_add_epi16(_mm256_sub_epi16(_mm256_mullo_epi16(cr, _mm256_set1_epi16(48)),
                                             _mm256_mullo_epi16(cb, _mm256_set1_epi16(100))),
                            round);
    t.sG = _mm256_sub_epi16(_mm256_setzero_si256(), cr);
    t.tR = _mm256_add_epi16(_mm256_mullo_epi16(cr, _mm256_set1_epi16(153)), round);
    t.sR = cr;
    return t;
}

// The 256-bit counterpart of the channel lambda in Pixels16; packus joins lo and hi within each
// half separately.
ZK_AVX2 inline __m256i Channel32(__m256i kLo, __m256i yLo, __m256i tLo, __m256i sLo, __m256i kHi, __m256i yHi,
                                 __m256i tHi, __m256i sHi)
{
    const __m256i vLo =
        _mm256_add_epi16(_mm256_srai_epi16(_mm256_add_epi16(kLo, tLo), 8), _mm256_add_epi16(yLo, sLo));
    const __m256i vHi =
        _mm256_add_epi16(_mm256_srai_epi16(_mm256_add_epi16(kHi, tHi), 8), _mm256_add_epi16(yHi, sHi));
    return _mm256_packus_epi16(vLo, vHi);
}

// Within each half, lo holds pixels 0-7 and 16-23 and hi holds 8-15 and 24-31, because unpacklo
// and unpackhi split every half on its own.
template <bool kAlpha>
ZK_AVX2 inline void Pixels32(const uint8_t* y, const uint8_t* alpha, uint8_t* out, const ChromaTerms32& lo,
                             const ChromaTerms32& hi)
{
    const __m256i zero = _mm256_setzero_si256(), luma16 = _mm256_set1_epi16(16), k42 = _mm256_set1_epi16(42);
    const __m256i y8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    const __m256i yLo = _mm256_sub_epi16(_mm256_unpacklo_epi8(y8, zero), luma16);
    const __m256i yHi = _mm256_sub_epi16(_mm256_unpackhi_epi8(y8, zero), luma16);
    const __m256i kLo = _mm256_mullo_epi16(yLo, k42), kHi = _mm256_mullo_epi16(yHi, k42);
    const __m256i b8 = Channel32(kLo, yLo, lo.tB, lo.sB, kHi, yHi, hi.tB, hi.sB);
    const __m256i g8 = Channel32(kLo, yLo, lo.tG, lo.sG, kHi, yHi, hi.tG, hi.sG);
    const __m256i r8 = Channel32(kLo, yLo, lo.tR, lo.sR, kHi, yHi, hi.tR, hi.sR);
    const __m256i a8 =
        kAlpha ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha)) : _mm256_set1_epi8(char(0xFF));
    const __m256i bgLo = _mm256_unpacklo_epi8(b8, g8), bgHi = _mm256_unpackhi_epi8(b8, g8);
    const __m256i raLo = _mm256_unpacklo_epi8(r8, a8), raHi = _mm256_unpackhi_epi8(r8, a8);
    // Each half: p0 pixels 0-3, p1 4-7, p2 8-11, p3 12-15 of that half's sixteen.
    const __m256i p0 = _mm256_unpacklo_epi16(bgLo, raLo), p1 = _mm256_unpackhi_epi16(bgLo, raLo);
    const __m256i p2 = _mm256_unpacklo_epi16(bgHi, raHi), p3 = _mm256_unpackhi_epi16(bgHi, raHi);
    // Control 0x20 joins the low halves and 0x31 the high ones, so q[0]...q[3] hold pixels 0-7,
    // 8-15, 16-23 and 24-31.
    __m256i q[4] = {_mm256_permute2x128_si256(p0, p1, 0x20), _mm256_permute2x128_si256(p2, p3, 0x20),
                    _mm256_permute2x128_si256(p0, p1, 0x31), _mm256_permute2x128_si256(p2, p3, 0x31)};
    for (int i = 0; i < 4; ++i)
    {
        if (kAlpha)
            q[i] = _mm256_andnot_si256(
                _mm256_cmpeq_epi32(_mm256_and_si256(q[i], _mm256_set1_epi32(int32_t(0xFF000000u))), zero),
                q[i]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 32), q[i]);
    }
}

// Converts whole 32-pixel blocks of one or two rows and returns how many pixels of each row it
// did.
template <bool kAlpha>
ZK_AVX2 int ConvertAvx2(const uint8_t* const y[2], const uint8_t* cb, const uint8_t* cr,
                        const uint8_t* const alpha[2], uint8_t* const out[2], int rows, int width, int shift)
{
    const __m256i zero = _mm256_setzero_si256(), chroma128 = _mm256_set1_epi16(128);
    // A width of 100 gives 96: pixels 96-99 are left to the SSE2 and scalar paths.
    const int count = width & ~31;
    for (int x = 0; x < count; x += 32)
    {
        __m256i cb8, cr8;
        // With half-width chroma, 16 samples at x >> 1 cover the block's 32 pixels.
        if (shift)
        {
            // Samples 0-7 into the low half and 8-15 into the high one, each then doubled in place.
            const __m256i b = _mm256_permute4x64_epi64(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + (x >> 1)))),
                0x10);
            const __m256i r = _mm256_permute4x64_epi64(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + (x >> 1)))),
                0x10);
            cb8 = _mm256_unpacklo_epi8(b, b);
            cr8 = _mm256_unpacklo_epi8(r, r);
        }
        else
        {
            cb8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb + x));
            cr8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cr + x));
        }
        const ChromaTerms32 lo = TermsOf32(_mm256_sub_epi16(_mm256_unpacklo_epi8(cb8, zero), chroma128),
                                           _mm256_sub_epi16(_mm256_unpacklo_epi8(cr8, zero), chroma128));
        const ChromaTerms32 hi = TermsOf32(_mm256_sub_epi16(_mm256_unpackhi_epi8(cb8, zero), chroma128),
                                           _mm256_sub_epi16(_mm256_unpackhi_epi8(cr8, zero), chroma128));
        // The chroma terms are computed once per block and reused for both rows when rows is 2.
        for (int r = 0; r < rows; ++r)
            Pixels32<kAlpha>(y[r] + x, kAlpha ? alpha[r] + x : nullptr, out[r] + size_t(x) * 4, lo, hi);
    }
    return count;
}

bool HasAvx2()
{
    // Static initialisers may run before the library's own detection; ask for it first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Checked once during static initialisation; every conversion reads the cached answer.
const bool g_hasAvx2 = HasAvx2();
#endif

// One row, or two rows that share their chroma row (`rows` 1 or 2); chroma sample i covers pixels
// i << shift. Answers how many pixels of each row it converted (a multiple of 16).
template <bool kAlpha>
int ConvertSimd(const uint8_t* const y[2], const uint8_t* cb, const uint8_t* cr,
                const uint8_t* const alpha[2], uint8_t* const out[2], int rows, int width, int shift)
{
    // AVX2 goes first when present, and the SSE2 loop picks up from its count, so no pixel is
    // converted twice.
    int x = 0;
#if defined(ZK_YUV_AVX2)
    if (g_hasAvx2)
        x = ConvertAvx2<kAlpha>(y, cb, cr, alpha, out, rows, width, shift);
#endif
    // Width 120 with AVX2: AVX2 does 0-95, this loop does 96-111, and the caller's scalar loop
    // does 112-119.
    const int count = width & ~15;
    for (; x < count; x += 16)
    {
        __m128i cb8, cr8;
        if (shift)
        {
            // loadl reads 8 chroma samples; unpacking each with itself doubles them into 16, one
            // per pixel.
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + (x >> 1)));
            const __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + (x >> 1)));
            cb8 = _mm_unpacklo_epi8(b, b);
            cr8 = _mm_unpacklo_epi8(r, r);
        }
        else
        {
            cb8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x));
            cr8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x));
        }
        ChromaTerms lo, hi;
        TermsOf16(cb8, cr8, lo, hi);
        // Rows share the chroma terms; alpha is only touched when kAlpha is set.
        for (int r = 0; r < rows; ++r)
            Pixels16<kAlpha>(y[r] + x, kAlpha ? alpha[r] + x : nullptr, out[r] + size_t(x) * 4, lo, hi);
    }
    return count;
}
#else
// Without SSE2 no pixel is done here, so the scalar loops convert the whole row.
template <bool kAlpha>
int ConvertSimd(const uint8_t* const[2], const uint8_t*, const uint8_t*, const uint8_t* const[2],
                uint8_t* const[2], int, int, int)
{
    return 0;
}
#endif

// One row; chroma at full (shift 0) or half (shift 1) horizontal resolution.
template <bool kAlpha>
void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha, uint8_t* out,
                int width, int shift, int phase)
{
    const uint8_t* const ys[2] = {y, nullptr};
    const uint8_t* const as[2] = {alpha, nullptr};
    uint8_t* const outs[2] = {out, nullptr};
    // The SIMD paths pair pixels 2i and 2i+1 on sample i, which holds only at phase 0; a nonzero
    // phase sends every pixel through the scalar loops.
    const int done = phase ? 0 : ConvertSimd<kAlpha>(ys, cb, cr, as, outs, 1, width, shift);
    if (shift == 0)
    {
        for (int x = done; x < width; ++x)
            Put<kAlpha>(out, x, y[x], ChromaAt(cb[x], cr[x]), alpha);
        return;
    }
    // done is a multiple of 16, so done >> 1 is exactly the chroma sample of pixel done.
    int x = done, ci = done >> 1;
    // At phase 1 pixel 0 has a sample of its own and later pairs (1, 2), (3, 4)... share samples
    // 1, 2...; pixel x uses sample (x + 1) >> 1.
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
    // An odd leftover pixel uses the next sample alone: width 5 at phase 0 gives pairs (0, 1) and
    // (2, 3), then pixel 4 with sample 2.
    if (x < width)
        Put<kAlpha>(out, x, y[x], ChromaAt(cb[ci], cr[ci]), alpha);
}

// Two rows that share one chroma row (4:2:0): each chroma sample is looked up once for four pixels.
template <bool kAlpha>
void ConvertRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                    const uint8_t* a0, const uint8_t* a1, uint8_t* out0, uint8_t* out1, int width, int phase)
{
    // The SIMD path is skipped at nonzero phase for the same pairing reason as in ConvertRow.
    int x = 0;
    if (!phase)
    {
        const uint8_t* const ys[2] = {y0, y1};
        const uint8_t* const as[2] = {a0, a1};
        uint8_t* const outs[2] = {out0, out1};
        x = ConvertSimd<kAlpha>(ys, cb, cr, as, outs, 2, width, 1);
    }
    int ci = x >> 1;
    // The first column of both rows takes chroma sample 0 alone, and pairs then start at column 1
    // with sample 1.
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
    // Width 7 at phase 0 ends here with column 6 of both rows on sample 3.
    if (x < width)
    {
        const Chroma c = ChromaAt(cb[ci], cr[ci]);
        Put<kAlpha>(out0, x, y0[x], c, a0);
        Put<kAlpha>(out1, x, y1[x], c, a1);
    }
}

// Output rows are outPitch pixels apart, while alpha rows are packed width bytes apart.
template <bool kAlpha> void Convert(const YCbCrImage& im, const uint8_t* alpha, uint8_t* out, int outPitch)
{
    const size_t outRow = size_t(outPitch) * 4;
    const int w = im.width;
    auto yRow = [&](int row) { return im.y + std::ptrdiff_t(row) * im.yStride; };
    auto aRow = [&](int row) { return kAlpha ? alpha + size_t(row) * size_t(w) : nullptr; };
    auto oRow = [&](int row) { return out + size_t(row) * outRow; };

    // 4:2:2 and 4:4:4 have one chroma row per picture row, so each row is converted alone.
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
    // At vertical phase 1 picture row 0 has chroma row 0 to itself, and pairs (1, 2), (3, 4)...
    // use chroma rows 1, 2...
    if (im.chromaPhaseY && im.height > 0)
    {
        ConvertRow<kAlpha>(yRow(0), cbRow(0), crRow(0), aRow(0), oRow(0), w, 1, im.chromaPhaseX);
        row = 1;
        chromaRow = 1;
    }
    for (; row + 1 < im.height; row += 2, ++chromaRow)
        ConvertRowPair<kAlpha>(yRow(row), yRow(row + 1), cbRow(chromaRow), crRow(chromaRow), aRow(row),
                               aRow(row + 1), oRow(row), oRow(row + 1), w, im.chromaPhaseX);
    // An odd last row uses the following chroma row alone: height 5 at phase 0 gives pairs (0, 1)
    // and (2, 3), then row 4 with chroma row 2.
    if (row < im.height)
        ConvertRow<kAlpha>(yRow(row), cbRow(chromaRow), crRow(chromaRow), aRow(row), oRow(row), w, 1,
                           im.chromaPhaseX);
}

// Strides and plane sizes are not checked; only the format, the three plane pointers and a
// positive size.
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
    // Choosing the template here takes the per-pixel alpha test out of the opaque build.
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
    // Chroma is halved horizontally in 4:2:0 and 4:2:2 and vertically only in 4:2:0.
    const int shiftX = image.format == ChromaFormat::k444 ? 0 : 1;
    const int shiftY = image.format == ChromaFormat::k420 ? 1 : 0;
    for (int row = 0; row < image.height; ++row)
    {
        const uint8_t* y = image.y + std::ptrdiff_t(row) * image.yStride;
        // Adding the phase before shifting matches the pairing of the converters: at phase 1 rows
        // or columns 1 and 2 both map to sample 1.
        const uint8_t* cr = image.cr + std::ptrdiff_t((row + image.chromaPhaseY) >> shiftY) * image.crStride;
        uint8_t* a = alpha + size_t(row) * size_t(image.width);
        for (int x = 0; x < image.width; ++x)
            a[x] =
                g_clamp[(g_tables.luma[y[x]] + g_tables.redCr[cr[(x + image.chromaPhaseX) >> shiftX]]) >> 8];
    }
    return true;
}

// The same integer formulas as the tables, including the +128 rounding, so table and SIMD results
// can be checked pixel by pixel against it.
void ReferencePixel(int y, int cb, int cr, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    auto clamp = [](int v) { return uint8_t(std::min(std::max(v, 0), 255)); };
    const int c = 298 * (y - 16) + 128;
    blue = clamp((c + 516 * (cb - 128)) >> 8);
    green = clamp((c - 100 * (cb - 128) - 208 * (cr - 128)) >> 8);
    red = clamp((c + 409 * (cr - 128)) >> 8);
}
