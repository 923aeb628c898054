/*
 * Makes platform textures in code rather than from files. CreatePlatform replaces the texture with
 * one whose sides are rounded up to even, then CreateSolid or CreateFromPixels writes through a
 * lock and TakePlatformSize records the real sides. LockPixels and UnlockPixels let other code
 * write the pixels later, with padded_ keeping an opaque claim from covering the padding.
 */
#include "engine/platform/generated_texture_vx4.h"

#include "engine/render/draw_params.h"
#include "vxcore/texture.h"

#include <cstring>

namespace {
uint32_t EvenUp(int side)
{
    // Adds the low bit: 5 becomes 6, and 4 stays 4.
    return uint32_t(side + (side & 1));
}
} // namespace

bool zK_GeneratedTexture_Vx4::Load(const std::string& name)
{
    name_ = name;
    return true;
}

bool zK_GeneratedTexture_Vx4::CreatePlatform(int width, int height, int type)
{
    // Dropped first, so a failed call leaves no texture behind.
    platformTexture_.reset();
    if (width <= 0 || height <= 0)
        return false;
    // Set when either side is odd: a 5 x 4 request is padded, while 6 x 4 is not.
    padded_ = (width | height) & 1;
    platformTexture_ = VX40::TTexture::Create(EvenUp(width), EvenUp(height), true, type);
    return platformTexture_ != nullptr;
}

void zK_GeneratedTexture_Vx4::TakePlatformSize()
{
    // The even platform sides are reported, so a 5 x 3 request ends up 6 x 4.
    width_ = sourceWidth_ = float(platformTexture_->GetWidth());
    height_ = sourceHeight_ = float(platformTexture_->GetHeight());
}

void zK_GeneratedTexture_Vx4::CreateSolid(int width, int height, const float colour[4])
{
    if (!CreatePlatform(width, height, VX40::TTexture::kGenerated))
        return;
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    if (platformTexture_->Lock(VX40::TTexture::kLockWrite, pixels, pitch))
    {
        const uint8_t bytes[4] = {ColourByte(colour[0]), ColourByte(colour[1]), ColourByte(colour[2]),
                                  ColourByte(colour[3])};
        for (int y = 0; y < height; ++y)
        {
            // The pitch counts pixels, so each row starts pitch * 4 bytes further on.
            uint8_t* row = pixels + size_t(y) * pitch * 4;
            for (uint32_t x = 0; x < pitch; ++x)
                std::memcpy(row + x * 4, bytes, 4);
        }
        platformTexture_->Unlock();
    }
    TakePlatformSize();
}

void zK_GeneratedTexture_Vx4::CreateFromPixels(const uint8_t* data, int width, int height, int mode)
{
    if (!CreatePlatform(width, height, VX40::TTexture::kGenerated))
        return;
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    if (data && platformTexture_->Lock(VX40::TTexture::kLockWrite, pixels, pitch))
    {
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = pixels + size_t(y) * pitch * 4;
            // Alpha-only data holds one byte per pixel and becomes white with that alpha. Raw data
            // holds four bytes per pixel and is copied row by row. Any other mode writes nothing.
            if (mode == kAlphaOnly)
            {
                const uint8_t* source = data + size_t(y) * size_t(width);
                for (int x = 0; x < width; ++x)
                {
                    uint8_t* pixel = row + size_t(x) * 4;
                    pixel[0] = pixel[1] = pixel[2] = 255;
                    pixel[3] = source[x];
                }
            }
            else if (mode == kRawPixels)
            {
                std::memcpy(row, data + size_t(y) * size_t(width) * 4, size_t(width) * 4);
            }
        }
        platformTexture_->Unlock();
    }
    TakePlatformSize();
}

bool zK_GeneratedTexture_Vx4::LockPixels(uint8_t*& pixels, int& pitchInPixels)
{
    uint32_t pitch = 0;
    if (!platformTexture_ || !platformTexture_->Lock(VX40::TTexture::kLockWrite, pixels, pitch))
        return false;
    pitchInPixels = int(pitch);
    return true;
}

void zK_GeneratedTexture_Vx4::UnlockPixels(Opacity opacity)
{
    if (!platformTexture_)
        return;
    if (opacity == kOpacityOpaque && padded_)
        opacity = kOpacityUnknown;
    platformTexture_->Unlock(VX40::TTexture::Opacity(opacity));
}
