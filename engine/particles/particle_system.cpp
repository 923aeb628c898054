/*
 * Wraps one particle implementation in a scene object: CreateImpl picks it from the particle
 * file's root "type", and Rebuild replaces it whenever the resource is set or read. Attaching and
 * detaching load and unload its textures. Update and Draw forward to it and do nothing while there
 * is none.
 */
#include "engine/particles/particle_system.h"

#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/scene/xml_file.h"

#include <cstring>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

zK_ParticleSystem::~zK_ParticleSystem()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
    else if (impl_)
        impl_->UnloadResources();
    impl_.reset();
}

const char* zK_ParticleSystem::GetType() const
{
    return "partsys";
}

void zK_ParticleSystem::SetRes(const std::string& name)
{
    // When attached, OnDetach and OnAttach act on the old implementation, which Rebuild then
    // replaces.
    if (name != res_)
    {
        res_ = name;
        if (IsAttached())
        {
            OnDetach();
            OnAttach();
        }
    }
    Rebuild();
}

void zK_ParticleSystem::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    // Only a present "res" property rebuilds.
    if (sl.ReadString("res", res_))
        Rebuild();
}

void zK_ParticleSystem::Reset()
{
    zK_Object::Reset();
    // Afterwards Update and Draw do nothing until the next Rebuild.
    impl_.reset();
}

void zK_ParticleSystem::OnAttach()
{
    // With no resource name, no textures are loaded.
    if (!res_.empty() && impl_)
        impl_->LoadResources();
}

void zK_ParticleSystem::OnDetach()
{
    if (impl_)
        impl_->UnloadResources();
}

void zK_ParticleSystem::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (impl_)
        impl_->Update(time.elapsed);
}

void zK_ParticleSystem::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (impl_)
        impl_->Render(renderer, state);
}

std::unique_ptr<zK_PartSysImpl> zK_ParticleSystem::CreateImpl()
{
    const std::string path = ResolveFileName(res_, ".xml");
    if (!FileExists(path))
    {
        ReportError("zK_ParticleSystem::Could not find \"%s\" file!", res_.c_str());
        return nullptr;
    }
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return nullptr;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return nullptr;
    std::unique_ptr<zK_PartSysImpl> impl;
    const char* type = root->Attribute("type");
    // A missing type attribute means complex. Any name other than complex or rusk leaves impl
    // empty, with no report.
    if (!type || std::strcmp(type, "complex") == 0)
        impl = std::make_unique<zK_PartSysImpl_Complex>();
    else if (std::strcmp(type, "rusk") == 0)
        impl = std::make_unique<zK_PartSysImpl_Rusk>();
    // Set before Load, since loading and rendering can reach the owner.
    if (impl)
        impl->owner = this;
    return impl;
}

void zK_ParticleSystem::Rebuild()
{
    // The old implementation is destroyed before the file is read again, so two never exist at
    // once.
    impl_.reset();
    impl_ = CreateImpl();
    if (!impl_)
        return;
    // Load comes before LoadResources because the texture names come from the file.
    impl_->Load(res_);
    if (IsAttached())
        impl_->LoadResources();
}
