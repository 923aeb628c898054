// Particle figures on a headless 1024 x 768 back buffer (CPU time per frame is the figure to read;
// frames are finished with a pixel read-back, so the real time includes rasterising):
//   Emitter10k_Update / _UpdateBuild / _Frame   one emitter with 10,000 live particles
//   Scripted1k_Frame                            1,000 particles each running a processpart snippet
//   Rain5k_Frame                                rain with 5,000 drops
#include "engine/frame/engine_types.h"
#include "engine/particles/at_effect.h"
#include "engine/particles/part_sys_impl_complex.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/resource_cache.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// The back-buffer size used by World; Centre's 512 and 384 are half of these.
constexpr int kWidth = 1024, kHeight = 768;

// Writes the text unchanged in binary mode to a path relative to the working directory, which
// World has moved into its temporary folder; if the file cannot be opened, nothing is written and
// no error is reported.
void WriteFile(const std::string& path, const std::string& text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// The renderer that draws nothing: vertex lists are still built by the effects.
class NullRender : public zK_Render
{
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    // No render target is ever made here, so the texture handed back is always null.
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>&, const zK_DrawParams&) override {}
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList*,
                        const zK_DrawParams&) override
    {
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float[4], const zK_DrawParams&) override {}
};

// Shared headless set-up for every benchmark here: a temporary working folder, the platform, the
// resource cache and a zK_Render_Vx4, torn down in the reverse order by the destructor.
struct World
{
    World()
    {
        char folder[] = "/tmp/zk_particles_bench_XXXXXX";
        // folder_ is set only when the folder is both made and entered, so the files the
        // benchmarks write by relative name land in it and the destructor removes only that
        // folder.
        if (mkdtemp(folder) && chdir(folder) == 0)
            folder_ = folder;
        VX40::vxStartHeadless(kWidth, kHeight);
        CreateResourceCache();
        render.Init(kWidth, kHeight);
        // The particle image: a 4 x 4 white square.
        std::system("convert -size 4x4 xc:white PNG32:dot.png 2>/dev/null");
    }
    ~World()
    {
        render.Release();
        DestroyResourceCache();
        VX40::vxStopHeadless();
        std::error_code ignored; // an empty name removes nothing
        std::filesystem::remove_all(folder_, ignored);
    }
    void Frame(zK_Object& object, const zK_DrawParams& state)
    {
        render.BeginFrame();
        render.Begin2d();
        object.Draw(render, state);
        render.End2d();
        render.EndFrame();
        uint8_t pixel[4];
        // Reading back a single pixel is enough to make the frame's drawing complete before the
        // call returns, so the measured time includes rasterising.
        VX40::TRenderer::GetInstance()->ReadPixels(0, 0, 1, 1, pixel);
    }

    zK_Render_Vx4 render;
    std::string folder_;
};

// A function-local static, built on the first call, which is why each benchmark calls this before
// writing its fixtures; it is destroyed after main returns.
World& GetWorld()
{
    static World world;
    return world;
}

// A fixed step of 1/60 s for both elapsed times, so every Update advances the effects by the same
// amount whatever the real frame time.
UpdateTime Tick()
{
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 60;
    return time;
}

// 512 and 384 are half of kWidth and kHeight, which puts the effect's origin at the centre of the
// back buffer.
zK_DrawParams Centre()
{
    zK_DrawParams state;
    state.matrix = zK_DrawParams::BuildMatrix(512, 384, 0, 1, 1);
    return state;
}

// 10,000 particles born at once and living for ever, drifting and spinning.
std::unique_ptr<zK_ParticleSystem> Emitter10k()
{
    // Builds the World first so that cloud.xml is written into the temporary working folder beside
    // dot.png.
    GetWorld();
    WriteFile("cloud.xml",
              R"(<effect type="rusk"><emit lifetime="1000000" lifetime_delta="0" delay="1" delay_delta="0"
        delay_init="0" born_count="10000" born_count_delta="0" gflag="1" course="1" pos_x="0" pos_y="0"
        pos_x_delta="400" pos_y_delta="300" speed_x="0.2" speed_y="0.2" speed_x_delta="0.1" speed_y_delta="0.1"
        speed_xf="1" speed_yf="1" grav="0" gravf="1" grotate="0" grotate_delta="180" grotate_speed="1"
        grotate_speed_delta="1" grotatef="1" scale_mode="1" scale_x="2" scale_y="2" scale_x_delta="1"
        scale_y_delta="1" scale_x_speed="0" scale_y_speed="0" scale_x_speed_delta="0" scale_y_speed_delta="0"
        scale_xf="1" scale_yf="1" rotate="0" rotate_delta="180" rotate_speed="1" rotate_speed_delta="1"
        rotatef="1" alpha="0.6" alpha_delta="0.2" alpha_speed="0" alpha_speed_delta="0" alpha_peak="0"
        alpha_mode="0" color_r="255" color_g="200" color_b="100" color_r_delta="0" color_g_delta="0"
        color_b_delta="0" color_r_speed="0" color_g_speed="0" color_b_speed="0" color_r_speed_delta="0"
        color_g_speed_delta="0" color_b_speed_delta="0" blend="0" res="dot" autooff="1"/></effect>)");
    auto system = std::make_unique<zK_ParticleSystem>();
    system->SetRes("cloud");
    system->Impl()->LoadResources();
    // One untimed Update before any benchmark loop, so the 10,000 births happen outside the
    // measured iterations.
    system->Update(Tick());
    return system;
}

// Only valid for systems loaded from a rusk effect with at least one emitter: the cast assumes
// zK_PartSysImpl_Rusk and reads emitters[0].
size_t LiveCount(zK_ParticleSystem& system)
{
    return static_cast<zK_PartSysImpl_Rusk*>(system.Impl())->emitters[0].particles.size();
}

// Times Update alone, with no vertex building or drawing.
void Emitter10k_Update(benchmark::State& state)
{
    auto system = Emitter10k();
    for (auto _ : state)
        system->Update(Tick());
    // Read after the loop, so the counter reports the particles still alive at the end of the run.
    state.counters["particles"] = double(LiveCount(*system));
}
BENCHMARK(Emitter10k_Update)->Unit(benchmark::kMillisecond);

// Update plus Draw into NullRender: the effect builds its vertex lists but no GL work is done,
// which separates the building cost from rasterising.
void Emitter10k_UpdateBuild(benchmark::State& state)
{
    auto system = Emitter10k();
    NullRender render;
    const zK_DrawParams at = Centre();
    for (auto _ : state)
    {
        system->Update(Tick());
        system->Draw(render, at);
    }
    state.counters["particles"] = double(LiveCount(*system));
}
BENCHMARK(Emitter10k_UpdateBuild)->Unit(benchmark::kMillisecond);

// The full frame: Update, then World::Frame draws through zK_Render_Vx4 and waits on the pixel
// read-back.
void Emitter10k_Frame(benchmark::State& state)
{
    auto system = Emitter10k();
    const zK_DrawParams at = Centre();
    for (auto _ : state)
    {
        system->Update(Tick());
        GetWorld().Frame(*system, at);
    }
    state.counters["particles"] = double(LiveCount(*system));
}
BENCHMARK(Emitter10k_Frame)->Unit(benchmark::kMillisecond);

// The same full frame for an effect driven by the script snippets in swirl.xml rather than by rusk
// attributes.
void Scripted1k_Frame(benchmark::State& state)
{
    GetWorld();
    WriteFile("swirl.xml", R"(<effect><emit><p res="dot">
      <process>if not made then CreateParticles(1000) made = true end</process>
      <bornpart>DieAfter(1000000) SetProperty(zk_pos_x, Random(-400, 400)) SetProperty(zk_pos_y, Random(-300, 300))
        SetProperty('spin', Random(-2, 2))</bornpart>
      <processpart>SetProperty(zk_angle, GetProperty(zk_angle) + GetProperty('spin') * ps_dt)
        SetProperty(zk_pos_y, GetProperty(zk_pos_y) + ps_dt)</processpart>
    </p></emit><process>if ps_state == 0 then CreateEmitter('p', 0, 0) ps_state = 1 end</process></effect>)");
    auto system = std::make_unique<zK_ParticleSystem>();
    system->SetRes("swirl");
    system->Impl()->LoadResources();
    // One Update before timing, as in Emitter10k, so the script's start-up steps run outside the
    // measured frames.
    system->Update(Tick());
    const zK_DrawParams at = Centre();
    for (auto _ : state)
    {
        system->Update(Tick());
        GetWorld().Frame(*system, at);
    }
    // The cast assumes the system chose zK_PartSysImpl_Complex for swirl.xml; the count is taken
    // after the last frame.
    state.counters["particles"] =
        double(static_cast<zK_PartSysImpl_Complex*>(system->Impl())->particles.size());
}
BENCHMARK(Scripted1k_Frame)->Unit(benchmark::kMillisecond);

// Rain through zK_AtEffect clipped to the whole back buffer, with the drop count held at 5,000 by
// topUp before each update.
void Rain5k_Frame(benchmark::State& state)
{
    GetWorld();
    zK_AtEffect rain;
    rain.SetRes("dot");
    rain.clipWidth = kWidth;
    rain.clipHeight = kHeight;
    rain.particleScale = 3;
    rain.particles->density = 0;
    rain.OnAttach();
    const zK_DrawParams at = Centre();
    // Drops that fall out of view are replaced, so that every frame moves and draws 5,000.
    const auto topUp = [&] {
        AtParticleSystem& s = *rain.particles;
        const AtRenderer& c = *rain.camera;
        while (s.list.size() < 5000)
        {
            AtParticle p;
            // Each coordinate is a uniform pick among 1,000 steps across the camera box: with
            // boxMin.x = -100, boxMax.x = 100 and rand() % 1000 = 250, x = -100 + 200 * 0.25 =
            // -50.
            p.position = {c.boxMin.x + (c.boxMax.x - c.boxMin.x) * float(std::rand() % 1000) / 1000,
                          c.boxMin.y + (c.boxMax.y - c.boxMin.y) * float(std::rand() % 1000) / 1000,
                          c.boxMin.z + (c.boxMax.z - c.boxMin.z) * float(std::rand() % 1000) / 1000};
            p.age = 1;
            s.list.push_back(p);
        }
    };
    // One Update before the loop, so the first topUp reads a camera box that has already been
    // through an update.
    rain.Update(Tick());
    double drawn = 0;
    for (auto _ : state)
    {
        topUp();
        rain.Update(Tick());
        GetWorld().Frame(rain, at);
        // Sums the drops the camera found visible in each frame; divided by the iteration count
        // below it gives the mean drawn per frame, e.g. three frames of 4,800, 4,900 and 5,000
        // give 4,900.
        drawn += double(rain.camera->visible.size());
    }
    state.counters["drawn"] = drawn / double(state.iterations());
}
BENCHMARK(Rain5k_Frame)->Unit(benchmark::kMillisecond);
} // namespace

// Supplies main, which runs every registered benchmark; the World static is destroyed after it
// returns.
BENCHMARK_MAIN();
