/*
 * Tests TimerManager through the engine core. SetUp adds triggers "a" and "b" whose Lua code
 * counts runs in globals runs_a and runs_b. Tick runs queued trigger calls before advancing
 * timers, so a timer that fires in one tick shows its run only after the next. TearDown destroys
 * the core so each test starts with no timers, triggers or globals. A timer started with 0 seconds
 * and no trigger counts up instead of down.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/timers.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"

#include <memory>

namespace {
// Timers queue trigger calls; a trigger that counts its runs in a Lua global shows what fired.
class Timers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = &GetCore();
        // "(runs_a or 0)" starts the count from nil on the first run.
        for (const char* name : {"a", "b"})
            core->triggers().AddTrigger(std::make_unique<zK_Trigger>(
                name, std::string("runs_") + name + " = (runs_" + name + " or 0) + 1"));
    }
    void TearDown() override { DestroyCore(); }

    // One engine tick as far as timers go: the queued calls run before the timers advance.
    void Tick(float seconds)
    {
        UpdateTime time;
        // Both fields get the same value, so the tick is the same whichever one timers read.
        time.elapsed = time.rawElapsed = seconds;
        core->triggers().RunQueued();
        timers().UpdateTimers(time);
    }
    int Runs(const char* trigger)
    {
        lua_getglobal(core->lua(), (std::string("runs_") + trigger).c_str());
        // lua_tonumber gives 0 for a nil global, so a trigger that never ran answers 0.
        const int runs = int(lua_tonumber(core->lua(), -1));
        lua_pop(core->lua(), 1);
        return runs;
    }
    TimerManager& timers() { return core->timers(); }

    EngineCore* core = nullptr;
};
} // namespace

TEST_F(Timers, StopTakesOnlyTheFirstOfTwoSameNamedTimers)
{
    timers().StartTimer("t", "a", 0.5f);
    timers().StartTimer("t", "b", 0.5f);
    timers().StopTimer("t");
    // 0.6 s passes b's 0.5 s and queues b; the 0 s tick then runs it.
    Tick(0.6f);
    Tick(0.0f);
    EXPECT_EQ(Runs("a"), 0);
    EXPECT_EQ(Runs("b"), 1);
    EXPECT_EQ(timers().timers().size(), 1u); // the fired timer stays until stopped
    // 0.5 - 0.6 leaves -0.1, at or below zero.
    EXPECT_LE(timers().TimerTime("t"), 0.0f);
}

TEST_F(Timers, StopwatchCountsUpAndNeverFires)
{
    timers().StartTimer("watch", "", 0.0f);
    Tick(0.25f);
    Tick(0.5f);
    // 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(timers().TimerTime("watch"), 0.75f);
    EXPECT_EQ(core->triggers().QueuedCount(), 0u);
}

TEST_F(Timers, ZeroSecondCountdownFiresOnTheNextTickNotAtOnce)
{
    timers().StartTimer("now", "a", 0.0f);
    EXPECT_EQ(core->triggers().QueuedCount(), 0u);
    // The first tick takes the timer past zero and queues "a"; the second runs it.
    Tick(1.0f / 60);
    EXPECT_EQ(core->triggers().QueuedCount(), 1u);
    Tick(1.0f / 60);
    EXPECT_EQ(Runs("a"), 1);
}

TEST_F(Timers, PausedManagerNeitherAdvancesNorFires)
{
    timers().StartTimer("soon", "a", 0.1f);
    timers().SetPaused(true);
    Tick(0.05f);
    Tick(1.0f);
    // 1.05 s passed while paused, and the timer still holds its 0.1.
    EXPECT_FLOAT_EQ(timers().TimerTime("soon"), 0.1f);
    timers().SetPaused(false);
    Tick(0.2f);
    Tick(0.0f);
    EXPECT_EQ(Runs("a"), 1);
}

TEST_F(Timers, TagsStopAndPauseGroups)
{
    timers().StartTimer("x", "a", 0.1f);
    timers().StartTimer("y", "b", 0.1f);
    timers().StartTimer("z", "", 0.0f);
    timers().AddTimerTag("x", "g");
    timers().AddTimerTag("y", "g");
    timers().AddTimerTag("z", "g");
    timers().RemoveTimerTag("y", "g");
    timers().PauseTimersByTag("g", true);
    // x and z are paused by the tag, while y was untagged and fires at 0.2 > 0.1.
    Tick(0.2f);
    EXPECT_FLOAT_EQ(timers().TimerTime("z"), 0.0f);
    timers().StopTimersByTag("g");
    Tick(0.0f);
    EXPECT_EQ(Runs("a"), 0);
    EXPECT_EQ(Runs("b"), 1);
    // Stopping the tag removes x and z; y has fired but stays until stopped, so one timer is left.
    EXPECT_EQ(timers().timers().size(), 1u);
    EXPECT_EQ(timers().TimerTime("x"), 0.0f); // gone: unknown names answer 0
}
