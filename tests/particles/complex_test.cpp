// The scripted particle implementation: the effect's Lua state and functions, emitter instances,
// particle creation, tracks, drawing, stopping, and scripts that fail.
extern "C" {
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/script/sandbox.h"
#include "particles_fixture.h"

#include <fstream>

using namespace particles_test;
using Complex = zK_PartSysImpl_Complex;

namespace {
// Each Make writes a fresh effect file and attaches another "fx" system, then points system at it.
// Run and Global then work on that latest one.
class ComplexTest : public ParticleTest
{
protected:
    // Writes the effect file and makes an attached particle system "fx" running it.
    Complex& Make(const std::string& body, const std::string& head = "")
    {
        WriteSolidPng("dot.png", 4, 4, 0xFFFFFFFF);
        WriteSolidPng("big.png", 8, 8, 0xFFFFFFFF);
        // head goes before the effect element, so a leading comment such as "<!-- Blend: 2 -->"
        // can set the blend mode.
        WriteText("fx.xml", head + "<effect>" + body + "</effect>");
        auto object = CreateObject("partsys", "fx");
        system = static_cast<zK_ParticleSystem*>(object.get());
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
        system->SetRes("fx");
        auto* impl = dynamic_cast<Complex*>(system->Impl());
        EXPECT_NE(impl, nullptr);
        return *impl;
    }
    // A global of the effect's own Lua state, as a number (0 when it is not one).
    static double Global(Complex& impl, const char* name)
    {
        // lua_tonumber gives 0 for nil or other non-numbers, and the pop leaves the Lua stack as
        // it was.
        lua_getglobal(impl.lua(), name);
        const double value = lua_tonumber(impl.lua(), -1);
        lua_pop(impl.lua(), 1);
        return value;
    }
    void Run(int frames, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i)
            system->Update(Step(dt));
    }

    zK_ParticleSystem* system = nullptr;
};

// One emitter type "a" whose process snippet is `process` and whose bornpart is `bornpart`, created
// once by the global process.
std::string OneEmitter(const std::string& process, const std::string& bornpart = "DieAfter(10)",
                       const std::string& more = "")
{
    // ps_state guards the global process, so exactly one instance of "a" is made, at (10, 20) on
    // the first frame. more is placed inside "a", for diepart or processpart snippets.
    return "<emit><a res=\"dot\"><bornpart>" + bornpart + "</bornpart><process>" + process + "</process>" +
           more +
           "</a></emit>"
           "<process>if ps_state == 0 then CreateEmitter('a', 10, 20) ps_state = 1 end</process>";
}
} // namespace

// Types are numbered in the order they appear under emit: spark 0, smoke 1. The unknown 'nothing'
// still makes an instance, of type 0.
TEST_F(ComplexTest, PsStateCarriesOverFramesAndNamesPickTheEmitterType)
{
    Complex& fx =
        Make("<emit><spark res=\"dot\"/><smoke res=\"dot\"/></emit>"
             "<process>if ps_state == 0 then CreateEmitter('spark', 10, 20) "
             "CreateEmitter('smoke', 0, 0) CreateEmitter('nothing', 0, 0) ps_state = 1 end</process>");
    Run(3);
    EXPECT_EQ(fx.state, 1);
    ASSERT_EQ(fx.emitterInstances.size(), 3u);
    EXPECT_EQ(fx.emitterInstances[0].type, 0);
    EXPECT_EQ(fx.emitterInstances[0].x, 10);
    EXPECT_EQ(fx.emitterInstances[0].y, 20);
    EXPECT_EQ(fx.emitterInstances[1].type, 1);
    EXPECT_EQ(fx.emitterInstances[2].type, 0); // an unknown name takes the first type
}

// 0.25 a frame adds up to 0.25, 0.5, 0.75, 1.0, so the first particle appears on frame 4 and the
// second on frame 8.
TEST_F(ComplexTest, FractionalCountsAccumulateAcrossFrames)
{
    Complex& fx = Make(OneEmitter("CreateParticles(0.25)"));
    const size_t expected[] = {0, 0, 0, 1, 1, 1, 1, 2};
    for (size_t count : expected)
    {
        Run(1);
        EXPECT_EQ(fx.particles.size(), count);
    }
    EXPECT_EQ(fx.particles[0].x, 10); // born at the instance
    EXPECT_EQ(fx.particles[0].y, 20);
}

// Track keys come in pairs of percent of life and value: 0→1, 100→0. With a 2 s life and 0.5 s
// steps, life goes 25%, 50%, 75%, giving alpha 0.75, 0.5, 0.25. At 100% the particle is removed
// and diepart runs once.
TEST_F(ComplexTest, TrackFadesOverTheLifetimeAndDiepartRunsAtTheEnd)
{
    Complex& fx = Make(OneEmitter("if not made then CreateParticles(1) made = true end",
                                  "DieAfter(2) Animate(zk_alpha, {0, 1, 100, 0})",
                                  "<diepart>died = (died or 0) + 1</diepart>"));
    const float alphas[] = {0.75f, 0.5f, 0.25f};
    for (float alpha : alphas)
    {
        Run(1, 0.5f);
        ASSERT_EQ(fx.particles.size(), 1u);
        EXPECT_FLOAT_EQ(fx.particles[0].alpha, alpha);
    }
    EXPECT_EQ(Global(fx, "died"), 0);
    Run(1, 0.5f); // age reaches 2
    EXPECT_TRUE(fx.particles.empty());
    EXPECT_EQ(Global(fx, "died"), 1);
}

// No DieAfter: dies in its first update. 0.25: gone by 0.5 s. 1: alive at 0.5 s, gone by 5 s. -1:
// never dies.
TEST_F(ComplexTest, LifetimeDecidesWhenAParticleDies)
{
    // Never set: dies in its first update; negative: the share of life used stays below 100.
    struct Case
    {
        const char* bornpart;
        size_t afterHalfASecond, afterFiveSeconds;
    };
    const Case cases[] = {
        {"", 0, 0}, {"DieAfter(0.25)", 0, 0}, {"DieAfter(1)", 1, 0}, {"DieAfter(-1)", 1, 1}};
    for (const Case& c : cases)
    {
        Complex& fx = Make(OneEmitter("if not made then CreateParticles(1) made = true end", c.bornpart));
        Run(1, 0.5f);
        EXPECT_EQ(fx.particles.size(), c.afterHalfASecond) << c.bornpart;
        Run(9, 0.5f);
        EXPECT_EQ(fx.particles.size(), c.afterFiveSeconds) << c.bornpart;
    }
}

TEST_F(ComplexTest, TrackPastItsLastKeyHoldsItsValue)
{
    Complex& fx = Make(OneEmitter("if not made then CreateParticles(1) made = true end",
                                  "DieAfter(4) Animate(zk_scale_x, {0, 1, 25, 3}) Animate(zk_alpha, {50})"));
    // A 2 s step of a 4 s life is 50%. The scale track's last key is 3 at 25%, so it holds 3.
    Run(1, 2.0f); // life 50: past the last key
    ASSERT_EQ(fx.particles.size(), 1u);
    EXPECT_EQ(fx.particles[0].scaleX, 3);
    EXPECT_EQ(fx.particles[0].alpha, 1); // a one-key track is refused
}

TEST_F(ComplexTest, PropertiesClampIgnoreAndNameValuesPerParticle)
{
    // A value outside 0 to 1 is clamped: alpha 1.5 gives 1 and red -1 gives 0. zk_pos_z and the
    // unknown index 42 are ignored and read back as 0. A string key is a value of one particle:
    // the first particle stores 7, the second reads 0.
    Complex& fx = Make(OneEmitter("if not made then CreateParticles(2) made = true end", R"(DieAfter(10)
        SetProperty(zk_alpha, 1.5) alpha = GetProperty(zk_alpha)
        SetProperty(zk_color_r, -1) red = GetProperty(zk_color_r)
        SetProperty(zk_pos_z, 5) z = GetProperty(zk_pos_z)
        SetProperty(zk_scale_x, 3) SetProperty(42, 1) far = GetProperty(42)
        if first == nil then
            first = 1 SetProperty('mine', 7) mine1 = GetProperty('mine')
        else
            mine2 = GetProperty('mine')
        end
        ox = ObjGet().pos_x)"));
    system->posX = 33;
    // Outside their snippets the per-particle functions do nothing and read as 0.
    fx.globalProcess.source += " SetProperty(zk_alpha, 0) DieAfter(0) outside = GetProperty(zk_alpha) + 1";
    Run(1);
    ASSERT_EQ(fx.particles.size(), 2u);
    EXPECT_EQ(Global(fx, "alpha"), 1);
    EXPECT_EQ(Global(fx, "red"), 0);
    EXPECT_EQ(Global(fx, "z"), 0);
    EXPECT_EQ(Global(fx, "far"), 0);
    EXPECT_EQ(fx.particles[0].scaleX, 3);
    EXPECT_EQ(Global(fx, "mine1"), 7);
    EXPECT_EQ(Global(fx, "mine2"), 0); // named values belong to one particle
    EXPECT_EQ(Global(fx, "ox"), 33);
    EXPECT_EQ(Global(fx, "outside"), 1);
}

// DeleteMe ends the instance during its own process call. The particle made just before survives
// and lives on without it.
TEST_F(ComplexTest, DeleteMeRemovesTheInstanceInTheSameUpdateAndKeepsItsParticles)
{
    Complex& fx = Make(OneEmitter("CreateParticles(1) DeleteMe()"));
    Run(1);
    EXPECT_TRUE(fx.emitterInstances.empty());
    EXPECT_EQ(fx.particles.size(), 1u);
    Run(2);
    EXPECT_EQ(fx.particles.size(), 1u);
}

TEST_F(ComplexTest, AllParticlesDrawWithTheFirstTypesTextureAndTheCommentBlend)
{
    // Type "a" uses the 4 x 4 dot, and type "b" the 8 x 8 big texture with SetIndependent. Both
    // make one particle from instances at (10, 20).
    Complex& fx = Make("<emit>"
                       "<a res=\"dot\"><bornpart>DieAfter(10)</bornpart>"
                       "<process>if not a then CreateParticles(1) a = 1 end</process></a>"
                       "<b res=\"big\"><bornpart>DieAfter(10) SetIndependent()</bornpart>"
                       "<process>if not b then CreateParticles(1) b = 1 end</process></b></emit>"
                       "<process>if ps_state == 0 then CreateEmitter('a', 10, 20) CreateEmitter('b', 10, 20) "
                       "ps_state = 1 end</process>",
                       "<!-- Blend: 2 -->");
    EXPECT_EQ(system->params.blendMode, 2);
    system->posX = 100;
    system->posY = 50;
    Run(1);
    ASSERT_EQ(fx.particles.size(), 2u);

    RecordingRender render;
    zK_DrawParams state;
    state.matrix = zK_DrawParams::BuildMatrix(100, 50, 0, 2, 2);
    state.blendMode = system->params.blendMode;
    system->Draw(render, state);
    ASSERT_EQ(render.draws.size(), 1u);
    const RecordingRender::Draw& draw = render.draws[0];
    EXPECT_EQ(draw.texture, fx.emitterTypes[0].texture.get());
    EXPECT_EQ(draw.params.blendMode, 2);
    // Two quads of six vertices each, in one draw that uses the first type's texture even for b's
    // particle.
    ASSERT_EQ(draw.vertices.size(), 12u);
    // Bound: the 4 x 4 image at (10, 20) under the draw transform. Independent: born at the object's
    // position, only scaled by the draw transform, its own size unchanged.
    const float expected[2][4] = {{116, 124, 86, 94}, {218, 222, 138, 142}};
    // Bound: centre (10, 20), half-size 2, so x (8..12)*2+100 = 116..124 and y (18..22)*2+50 =
    // 86..94. Independent: centre (110, 70) doubled to (220, 140) with no translation, and a quad
    // 4 wide, unscaled: 218..222 and 138..142.
    for (int i = 0; i < 2; ++i)
    {
        // In each quad, vertex 0 and vertex 5 are opposite corners, giving its horizontal and
        // vertical extent.
        const VX40::TVertex& first = draw.vertices[size_t(i) * 6];
        const VX40::TVertex& last = draw.vertices[size_t(i) * 6 + 5];
        EXPECT_FLOAT_EQ(first.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(last.x, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(first.y, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(last.y, expected[i][3]) << i;
    }

    // Without the comment the blend mode is 0.
    Make("<emit><a res=\"dot\"/></emit>");
    EXPECT_EQ(system->params.blendMode, 0);
}

TEST_F(ComplexTest, StopWithoutClearLeavesParticlesAndRestartStartsAfresh)
{
    // processpart runs once per particle per update, so runs counts 1 in the first frame and 2 in
    // the second.
    Complex& fx = Make(OneEmitter("CreateParticles(1)", "DieAfter(10)",
                                  "<processpart>runs = (runs or 0) + 1</processpart>"));
    Run(2);
    ASSERT_EQ(fx.particles.size(), 2u);
    // A second argument of 0 stops new particles without clearing the ones that exist. While
    // inactive, even a clearing stop does nothing.
    Lua("PsStop('fx', 0)");
    Run(1);
    EXPECT_EQ(fx.particles.size(), 2u); // no new ones; processpart still runs
    EXPECT_EQ(Global(fx, "runs"), 1 + 2 + 2);
    Lua("PsStop('fx', 1)"); // already inactive: nothing happens
    EXPECT_EQ(fx.particles.size(), 2u);
    ASSERT_NE(fx.lua(), nullptr);

    // Restart empties particles and instances and builds a new Lua state, so globals such as runs
    // are gone.
    Lua("PartSysRestart('fx')");
    EXPECT_TRUE(fx.particles.empty());
    EXPECT_TRUE(fx.emitterInstances.empty());
    EXPECT_EQ(Global(fx, "runs"), 0); // a fresh Lua state
    Run(1);
    EXPECT_EQ(fx.particles.size(), 1u);

    // While paused, updates do not age the particle: it keeps the 1/60 s from its one frame.
    Lua("PsPause('fx', 1)");
    Run(3);
    EXPECT_EQ(fx.particles.size(), 1u);
    EXPECT_EQ(fx.particles[0].age, 1.0f / 60);
}

TEST_F(ComplexTest, ScriptErrorsAndMalformedFilesAreSurvived)
{
    // Errors everywhere; a bornpart that never sets a lifetime gives a particle that dies at once.
    Complex& fx = Make("<emit><a res=\"dot\"><bornpart>((</bornpart><diepart>died = 1 error('d')</diepart>"
                       "<processpart>error('p')</processpart><process>CreateParticles(1) error('e')</process>"
                       "</a></emit><process>if ps_state == 0 then CreateEmitter('a', 0, 0) end ps_state = 1 "
                       "error('g')</process>");
    Run(3);
    EXPECT_EQ(fx.state, 1);
    EXPECT_EQ(fx.emitterInstances.size(), 1u);
    EXPECT_TRUE(fx.particles.empty());
    EXPECT_EQ(Global(fx, "died"), 1);

    // No "emit", a type without "res", a process without text: they run and draw nothing.
    for (const char* body :
         {"<process>CreateEmitter('x', 0, 0)</process>",
          "<emit><a><process>CreateParticles(1)</process><bornpart>DieAfter(1)</bornpart></a>"
          "</emit><process>if ps_state == 0 then CreateEmitter('a', 0, 0) ps_state = 1 end"
          "</process>",
          "<emit><a res=\"dot\"/></emit><process/>"})
    {
        Make(body);
        Run(2);
        RecordingRender render;
        system->Draw(render, zK_DrawParams());
        EXPECT_TRUE(render.draws.empty()) << body;
    }
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ComplexTest, ASnippetStoppedByItsBoundsSkipsTheOtherParticlesOfThatUpdateOnly)
{
    // The budget of two million instructions covers a whole update.
    ScriptLimits limits;
    limits.instructions = 2000000;
    SetScriptLimits(limits);
    Complex& fx = Make(OneEmitter("if not made then CreateParticles(20) made = true end", "DieAfter(100)",
                                  "<processpart>runs = (runs or 0) + 1 while true do end</processpart>"));
    // Each update the first particle's endless processpart spends the budget, and the other
    // nineteen are skipped. runs reaches 3, and the budget is reported once per update.
    Run(3);
    // A budget spent once per update, not once per particle, and tried again at the next update.
    EXPECT_EQ(fx.particles.size(), 20u);
    EXPECT_EQ(Global(fx, "runs"), 3);
    int reports = 0;
    for (const std::string& text : errors.texts)
        reports += text.find("Error: particle effect fx - lua error: script ran past its work budget") == 0;
    EXPECT_EQ(reports, 3);
    // Restores the default limits so the next test is not bound by these.
    SetScriptLimits(ScriptLimits());
}

TEST_F(ComplexTest, SnippetsStayInsideTheSandboxAndItsLimitsWithAReport)
{
    ScriptLimits limits;
    limits.instructions = 2000000;
    // 4 MiB of script memory for a particle effect's state, so the hoarding case is stopped.
    limits.particleMemory = size_t(4) << 20;
    SetScriptLimits(limits);
    struct Case
    {
        const char* code;
        const char* report;
    };
    const Case cases[] = {
        {"io.open('/etc/passwd')", "io is not available to game scripts"},
        {"os.execute('true')", "os.execute is not available to game scripts"},
        {"os.remove('fx.xml')", "os.remove is not available to game scripts"},
        {"require('os')", "require is not available to game scripts"},
        {"package.loadlib('./x.so', 'f')", "package is not available to game scripts"},
        {"dofile('fx.xml')", "dofile is not available to game scripts"},
        {"loadfile('fx.xml')", "loadfile is not available to game scripts"},
        {"string.dump(print)", "string.dump is not available to game scripts"},
        {"debug.getinfo(1)", "debug is not available to game scripts"},
        {"loadstring(string.char(27) .. 'LuaQ')", "compiled Lua chunks are not accepted"},
        {"while true do end", "Error: particle effect fx - lua error: script ran past its work budget"},
        {"hoard = {} for i = 1, 1e9 do hoard[i] = string.rep('x', 1000) .. i end",
         "Error: particle effect fx - lua error: not enough memory"},
    };
    for (const Case& c : cases)
    {
        errors.texts.clear();
        // ps_state is raised before the refused call, so reaching 3 after three frames shows each
        // frame ran up to that call. hoard = nil comes after the call and frees the table only if
        // the code finishes.
        Complex& fx = Make(std::string("<process>ps_state = ps_state + 1 ") + c.code + " hoard = nil</process>");
        Run(3);
        EXPECT_EQ(fx.state, 3) << c.code; // every frame ran up to the refusal, and the effect went on
        bool seen = false;
        for (const std::string& text : errors.texts)
            seen = seen || text.find(c.report) != std::string::npos;
        EXPECT_TRUE(seen) << c.code;
        // The file must still exist after every case, os.remove included.
        EXPECT_TRUE(std::ifstream("fx.xml").good()) << c.code;
    }
    // A compiled snippet is refused when it is compiled.
    errors.texts.clear();
    // The XML entity puts the escape byte first, so the snippet starts like a compiled Lua chunk.
    // It is refused once, when compiled, not every frame.
    Make("<process>&#27;LuaQ</process>");
    Run(2);
    EXPECT_EQ(errors.Count("Error: particle effect fx - lua error: compiled Lua chunks are not accepted"), 1);
    SetScriptLimits(ScriptLimits());
}
