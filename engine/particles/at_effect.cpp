/*
 * Simulates and draws a particle effect for a 2D scene. A free camera's view box in world space is
 * both the particles' spawn volume and their culling volume. zK_AtEffect owns one AtRenderer
 * (camera) and one AtParticleSystem and links them in Build. Update moves the camera and steps the
 * simulation. Draw queues the system on the renderer, whose ProjectionPass projects each particle
 * into 768-unit screen space, kills those outside the frustum, and emits a sprite or a streak quad
 * per survivor. Simulate removes the particles a pass killed on its next step, and every system
 * shares one set of global forces.
 */
#include "engine/particles/at_effect.h"

#include "engine/frame/engine_types.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/sl_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Only the four entries of the rotated plane are set; the rest keep AtMatrix's default values.
AtMatrix RotationX(float a)
{
    AtMatrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[1][1] = c, r.m[1][2] = s, r.m[2][1] = -s, r.m[2][2] = c;
    return r;
}

AtMatrix RotationY(float a)
{
    AtMatrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c, r.m[0][2] = -s, r.m[2][0] = s, r.m[2][2] = c;
    return r;
}

AtMatrix RotationZ(float a)
{
    AtMatrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c, r.m[0][1] = s, r.m[1][0] = -s, r.m[1][1] = c;
    return r;
}

// A random draw in [0, 1) with the granularity the effect has always used.
inline float Unit()
{
    // Gives 0, 0.0001, ..., 0.9999: a step of 0.0001 and never 1.
    return float(std::rand() % 10000) * 0.0001f;
}

// Caps the warm-up in OnAttach at 50 steps of 0.1 s, so at most 5 seconds are simulated ahead.
constexpr int kWarmUpLimit = 50;
} // namespace

// Row-major product. With Project's row-vector convention, A * B applies A first and then B.
AtMatrix AtMatrix::operator*(const AtMatrix& rhs) const
{
    AtMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                m[i][0] * rhs.m[0][j] + m[i][1] * rhs.m[1][j] + m[i][2] * rhs.m[2][j] + m[i][3] * rhs.m[3][j];
    return r;
}

// Treats (x, y, z, 1) as a row vector; out[3] is the homogeneous w.
void AtMatrix::Project(float x, float y, float z, float out[4]) const
{
    for (int j = 0; j < 4; ++j)
        out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
}

// Valid only when the upper 3x3 is a rotation: its transpose is then the inverse, and the
// translation becomes -t times that transpose.
AtMatrix AtMatrix::InverseRigid() const
{
    AtMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
    return r;
}

// A function-local static: one instance shared by every particle system, created on first use.
AtGlobalForces& GetAtGlobalForces()
{
    static AtGlobalForces forces;
    return forces;
}

void AtRenderer::UpdateCamera(float clipWidth, float clipHeight)
{
    // Left-handed yaw-pitch-roll: roll about z, then pitch about x, then yaw about y.
    camera = RotationZ(angles.z) * RotationX(angles.x) * RotationY(angles.y);
    // The camera position goes in the translation row, so the camera matrix maps view space to
    // world space, and view, its inverse, maps world to view space.
    camera.m[3][0] = position.x, camera.m[3][1] = position.y, camera.m[3][2] = position.z;
    view = camera.InverseRigid();

    // The clip size is measured in units of 768, the same scale ProjectionPass applies to
    // normalised coordinates.
    const float a = clipWidth / 768.0f, b = clipHeight / 768.0f;
    boxMin = {1000000.0f, 1000000.0f, 1000000.0f};
    boxMax = {-1000000.0f, -1000000.0f, -1000000.0f};
    // Takes the eight frustum corners at nearZ and farZ, maps them to world space, and keeps their
    // axis-aligned bounds as the spawn box.
    for (float z : {nearZ, farZ})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
            {
                float p[4];
                camera.Project(sx * a * z / 2, sy * b * z / 2, z, p);
                boxMin = {std::fmin(boxMin.x, p[0]), std::fmin(boxMin.y, p[1]), std::fmin(boxMin.z, p[2])};
                boxMax = {std::fmax(boxMax.x, p[0]), std::fmax(boxMax.y, p[1]), std::fmax(boxMax.z, p[2])};
            }

    // Cosine over sine is the cotangent, about 1 for this angle, and it scales both axes.
    const float s = std::cos(0.785398f) / std::sin(0.785398f);
    projection = AtMatrix();
    projection.m[0][0] = s / 1.3333334f;
    projection.m[1][1] = s;
    // With w = z, depth is farZ (z - nearZ) / (z (farZ - nearZ)): 0 at nearZ and 1 at farZ.
    projection.m[2][2] = farZ / (farZ - nearZ);
    projection.m[2][3] = 1;
    projection.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    projection.m[3][3] = 0;
}

void AtRenderer::ProjectionPass(zK_Render* renderer, bool draw, float particleScale, float clipWidth,
                                float clipHeight, const zK_DrawParams& params)
{
    // World to view to clip in one matrix, following the product order of operator*.
    const AtMatrix m = view * projection;
    const float range = farZ - nearZ;
    // 0.0013020834 is 1/768, so hw and hh are half the clip size in normalised units.
    const float hw = clipWidth * 0.0013020834f / 2, hh = clipHeight * 0.0013020834f / 2;
    for (AtParticleSystem* system : systems)
    {
        // Any nonzero kind draws a streak from the head to where the particle will be after
        // streakLength sixtieths of a second.
        const bool streaks = system->kind != 0;
        const float tailTime = system->streakLength * 0.016666668f;
        visible.clear();
        for (AtParticle& p : system->list)
        {
            if (p.dead)
                continue;
            float h[4];
            m.Project(p.position.x, p.position.y, p.position.z, h);
            // headW and the depths are stored on the particle, not kept local to this pass.
            p.headW = h[3];
            p.headDepth = h[2] / h[3];
            const float nx = h[0] / h[3], ny = h[1] / h[3];
            float nearDepth = p.headDepth, farDepth = p.headDepth;
            float tx = 0, ty = 0;
            if (streaks)
            {
                float t[4];
                m.Project(p.position.x + p.velocity.x * tailTime, p.position.y + p.velocity.y * tailTime,
                          p.position.z + p.velocity.z * tailTime, t);
                p.tailW = t[3];
                p.tailDepth = t[2] / t[3];
                tx = t[0] / t[3];
                ty = t[1] / t[3];
                nearDepth = std::fmin(p.headDepth, p.tailDepth);
                farDepth = std::fmax(p.headDepth, p.tailDepth);
            }
            // A streak is kept only when both of its ends lie within 0...1 depth.
            const bool inDepth = nearDepth >= 0 && farDepth <= 1;
            // Culled particles are only flagged here; Simulate removes them from the list on its
            // next step.
            if (!inDepth || nx < -hw - 0.1f || nx > hw + 0.1f || ny < -hh - 0.2f || ny > hh + 0.1f)
            {
                p.dead = true;
                continue;
            }
            p.visibility = 1;
            // Fades over the nearest and farthest 0.16 and 0.15 of the depth: depth 0.08 gives
            // 0.5, and depth 1 gives 1 - 0.15 * 6.25 = 0.0625.
            if (nearDepth < 0.16f)
                p.visibility *= nearDepth * 6.25f;
            if (farDepth > 0.85f)
                p.visibility *= 1 - (farDepth - 0.85f) * 6.25f;
            // Maps depth linearly to a distance from nearZ to farZ, so nearer particles are drawn
            // larger.
            p.headSize = particleScale / (p.headDepth * range + nearZ);
            p.headX = nx * 768;
            p.headY = ny * 768;
            if (streaks)
            {
                p.tailSize = particleScale / (p.tailDepth * range + nearZ);
                p.tailX = tx * 768;
                p.tailY = ty * 768;
            }
            visible.push_back(&p);
        }
        // Projection and culling still run when not drawing, which is how the warm-up in OnAttach
        // prunes off-screen particles.
        if (!draw || !renderer || visible.empty())
            continue;

        zK_VertexList& list = *[&]() -> zK_VertexList* {
            const int count = int(visible.size()) * 6;
            // Six vertices per particle; a short list is replaced with 1.5 times the need, e.g.
            // 100 particles give 600 vertices and a reserve of 900.
            if (!vertices_ || vertices_->Capacity() < count)
            {
                vertices_ = CreateVertexList();
                vertices_->Reserve(count + count / 2);
            }
            vertices_->Clear();
            return vertices_.get();
        }();
        const VX40::TMat4& d = params.matrix;
        // Only the x/y rows and the translation of params.matrix are used, as a 2D affine map of
        // the screen coordinates.
        const float d0 = d.m[0][0], d1 = d.m[0][1], d4 = d.m[1][0], d5 = d.m[1][1], d12 = d.m[3][0],
                    d13 = d.m[3][1];
        const float su = system->maxU, sv = system->maxV;
        for (const AtParticle* p : visible)
        {
            const float px = d0 * p->headX + d4 * p->headY + d12, py = d1 * p->headX + d5 * p->headY + d13;
            const float hx = system->spriteWidth * p->headSize * 0.5f,
                        hy = system->spriteHeight * p->headSize * 0.5f;
            const float a = p->visibility * p->alpha * params.alpha;
            // Six vertices per particle in the order top-left, top-right, bottom-right twice,
            // bottom-left, top-left. For streaks the bottom edge sits at the tail and is sized by
            // the tail's depth.
            list.AddVertex(px - hx, py - hy, 0, 0, 1, 1, 1, a);
            list.AddVertex(px + hx, py - hy, su, 0, 1, 1, 1, a);
            if (streaks)
            {
                const float qx = d0 * p->tailX + d4 * p->tailY + d12,
                            qy = d1 * p->tailX + d5 * p->tailY + d13;
                const float ex = system->spriteWidth * p->tailSize * 0.5f;
                const float ey = system->spriteHeight * p->tailSize * 0.5f;
                list.AddVertex(qx + ex, qy + ey, su, sv, 1, 1, 1, a);
                list.AddVertex(qx + ex, qy + ey, su, sv, 1, 1, 1, a);
                list.AddVertex(qx - ex, qy + ey, 0, sv, 1, 1, 1, a);
            }
            else
            {
                list.AddVertex(px + hx, py + hy, su, sv, 1, 1, 1, a);
                list.AddVertex(px + hx, py + hy, su, sv, 1, 1, 1, a);
                list.AddVertex(px - hx, py + hy, 0, sv, 1, 1, 1, a);
            }
            list.AddVertex(px - hx, py - hy, 0, 0, 1, 1, 1, a);
        }
        // The list is cleared and refilled for the next system, so it is reused across draws.
        renderer->DrawVertexList(system->texture, &list, params);
    }
    // Systems must be queued again before each pass.
    systems.clear();
}

void AtParticleSystem::Jitter(AtParticle& p, float speed)
{
    const AtVec3& v = p.velocity;
    // The coordinate solved from the plane equation; the other two are drawn.
    int axis;
    // Picks the axis of the largest signed velocity component; a zero there would make the
    // division below impossible, so that case returns.
    if (v.x > v.y)
        axis = v.x < v.z ? 2 : 0;
    else
        axis = v.z < v.y ? 1 : 2;
    const float vc[3] = {v.x, v.y, v.z};
    if (vc[axis] == 0)
        return;
    const float pc[3] = {p.position.x, p.position.y, p.position.z};
    float q[3];
    for (int i = 0; i < 3; ++i)
        if (i != axis)
            q[i] = float(std::rand() % 10000 - 5000);
    // Solves v·q = v·p for the picked coordinate, placing q on the plane through the particle
    // perpendicular to its velocity.
    const float d = vc[0] * pc[0] + vc[1] * pc[1] + vc[2] * pc[2];
    float rest = d;
    for (int i = 0; i < 3; ++i)
        if (i != axis)
            rest -= vc[i] * q[i];
    q[axis] = rest / vc[axis];
    // u lies in that plane, so the push turns the velocity sideways rather than along its own
    // direction.
    float u[3] = {q[0] - pc[0], q[1] - pc[1], q[2] - pc[2]};
    const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (length == 0)
        return;
    // Normalising u makes the added speed Unit() * deviation * speed, at most deviation times the
    // current speed.
    const float push = speed * (Unit() * deviation) / length;
    p.velocity.x += u[0] * push;
    p.velocity.y += u[1] * push;
    p.velocity.z += u[2] * push;
}

void AtParticleSystem::Simulate(float dt)
{
    const AtGlobalForces& forces = GetAtGlobalForces();
    // Gravity, wind and random wind are summed once per step and shared by every particle.
    const AtVec3 force{forces.gravity.x + forces.wind.x + forces.randomWind.x,
                       forces.gravity.y + forces.wind.y + forces.randomWind.y,
                       forces.gravity.z + forces.wind.z + forces.randomWind.z};
    const float floorClip = camera ? camera->floorClip : 2.2f;
    for (AtParticle& p : list)
    {
        if (p.dead)
            continue;
        // Acceleration is force times inverseMass; drag subtracts v * speed * airCounterforce.
        AtVec3 a{force.x * inverseMass, force.y * inverseMass, force.z * inverseMass};
        AtVec3& v = p.velocity;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (speed > 0)
        {
            // Drag against the motion, growing with the square of the speed.
            const float drag = speed * forces.airCounterforce;
            a.x -= v.x * drag;
            a.y -= v.y * drag;
            a.z -= v.z * drag;
            if (deviation != 0)
                Jitter(p, speed);
        }
        // Once per step, not scaled by dt: the effect's look was tuned that way.
        v.x += a.x;
        v.y += a.y;
        v.z += a.z;
        // Position uses the velocity already updated in this step.
        p.position.x += v.x * dt;
        p.position.y += v.y * dt;
        p.position.z += v.z * dt;

        // Within 0.1 above floorClip the particle fades linearly: 0.05 above gives 1 - 0.05 * 10 =
        // 0.5, and beyond floorClip it dies.
        float fade = 1;
        if (p.position.y > floorClip)
            p.dead = true;
        else if (p.position.y > floorClip - 0.1f)
            fade = 1 - (p.position.y - (floorClip - 0.1f)) * 10;
        p.age += dt;
        // Alpha rises over the first 0.4 s, where age 0.2 gives 0.5, holds, and then falls over
        // the last 0.4 s of lifeTime.
        if (p.age < 0.4f)
            p.alpha = p.age * 2.5f * fade;
        else if (p.age < lifeTime - 0.4f)
            p.alpha = fade;
        else if (p.age < lifeTime)
            p.alpha = (1 - (p.age - (lifeTime - 0.4f)) / 0.4f) * fade;
        else
        {
            p.alpha = 0;
            p.dead = true;
        }
    }
    // Swap-with-last removal: constant time, the order is not kept.
    for (size_t i = 0; i < list.size();)
        if (list[i].dead)
        {
            list[i] = list.back();
            list.pop_back();
        }
        else
            ++i;

    if (!camera)
        return;
    const AtVec3 lo = camera->boxMin, hi = camera->boxMax;
    // Births scale with the spawn box's volume, density and dt; the loop rounds up, so n = 2.3
    // gives 3 particles.
    const float n = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z) * density * dt;
    // Births stop at the smaller of the configured limit and kMaxParticles.
    for (int born = 0; float(born) < n && list.size() < std::min(maxParticles, kMaxParticles); ++born)
    {
        AtParticle p;
        // New particles take a uniform position in the spawn box and otherwise AtParticle's
        // defaults; z, x and y are drawn in that order from rand().
        p.position.z = Unit() * (hi.z - lo.z) + lo.z;
        p.position.x = Unit() * (hi.x - lo.x) + lo.x;
        p.position.y = Unit() * (hi.y - lo.y) + lo.y;
        list.push_back(p);
    }
}

zK_AtEffect::zK_AtEffect()
{
    Build();
}

zK_AtEffect::~zK_AtEffect()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

void zK_AtEffect::Build()
{
    // Keeps the particle limit across rebuilds; the first build, with no system yet, uses
    // kMaxParticles.
    const size_t limit = particles ? particles->maxParticles : AtParticleSystem::kMaxParticles;
    // Replacing both objects drops all particles, the texture and the camera settings read so far.
    camera = std::make_unique<AtRenderer>();
    particles = std::make_unique<AtParticleSystem>();
    particles->maxParticles = limit;
    // The system reads floorClip and the spawn box through this pointer, so it must be reset
    // whenever camera is replaced.
    particles->camera = camera.get();
    camera->UpdateCamera(clipWidth, clipHeight);
}

const char* zK_AtEffect::GetType() const
{
    return "ateffect";
}

std::shared_ptr<zK_Texture> zK_AtEffect::GetTextureRef()
{
    return particles ? particles->texture : nullptr;
}

void zK_AtEffect::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    // The texture is fetched again only when the resource name changed while attached; otherwise
    // OnAttach fetches it.
    const std::string before = res_;
    sl.ReadString("res", res_);
    sl.ReadVec3("cam_pos", camera->position.x, camera->position.y, camera->position.z);
    sl.ReadVec3("cam_ang", camera->angles.x, camera->angles.y, camera->angles.z);
    sl.ReadFloat("floor_clip", camera->floorClip);
    sl.ReadFloat("near_z", camera->nearZ);
    sl.ReadFloat("far_z", camera->farZ);
    sl.ReadVec2("scr_clip_size", clipWidth, clipHeight);
    sl.ReadFloat("particle_inv_mass", particles->inverseMass);
    sl.ReadFloat("dencity", particles->density);
    sl.ReadFloat("deviation", particles->deviation);
    sl.ReadFloat("particle_life_time", particles->lifeTime);
    sl.ReadFloat("particle_scale", particleScale);
    sl.ReadInt("type", particles->kind);
    sl.ReadFloat("rain_length_factor", particles->streakLength);
    sl.ReadFloat("fast_start", fastStart);
    if (res_ != before && IsAttached())
        FetchTexture();
}

void zK_AtEffect::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
    sl.WriteVec3("cam_pos", camera->position.x, camera->position.y, camera->position.z);
    sl.WriteVec3("cam_ang", camera->angles.x, camera->angles.y, camera->angles.z);
    sl.WriteFloat("floor_clip", camera->floorClip);
    sl.WriteFloat("near_z", camera->nearZ);
    sl.WriteFloat("far_z", camera->farZ);
    sl.WriteVec2("scr_clip_size", clipWidth, clipHeight);
    sl.WriteFloat("particle_inv_mass", particles->inverseMass);
    sl.WriteFloat("dencity", particles->density);
    sl.WriteFloat("deviation", particles->deviation);
    sl.WriteFloat("particle_life_time", particles->lifeTime);
    sl.WriteFloat("particle_scale", particleScale);
    sl.WriteInt("type", particles->kind);
    sl.WriteFloat("rain_length_factor", particles->streakLength);
}

void zK_AtEffect::Reset()
{
    zK_Object::Reset();
    Build();
}

void zK_AtEffect::FetchTexture()
{
    // Sprite size and UV extent come from the texture; maxU and maxV are Width over SourceWidth
    // and Height over SourceHeight.
    AtParticleSystem& s = *particles;
    s.texture = GetTexture(res_);
    if (s.texture)
    {
        s.spriteWidth = s.texture->Width();
        s.spriteHeight = s.texture->Height();
        s.maxU = s.texture->Width() / s.texture->SourceWidth();
        s.maxV = s.texture->Height() / s.texture->SourceHeight();
    }
    else
    {
        // Without a texture particles are drawn as 10 by 10 sprites with the full UV range.
        s.spriteWidth = s.spriteHeight = 10;
        s.maxU = s.maxV = 1;
    }
}

void zK_AtEffect::OnAttach()
{
    FetchTexture();
    // The camera was last built at Reset, before the properties gave the clip size and the camera's
    // place; warming up with that flat box would give birth to nothing.
    camera->UpdateCamera(clipWidth, clipHeight);
    const zK_DrawParams none;
    // fastStart counts warm-up steps of 0.1 s each; 12.5 runs 13 steps.
    for (int step = 0; float(step) < fastStart && step < kWarmUpLimit; ++step)
    {
        particles->Simulate(0.1f);
        // ProjectionPass empties systems at its end, so the system is queued again each step.
        camera->systems.push_back(particles.get());
        camera->ProjectionPass(nullptr, false, particleScale, clipWidth, clipHeight, none);
    }
    // The input rectangle is centred on posX and posY with the clip size, unless inputRectInit
    // says it was already set.
    if (!inputRectInit)
        inputRect = zK_Rect{posX - clipWidth / 2, posY - clipHeight / 2, clipWidth, clipHeight};
}

void zK_AtEffect::OnDetach()
{
    // Releases the texture on detach; FetchTexture on the next attach loads it again.
    particles->texture.reset();
}

void zK_AtEffect::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // The camera is rebuilt before simulating, so births use this frame's spawn box.
    camera->UpdateCamera(clipWidth, clipHeight);
    particles->Simulate(time.elapsed);
}

void zK_AtEffect::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    // Projection and culling happen at draw time, so particles culled here are removed by the
    // following Update.
    camera->systems.push_back(particles.get());
    camera->ProjectionPass(&renderer, true, particleScale, clipWidth, clipHeight, state);
}
