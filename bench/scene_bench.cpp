// Per-frame cost of the object tree: update, hit test and draw-state composition over 2,000 objects,
// with a count of heap allocations per frame (expected 0 in the steady state).
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/render.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
// Called through a pointer so the compiler does not pair the replaced new and delete with malloc and
// free (it would warn about a mismatch that is not there).
void (*volatile g_release)(void*) = std::free;
} // namespace

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    g_release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    g_release(p);
}

namespace {
// Draws nothing: the traversal's own cost (composition, clips) is what is measured.
class NullRender : public zK_Render
{
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    void DrawTexture(const std::shared_ptr<zK_Texture>&, const zK_DrawParams&) override {}
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList*,
                        const zK_DrawParams&) override
    {
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float[4], const zK_DrawParams&) override {}
    bool PushClip(const zK_Rect&) override { return true; }
    void PopClip() override {}
};

// 20 rooms of 99 objects each (2,000 with the rooms), with scattered pos_z, a few rotations and a
// looping relative track on every tenth object.
void BuildTree(Scene& scene)
{
    RegisterEngineKinds();
    const float pulse[] = {0, 0, 1, 0.5f, 3, 1.2f, 1, 0, 1};
    for (int r = 0; r < 20; ++r)
    {
        auto room = CreateObject("obj", "room" + std::to_string(r));
        room->posX = float(r * 10);
        room->cropRectInit = r % 4 == 0;
        room->cropRect = zK_Rect{0, 0, 1024, 768};
        zK_Object* parent = room.get();
        Attach(scene, scene.Origin(), std::move(room));
        for (int i = 0; i < 99; ++i)
        {
            auto object = CreateObject("obj", "o" + std::to_string(r) + "_" + std::to_string(i));
            object->posX = float((i * 37) % 1000);
            object->posY = float((i * 53) % 700);
            object->posZ = float((i * 7) % 5);
            object->ang = i % 3 ? 0.0f : 0.3f;
            object->inputRectInit = true;
            object->inputRect = zK_Rect{-20, -20, 40, 40};
            object->attachType = i % 11 == 0 ? 2 : 0;
            if (i % 10 == 0)
                StartTrack(object.get(), 4, true, true, " ", pulse, 9);
            Attach(scene, parent, std::move(object));
        }
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    Scene& scene = GetCore().scene();
    BuildTree(scene);
    NullRender render;
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 60;
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    move.key = EngineEvent::kMouseKey;
    move.x = 3000; // off every object: the steady state of a still pointer over empty space
    move.y = 3000;
    scene.RouteInput(move);
    scene.Update(time); // first pass sorts

    long allocations = 0;
    for (auto _ : state)
    {
        const long before = g_allocations.load();
        scene.RouteInput(move);
        scene.Update(time);
        scene.Draw(render);
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["objects"] = 2000;
    DestroyCore();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_HitTestOnly(benchmark::State& state)
{
    Scene& scene = GetCore().scene();
    BuildTree(scene);
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    move.x = 500;
    move.y = 300;
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTree(scene.Origin(), move, nullptr, zK_DrawParams()));
    DestroyCore();
}
BENCHMARK(BM_HitTestOnly)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
