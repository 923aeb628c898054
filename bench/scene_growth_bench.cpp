// Growth of the object tree with the object count: loading a module of 100,000 objects, and the
// tick time of a script that creates, shows and deletes 100 objects every tick while the parked
// objects pile up in storage. Prints seconds; nothing is asserted.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// An unnamed container holding `count` named objects; every fourth has a child. With scattered
// pos_z the objects arrive out of order and land inside the list instead of at its end.
std::string WriteModule(int count, bool scatteredZ)
{
    const std::string path = "/tmp/zk_growth_" + std::to_string(::getpid()) + (scatteredZ ? "_z" : "") + ".xml";
    std::ofstream out(path);
    out << "<module name=\"growth\"><objs><obj>\n";
    for (int i = 0; i < count; ++i)
    {
        out << "<obj name=\"o" << i << "\" pos_x=\"" << i % 800 << "\"";
        if (scatteredZ)
            out << " pos_z=\"" << (i * 7919) % 1000 << "\"";
        if (i % 4 == 0)
            out << "><obj name=\"c" << i << "\"/></obj>\n";
        else
            out << "/>\n";
    }
    out << "</obj></objs></module>\n";
    return path;
}

void LoadBench(int count, bool scatteredZ)
{
    const std::string path = WriteModule(count, scatteredZ);
    const auto start = std::chrono::steady_clock::now();
    ModLoad(path);
    const double seconds = Seconds(start);
    std::printf("module load, %d objects%s: %.3f s (%zu top-level objects parked)\n", count,
                scatteredZ ? ", scattered pos_z" : "", seconds, GetCore().scene().Storage()->ChildCount());
    std::remove(path.c_str());
    DestroyCore();
}

void RunLua(const char* code)
{
    lua_State* L = GetCore().lua();
    if (luaL_dostring(L, code) != 0)
    {
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

void ChurnBench(int rounds)
{
    // 200 live objects, then per tick: 100 new objects attached below the origin and the 100 of the
    // tick before deleted (parked in storage, as deleting does).
    RunLua("for i = 1, 200 do ObjCreate('live' .. i, 'obj') ObjAttach('live' .. i, 'zk_origin') end "
           "churn_tick = 0 "
           "function churn() "
           "  churn_tick = churn_tick + 1 "
           "  for i = 1, 100 do "
           "    local name = 'n' .. churn_tick .. '_' .. i "
           "    ObjCreate(name, 'obj') ObjAttach(name, 'zk_origin') "
           "    if churn_tick > 1 then ObjDelete('n' .. (churn_tick - 1) .. '_' .. i) end "
           "  end "
           "end");
    Scene& scene = GetCore().scene();
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 60;
    for (int round = 1; round <= rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 120; ++tick)
        {
            RunLua("churn()");
            scene.Update(time);
        }
        const double seconds = Seconds(start);
        if (round == 1 || round % 10 == 0 || round == rounds)
            std::printf("churn round %3d (120 ticks): %.3f s, %zu objects parked\n", round, seconds,
                        scene.Storage()->ChildCount());
    }
    DestroyCore();
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    zK_Mediator mediator;
    RegisterEngineKinds();
    LoadBench(count, false);
    LoadBench(count, true);
    ChurnBench(rounds);
    return 0;
}
