/*
 * Stores the mask in one malloc'd block of 32-bit words laid out band by band. Single bits are
 * read and written behind bounds checks, so a pixel out of range is a miss on read and a no-op on
 * write.
 */
#include "engine/render/hit_mask.h"

#include <cstdlib>
#include <cstring>

HitMask::~HitMask()
{
    Free();
}

bool HitMask::Allocate(int width, int height)
{
    // Freeing first lets the same mask be reallocated for a new image.
    Free();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // For example, width 70 gives 3 bands, and the last one holds columns 64 to 69.
    const int bands = (width - 1) / 32 + 1;
    bits_ = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t(bands) * size_t(height)));
    if (!bits_)
        return false;
    maskWidth_ = int16_t(width);
    maskHeight_ = int16_t(height);
    // The last band may hold columns past the image; those bits must read as clear.
    std::memset(bits_ + size_t(bands - 1) * size_t(height), 0, sizeof(uint32_t) * size_t(height));
    return true;
}

void HitMask::Free()
{
    if (bits_ && maskWidth_ != 0 && maskHeight_ != 0)
        std::free(bits_);
    bits_ = nullptr;
    maskWidth_ = 0;
    maskHeight_ = 0;
}

bool HitMask::Get(int x, int y) const
{
    if (!bits_ || x < 0 || y < 0 || x >= maskWidth_ || y >= maskHeight_)
        return false;
    return (Word(x / 32, y) >> (x % 32)) & 1u;
}

void HitMask::Set(int x, int y, bool opaque)
{
    if (!bits_ || x < 0 || y < 0 || x >= maskWidth_ || y >= maskHeight_)
        return;
    uint32_t& word = Word(x / 32, y);
    const uint32_t bit = 1u << (x % 32);
    word = opaque ? (word | bit) : (word & ~bit);
}

void HitMask::Fill()
{
    if (!bits_)
        return;
    const int bands = Bands();
    // Width 70 gives lastColumns 6 and lastWord 0x3F. Width 64 gives lastColumns 32, which takes
    // the full word and so avoids a shift by 32.
    const int lastColumns = maskWidth_ - (bands - 1) * 32;
    const uint32_t lastWord = lastColumns >= 32 ? 0xFFFFFFFFu : (1u << lastColumns) - 1u;
    for (int band = 0; band < bands; ++band)
    {
        const uint32_t word = band == bands - 1 ? lastWord : 0xFFFFFFFFu;
        for (int y = 0; y < maskHeight_; ++y)
            Word(band, y) = word;
    }
}
