// Textures made by the program: one-colour fills, text coverage and video frames.
#pragma once

#include "engine/render/texture.h"

#include <cstdint>

class zK_GeneratedTexture : public zK_Texture
{
public:
    enum PixelMode : int
    {
        kAlphaOnly = 0, // one byte per pixel, drawn as white with that alpha
        kRawPixels = 1, // four bytes per pixel: blue, green, red, alpha
    };
    // What a writer knows about the alpha of what it wrote, told on UnlockPixels.
    enum Opacity : int
    {
        kOpacityUnknown = 0,     // the platform finds out (a scan of every pixel)
        kOpacityOpaque = 1,      // every written alpha is 255
        kOpacityTranslucent = 2, // some alpha may be below 255
    };

    // Each side is rounded up to an even number; a zero side leaves the texture empty.
    // The colour is four floats 0...1 in the pixel's byte order (blue, green, red, alpha).
    virtual void CreateSolid(int width, int height, const float colour[4]) = 0;
    virtual void CreateFromPixels(const uint8_t* data, int width, int height, int mode) = 0;
    // Writes into the texture as it stands, without making a new platform texture (content that
    // changes every frame at one size, such as video): rows are `pitchInPixels` pixels apart.
    // False when there is no texture or the platform refuses; UnlockPixels uploads what was written.
    // The writer covers the size it asked for; rows and columns the even rounding added are the
    // platform's concern.
    virtual bool LockPixels(uint8_t*& pixels, int& pitchInPixels)
    {
        (void)pixels;
        (void)pitchInPixels;
        return false;
    }
    virtual void UnlockPixels(Opacity opacity) { (void)opacity; }
};
