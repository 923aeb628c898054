// The platform half of every texture kind: the platform texture and the image file lookup.
#pragma once

#include <memory>
#include <string>

namespace VX40 {
class TTexture;
}

class zK_Texture;

class zK_TexImpl_Vx4
{
public:
    virtual ~zK_TexImpl_Vx4();

    // Finds name + ".png", else name + ".jpg" (each extension appended unless already contained)
    // and asks the platform for it. Reports a missing file.
    virtual bool Load(const std::string& name);
    // The platform texture to draw for `frame`; plain textures ignore the frame.
    virtual std::shared_ptr<VX40::TTexture> GetPlatformTexture(int frame) const;

protected:
    std::shared_ptr<VX40::TTexture> platformTexture_;
};

// The platform texture of any engine texture for `frame` (empty for an empty reference, a texture
// of another kind, or one that failed to load).
std::shared_ptr<VX40::TTexture> PlatformTextureOf(const zK_Texture* texture, int frame);

// Decodes the image file that a texture of this name would load, on the calling thread (any
// thread), so that the load only uploads it; a name with no image file does nothing and reports
// nothing (the load reports it). Images decoded ahead are held within a bound until loaded.
void DecodeTextureAhead(const std::string& name);
// Drops the images decoded ahead and not loaded.
void ForgetTexturesDecodedAhead();
