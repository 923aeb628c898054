// What a particle file or script may ask of one effect: births per update, live particles and the
// warm-up are bounded, and counts that are not finite are refused with one report.
#include "engine/frame/engine_core.h"
#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "particles_fixture.h"

#include <map>
#include <string>

using namespace particles_test;
using Rusk = zK_PartSysImpl_Rusk;
using Complex = zK_PartSysImpl_Complex;

namespace {
// An emitter that emits on every update and whose particles outlive the test; missing attributes
// read as 0.
std::string Emitter(const std::string& bornCount, const std::string& more = "")
{
    return "<emit lifetime=\"1000000\" delay=\"0\" born_count=\"" + bornCount + "\" res=\"dot\" " + more +
           "/>";
}

class LimitsTest : public ParticleTest
{
protected:
    zK_PartSysImpl* Make(const std::string& xml)
    {
        WriteSolidPng("dot.png", 4, 4, 0xFFFFFFFF);
        WriteText("fx.xml", xml);
        auto object = CreateObject("partsys", "fx");
        system = static_cast<zK_ParticleSystem*>(object.get());
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
        system->SetRes("fx");
        return system->Impl();
    }
    Rusk& MakeRusk(const std::string& emitters)
    {
        auto* rusk = dynamic_cast<Rusk*>(Make("<effect type=\"rusk\">" + emitters + "</effect>"));
        EXPECT_NE(rusk, nullptr);
        return *rusk;
    }
    // One emitter type whose instance runs `process` on every update; its particles live 1000 s.
    Complex& MakeComplex(const std::string& process)
    {
        auto* complex = dynamic_cast<Complex*>(
            Make("<effect><emit><a res=\"dot\"><bornpart>DieAfter(1000)</bornpart><process>" + process +
                 "</process></a></emit>"
                 "<process>if ps_state == 0 then CreateEmitter('a', 0, 0) ps_state = 1 end</process>"
                 "</effect>"));
        EXPECT_NE(complex, nullptr);
        return *complex;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            system->Update(Step(0.1f));
    }
    static size_t Live(const Rusk& rusk)
    {
        size_t n = 0;
        for (const Rusk::Emitter& e : rusk.emitters)
            n += e.particles.size();
        return n;
    }

    zK_ParticleSystem* system = nullptr;
};
} // namespace

TEST_F(LimitsTest, EmitterBirthsAndLiveParticlesAreCapped)
{
    // From 2^24 on, taking one off a float count no longer changes it.
    for (const char* count : {"100000", "16777216", "1e30", "3e38"})
    {
        SCOPED_TRACE(count);
        Rusk& rusk = MakeRusk(Emitter(count) + Emitter(count));
        EXPECT_EQ(Live(rusk), 0u);
        rusk.Update(0.1f);
        EXPECT_EQ(Live(rusk), kMaxBirthsPerUpdate);
        for (int i = 0; i < 10; ++i)
            rusk.Update(0.1f);
        // Both emitters together stay within the effect's cap.
        EXPECT_EQ(Live(rusk), kMaxParticlesPerSystem);
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(LimitsTest, EmitterWarmUpIsBounded)
{
    for (const char* preproc : {"5000", "100000000"})
    {
        SCOPED_TRACE(preproc);
        Rusk& rusk = MakeRusk(Emitter("1", std::string("preproc=\"") + preproc + "\""));
        EXPECT_EQ(Live(rusk), size_t(kMaxWarmUpSteps)); // one birth per pre-run step
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
}

TEST_F(LimitsTest, EmitterWithACountOrDelayNotFiniteIsRefusedWithOneReport)
{
    // "1e39" is beyond float and reads as infinity.
    const std::pair<const char*, const char*> cases[] = {
        {"born_count", "inf"},       {"born_count", "nan"}, {"born_count", "1e39"},
        {"born_count_delta", "inf"}, {"delay", "nan"},      {"delay_init", "-inf"},
    };
    for (auto [key, value] : cases)
    {
        SCOPED_TRACE(std::string(key) + "=" + value);
        errors.texts.clear();
        std::map<std::string, std::string> attributes = {{"delay", "0"}, {"born_count", "1"}};
        attributes[key] = value;
        std::string badEmitter = "<emit lifetime=\"1000000\" res=\"dot\"";
        for (const auto& [k, v] : attributes)
            badEmitter += " " + k + "=\"" + v + "\"";
        badEmitter += "/>";
        Rusk& rusk = MakeRusk(badEmitter + Emitter("1") + badEmitter);
        for (int i = 0; i < 5; ++i)
            rusk.Update(0.1f);
        EXPECT_TRUE(rusk.emitters[0].particles.empty());
        EXPECT_EQ(rusk.emitters[1].particles.size(), 5u); // the sound emitter still runs
        EXPECT_TRUE(rusk.emitters[2].particles.empty());
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find("\"fx\""), std::string::npos) << errors.texts[0];
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
}

TEST_F(LimitsTest, ScriptBirthsAndLiveParticlesAreCappedAndTheExcessDropped)
{
    // Asked once: what the cap cut off is not born in later updates.
    for (const char* count : {"100000", "2^24", "1e30"})
    {
        SCOPED_TRACE(count);
        Complex& fx =
            MakeComplex(std::string("if not asked then asked = true CreateParticles(") + count + ") end");
        Run(3);
        EXPECT_EQ(fx.particles.size(), kMaxBirthsPerUpdate);
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
    // Many small requests in one update share the update's cap; updates together stop at the
    // effect's cap.
    Complex& fx = MakeComplex("for i = 1, 100 do CreateParticles(1000) end");
    Run(1);
    EXPECT_EQ(fx.particles.size(), kMaxBirthsPerUpdate);
    Run(10);
    EXPECT_EQ(fx.particles.size(), kMaxParticlesPerSystem);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(LimitsTest, ScriptCountNotFiniteIsRefusedWithOneReport)
{
    for (const char* count : {"1/0", "-1/0", "0/0"})
    {
        SCOPED_TRACE(count);
        errors.texts.clear();
        // A refused call leaves the instance's accumulated fraction as it was.
        Complex& fx = MakeComplex(std::string("CreateParticles(0.5) CreateParticles(") + count + ")");
        Run(4);
        EXPECT_EQ(fx.particles.size(), 2u);
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find("\"fx\""), std::string::npos) << errors.texts[0];
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
}

TEST_F(LimitsTest, ScriptEmitterInstancesAreCappedWithOneReport)
{
    // Each instance's process creates the next, which runs in the same update: a chain that stops
    // at the cap, and the frame ends.
    Complex& fx = MakeComplex("CreateEmitter('a', 0, 0)");
    Run(2);
    EXPECT_EQ(fx.emitterInstances.size(), kMaxEmittersPerSystem);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("\"fx\""), std::string::npos) << errors.texts[0];
}
