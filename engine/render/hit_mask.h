// One bit per pixel saying whether the pixel is not fully transparent; answers hit tests.
#pragma once

#include <cstdint>

// The image is cut into bands of 32 columns; band b holds maskHeight words, one per row, so the
// bit of pixel (x, y) is bit (x % 32) of word (x / 32) * maskHeight + y.
class HitMask
{
public:
    static constexpr int kMaxSide = 0x7FFF;

    HitMask() = default;
    ~HitMask();
    HitMask(const HitMask&) = delete;
    HitMask& operator=(const HitMask&) = delete;

    // Allocates the words for a width x height image. Refuses sizes outside 0 ... 32767 (and a
    // failed allocation), leaving the mask empty. Only the last band is cleared: every bit of a
    // real pixel is expected to be written.
    bool Allocate(int width, int height);
    void Free();

    bool Empty() const { return bits_ == nullptr; }
    int Width() const { return maskWidth_; }
    int Height() const { return maskHeight_; }
    int Bands() const { return maskWidth_ > 0 ? (maskWidth_ - 1) / 32 + 1 : 0; }

    // The bit of pixel (x, y); false outside the mask.
    bool Get(int x, int y) const;
    void Set(int x, int y, bool opaque);
    // Sets every bit of a real pixel (an opaque image); bits past the width stay clear.
    void Fill();
    // Direct access to the word of band `band`, row `y` (building the mask a row at a time).
    uint32_t& Word(int band, int y) { return bits_[band * maskHeight_ + y]; }
    uint32_t Word(int band, int y) const { return bits_[band * maskHeight_ + y]; }

private:
    int16_t maskWidth_ = 0, maskHeight_ = 0;
    uint32_t* bits_ = nullptr;
};
