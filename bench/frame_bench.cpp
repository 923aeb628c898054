// The frame driver's own cost per tick on an empty scene, and the string table's load time.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/zekron.h"
#include "engine/text/string_table.h"
#include "vxcore/system.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
void EmptyEngineUpdate(const UpdateTime& time)
{
    UpdateEngine(time);
}

// Starts the virtual clock at zero and calls GetCore for its effect; the braces destroy the engine
// before DestroyCore runs.
void BM_FrameDriverTick(benchmark::State& state)
{
    VX40::vxSetClockForTests(0.0);
    GetCore();
    {
        Zekron_Vx4 engine;
        engine.SetUpdateHook(EmptyEngineUpdate);
        for (auto _ : state)
        {
            // Each iteration moves the fixed clock one step before the tick, so every Tick sees
            // time pass.
            VX40::vxAdvanceFixedClock();
            engine.Tick();
        }
    }
    DestroyCore();
    // Leaves the fixed clock off for the benchmarks that run after this one.
    VX40::vxSetFixedClock(false);
}
BENCHMARK(BM_FrameDriverTick);

std::string WriteStringFile(int rows)
{
    // The row count is in the name, so each Arg writes its own file.
    const std::string path = "/tmp/frame_bench_strings_" + std::to_string(rows) + ".xml";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
    // Each row pairs key_i with a text holding a %1% parameter, an encoded newline and encoded
    // quotes, so the load also has entities to parse.
    for (int i = 0; i < rows; ++i)
        out << "<Row><Cell><Data ss:Type=\"String\">key_" << i
            << "</Data></Cell><Cell><Data ss:Type=\"String\">The text of row " << i
            << " with a parameter %1%&#10;and a second line &quot;quoted&quot;.</Data></Cell></Row>\n";
    out << "</Table></Worksheet></Workbook>\n";
    return path;
}

void BM_StringTableLoad(benchmark::State& state)
{
    // The file is written once, outside the timed loop, so only LoadStringFile is measured.
    const std::string path = WriteStringFile(int(state.range(0)));
    for (auto _ : state)
    {
        StringTable table;
        table.LoadStringFile(path);
        // Using Size keeps the load from being optimised away.
        benchmark::DoNotOptimize(table.Size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_StringTableLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StringTableLookUp(benchmark::State& state)
{
    StringTable table;
    // The table is built once, outside the loop, so only LookUp with its two arguments is timed.
    table.LoadStringText("<Row><Data>name</Data><Data>Alma</Data></Row>"
                         "<Row><Data>greeting</Data><Data>Hello %1%, meet %2%.</Data></Row>");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.LookUp("greeting", "Bren", "%name%"));
}
BENCHMARK(BM_StringTableLookUp);
} // namespace

BENCHMARK_MAIN();
