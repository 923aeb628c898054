// The atmospheric effect: births in the viewing box, global forces from scripts, life and floor
// fades, warm-up, and the projected flakes and streaks.
#include "engine/frame/engine_core.h"
#include "engine/particles/at_effect.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "particles_fixture.h"

#include <algorithm>
#include <tinyxml.h>

using namespace particles_test;

namespace {
class AtEffectTest : public ParticleTest
{
protected:
    void TearDown() override
    {
        GetAtGlobalForces() = AtGlobalForces(); // shared by the whole process
        ParticleTest::TearDown();
    }
    zK_AtEffect* Make(float clipWidth, float clipHeight)
    {
        auto object = CreateObject("ateffect", "rain");
        auto* effect = static_cast<zK_AtEffect*>(object.get());
        effect->clipWidth = clipWidth;
        effect->clipHeight = clipHeight;
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
        return effect;
    }
    // A lone still particle of an effect whose box is flat (no births) and whose forces are off.
    static AtParticle& Lone(AtParticleSystem& system, float y, float age)
    {
        GetAtGlobalForces().gravity = {0, 0, 0};
        system.deviation = 0;
        system.list.assign(1, AtParticle());
        system.list[0].position.y = y;
        system.list[0].age = age;
        return system.list[0];
    }
};
} // namespace

TEST_F(AtEffectTest, FlatViewBornsNothing)
{
    zK_AtEffect* effect = Make(0, 0);
    for (int i = 0; i < 10; ++i)
        effect->Update(Step(0.1f));
    EXPECT_TRUE(effect->particles->list.empty());
    RecordingRender render;
    effect->Draw(render, zK_DrawParams());
    EXPECT_TRUE(render.draws.empty());

    // A full screen's box is filled at the density per cubic unit per second.
    zK_AtEffect* full = Make(1024, 768);
    full->Update(Step(0.1f));
    const AtRenderer& c = *full->camera;
    const float n = (c.boxMax.x - c.boxMin.x) * (c.boxMax.y - c.boxMin.y) * (c.boxMax.z - c.boxMin.z) * 0.1f;
    EXPECT_EQ(full->particles->list.size(), size_t(std::ceil(n)));
    for (const AtParticle& p : full->particles->list)
        EXPECT_TRUE(p.position.z >= c.boxMin.z && p.position.z <= c.boxMax.z);
}

TEST_F(AtEffectTest, ScriptsSetTheSharedForcesKeyByKey)
{
    Lua("AtGlobalForceSet({wind_force = {1, 0, 0}})");
    const AtGlobalForces& f = GetAtGlobalForces();
    EXPECT_FLOAT_EQ(f.gravity.y, 9.8f);
    EXPECT_FLOAT_EQ(f.airCounterforce, 0.05f);
    EXPECT_FLOAT_EQ(f.wind.x, 1);
    Lua("AtGlobalForceSet({air_counterforce = 0, gravity_force = {0, 20, 0}, rand_wind_max_force = 3})");
    EXPECT_FLOAT_EQ(f.gravity.y, 20);
    EXPECT_FLOAT_EQ(f.wind.x, 1);
    EXPECT_FLOAT_EQ(f.randWindMaxForce, 3);

    // The acceleration (force times inverse mass) is added once per step, whatever the step.
    AtParticleSystem system;
    system.deviation = 0;
    system.list.assign(1, AtParticle());
    system.Simulate(0.5f);
    EXPECT_FLOAT_EQ(system.list[0].velocity.x, 0.01f);
    EXPECT_FLOAT_EQ(system.list[0].velocity.y, 0.2f);
    EXPECT_FLOAT_EQ(system.list[0].position.y, 0.1f);
}

TEST_F(AtEffectTest, LifeAndFloorFades)
{
    AtRenderer camera;
    AtParticleSystem system;
    system.camera = &camera;
    camera.UpdateCamera(0, 0);
    // (y, age before the step, alpha after a 0.1 s step)
    const std::tuple<float, float, float> cases[] = {
        {0, 0.1f, 0.5f},             // 0.2 s old: half way in
        {0, 5, 1},                   // mid-life
        {0, 19.7f, 0.5f},            // 0.2 s before the end of 20 s
        {2.2f - 0.05f, 5, 0.5f},     // half way into the floor band
        {2.2f - 0.05f, 0.1f, 0.25f}, // both
    };
    for (auto [y, age, alpha] : cases)
    {
        Lone(system, y, age);
        system.Simulate(0.1f);
        ASSERT_EQ(system.list.size(), 1u);
        EXPECT_NEAR(system.list[0].alpha, alpha, 1e-4) << y << " " << age;
    }
    for (auto [y, age] : {std::pair<float, float>{2.3f, 5}, {0, 19.95f}}) // below the floor, too old
    {
        Lone(system, y, age);
        system.Simulate(0.1f);
        EXPECT_TRUE(system.list.empty()) << y << " " << age;
    }
}

TEST_F(AtEffectTest, FastStartWarmsUpAtMostFiftySteps)
{
    GetAtGlobalForces().gravity = {0, 0, 0};
    // Births come at the end of a step, so the oldest particle has aged one step less than the count.
    const std::pair<float, float> cases[] = {{200, 4.9f}, {3, 0.2f}, {0, 0}};
    for (auto [fastStart, oldest] : cases)
    {
        auto object = CreateObject("ateffect", "warm");
        auto* effect = static_cast<zK_AtEffect*>(object.get());
        effect->clipWidth = 1024;
        effect->clipHeight = 768;
        effect->fastStart = fastStart;
        effect->particles->deviation = 0;
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
        float age = 0;
        for (const AtParticle& p : effect->particles->list)
            age = std::max(age, p.age);
        EXPECT_NEAR(age, oldest, 1e-4) << fastStart;
        EXPECT_EQ(effect->inputRect.width, 1024);
        DestroyObject(RemoveChild(GetCore().scene().Origin(), effect, false));
    }
}

TEST_F(AtEffectTest, FlakesAreSquaresAndStreaksReachTowardsTheMotion)
{
    for (int kind : {0, 1})
    {
        zK_AtEffect* effect = Make(1024, 768);
        effect->particles->kind = kind;
        effect->camera->UpdateCamera(1024, 768);
        effect->particles->list.assign(2, AtParticle());
        AtParticle& seen = effect->particles->list[0];
        seen.position = {0, 0, 3};
        seen.velocity = {0, 6, 0};
        seen.alpha = 1;
        effect->particles->list[1].position = {100, 0, 3}; // far outside the view

        RecordingRender render;
        zK_DrawParams state;
        state.matrix = zK_DrawParams::BuildMatrix(512, 384, 0, 1, 1);
        effect->Draw(render, state);
        ASSERT_EQ(render.draws.size(), 1u);
        const std::vector<VX40::TVertex>& v = render.draws[0].vertices;
        ASSERT_EQ(v.size(), 6u) << kind;
        EXPECT_TRUE(effect->particles->list[1].dead);
        EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
        // Size 1 / (depth x 9 + 1) of the 10 x 10 default sprite, centred on the screen point.
        const float half = 10 * (1 / (seen.headDepth * 9 + 1)) * 0.5f;
        EXPECT_FLOAT_EQ(v[0].x, 512 - half);
        EXPECT_FLOAT_EQ(v[0].y, 384 - half);
        if (kind == 0)
            EXPECT_FLOAT_EQ(v[2].y, 384 + half);
        else // the tail is where the drop will be four sixtieths of a second later
            EXPECT_NEAR(v[2].y, 384 + 0.4f / 3 * 768 + half, 0.01f);
        EXPECT_EQ(v[5].x, v[0].x);
    }
}

TEST_F(AtEffectTest, AHugeDensityFromTheFileStopsBirthsAtTheParticleLimit)
{
    // Found by fuzzing: a density of 1e30 asked for gigabytes of particles in the first step.
    TiXmlDocument document;
    document.Parse("<ateffect dencity='1e30' scr_clip_size='250;300'/>");
    auto object = CreateObject("ateffect", "storm");
    zK_SLHelper_XML sl(document.RootElement());
    object->ReadProps(sl);
    auto* effect = static_cast<zK_AtEffect*>(object.get());
    Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
    effect->Update(Step(0.1f));
    effect->Update(Step(0.1f));
    EXPECT_EQ(effect->particles->list.size(), AtParticleSystem::kMaxParticles);
}
