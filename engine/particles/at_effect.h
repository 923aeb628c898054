// The atmospheric effect: rain streaks or snow flakes simulated in 3D and seen through a camera.
#pragma once

#include "engine/render/vertex_list.h"
#include "engine/scene/object.h"

#include <memory>
#include <vector>

class zK_Texture;
class AtParticleSystem;

// Row-vector 4 x 4 matrix of the weather camera (p' = p * M).
struct AtMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    AtMatrix operator*(const AtMatrix& rhs) const;
    // (x, y, z, 1) * M: the four coordinates, w last.
    void Project(float x, float y, float z, float out[4]) const;
    // Inverse of a rotation-and-translation matrix.
    AtMatrix InverseRigid() const;
};

struct AtVec3
{
    float x = 0, y = 0, z = 0;
};

// The process-wide forces every atmospheric effect shares, set from scripts.
struct AtGlobalForces
{
    AtVec3 gravity{0, 9.8f, 0};
    AtVec3 wind{0, 0, 0};
    float airCounterforce = 0.05f;
    // Stored for scripts; nothing drives the random wind, which stays (0, 0, 0).
    float randWindMinForce = 0, randWindMaxForce = 10;
    float randWindMinWaitTime = 0, randWindMaxWaitTime = 10;
    float randWindMinChangeTime = 0.5f, randWindMaxChangeTime = 2;
    AtVec3 randomWind{0, 0, 0};
};
AtGlobalForces& GetAtGlobalForces();

struct AtParticle
{
    AtVec3 position, velocity;
    float alpha = 0;      // life fade
    float visibility = 1; // depth fade
    float age = 0;
    bool dead = false;
    float headX = 0, headY = 0, headDepth = 0, headW = 0;
    float tailX = 0, tailY = 0, tailDepth = 0, tailW = 0;
    float headSize = 0, tailSize = 0;
    float angle = 0;
};

// The camera: view and projection, and the box around its viewing volume where particles are born.
class AtRenderer
{
public:
    // Rebuilds the matrices and the box from the position, angles and planes for a clip size.
    void UpdateCamera(float clipWidth, float clipHeight);
    // Projects every queued system, marking particles outside the view dead; when drawing, adds the
    // kept ones to one vertex list per system and draws it. The queue is emptied.
    void ProjectionPass(zK_Render* renderer, bool draw, float particleScale, float clipWidth,
                        float clipHeight, const zK_DrawParams& params);

    float nearZ = 1.0f, farZ = 10.0f;
    float floorClip = 2.2f; // y grows downwards
    AtVec3 position, angles;
    AtMatrix view, projection, camera;
    AtVec3 boxMin, boxMax;
    std::vector<AtParticleSystem*> systems;
    std::vector<AtParticle*> visible;

private:
    std::unique_ptr<zK_VertexList> vertices_;
};

class AtParticleSystem
{
public:
    // One simulation step of dt seconds: forces, motion, fades, removal, births.
    void Simulate(float dt);

    // Births stop at this many live particles: the birth count grows with the box's volume and the
    // density, which a data file can set to anything, and a weather effect never needs more.
    static constexpr size_t kMaxParticles = 100000;
    size_t maxParticles = kMaxParticles; // lowered by tools that run many effects, never raised

    int kind = 1; // 0 flakes, otherwise streaks
    float inverseMass = 0.01f;
    float density = 1.0f;
    float deviation = 0.3f;
    float lifeTime = 20.0f;
    float streakLength = 4.0f;
    std::shared_ptr<zK_Texture> texture;
    float spriteWidth = 10, spriteHeight = 10;
    float maxU = 1, maxV = 1;
    std::vector<AtParticle> list;
    AtRenderer* camera = nullptr;

private:
    void Jitter(AtParticle& p, float speed);
};

class zK_AtEffect : public zK_Object
{
public:
    zK_AtEffect();
    ~zK_AtEffect() override;

    const char* GetType() const override;
    std::shared_ptr<zK_Texture> GetTextureRef() override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    void Reset() override;
    // Fetches the texture, warms the simulation up, and takes the clip rectangle as input rectangle.
    void OnAttach() override;
    void OnDetach() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    std::unique_ptr<AtRenderer> camera;
    std::unique_ptr<AtParticleSystem> particles;
    float clipWidth = 0, clipHeight = 0;
    // Not set at construction by the format; these defaults draw particles at texture size, no warm-up.
    float particleScale = 1.0f;
    float fastStart = 0.0f;

private:
    void Build();
    void FetchTexture();
};
