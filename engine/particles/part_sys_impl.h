// The interface both particle implementations share, and the random helpers they spawn with.
#pragma once

#include "engine/render/render.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/object.h"

#include <cstddef>
#include <memory>
#include <string>

class zK_ParticleSystem;

// Bounds on what a particle file or script can ask of one effect. Counts arrive as floats written by
// content authors, and a float of 2^24 or more no longer changes when 1 is taken off, so without
// them a typo in a count spins forever while memory runs out.
//  - kMaxParticlesPerSystem: live particles of one effect, all its emitters together. Births stop at
//    it; particles already alive are never culled to make room.
//  - kMaxBirthsPerUpdate: particles one effect may create in one update. Births asked beyond it are
//    dropped, not carried over: a backlog would only keep the effect at the cap for good.
//  - kMaxWarmUpSteps: pre-run steps at start, so a warm-up asked of a file cannot stall loading.
//  - kMaxEmittersPerSystem: live emitter instances of one scripted effect. An instance created by
//    another instance's process runs in the same update, so a process that creates an instance
//    would otherwise chain without end inside one update. Creation stops at it, reported once.
// Counts and rates that are not finite (inf, nan) are refused outright and reported once per effect.
constexpr size_t kMaxParticlesPerSystem = 20000;
constexpr size_t kMaxBirthsPerUpdate = 5000;
constexpr int kMaxWarmUpSteps = 1000;
constexpr size_t kMaxEmittersPerSystem = 20000;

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
