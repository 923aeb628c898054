/*
 * Finds image files for textures, loads them as platform textures and lets the renderer reach the
 * platform texture behind any engine texture. Names are tried as .png, then as .jpg, and decoding
 * ahead uses the same lookup.
 */
#include "engine/platform/tex_impl_vx4.h"

#include "engine/frame/mediator.h"
#include "engine/render/texture.h"
#include "vxcore/texture.h"

#include <sys/stat.h>

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The extension is appended unless the name already contains it anywhere (a folder may carry it).
std::string WithExtension(const std::string& name, const char* extension)
{
    return name.find(extension) == std::string::npos ? name + extension : name;
}

// name + ".png", else name + ".jpg"; empty when neither is a file.
std::string ImageFileOf(const std::string& name)
{
    std::string converted = name;
    for (char& c : converted)
        if (c == '\\')
            c = '/';
    for (const char* extension : {".png", ".jpg"})
    {
        std::string path = WithExtension(converted, extension);
        if (FileExists(path))
            return path;
    }
    return {};
}
} // namespace

zK_TexImpl_Vx4::~zK_TexImpl_Vx4() = default;

bool zK_TexImpl_Vx4::Load(const std::string& name)
{
    const std::string path = ImageFileOf(name);
    if (path.empty())
    {
        ReportError("Error: texture could not find \"%s\" file!", name.c_str());
        return false;
    }
    platformTexture_ = VX40::TTexture::Get(path);
    return platformTexture_ != nullptr;
}

std::shared_ptr<VX40::TTexture> zK_TexImpl_Vx4::GetPlatformTexture(int) const
{
    return platformTexture_;
}

void DecodeTextureAhead(const std::string& name)
{
    const std::string path = ImageFileOf(name);
    // A name without an image file is skipped without a report.
    if (!path.empty())
        VX40::TTexture::DecodeAhead(path);
}

void ForgetTexturesDecodedAhead()
{
    VX40::TTexture::ForgetDecodedAhead();
}

std::shared_ptr<VX40::TTexture> PlatformTextureOf(const zK_Texture* texture, int frame)
{
    // Textures without the platform part give null. The frame is passed on, so a frame atlas
    // answers with that frame's page texture.
    const auto* impl = dynamic_cast<const zK_TexImpl_Vx4*>(texture);
    return impl ? impl->GetPlatformTexture(frame) : nullptr;
}
