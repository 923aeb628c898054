// Generated textures on the platform: solid fills and pixel uploads into a platform texture.
#pragma once

#include "engine/platform/tex_impl_vx4.h"
#include "engine/render/generated_texture.h"

class zK_GeneratedTexture_Vx4 : public zK_TexImpl_Vx4, public zK_GeneratedTexture
{
public:
    // Reads nothing: generated textures are made, not loaded.
    bool Load(const std::string& name) override;
    void CreateSolid(int width, int height, const float colour[4]) override;
    void CreateFromPixels(const uint8_t* data, int width, int height, int mode) override;
    bool LockPixels(uint8_t*& pixels, int& pitchInPixels) override;
    // An opaque claim about a texture with padding is dropped: the padding stays transparent.
    void UnlockPixels(Opacity opacity) override;

protected:
    // Drops the current platform texture and makes a new one with even sides; false (and no
    // texture) for a zero side.
    bool CreatePlatform(int width, int height, int type);
    // Width and height (and their source sizes) from the platform texture.
    void TakePlatformSize();

private:
    bool padded_ = false; // the even rounding added a column or a row no writer covers
};
