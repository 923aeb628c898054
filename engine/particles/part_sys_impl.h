// The interface both particle implementations share, and the random helpers they spawn with.
#pragma once

#include "engine/render/render.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/object.h"

#include <memory>
#include <string>

class zK_ParticleSystem;

class zK_PartSysImpl
{
public:
    virtual ~zK_PartSysImpl() = default;

    // Reads the particle file of res and builds the effect.
    virtual void Load(const std::string& res) = 0;
    virtual void LoadResources() = 0;
    virtual void UnloadResources() = 0;
    // Advances by dt seconds.
    virtual void Update(float dt) = 0;
    virtual void Render(zK_Render& renderer, const zK_DrawParams& params) = 0;
    virtual void Start() { active = true; }
    virtual void Stop(bool clear)
    {
        (void)clear;
        active = false;
    }
    virtual void SetPaused(bool flag) { paused = flag; }
    virtual bool IsActive() { return active; }

    zK_ParticleSystem* owner = nullptr;
    // Spawn positions come from this object's opaque pixels when set (not owned).
    zK_ObjectLink maskObject;
    bool active = false;
    // While set, Update does nothing at all.
    bool paused = false;
};

// rand() mod 10000 spread over [base - delta, base + delta), computed in float in a fixed order so
// that the sequence of an unseeded rand() gives the same effect on every run.
float RandomSpread(float base, float delta);

// A random point on an opaque pixel of the mask object's texture, relative to the texture centre and
// carried by the object's own transform. A mask without texture, with an empty texture, or without
// an opaque pixel found within kMaskPointDraws draws yields the texture centre (the object's origin).
void GetMaskPoint(zK_Object* maskObject, float& x, float& y);
constexpr int kMaskPointDraws = 1000;

// Empties `list` for refilling, first replacing it by a larger one when it cannot hold `count`
// vertices: particle lists are rebuilt every frame into the same array.
zK_VertexList& ReuseVertexList(std::unique_ptr<zK_VertexList>& list, int count);
