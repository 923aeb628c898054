// The scripted particle implementation: emitter types whose Lua snippets create, drive and retire
// particles, run in a Lua state of the effect's own.
#pragma once

#include "engine/particles/part_sys_impl.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct lua_State;
class zK_Texture;

class zK_PartSysImpl_Complex : public zK_PartSysImpl
{
public:
    // Property numbers scripts address particle fields with (zk_pos_x ... zk_color_b).
    enum Property : int
    {
        kPosX = 0,
        kPosY = 1,
        kPosZ = 2, // accepted and ignored
        kScaleX = 3,
        kScaleY = 4,
        kAngle = 5,
        kAlpha = 6,
        kRed = 7,
        kGreen = 8,
        kBlue = 9,
    };

    // Lua source compiled once per Lua state; the compiled chunk is kept in the registry.
    struct Snippet
    {
        std::string source;
        int ref = -1; // registry reference; -1 before compiling or when compiling failed
        bool compiled = false;
        unsigned stoppedInUpdate = 0; // the update in which its work or memory bound stopped it
    };

    struct EmitterType
    {
        std::string name;
        std::string res;
        Snippet bornpart, diepart, processpart, process;
        std::shared_ptr<zK_Texture> texture;
    };

    struct EmitterInstance
    {
        int type = 0;
        float x = 0, y = 0, z = 0;
        float accumulator = 0;
        bool deleteMe = false;
    };

    // A keyframe track: (time in percent of the lifetime, value) pairs.
    struct Track
    {
        int property = 0;
        size_t index = 0;
        std::vector<float> keys; // t0, v0, t1, v1, ...
    };

    struct Particle
    {
        int type = 0;
        float x = 0, y = 0, z = 0;
        // Without DieAfter a particle has no lifetime and dies in its first update.
        float lifetime = 0;
        float age = 0;
        bool independent = false;
        float posX = 0, posY = 0;
        float scaleX = 1, scaleY = 1;
        float angle = 0;
        float alpha = 1, red = 1, green = 1, blue = 1;
        std::vector<Track> tracks;
        std::vector<std::pair<std::string, float>> named;

        void Set(int property, float value);
        float Get(int property) const;
    };

    // Starts at once: a new implementation is active with a fresh Lua state.
    zK_PartSysImpl_Complex();
    ~zK_PartSysImpl_Complex() override;

    void Load(const std::string& res) override;
    void LoadResources() override;
    void UnloadResources() override;
    void Update(float dt) override;
    void Render(zK_Render& renderer, const zK_DrawParams& params) override;
    void Start() override;
    void Stop(bool clear) override;
    void SetPaused(bool flag) override;

    // The operations behind the script functions.
    void CreateEmitter(const std::string& name, float x, float y);
    // Births beyond the caps (part_sys_impl.h) are dropped; a count that is not finite is refused.
    void CreateParticles(float n);
    void DeleteMe();
    // The particle the per-particle functions act on: set only while bornpart or processpart runs.
    Particle* CurrentParticle() { return currentParticle_; }

    std::vector<EmitterType> emitterTypes;
    Snippet globalProcess;
    int state = 0; // exchanged with scripts as ps_state
    std::vector<EmitterInstance> emitterInstances;
    std::vector<Particle> particles;
    lua_State* lua() const { return lua_; }

private:
    void OpenLua();
    void CloseLua();
    // Runs the snippet (compiling it the first time in this Lua state); errors are dropped.
    void Run(Snippet& snippet);
    void StepParticles(float dt);

    lua_State* lua_ = nullptr;
    std::string res_; // as loaded, for reports
    size_t birthsThisUpdate_ = 0;
    unsigned updates_ = 1; // numbers the updates, for Snippet::stoppedInUpdate
    bool reportedNotFinite_ = false;
    bool reportedEmitterCap_ = false;
    int currentEmitter_ = -1;
    // Set while an instance's process snippet runs: only then may it create particles or delete itself.
    bool inProcess_ = false;
    Particle* currentParticle_ = nullptr;
    std::unique_ptr<zK_VertexList> vertices_;
};

// Defines the effect's script functions (CreateEmitter, CreateParticles, DieAfter, Random, Animate,
// DeleteMe, ObjGet, GetPosFromMask, SetProperty, GetProperty, SetIndependent) in its Lua state.
void RegisterComplexParticleApi(lua_State* L, zK_PartSysImpl_Complex* impl);
