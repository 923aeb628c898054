// Saved-game costs: an ng_global of 10,000 entries saved and loaded, in memory and through the
// per-user file, beside TinyXML printing and parsing the same document on its own.
#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "game/persistence/profiles.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tinyxml.h>
#include <unistd.h>

namespace {
// 625 rooms of 16 entries each: strings, integers, fractions, booleans and two nested tables.
const char* const kBuildGlobal = R"(
ng_global = { rooms = {} }
local count = 1
for i = 1, 625 do
    ng_global.rooms['room_' .. i] = {
        name = 'Room number ' .. i, visited = i % 3 == 0, score = i * 1000 + 7, ratio = i / 7,
        items = { 'key', 'lamp', 'rope', 'map ' .. i, 'coin' },
        flags = { door = true, window = false, chest = i % 2 == 1, opened = i },
    }
    count = count + 16
end
entries = count
)";

std::string g_savedGame;

void BM_SaveGame(benchmark::State& state)
{
    nG_Profiles* profiles = GetProfiles();
    for (auto _ : state)
    {
        std::string text = profiles->ToSavedGame();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(g_savedGame.size());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// The printing part alone, from a document that is already built.
void BM_TinyXmlPrint(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(g_savedGame.c_str());
    for (auto _ : state)
    {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.CStr());
    }
}
BENCHMARK(BM_TinyXmlPrint)->Unit(benchmark::kMillisecond);

// Checksum, parse and merge into the existing table (every entry is replaced).
void BM_LoadGame(benchmark::State& state)
{
    nG_Profiles* profiles = GetProfiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(profiles->FromSavedGame(g_savedGame));
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(g_savedGame.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

// What the level pays: the list and the saved game written through the platform's whole-file
// replacement (which flushes to disk), and read back.
void BM_SaveCurrentToFile(benchmark::State& state)
{
    nG_Profiles* profiles = GetProfiles();
    for (auto _ : state)
        profiles->SaveCurrent();
}
BENCHMARK(BM_SaveCurrentToFile)->Unit(benchmark::kMillisecond);

void BM_LoadCurrentFromFile(benchmark::State& state)
{
    nG_Profiles* profiles = GetProfiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(profiles->LoadCurrent());
}
BENCHMARK(BM_LoadCurrentFromFile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/zk_profiles_bench_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("ZEKRON_USER_DIR", folder, 1);
    int status = 0;
    {
        zK_Mediator mediator;
        lua_State* L = GetCore().lua();
        nG_Profiles profiles;
        profiles.Add("bench");
        profiles.SetCurrent("bench");
        if (luaL_dostring(L, kBuildGlobal) != 0)
        {
            std::fprintf(stderr, "building ng_global failed: %s\n", lua_tostring(L, -1));
            status = 1;
        }
        else
        {
            lua_getglobal(L, "entries");
            std::fprintf(stderr, "ng_global holds %d entries\n", int(lua_tointeger(L, -1)));
            lua_pop(L, 1);
            g_savedGame = profiles.ToSavedGame();
            profiles.SaveCurrent();
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    DestroyCore();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    benchmark::Shutdown();
    return status;
}
