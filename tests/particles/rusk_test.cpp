// The particle system object and the emitter implementation: implementation choice, the random
// sequence of spawns, emission control, particle motion and fades, drawing, script control.
#include "engine/frame/engine_core.h"
#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "particles_fixture.h"

#include <cstdlib>
#include <map>

using namespace particles_test;
using Rusk = zK_PartSysImpl_Rusk;

namespace {
// Every attribute an emitter needs, with values that leave particles still, opaque and white;
// `overrides` replaces or adds attributes ("" removes one).
std::string Emit(const std::map<std::string, std::string>& overrides = {})
{
    // Defaults live in a std::map, so Emit writes the attributes in sorted key order rather than
    // in the order listed here.
    std::map<std::string, std::string> a = {
        {"lifetime", "60"},
        {"lifetime_delta", "0"},
        {"delay", "10"},
        {"delay_delta", "0"},
        {"delay_init", "0"},
        {"born_count", "1"},
        {"born_count_delta", "0"},
        {"gflag", "0"},
        {"course", "0"},
        {"pos_x", "0"},
        {"pos_y", "0"},
        {"pos_x_delta", "0"},
        {"pos_y_delta", "0"},
        {"speed_x", "0"},
        {"speed_y", "0"},
        {"speed_x_delta", "0"},
        {"speed_y_delta", "0"},
        {"speed_xf", "1"},
        {"speed_yf", "1"},
        {"grav", "0"},
        {"gravf", "1"},
        {"grotate", "0"},
        {"grotate_delta", "0"},
        {"grotate_speed", "0"},
        {"grotate_speed_delta", "0"},
        {"grotatef", "1"},
        {"scale_mode", "0"},
        {"scale_x", "1"},
        {"scale_y", "1"},
        {"scale_x_delta", "0"},
        {"scale_y_delta", "0"},
        {"scale_x_speed", "0"},
        {"scale_y_speed", "0"},
        {"scale_x_speed_delta", "0"},
        {"scale_y_speed_delta", "0"},
        {"scale_xf", "1"},
        {"scale_yf", "1"},
        {"rotate", "0"},
        {"rotate_delta", "0"},
        {"rotate_speed", "0"},
        {"rotate_speed_delta", "0"},
        {"rotatef", "1"},
        {"alpha", "1"},
        {"alpha_delta", "0"},
        {"alpha_speed", "0"},
        {"alpha_speed_delta", "0"},
        {"alpha_peak", "0"},
        {"alpha_mode", "0"},
        {"color_r", "255"},
        {"color_g", "255"},
        {"color_b", "255"},
        {"color_r_delta", "0"},
        {"color_g_delta", "0"},
        {"color_b_delta", "0"},
        {"color_r_speed", "0"},
        {"color_g_speed", "0"},
        {"color_b_speed", "0"},
        {"color_r_speed_delta", "0"},
        {"color_g_speed_delta", "0"},
        {"color_b_speed_delta", "0"},
        {"blend", "0"},
        {"res", "dot"},
    };
    // An empty value erases the key, so that attribute is absent from the XML; a key with no
    // default, such as "free", "preproc" or "autooff", is added.
    for (const auto& [key, value] : overrides)
        if (value.empty())
            a.erase(key);
        else
            a[key] = value;
    // Values go into the XML exactly as given, e.g. {{"delay", "5"}} yields <emit alpha="1" ...
    // delay="5" ... res="dot"/>.
    std::string xml = "<emit";
    for (const auto& [key, value] : a)
        xml += " " + key + "=\"" + value + "\"";
    return xml + "/>";
}

// The root's type="rusk" is what makes the loaded system pick the Rusk implementation; the file is
// named after the resource, so Make(name) finds it.
void WriteEffect(const std::string& name, const std::string& emitters)
{
    WriteText(name + ".xml", "<effect type=\"rusk\">" + emitters + "</effect>");
}

// What RandomSpread gives for the draw r.
float Spread(int r, float base, float delta)
{
    // r % 10000 maps a draw onto 0..9999, which is scaled onto [-delta, +delta) and then shifted
    // by base; e.g. r = 2500, base 100, delta 50 gives 2500 * 100 / 10000 - 50 + 100 = 75. The top
    // draw 9999 falls just short of base + delta.
    return float(r % 10000) * (delta + delta) / 10000.0f - delta + base;
}

class RuskTest : public ParticleTest
{
protected:
    // A particle system named "fx" attached below the origin (or below `parent`), loading `res`.
    zK_ParticleSystem* Make(const std::string& res, zK_Object* parent = nullptr)
    {
        // Writes the texture behind the default res="dot" before the effect loads.
        WriteSolidPng("dot.png", 4, 4, 0xFFFFFFFF);
        // Every system is named "fx", which is the name the Lua functions look up; tests that
        // build several in a row destroy each one before making the next.
        auto object = CreateObject("partsys", "fx");
        auto* system = static_cast<zK_ParticleSystem*>(object.get());
        // The object is attached first and only then given its resource, so the effect loads while
        // the system is already in the scene.
        Attach(GetCore().scene(), parent ? parent : GetCore().scene().Origin(), std::move(object));
        system->SetRes(res);
        return system;
    }
    static Rusk& Impl(zK_ParticleSystem* system)
    {
        // Any other implementation, or none, casts to null and is recorded as a test failure.
        auto* rusk = dynamic_cast<Rusk*>(system->Impl());
        EXPECT_NE(rusk, nullptr);
        return *rusk;
    }
};
} // namespace

TEST_F(RuskTest, RootTypeChoosesTheImplementation)
{
    // No type attribute still gives the complex implementation.
    WriteText("fx_plain.xml", "<effect><emit/></effect>");
    WriteText("fx_complex.xml", "<effect type=\"complex\"><emit/></effect>");
    WriteText("fx_rusk.xml", "<effect type=\"rusk\">" + Emit() + "</effect>");
    // An unknown type, broken XML and a file with no root element all load without an
    // implementation.
    WriteText("fx_other.xml", "<effect type=\"sparks\"/>");
    WriteText("fx_broken.xml", "<effect type=\"rusk\"><emit");
    WriteText("fx_empty.xml", "<!-- nothing -->");
    enum Kind
    {
        kNone,
        kRusk,
        kComplex
    };
    // "fx_rusk.xml" shows that a name given with its extension loads the same file as the bare
    // name.
    const std::pair<const char*, Kind> cases[] = {
        {"fx_plain", kComplex}, {"fx_complex", kComplex}, {"fx_rusk", kRusk},  {"fx_rusk.xml", kRusk},
        {"fx_other", kNone},    {"fx_broken", kNone},     {"fx_empty", kNone},
    };
    for (auto [res, kind] : cases)
    {
        zK_ParticleSystem* system = Make(res);
        zK_PartSysImpl* impl = system->Impl();
        EXPECT_EQ(dynamic_cast<Rusk*>(impl) != nullptr, kind == kRusk) << res;
        EXPECT_EQ(dynamic_cast<zK_PartSysImpl_Complex*>(impl) != nullptr, kind == kComplex) << res;
        // Only cases that produced an implementation are checked; a freshly loaded one is active.
        if (impl)
        {
            EXPECT_TRUE(impl->IsActive()) << res;
        }
        // Removes this "fx" before the next case creates another with the same name.
        DestroyObject(RemoveChild(GetCore().scene().Origin(), system, false));
    }
    // None of the unusable files above reports anything; only a file that is absent does.
    EXPECT_TRUE(errors.texts.empty());

    // A missing file is reported once per change, by the name without ".xml", and draws nothing.
    zK_ParticleSystem* missing = Make("fx\\absent");
    EXPECT_EQ(missing->Impl(), nullptr);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "zK_ParticleSystem::Could not find \"fx\\absent\" file!");
    RecordingRender render;
    // With no implementation, Update and Draw both do nothing, so nothing is recorded.
    missing->Update(Step(0.1f));
    missing->Draw(render, zK_DrawParams());
    EXPECT_TRUE(render.draws.empty());
}

TEST_F(RuskTest, SpawnsFollowTheRandomSequenceInOrder)
{
    // born_count 2.7 is floored to two particles per emission; lifetime 60 ticks with a delta of
    // 30 spreads over 1.02 +/- 0.51 s.
    WriteEffect("fx", Emit({{"born_count", "2.7"},
                            {"pos_x", "100"},
                            {"pos_x_delta", "50"},
                            {"pos_y", "20"},
                            {"pos_y_delta", "10"},
                            {"lifetime", "60"},
                            {"lifetime_delta", "30"},
                            {"alpha", "0.5"},
                            {"alpha_delta", "0.5"}}));
    Rusk& rusk = Impl(Make("fx"));

    // delay_init 0 emits at once; the 0.17 s delay then emits on every second 0.1 s update.
    const size_t counts[] = {2, 2, 4, 4, 6};
    for (size_t expected : counts)
    {
        rusk.Update(0.1f);
        EXPECT_EQ(rusk.emitters[0].particles.size(), expected);
    }

    // Each emission draws the next delay and the count, then 21 values per particle, position first,
    // lifetime 13th, alpha 14th.
    std::srand(1);
    const auto& particles = rusk.emitters[0].particles;
    for (size_t i = 0; i < particles.size(); ++i)
    {
        // Two particles share one emission, so the next-delay and count draws come only before the
        // first of each pair.
        if (i % 2 == 0)
        {
            std::rand();
            std::rand();
        }
        // Only positions, lifetime and alpha are checked here; the other 17 draws are consumed to
        // stay in step with the sequence.
        int draws[21];
        for (int& d : draws)
            d = std::rand();
        const Rusk::Particle& p = particles[i];
        EXPECT_FLOAT_EQ(p.x, Spread(draws[0], 100, 50)) << i;
        EXPECT_FLOAT_EQ(p.y, Spread(draws[1], 20, 10)) << i;
        EXPECT_FLOAT_EQ(p.lifetime, Spread(draws[12], 60 * 0.017f, 30 * 0.017f)) << i;
        EXPECT_FLOAT_EQ(p.alpha, Spread(draws[13], 0.5f, 0.5f)) << i;
    }
}

TEST_F(RuskTest, EveryAttributeIsConvertedOnceAtLoad)
{
    using E = Rusk::Emitter;
    const float pi = 3.141592f;
    // A pointer to member lets one loop compare every float field of the emitter against its
    // expected converted value.
    struct Case
    {
        const char* key;
        const char* text;
        float E::*field;
        float expected;
    };
    // Times in ticks become seconds, rates per tick become per second, degrees radians, colour
    // bytes 0 ... 1; factors, counts, positions, scales and alphas stay as written.
    const Case cases[] = {
        {"lifetime", "30", &E::lifetime, 30 * 0.017f},
        {"lifetime_delta", "7", &E::lifetimeDelta, 7 * 0.017f},
        {"delay", "11", &E::delay, 11 * 0.017f},
        {"delay_delta", "3", &E::delayDelta, 3 * 0.017f},
        {"delay_init", "5", &E::delayInit, 5 * 0.017f},
        {"born_count", "2.5", &E::bornCount, 2.5f},
        {"born_count_delta", "0.5", &E::bornCountDelta, 0.5f},
        {"pos_x", "-12", &E::posX, -12},
        {"pos_y", "13", &E::posY, 13},
        {"pos_x_delta", "4", &E::posXDelta, 4},
        {"pos_y_delta", "6", &E::posYDelta, 6},
        {"speed_x", "1.5", &E::speedX, 1.5f * 60},
        {"speed_y", "-2", &E::speedY, -2.0f * 60},
        {"speed_x_delta", "0.25", &E::speedXDelta, 0.25f * 60},
        {"speed_y_delta", "0.75", &E::speedYDelta, 0.75f * 60},
        {"speed_xf", "0.9", &E::speedXf, 0.9f},
        {"speed_yf", "0.8", &E::speedYf, 0.8f},
        {"grav", "0.3", &E::grav, 0.3f * 60},
        {"gravf", "1.1", &E::gravf, 1.1f},
        {"grotate", "90", &E::grotate, 90 * pi / 180},
        {"grotate_delta", "45", &E::grotateDelta, 45 * pi / 180},
        {"grotate_speed", "2", &E::grotateSpeed, 2 * pi / 180 * 60},
        {"grotate_speed_delta", "1", &E::grotateSpeedDelta, 1 * pi / 180 * 60},
        {"grotatef", "0.95", &E::grotatef, 0.95f},
        {"scale_x", "1.25", &E::scaleX, 1.25f},
        {"scale_y", "0.75", &E::scaleY, 0.75f},
        {"scale_x_delta", "0.125", &E::scaleXDelta, 0.125f},
        {"scale_y_delta", "0.0625", &E::scaleYDelta, 0.0625f},
        {"scale_x_speed", "0.01", &E::scaleXSpeed, 0.01f * 60},
        {"scale_y_speed", "0.02", &E::scaleYSpeed, 0.02f * 60},
        {"scale_x_speed_delta", "0.03", &E::scaleXSpeedDelta, 0.03f * 60},
        {"scale_y_speed_delta", "0.04", &E::scaleYSpeedDelta, 0.04f * 60},
        {"scale_xf", "0.97", &E::scaleXf, 0.97f},
        {"scale_yf", "0.96", &E::scaleYf, 0.96f},
        {"rotate", "30", &E::rotate, 30 * pi / 180},
        {"rotate_delta", "15", &E::rotateDelta, 15 * pi / 180},
        {"rotate_speed", "3", &E::rotateSpeed, 3 * pi / 180 * 60},
        {"rotate_speed_delta", "1.5", &E::rotateSpeedDelta, 1.5f * pi / 180 * 60},
        {"rotatef", "0.99", &E::rotatef, 0.99f},
        {"alpha", "0.6", &E::alpha, 0.6f},
        {"alpha_delta", "0.2", &E::alphaDelta, 0.2f},
        {"alpha_speed", "-0.01", &E::alphaSpeed, -0.01f * 60},
        {"alpha_speed_delta", "0.005", &E::alphaSpeedDelta, 0.005f * 60},
        {"alpha_peak", "40", &E::alphaPeak, 40},
        {"color_r", "51", &E::colorR, 51 / 255.0f},
        {"color_g", "102", &E::colorG, 102 / 255.0f},
        {"color_b", "204", &E::colorB, 204 / 255.0f},
        {"color_r_delta", "10", &E::colorRDelta, 10 / 255.0f},
        {"color_g_delta", "20", &E::colorGDelta, 20 / 255.0f},
        {"color_b_delta", "30", &E::colorBDelta, 30 / 255.0f},
        {"color_r_speed", "1", &E::colorRSpeed, 1 / 255.0f * 60},
        {"color_g_speed", "-2", &E::colorGSpeed, -2 / 255.0f * 60},
        {"color_b_speed", "3", &E::colorBSpeed, 3 / 255.0f * 60},
        {"color_r_speed_delta", "4", &E::colorRSpeedDelta, 4 / 255.0f * 60},
        {"color_g_speed_delta", "5", &E::colorGSpeedDelta, 5 / 255.0f * 60},
        {"color_b_speed_delta", "6", &E::colorBSpeedDelta, 6 / 255.0f * 60},
    };
    // The non-float fields, given values that differ from the defaults; scale_mode 0 keeps
    // scale_yf separate from scale_xf.
    std::map<std::string, std::string> attributes = {
        {"gflag", "1"}, {"course", "1"},  {"scale_mode", "0"}, {"alpha_mode", "2"}, {"blend", "3"},
        {"free", "1"},  {"preproc", "2"}, {"autooff", "4"},    {"res", "spark"}};
    for (const Case& c : cases)
        attributes[c.key] = c.text;
    // The second emitter uses scale_mode 2 and free="2" to show how both of those are read.
    WriteEffect("fx", Emit(attributes) +
                          Emit({{"scale_mode", "2"}, {"scale_xf", "0.5"}, {"scale_yf", "2"}, {"free", "2"}}));
    // The system is never destroyed in this test, so the reference stays valid for every check
    // below.
    const std::vector<Rusk::Emitter>& emitters = Impl(Make("fx")).emitters;
    ASSERT_EQ(emitters.size(), 2u);
    const Rusk::Emitter& e = emitters[0];
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(e.*c.field, c.expected) << c.key;
    EXPECT_EQ(e.gflag, 1);
    EXPECT_EQ(e.course, 1);
    EXPECT_EQ(e.scaleMode, 0);
    EXPECT_EQ(e.alphaMode, 2);
    EXPECT_EQ(e.blend, 3);
    EXPECT_TRUE(e.free);
    EXPECT_EQ(e.preproc, 2);
    EXPECT_EQ(e.autooff, 4);
    EXPECT_EQ(e.res, "spark");

    // A scale mode other than 0 takes the X factor for Y too; only free="1" frees an emitter.
    EXPECT_FLOAT_EQ(emitters[1].scaleYf, 0.5f);
    EXPECT_FALSE(emitters[1].free);
}

TEST_F(RuskTest, SpawnDrawsEveryValueInItsOrder)
{
    // Every value spread, so that each of the 21 draws lands in one field; the update of 0 s emits
    // (delay_init 0) and steps the new particle without moving it.
    const std::map<std::string, std::string> spread = {
        {"pos_x", "100"},
        {"pos_x_delta", "50"},
        {"pos_y", "20"},
        {"pos_y_delta", "10"},
        {"speed_x", "2"},
        {"speed_x_delta", "1"},
        {"speed_y", "-3"},
        {"speed_y_delta", "2"},
        {"scale_x", "1"},
        {"scale_x_delta", "0.5"},
        {"scale_y", "2"},
        {"scale_y_delta", "0.25"},
        {"scale_x_speed", "0.1"},
        {"scale_x_speed_delta", "0.05"},
        {"scale_y_speed", "0.2"},
        {"scale_y_speed_delta", "0.1"},
        {"grav", "0.5"},
        {"grotate", "90"},
        {"grotate_delta", "30"},
        {"grotate_speed", "2"},
        {"grotate_speed_delta", "1"},
        {"rotate", "45"},
        {"rotate_delta", "15"},
        {"rotate_speed", "4"},
        {"rotate_speed_delta", "2"},
        {"course", "1"},
        {"lifetime", "60"},
        {"lifetime_delta", "30"},
        {"alpha", "0.5"},
        {"alpha_delta", "0.25"},
        {"alpha_speed", "0.01"},
        {"alpha_speed_delta", "0.005"},
        {"color_r", "100"},
        {"color_r_delta", "50"},
        {"color_r_speed", "1"},
        {"color_r_speed_delta", "0.5"},
        {"color_g", "120"},
        {"color_g_delta", "60"},
        {"color_g_speed", "2"},
        {"color_g_speed_delta", "1"},
        {"color_b", "140"},
        {"color_b_delta", "70"},
        {"color_b_speed", "3"},
        {"color_b_speed_delta", "1.5"},
    };
    const float pi = 3.141592f, deg = pi / 180;
    // The test is repeated for each scale mode, because each mode fills the Y scale fields
    // differently.
    for (const char* mode : {"0", "1", "2"})
    {
        std::map<std::string, std::string> attributes = spread;
        attributes["scale_mode"] = mode;
        WriteEffect("fx", Emit(attributes));
        // Seeded before Make: creating and loading the system draw nothing, so the emission's
        // draws start the sequence.
        std::srand(7);
        Rusk& rusk = Impl(Make("fx"));
        // An update of 0 s emits (delay_init 0) and steps the particle without changing its drawn
        // values.
        rusk.Update(0);
        // The draw that follows the emission, kept to prove at the end that exactly 2 + 21 values
        // were drawn.
        const int next = std::rand();
        ASSERT_EQ(rusk.emitters[0].particles.size(), 1u) << mode;
        const Rusk::Particle& p = rusk.emitters[0].particles[0];

        // The next delay and the count come first, then the particle's values.
        std::srand(7);
        // These two draws are the next delay and the count.
        std::rand();
        std::rand();
        int d[21];
        for (int& draw : d)
            draw = std::rand();
        EXPECT_FLOAT_EQ(p.x, Spread(d[0], 100, 50)) << mode;
        EXPECT_FLOAT_EQ(p.y, Spread(d[1], 20, 10)) << mode;
        EXPECT_FLOAT_EQ(p.vx, Spread(d[2], 2 * 60.0f, 1 * 60.0f)) << mode;
        EXPECT_FLOAT_EQ(p.vy, Spread(d[3], -3 * 60.0f, 2 * 60.0f)) << mode;
        const float scaleX = Spread(d[4], 1, 0.5f);
        // The scale speed is the base plus a zero-centred offset drawn from d[6]; mode 2 reuses
        // that same offset for Y.
        const float scaleSpeedX = 0.1f * 60 + Spread(d[6], 0, 0.05f * 60);
        EXPECT_FLOAT_EQ(p.scaleX, scaleX) << mode;
        EXPECT_FLOAT_EQ(p.scaleSpeedX, scaleSpeedX) << mode;
        // Mode 1 copies X's scale and scale speed to Y; d[5] and d[7] are still drawn, as the
        // final check shows, but unused.
        if (mode[0] == '1')
        {
            EXPECT_FLOAT_EQ(p.scaleY, scaleX);
            EXPECT_FLOAT_EQ(p.scaleSpeedY, scaleSpeedX);
        }
        else
        {
            EXPECT_FLOAT_EQ(p.scaleY, Spread(d[5], 2, 0.25f)) << mode;
            // Mode 2 gives Y the offset X drew.
            const float speedY =
                mode[0] == '2' ? 0.2f * 60 + Spread(d[6], 0, 0.05f * 60) : Spread(d[7], 0.2f * 60, 0.1f * 60);
            EXPECT_FLOAT_EQ(p.scaleSpeedY, speedY) << mode;
        }
        // Gravity takes no draw: 0.5 px per tick is always 30 px per second.
        EXPECT_FLOAT_EQ(p.fall, 0.5f * 60) << mode;
        const float direction = Spread(d[8], 90 * deg, 30 * deg);
        const float spin = Spread(d[10], 45 * deg, 15 * deg);
        EXPECT_FLOAT_EQ(p.direction, direction) << mode;
        EXPECT_FLOAT_EQ(p.directionSpeed, Spread(d[9], 2 * deg * 60, 1 * deg * 60)) << mode;
        EXPECT_FLOAT_EQ(p.spin, spin) << mode;
        // With course 1 the drawn angle follows the direction: direction 90 degrees and spin 45
        // give 45 - (180 - 90) = -45 degrees.
        EXPECT_FLOAT_EQ(p.drawAngle, spin - (pi - direction)) << mode;
        EXPECT_FLOAT_EQ(p.spinSpeed, Spread(d[11], 4 * deg * 60, 2 * deg * 60)) << mode;
        EXPECT_FLOAT_EQ(p.lifetime, Spread(d[12], 60 * 0.017f, 30 * 0.017f)) << mode;
        EXPECT_FLOAT_EQ(p.alpha, Spread(d[13], 0.5f, 0.25f)) << mode;
        // The starting alpha is kept beside the current one.
        EXPECT_FLOAT_EQ(p.alphaStart, p.alpha) << mode;
        EXPECT_FLOAT_EQ(p.alphaSpeed, Spread(d[14], 0.01f * 60, 0.005f * 60)) << mode;
        EXPECT_FLOAT_EQ(p.red, Spread(d[15], 100 / 255.0f, 50 / 255.0f)) << mode;
        EXPECT_FLOAT_EQ(p.redSpeed, Spread(d[16], 1 / 255.0f * 60, 0.5f / 255.0f * 60)) << mode;
        EXPECT_FLOAT_EQ(p.green, Spread(d[17], 120 / 255.0f, 60 / 255.0f)) << mode;
        EXPECT_FLOAT_EQ(p.greenSpeed, Spread(d[18], 2 / 255.0f * 60, 1 / 255.0f * 60)) << mode;
        EXPECT_FLOAT_EQ(p.blue, Spread(d[19], 140 / 255.0f, 70 / 255.0f)) << mode;
        EXPECT_FLOAT_EQ(p.blueSpeed, Spread(d[20], 3 / 255.0f * 60, 1.5f / 255.0f * 60)) << mode;
        // Matching draws here mean the emission consumed nothing beyond the 23 replayed above.
        EXPECT_EQ(next, std::rand()) << mode; // nothing else was drawn
        // Destroyed through the implementation's owner so the next mode starts with a fresh "fx".
        DestroyObject(RemoveChild(GetCore().scene().Origin(), rusk.owner, false));
    }
}

TEST_F(RuskTest, BornCountIsFlooredButAtLeastOne)
{
    // 0.3 floors to 0 but is raised to one particle; 2.7 floors to 2.
    const std::pair<const char*, size_t> cases[] = {{"0.3", 1}, {"1", 1}, {"2.7", 2}, {"3", 3}};
    for (auto [count, expected] : cases)
    {
        WriteEffect("fx", Emit({{"born_count", count}}));
        Rusk& rusk = Impl(Make("fx"));
        // 0.01 s is far below the 0.17 s delay, so only the immediate first emission happens.
        rusk.Update(0.01f);
        EXPECT_EQ(rusk.emitters[0].particles.size(), expected) << count;
        DestroyObject(RemoveChild(GetCore().scene().Origin(), rusk.owner, false));
    }
}

TEST_F(RuskTest, AutooffEndsEmissionWhileParticlesLiveOn)
{
    WriteEffect("fx", Emit({{"autooff", "3"}, {"lifetime", "600"}}));
    Rusk& rusk = Impl(Make("fx"));
    // Each 0.2 s update exceeds the 0.17 s delay and emits once; after the third emission the
    // emitter turns inactive.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(rusk.IsActive());
        rusk.Update(0.2f);
    }
    EXPECT_FALSE(rusk.IsActive());
    // Five more updates bring no new particles; the 10.2 s lifetime keeps the old ones alive.
    for (int i = 0; i < 5; ++i)
        rusk.Update(0.2f);
    ASSERT_EQ(rusk.emitters[0].particles.size(), 3u);
    // The first particle is stepped in the update that births it, so eight 0.2 s updates age it
    // 1.6 s.
    EXPECT_FLOAT_EQ(rusk.emitters[0].particles[0].age, 1.6f);

    // 0 and an absent attribute both mean unlimited.
    for (const char* autooff : {"0", ""})
    {
        WriteEffect("fx2", Emit({{"autooff", autooff}}));
        Rusk& unlimited = Impl(Make("fx2"));
        // Ten emissions would end a limited emitter, yet it stays active.
        for (int i = 0; i < 10; ++i)
            unlimited.Update(0.2f);
        EXPECT_TRUE(unlimited.IsActive()) << autooff;
    }
}

TEST_F(RuskTest, PreprocOfTheFirstEmitterPreRunsAndRestartsWithTheSameRes)
{
    // A delay shorter than the 0.17 s pre-run step: one emission per step.
    WriteEffect("fx", Emit({{"preproc", "10"}, {"lifetime", "1000"}, {"delay", "5"}}) +
                          Emit({{"preproc", "99"}, {"lifetime", "1000"}, {"delay", "5"}}));
    zK_ParticleSystem* system = Make("fx");
    // Ten pre-run steps of 0.17 s give ten particles, the oldest aged 1.7 s.
    const auto check = [&] {
        Rusk& rusk = Impl(system);
        for (const Rusk::Emitter& e : rusk.emitters)
        {
            ASSERT_EQ(e.particles.size(), 10u);
            EXPECT_NEAR(e.particles.front().age, 1.7f, 1e-4);
        }
    };
    // Checked before any update: the pre-run happens when the resource loads.
    check();
    // Though 0.5 s is several times the 0.085 s delay, only one particle is added by this update.
    system->Update(Step(0.5f));
    EXPECT_EQ(Impl(system).emitters[0].particles.size(), 11u);
    // After the reload, the counts and ages match the fresh load again rather than the state after
    // the update.
    system->SetRes("fx"); // the same name rebuilds the effect from the file
    check();
}

TEST_F(RuskTest, ParticleStepAppliesRatesAndPerTickFactors)
{
    // speed 1 px/tick damped by 0.5 per tick, gravity 2 px/tick, scale speed 0.1/tick uniform,
    // spin 6 degrees/tick, colour rising by 255 per tick (held at 1).
    WriteEffect("fx", Emit({{"speed_x", "1"},
                            {"speed_xf", "0.5"},
                            {"grav", "2"},
                            {"scale_mode", "1"},
                            {"scale_x_speed", "0.1"},
                            {"scale_y_speed", "5"},
                            {"rotate_speed", "6"},
                            {"color_r", "100"},
                            {"color_r_speed", "255"}}));
    Rusk& rusk = Impl(Make("fx"));
    // One 60 Hz tick, so every per-tick rate applies exactly once.
    const float dt = 1.0f / 60;
    rusk.Update(dt);
    const Rusk::Particle& p = rusk.emitters[0].particles[0];
    // Position moves by the undamped speed: 1 px per tick is 60 px/s times 1/60 s = 1 px.
    EXPECT_FLOAT_EQ(p.x, 60 * dt);
    // Damping 0.5 per tick is scaled linearly by the step, (0.5 - 1) * 60 * dt + 1 = 0.5 for one
    // tick, leaving vx 30.
    EXPECT_FLOAT_EQ(p.vx, 60 * ((0.5f - 1) * 60 * dt + 1));
    // Gravity 2 px per tick is 120 px/s, 2 px after one tick.
    EXPECT_FLOAT_EQ(p.y, 120 * dt);
    // 0.1 per tick is 6 per second, 1.1 after one tick.
    EXPECT_FLOAT_EQ(p.scaleX, 1 + 6 * dt);
    // Mode 1 makes Y follow X, so scale_y_speed 5 has no effect.
    EXPECT_FLOAT_EQ(p.scaleY, p.scaleX);
    // 6 degrees per tick for one tick is 6 degrees; rotate 0 and course 0 leave only the spin in
    // the drawn angle.
    EXPECT_NEAR(p.drawAngle, 6 * 3.141592f / 180, 1e-6);
    // 100/255 plus 255/255 for one tick exceeds 1 and is held at exactly 1.
    EXPECT_EQ(p.red, 1.0f);
}

TEST_F(RuskTest, AlphaPeakAndAlphaModes)
{
    // lifetime 100 ticks = 1.7 s; alpha_peak 50 peaks at 0.85 s whatever alpha_speed says.
    WriteEffect("fx",
                Emit({{"lifetime", "100"}, {"alpha", "0.8"}, {"alpha_peak", "50"}, {"alpha_speed", "1"}}));
    Rusk& peak = Impl(Make("fx"));
    // The first update emits and ages the particle; stopping afterwards keeps further births out.
    peak.Update(0.425f);
    peak.Stop(false);
    // Alpha rises linearly from 0 to 0.8 at the peak and falls linearly after it: 0.4 halfway up,
    // 0.8 at the peak, 0.4 halfway down.
    const std::pair<float, float> samples[] = {{0.425f, 0.4f}, {0.85f, 0.8f}, {1.275f, 0.4f}};
    for (auto [age, alpha] : samples)
    {
        peak.Update(0.425f);
        EXPECT_NEAR(peak.emitters[0].particles[0].alpha, alpha, 1e-5) << age;
    }

    // Modes 1 and 2 move alpha towards 0 or 1 by 0.017 of the way over the lifetime.
    const std::pair<const char*, float> modes[] = {{"0", 0.3f * 60}, {"1", -0.6f / 100}, {"2", 0.4f / 100}};
    for (auto [mode, speed] : modes)
    {
        WriteEffect(
            "fx2",
            Emit({{"lifetime", "100"}, {"alpha", "0.6"}, {"alpha_speed", "0.3"}, {"alpha_mode", mode}}));
        Rusk& rusk = Impl(Make("fx2"));
        // A zero step spawns the particle without changing its alpha speed.
        rusk.Update(0.0f);
        const Rusk::Particle& p = rusk.emitters[0].particles[0];
        EXPECT_NEAR(p.alphaSpeed, speed, 1e-5) << mode;
    }
}

TEST_F(RuskTest, FreeParticlesStayBehindWhenTheObjectMoves)
{
    auto parent = CreateObject("obj", "holder");
    // The holder sits at x 10, which every drawn position below includes.
    parent->posX = 10;
    zK_Object* holder = parent.get();
    Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(parent));
    WriteEffect("fx", Emit({{"free", "1"}, {"lifetime", "600"}}) + Emit({{"lifetime", "600"}}));
    zK_ParticleSystem* system = Make("fx", holder);
    system->posX = 100;
    // The first emission happens with the system at x 100; the second update exceeds the 0.17 s
    // delay and emits at x 300.
    system->Update(Step(0.01f));
    system->posX = 300;
    system->Update(Step(0.2f));

    Rusk& rusk = Impl(system);
    ASSERT_EQ(rusk.emitters[0].particles.size(), 2u);
    // A free particle keeps its place at birth in the parent's space: the system's x then, as
    // pos_x is 0.
    EXPECT_EQ(rusk.emitters[0].particles[0].x, 100);
    EXPECT_EQ(rusk.emitters[0].particles[1].x, 300);

    RecordingRender render;
    zK_DrawParams state;
    state.matrix = WorldMatrix(system);
    system->Draw(render, state);
    ASSERT_EQ(render.draws.size(), 2u); // one vertex list per emitter
    // The centre of a particle's quad is halfway between its first and last corners; each particle
    // has four vertices.
    const auto centreX = [](const RecordingRender::Draw& draw, size_t particle) {
        return (draw.vertices[particle * 4].x + draw.vertices[particle * 4 + 3].x) / 2;
    };
    // Free: placed in the parent's space; bound: drawn with the object wherever it is now.
    EXPECT_FLOAT_EQ(centreX(render.draws[0], 0), 110);
    EXPECT_FLOAT_EQ(centreX(render.draws[0], 1), 310);
    // Bound particles follow the system's current place, 300 + 10, however they were placed at
    // birth.
    EXPECT_FLOAT_EQ(centreX(render.draws[1], 0), 310);
    EXPECT_FLOAT_EQ(centreX(render.draws[1], 1), 310);
}

TEST_F(RuskTest, RenderBuildsOneQuadPerParticleWithTheEmitterBlend)
{
    WriteEffect(
        "fx", Emit({{"blend", "2"}, {"color_g", "0"}, {"alpha", "0.5"}, {"pos_x", "20"}, {"scale_x", "2"}}));
    zK_ParticleSystem* system = Make("fx");
    system->Update(Step(0.01f));
    RecordingRender render;
    zK_DrawParams state;
    state.alpha = 0.5f;
    // The object's matrix only translates by (100, 50).
    state.matrix = zK_DrawParams::BuildMatrix(100, 50, 0, 1, 1);
    system->Draw(render, state);
    ASSERT_EQ(render.draws.size(), 1u);
    const RecordingRender::Draw& draw = render.draws[0];
    EXPECT_EQ(draw.params.blendMode, 2);
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_TRUE(draw.quads);
    // The 4 x 4 texture centred on (20, 0), scaled 2 in x, then moved by the object.
    // Corners top-left, top-right, bottom-left, bottom-right.
    const float expected[4][4] = {{116, 48, 0, 0}, {124, 48, 1, 0}, {116, 52, 0, 1}, {124, 52, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(draw.vertices[size_t(i)].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(draw.vertices[size_t(i)].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(draw.vertices[size_t(i)].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(draw.vertices[size_t(i)].v, expected[i][3]) << i;
    }
    // Colour is ARGB; alpha 0.25 * 255 = 63.75 is truncated to 0x3F, not rounded.
    EXPECT_EQ(draw.vertices[0].color, 0x3FFF00FFu); // alpha 0.5 x 0.5, green 0
}

TEST_F(RuskTest, ScriptFunctionsStopPauseAndRestart)
{
    WriteEffect("fx", Emit({{"lifetime", "60"}})); // 1.02 s, one particle per 0.17 s
    zK_ParticleSystem* system = Make("fx");
    Rusk& rusk = Impl(system);
    const auto count = [&] { return rusk.emitters[0].particles.size(); };
    // The first update emits at once, the second exceeds the 0.17 s delay: ages 0.4 s and 0.2 s.
    system->Update(Step(0.2f));
    system->Update(Step(0.2f));
    ASSERT_EQ(count(), 2u);

    // Paused: no ageing, no movement, no emission.
    Lua("PsPause('fx', 1)");
    const float age = rusk.emitters[0].particles[0].age;
    system->Update(Step(0.2f));
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(rusk.emitters[0].particles[0].age, age);
    Lua("PsPause('fx', 0)");
    system->Update(Step(0.01f));
    EXPECT_FLOAT_EQ(rusk.emitters[0].particles[0].age, age + 0.01f);

    // Stop without clear: emission ends, live particles finish their lives.
    Lua("PsStop('fx', 0)");
    // The older particle reaches 0.4 + 0.01 + 0.62 = 1.03 s, past its 1.02 s lifetime; the younger
    // is at 0.83 s.
    system->Update(Step(0.62f));
    EXPECT_EQ(count(), 1u); // the older one reached its lifetime, nothing new came
    // The younger one now reaches 1.13 s and is removed.
    system->Update(Step(0.3f));
    EXPECT_EQ(count(), 0u);

    // Stop with clear removes at once; a restart emits afresh.
    Lua("PsStart('fx')");
    system->Update(Step(0.01f));
    ASSERT_EQ(count(), 1u);
    Lua("PsStop('fx', 1)");
    // The clear takes effect during the script call, before any update.
    EXPECT_EQ(count(), 0u);
    EXPECT_FALSE(rusk.IsActive());
    system->Update(Step(0.01f));
    // PsStart and PartSysRestart make the stopped, cleared system active again.
    Lua("PsStart('fx') PartSysRestart('fx')");
    EXPECT_TRUE(rusk.IsActive());
    system->Update(Step(0.01f));
    EXPECT_EQ(count(), 1u);

    // Unknown names and objects of other kinds are ignored.
    Lua("ObjCreate('plain', 'obj') PsStop('plain', 1) PsStop('nobody', 1) PsSetMaskObj('fx', 'nobody')");
    EXPECT_EQ(rusk.maskObject.get(), nullptr);
    EXPECT_TRUE(rusk.IsActive());
}

TEST_F(RuskTest, MissingAndNonNumericAttributesReadAsZero)
{
    // "left" reads as 0; an empty value makes Emit erase pos_y; "2abc" keeps its leading 2.
    WriteEffect("fx", Emit({{"pos_x", "left"}, {"pos_y", ""}, {"speed_x", "2abc"}}));
    Rusk& rusk = Impl(Make("fx"));
    rusk.Update(0.1f);
    const Rusk::Emitter& e = rusk.emitters[0];
    EXPECT_EQ(e.posX, 0);
    EXPECT_EQ(e.posY, 0);
    EXPECT_EQ(e.speedX, 120); // the leading number of the text, per tick to per second
    ASSERT_EQ(e.particles.size(), 1u);
    // The particle moves 120 px/s for 0.1 s from x 0.
    EXPECT_NEAR(e.particles[0].x, 12, 1e-5);
}

TEST_F(RuskTest, MaskPointsLieOnOpaquePixelsOrFallBackToTheCentre)
{
    // A 20 x 20 mask whose only opaque pixels are the 2 x 2 block at (15..16, 4..5).
    std::vector<uint32_t> pixels(400, 0);
    for (int y = 4; y < 6; ++y)
        for (int x = 15; x < 17; ++x)
            pixels[size_t(y * 20 + x)] = 0xFFFFFFFF;
    WritePng("sparse.png", 20, 20, pixels);
    // A fully transparent texture, so the mask has no opaque pixel at all.
    WriteSolidPng("clear.png", 8, 8, 0x00000000);
    const auto addObject = [&](const std::string& name, const std::string& kind, const std::string& res,
                               float x, float y) {
        auto object = CreateObject(kind, name);
        object->posX = x;
        object->posY = y;
        object->SetRes(res);
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
    };
    // The 20 x 20 mask centred on (50, 60) spans x 40..60 and y 50..70, so pixels 15..16 cover x
    // 55..57 and rows 4..5 cover y 54..56.
    addObject("sparse", "spr", "sparse", 50, 60);
    addObject("empty", "spr", "clear", 70, 80);
    addObject("plain", "obj", "", 5, 0);

    WriteEffect("fx", Emit({{"lifetime", "600"}, {"free", "1"}}));
    zK_ParticleSystem* system = Make("fx");
    system->posX = 1000; // ignored: a masked particle takes the mask's position
    Rusk& rusk = Impl(system);
    // Opaque block relative to the 20 x 20 image centred on (50, 60): x 55..57, y 54..56.
    const std::tuple<const char*, float, float, float, float> cases[] = {
        {"sparse", 55, 57, 54, 56},
        {"empty", 70, 70, 80, 80}, // no opaque pixel: the centre, after a bounded search
        {"plain", 5, 5, 0, 0},     // no texture: the object's origin
    };
    for (auto [mask, x0, x1, y0, y1] : cases)
    {
        Lua(std::string("PsSetMaskObj('fx', '") + mask + "')");
        // Cleared so that only the particles spawned from this mask are checked.
        rusk.emitters[0].particles.clear();
        // Each 0.2 s update exceeds the 0.17 s delay, one spawn per update; the long lifetime
        // keeps all eight.
        for (int i = 0; i < 8; ++i)
            rusk.Update(0.2f);
        ASSERT_EQ(rusk.emitters[0].particles.size(), 8u) << mask;
        for (const Rusk::Particle& p : rusk.emitters[0].particles)
        {
            // Bounds are inclusive, covering the block's far edges.
            EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1)
                << mask << " " << p.x << ", " << p.y;
        }
    }

    // A destroyed mask is forgotten rather than read: spawns fall back to the free emitter's own
    // place, the system's position.
    Lua("PsSetMaskObj('fx', 'sparse')");
    zK_Object* sparse = FindObject(GetCore().scene(), "sparse");
    ASSERT_NE(sparse, nullptr);
    // Destroying the mask object clears the system's reference at once, before any update.
    DestroyObject(RemoveChild(sparse->Parent(), sparse, false));
    EXPECT_EQ(rusk.maskObject.get(), nullptr);
    rusk.emitters[0].particles.clear();
    rusk.Update(0.2f);
    ASSERT_EQ(rusk.emitters[0].particles.size(), 1u);
    // The free emitter falls back to the system's own position, 1000, as it sits directly under
    // the origin.
    EXPECT_EQ(rusk.emitters[0].particles[0].x, 1000);
}
