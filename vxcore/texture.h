// Textures: images loaded from files (cached by path), generated textures and render targets.
#pragma once

#include <cstdint>
#include <memory>

#include "vxcore/types.h"

namespace VX40
{

class TTexture
{
public:
    enum Type : int
    {
        kGenerated = 0,
        kRenderTarget = 1,
    };
    enum LockMode : int
    {
        kLockRead = 0,
        kLockWrite = 1,  // contents are uploaded on Unlock
        kLockReadWrite = 2,
    };
    // What a writer knows about the alpha of the whole texture as it leaves it on Unlock.
    enum Opacity : int
    {
        kOpacityUnknown = 0,     // found out by scanning every pixel
        kOpacityOpaque = 1,      // every alpha is 255: drawn with blending off where that is the same
        kOpacityTranslucent = 2, // some alpha may be below 255: always blended
    };

    // Loads a .png or .jpg image. Textures are shared by path while someone holds them.
    // A missing or corrupt file logs a message and returns an empty pointer.
    static std::shared_ptr<TTexture> Get(const str& path);
    // Decodes an image file now, on the calling thread (any thread), so that the next Get of the
    // same path only uploads it: a level's images can be decoded while the window opens. Images
    // decoded ahead and not yet taken are held up to kMaxDecodedAheadBytes; past that this does
    // nothing. Anything wrong with the file is left to Get, which finds and logs it as always.
    static void DecodeAhead(const str& path);
    // Drops the images decoded ahead and not taken (any thread).
    static void ForgetDecodedAhead();
    static constexpr uint64_t kMaxDecodedAheadBytes = uint64_t(64) << 20;
    // A blank texture of type kGenerated or kRenderTarget. `flag` is kept for the engine's call
    // shape (true: allocate now). 0 x 0 or a size above the device limit returns empty.
    static std::shared_ptr<TTexture> Create(uint32_t width, uint32_t height, bool flag, int type);

    virtual ~TTexture();

    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    int GetType() const { return type_; }
    // True when every pixel has alpha 255 (JPEG, a PNG found fully opaque at load, or written
    // content found or declared opaque on Unlock).
    bool IsOpaque() const { return opaque_; }

    // Pixel access in bytes B, G, R, A with a row pitch counted in pixels. The CPU copy is made
    // on demand and kept, so textures can be restored after a context loss.
    bool Lock(LockMode mode, uint8_t*& pixels, uint32_t& pitchInPixels);
    void Unlock() { Unlock(kOpacityUnknown); }
    // Unlock for a writer that knows its content's opacity (a video frame with or without alpha),
    // which saves a scan of every pixel. A false kOpacityOpaque draws translucent pixels unblended.
    void Unlock(Opacity opacity);

    // Makes the texture usable as a render target (allocates its framebuffer).
    bool PrepareRenderTarget();

    struct Impl;
    Impl& impl() { return *impl_; }

protected:
    TTexture();

private:
    friend struct TextureAccess;
    uint32_t width_ = 0, height_ = 0;
    int type_ = kGenerated;
    bool opaque_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace VX40
