// The platform's concrete kinds behind the engine's factory seams: resources, vertex lists, files.
#include "engine/platform/file_vx4.h"
#include "engine/platform/frame_texture_vx4.h"
#include "engine/platform/generated_texture_vx4.h"
#include "engine/platform/texture_vx4.h"
#include "engine/platform/vertex_list_vx4.h"
#include "engine/render/resource_cache.h"
#include "vxcore/file.h"

// Makes the platform's resource object for a resource kind. Any other kind gives null, so the
// caller must handle a missing resource.
std::shared_ptr<zK_Resource> CreatePlatformResource(int kind)
{
    switch (kind)
    {
    case kResourceTexture:
        return std::make_shared<zK_Texture_Vx4>();
    case kResourceFrameTexture:
        return std::make_shared<zK_FrameTexture_Vx4>();
    case kResourceGeneratedTexture:
        return std::make_shared<zK_GeneratedTexture_Vx4>();
    default:
        return nullptr;
    }
}

std::unique_ptr<zK_VertexList> CreateVertexList()
{
    return std::make_unique<zK_VertexList_Vx4>();
}

// The file is only wrapped here, not opened; Open must be called before reading or writing.
std::unique_ptr<zK_File> CreateUserFile(const std::string& path)
{
    return std::make_unique<zK_File_Vx4>(path);
}

int RemoveInterruptedWrites()
{
    return VX40::TFile::RemoveInterruptedWrites();
}
