// Whole-frame cost of real scenes, run headless through the game's own start-up on a virtual
// 60 Hz clock: after a warm-up, 600 frames are measured and the per-frame averages printed.
//
//   frame_cost [--frames N] [--warmup N] [SCENE...]     scenes: showcase, sprite_storm, particles
//
// Start ms: the game's start-up and the first frame, which runs the start trigger.
//
// Per frame: update = the engine tick (triggers, timers, scene update, sounds), main-thread CPU;
// draw = the draw pass with GL finished before the clock stops, main-thread CPU and wall time
// (the wall time includes the software rasteriser's threads, the CPU time does not); GL draw calls
// and quads from the renderer's frame statistics; peak resident memory of the process so far.
#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/particles/part_sys_impl_rusk.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/system.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

struct SceneSpec
{
    const char* name;
    const char* folder; // relative to the source tree
};

// The source tree, from this file's own path (the build passes absolute paths).
std::string SourceDir()
{
    std::string path = __FILE__;
    const size_t cut = path.rfind("/bench/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

const SceneSpec kScenes[] = {
    {"showcase", "games/showcase"},
    {"sprite_storm", "bench/data/sprite_storm"},
    {"particles", "bench/data/particles"},
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double WallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Live particles of every emitter effect in the subtree.
long CountParticles(const zK_Object* object)
{
    long count = 0;
    if (auto* system = dynamic_cast<const zK_ParticleSystem*>(object))
        if (auto* rusk = dynamic_cast<const zK_PartSysImpl_Rusk*>(system->Impl()))
            for (const auto& emitter : rusk->emitters)
                count += long(emitter.particles.size());
    for (const auto& child : object->Children())
        count += CountParticles(child.get());
    return count;
}

long CountObjects(const zK_Object* object)
{
    long count = 1;
    for (const auto& child : object->Children())
        count += CountObjects(child.get());
    return count;
}

// One loop turn as the platform runs it with --fixed-step: the clock moves one 1/60 s step, the
// update callback ticks the engine, the draw callback draws (its tick is already done).
struct Turn
{
    double updateCpu, drawCpu, drawWall;
};

Turn RunTurn()
{
    VX40::vxAdvanceFixedClock();
    const double c0 = ThreadCpuMs();
    FrameUpdateCallback(1.0f / 60.0f);
    const double c1 = ThreadCpuMs();
    const double w1 = WallMs();
    FrameDrawCallback();
    VX40::TRenderer::GetInstance()->Finish();
    return {c1 - c0, ThreadCpuMs() - c1, WallMs() - w1};
}

bool RunScene(const SceneSpec& scene, int warmup, int frames)
{
    const std::string folder = SourceDir() + "/" + scene.folder;
    if (chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "frame_cost: no data folder %s\n", folder.c_str());
        return false;
    }
    const double loadStart = WallMs();
    GamePreStart();
    if (!GameStartup())
        return false;
    // The start trigger is queued: the first turn runs it and builds the scene.
    RunTurn();
    const double loadMs = WallMs() - loadStart;
    for (int i = 1; i < warmup; ++i)
        RunTurn();

    double update = 0, draw = 0, drawWall = 0, worstWall = 0;
    long drawCalls = 0, quads = 0;
    for (int i = 0; i < frames; ++i)
    {
        const Turn turn = RunTurn();
        update += turn.updateCpu;
        draw += turn.drawCpu;
        drawWall += turn.drawWall;
        if (turn.updateCpu + turn.drawWall > worstWall)
            worstWall = turn.updateCpu + turn.drawWall;
        const VX40::TRenderer::TStats& stats = VX40::TRenderer::GetInstance()->LastFrameStats();
        drawCalls += stats.drawCalls;
        quads += stats.quads;
    }
    const zK_Object* origin = GetCore().scene().Origin();
    std::printf("%-13s %8.2f %8.2f %9.2f %9.2f %7.1f %9.0f %8ld %10ld %9.1f %9.0f\n", scene.name,
                update / frames, draw / frames, drawWall / frames, (update + drawWall) / frames,
                double(drawCalls) / frames, double(quads) / frames, CountObjects(origin),
                CountParticles(origin), PeakRssKb() / 1024.0, loadMs);
    std::fflush(stdout);
    GameShutdown();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600, warmup = 150;
    std::vector<const SceneSpec*> chosen;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc)
            warmup = std::atoi(argv[++i]);
        else
        {
            const SceneSpec* found = nullptr;
            for (const SceneSpec& scene : kScenes)
                if (!std::strcmp(argv[i], scene.name))
                    found = &scene;
            if (!found)
            {
                std::fprintf(
                    stderr,
                    "usage: frame_cost [--frames N] [--warmup N] [showcase|sprite_storm|particles]...\n");
                return 2;
            }
            chosen.push_back(found);
        }
    }
    if (chosen.empty())
        for (const SceneSpec& scene : kScenes)
            chosen.push_back(&scene);
    if (frames < 1)
        frames = 1;

    // Headless, silent, on the virtual clock: every run sees the same frames.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    VX40::vxSetClockForTests(0.0);
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    std::printf("%d frames after %d warm-up frames; ms per frame (update and draw CPU: main thread; "
                "draw wall: GL finished)\n",
                frames, warmup);
    std::printf("%-13s %8s %8s %9s %9s %7s %9s %8s %10s %9s %9s\n", "scene", "update", "draw", "draw wall",
                "frame", "calls", "quads", "objects", "particles", "peak MB", "start ms");
    int failures = 0;
    for (const SceneSpec* scene : chosen)
        if (!RunScene(*scene, warmup, frames))
            ++failures;
    VX40::vxStopHeadless();
    return failures == 0 ? 0 : 1;
}
