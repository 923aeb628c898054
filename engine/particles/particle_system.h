// The scene object that shows a particle effect; the particle file picks the implementation.
#pragma once

#include "engine/particles/part_sys_impl.h"
#include "engine/scene/object.h"

#include <memory>

class zK_ParticleSystem : public zK_Object
{
public:
    zK_ParticleSystem() = default;
    // Unloads and destroys the implementation before the base object goes.
    ~zK_ParticleSystem() override;

    const char* GetType() const override;
    // Always rebuilds the effect from the file, also for the current name.
    void SetRes(const std::string& name) override;
    void ReadProps(zK_SLHelper& sl) override;
    void Reset() override;
    void OnAttach() override;
    void OnDetach() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    // Empty when no particle file could be used.
    zK_PartSysImpl* Impl() const { return impl_.get(); }

protected:
    // Reads the root of the particle file and makes the implementation its "type" asks for; empty
    // for a missing file (reported), a malformed one or an unknown type (both silent). Derived
    // systems may build their own implementations.
    virtual std::unique_ptr<zK_PartSysImpl> CreateImpl();
    // Destroys the current implementation and builds, loads and (when attached) fills a fresh one.
    void Rebuild();

    std::unique_ptr<zK_PartSysImpl> impl_;
};
