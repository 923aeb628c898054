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
