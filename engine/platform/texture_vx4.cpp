#include "engine/platform/texture_vx4.h"

#include "vxcore/texture.h"

namespace {
// One pass over the pixels: each mask word gathers the alpha test of 32 pixels of one row.
void BuildMask(HitMask& mask, const uint8_t* pixels, uint32_t pitch, int width, int height)
{
    const int bands = mask.Bands();
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = pixels + size_t(y) * pitch * 4;
        for (int band = 0; band < bands; ++band)
        {
            const int first = band * 32;
            const int count = width - first < 32 ? width - first : 32;
            const uint8_t* alpha = row + size_t(first) * 4 + 3;
            uint32_t word = 0;
            for (int i = 0; i < count; ++i)
                word |= uint32_t(alpha[i * 4] != 0) << i;
            mask.Word(band, y) = word;
        }
    }
}
} // namespace

bool zK_Texture_Vx4::Load(const std::string& name)
{
    name_ = name;
    if (!zK_TexImpl_Vx4::Load(name))
        return false;
    const uint32_t w = platformTexture_->GetWidth(), h = platformTexture_->GetHeight();
    width_ = sourceWidth_ = float(w);
    height_ = sourceHeight_ = float(h);
    if (!hitMask_.Allocate(int(w), int(h)))
        return true;
    // A JPEG has no transparency, so its pixels need not be read; nor need those of an image the
    // platform already found opaque while decoding (the mask would come out full either way).
    if (name.find(".jpg") != std::string::npos || platformTexture_->IsOpaque())
    {
        hitMask_.Fill();
        return true;
    }
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    if (!platformTexture_->Lock(VX40::TTexture::kLockRead, pixels, pitch))
    {
        // Without pixels nothing is known about transparency: treat the image as opaque.
        hitMask_.Fill();
        return true;
    }
    BuildMask(hitMask_, pixels, pitch, int(w), int(h));
    platformTexture_->Unlock();
    return true;
}
