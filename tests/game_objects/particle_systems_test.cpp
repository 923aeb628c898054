// The game's particle variants: one freezes past its highest game mode, the other while the
// performance setting is on; both come from module files with their keys.
#include "engine/frame/engine_core.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "game/flow/messages.h"
#include "game/flow/particle_system_gm.h"
#include "game/flow/particle_system_pm.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "game_objects_fixture.h"

#include <memory>
#include <tinyxml.h>

using namespace game_objects_test;

namespace {

// Counts what the system forwards to its implementation.
struct Counts
{
    int updates = 0;
    int renders = 0;
};

class CountingImpl : public zK_PartSysImpl
{
public:
    explicit CountingImpl(Counts& counts) : counts_(counts) {}
    void Load(const std::string&) override {}
    void LoadResources() override {}
    void UnloadResources() override {}
    void Update(float) override { ++counts_.updates; }
    void Render(zK_Render&, const zK_DrawParams&) override { ++counts_.renders; }

private:
    Counts& counts_;
};

// A variant whose effect is the counter instead of a particle file.
template <class System> class Probe : public System
{
public:
    Probe() { this->SetRes("fx"); }
    Counts counts;

protected:
    std::unique_ptr<zK_PartSysImpl> CreateImpl() override
    {
        auto impl = std::make_unique<CountingImpl>(counts);
        impl->owner = this;
        return impl;
    }
};

// Did one update and one draw reach the effect?
template <class System> bool Runs(Probe<System>& system)
{
    const Counts before = system.counts;
    zk_test::NullRender render;
    system.Update(Step(0.1f));
    system.Draw(render, zK_DrawParams());
    const bool updated = system.counts.updates > before.updates;
    const bool drawn = system.counts.renders > before.renders;
    EXPECT_EQ(updated, drawn) << "updated and drawn go together";
    return updated && drawn;
}

void AnnounceGameMode(int mode)
{
    SendMessage(MSG_GAME_MODE, &mode);
}

using ParticleSystemsTest = GameObjectTest;

TEST_F(ParticleSystemsTest, GameModeSystemRunsUpToItsModeThenFreezes)
{
    Probe<nG_ParticleSystemGm> upToOne, upToTwo;
    upToOne.gameMode = 1;
    upToTwo.gameMode = 2;
    EXPECT_TRUE(Runs(upToOne));

    AnnounceGameMode(1);
    EXPECT_TRUE(Runs(upToOne));

    AnnounceGameMode(2);
    EXPECT_FALSE(Runs(upToOne));
    EXPECT_TRUE(Runs(upToTwo));

    // A later step back to an earlier mode wakes it again.
    AnnounceGameMode(0);
    EXPECT_TRUE(Runs(upToOne));
}

TEST_F(ParticleSystemsTest, FrozenGameModeSystemSkipsItsPropertyAnimationsToo)
{
    // Nothing of the object's update runs: a frozen system keeps its animation deltas as they are.
    Probe<nG_ParticleSystemGm> system;
    system.anim.x = 42;
    AnnounceGameMode(1);
    system.Update(Step(0.1f));
    EXPECT_FLOAT_EQ(system.anim.x, 42);
    AnnounceGameMode(0);
    system.Update(Step(0.1f));
    EXPECT_FLOAT_EQ(system.anim.x, 0);
}

TEST_F(ParticleSystemsTest, PerformanceModeFreezesEveryPerformanceSystemAtOnce)
{
    Probe<nG_ParticleSystemPm> a, b;
    EXPECT_TRUE(Runs(a)); // no settings yet
    {
        nG_Config config;
        nG_Settings settings(config);
        settings.performance = 0;
        EXPECT_TRUE(Runs(a));
        EXPECT_TRUE(Runs(b));

        settings.performance = 1;
        EXPECT_FALSE(Runs(a));
        EXPECT_FALSE(Runs(b));

        settings.performance = 0;
        EXPECT_TRUE(Runs(a));
    }
    EXPECT_TRUE(Runs(b));
}

TEST_F(ParticleSystemsTest, ModuleCreatesBothKindsWithTheirKeys)
{
    WriteText("room.xml", R"(<module name="room"><objs><obj name="root">
        <partsys_gm name="fog" game_mode="2" pos_x="5"/>
        <partsys_pm name="dust" pos_y="7"/>
    </obj></objs></module>)");
    ModLoad("room");
    Scene& scene = GetCore().scene();
    auto* fog = dynamic_cast<nG_ParticleSystemGm*>(FindObject(scene, "fog"));
    auto* dust = dynamic_cast<nG_ParticleSystemPm*>(FindObject(scene, "dust"));
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(dust, nullptr);
    EXPECT_STREQ(fog->GetType(), "partsys_gm");
    EXPECT_STREQ(dust->GetType(), "partsys_pm");
    EXPECT_EQ(fog->gameMode, 2);
    EXPECT_FLOAT_EQ(fog->posX, 5);
    EXPECT_FLOAT_EQ(dust->posY, 7);
    EXPECT_TRUE(errors.texts.empty());

    // Parked in storage, it still hears the game mode change.
    AnnounceGameMode(3);
    EXPECT_TRUE(fog->IsFrozen());
}

TEST_F(ParticleSystemsTest, GameModeRoundTripsAfterTheBaseKeys)
{
    std::unique_ptr<zK_Object> object = CreateObject("partsys_gm", "fog");
    auto* fog = static_cast<nG_ParticleSystemGm*>(object.get());
    fog->gameMode = 3;
    fog->posX = 2;

    TiXmlElement element("partsys_gm");
    zK_SLHelper_XML writer(&element);
    fog->WriteProps(writer);
    EXPECT_STREQ(element.Attribute("game_mode"), "3");
    ASSERT_NE(element.LastAttribute(), nullptr);
    EXPECT_STREQ(element.LastAttribute()->Name(), "game_mode");

    std::unique_ptr<zK_Object> copy = CreateObject("partsys_gm", "copy");
    zK_SLHelper_XML reader(&element);
    copy->ReadProps(reader);
    EXPECT_EQ(static_cast<nG_ParticleSystemGm*>(copy.get())->gameMode, 3);
    EXPECT_FLOAT_EQ(copy->posX, 2);

    // Scripts see and set it like any other key.
    ASSERT_TRUE(Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object)));
    EXPECT_EQ(LuaNumber("ObjGet('fog').game_mode"), 3);
    RunLua("ObjSet('fog', {game_mode = 5})");
    EXPECT_EQ(fog->gameMode, 5);

    fog->Reset();
    EXPECT_EQ(fog->gameMode, 0);
}

} // namespace
