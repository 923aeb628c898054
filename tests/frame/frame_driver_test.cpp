/*
 * Drives the engine's frame loop without starting it. A test clock set through VX40 decides when
 * Tick may run, and free functions installed as hooks record updates, translated events and
 * activation notices into globals that the tests then read. SetUp clears those globals and sets
 * the clock to 1000 ms before making the engine, so each test measures from there. Tests also
 * cover the ticked flag shared by the update, event and draw callbacks, the frame-rate limit, and
 * work queued until the first frame.
 */
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/frame/zekron.h"
#include "vxcore/platform.h"
#include "vxcore/system.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Filled by the hooks and cleared in SetUp; as globals they are shared by all tests in the file.
std::vector<UpdateTime> g_updates;
std::vector<EngineEvent> g_events;
std::vector<const char*> g_notices;
// g_toggleAnswer is what AnswerToggle returns to the engine, and g_toggleWish records the
// fullscreen state the engine asked for.
bool g_toggleAnswer = false;
bool g_toggleWish = false;

void RecordUpdate(const UpdateTime& time)
{
    g_updates.push_back(time);
}
void RecordEvent(EngineEvent& event)
{
    g_events.push_back(event);
}
void RecordActivate()
{
    g_notices.push_back("activate");
}
void RecordDeactivate()
{
    g_notices.push_back("deactivate");
}
bool AnswerToggle(bool wantFullscreen)
{
    g_toggleWish = wantFullscreen;
    return g_toggleAnswer;
}

// An engine that was never started: the tick and the event translation only need the clock and
// the hooks.
class FrameDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_updates.clear();
        g_events.clear();
        g_notices.clear();
        VX40::vxSetClockForTests(1000.0);
        engine = std::make_unique<Zekron_Vx4>();
        engine->SetUpdateHook(RecordUpdate);
        engine->SetEventHook(RecordEvent);
    }
    void TearDown() override
    {
        engine.reset();
        VX40::vxSetFixedClock(false);
    }

    static void SetClock(double ms) { VX40::vxSetClockForTests(ms); }
    // Fills only type, value, source and position, the fields these tests feed to the event
    // translation.
    static VX40::TEvent Event(int type, int value = 0, int source = 0, float x = 0, float y = 0)
    {
        VX40::TEvent event;
        event.type = type;
        event.value = value;
        event.source = source;
        event.x = x;
        event.y = y;
        return event;
    }

    std::unique_ptr<Zekron_Vx4> engine;
};
} // namespace

TEST_F(FrameDriver, TickIsRefusedUntilAFullFrameHasPassed)
{
    // 10 ms is less than one 60 Hz frame of 16.67 ms, so this tick yields no update. At 1016.668
    // ms exactly one update arrives, with an elapsed time of one frame.
    SetClock(1010.0);
    engine->Tick();
    EXPECT_TRUE(g_updates.empty());
    EXPECT_FALSE(FrameTicked());

    SetClock(1000.0 + 1000.0 / 60.0 + 0.001);
    engine->Tick();
    ASSERT_EQ(g_updates.size(), 1u);
    EXPECT_TRUE(FrameTicked());
    EXPECT_NEAR(g_updates[0].elapsed, 1.0 / 60.0, 1e-5);
}

TEST_F(FrameDriver, StallIsClampedToThreeFramesAndFpsFollowsTheRawTime)
{
    // After a 2000 ms stall, elapsed is clamped to three frames, 3/60 = 0.05 s. rawElapsed keeps
    // the full 2 s, and the FPS is 1/2 = 0.5 from the raw time.
    SetClock(3000.0);
    engine->Tick();
    ASSERT_EQ(g_updates.size(), 1u);
    EXPECT_NEAR(g_updates[0].elapsed, 0.05, 1e-6);
    EXPECT_NEAR(g_updates[0].rawElapsed, 2.0, 1e-6);
    EXPECT_NEAR(engine->GetFPS(), 0.5, 1e-6);
}

TEST_F(FrameDriver, SecondDrawWaitsOneFullFrameAndTicksAgain)
{
    SetClock(1020.0);
    engine->TickUntilTicked();
    ASSERT_EQ(g_updates.size(), 1u);
    // The draw callback clears the flag; the next draw finds no tick and has to wait for one.
    FrameDrawCallback();
    // Because the flag is cleared, the second call can only tick once the clock has moved at least
    // one full frame past this reading.
    const double before = VX40::vxTimeMs();
    engine->TickUntilTicked();
    EXPECT_EQ(g_updates.size(), 2u);
    EXPECT_GE(VX40::vxTimeMs() - before, 1000.0 / 60.0 - 1e-6);
}

TEST_F(FrameDriver, InputBetweenUpdateAndDrawCostsOneMoreTick)
{
    SetClock(1020.0);
    // The update callback sets the ticked flag, and the mouse event that follows clears it.
    // TickUntilTicked therefore has to produce a second update.
    FrameUpdateCallback(0.02f);
    ASSERT_TRUE(FrameTicked());
    FrameEventCallback(Event(VX40::TEvent::kMouseMove, 0, 0, 5, 6));
    EXPECT_FALSE(FrameTicked());
    engine->TickUntilTicked();
    EXPECT_EQ(g_updates.size(), 2u);
}

TEST_F(FrameDriver, PlatformEventsBecomeEngineEvents)
{
    using VX40::TEvent;
    FrameEventCallback(Event(TEvent::kMouseDown, 1, TEvent::kSourceMouseLeft, 10, 20));
    FrameEventCallback(Event(TEvent::kMouseUp, 1, TEvent::kSourceMouseLeft, 11, 21));
    FrameEventCallback(Event(TEvent::kKeyDown, 'a', TEvent::kSourceRepeat)); // reaches nothing
    FrameEventCallback(Event(TEvent::kChar, 'a', TEvent::kSourceRepeat));    // reaches nothing
    FrameEventCallback(Event(TEvent::kKeyUp, 'a', TEvent::kSourceRepeat));   // key-ups always pass
    FrameEventCallback(Event(TEvent::kKeyDown, 'b'));
    FrameEventCallback(Event(TEvent::kChar, 'b'));
    FrameEventCallback(Event(TEvent::kMouseWheel, 1)); // no engine meaning

    struct Expected
    {
        int type, key, character;
        float x, y;
    };
    // Left-button presses are expected as key 3840 with their positions. The repeated key-down and
    // char are dropped, the repeated key-up is kept, and the wheel yields nothing, so eight events
    // give five. A char carries its code in character with key 0, and key events the reverse.
    const Expected expected[] = {
        {EngineEvent::MouseDown, 3840, 0, 10, 20}, {EngineEvent::MouseUp, 3840, 0, 11, 21},
        {EngineEvent::KeyUp, 'a', 0, 0, 0},        {EngineEvent::KeyDown, 'b', 0, 0, 0},
        {EngineEvent::Char, 0, 'b', 0, 0},
    };
    ASSERT_EQ(g_events.size(), std::size(expected));
    for (size_t i = 0; i < g_events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_events[i].type, expected[i].type);
        EXPECT_EQ(g_events[i].key, expected[i].key);
        EXPECT_EQ(g_events[i].character, expected[i].character);
        EXPECT_EQ(g_events[i].x, expected[i].x);
        EXPECT_EQ(g_events[i].y, expected[i].y);
    }
}

TEST_F(FrameDriver, ActivationAndToggleRequestsReachTheirHooks)
{
    struct Listener : zK_Listener
    {
        std::vector<bool> results;
        void OnMessage(int, void* data) override { results.push_back(*static_cast<bool*>(data)); }
    };
    // A local mediator lets MSG_FULLSCREEN_TOGGLED be heard; the listener stores the bool the
    // message carries.
    zK_Mediator mediator;
    Listener listener;
    mediator.Listen(MSG_FULLSCREEN_TOGGLED, &listener);
    engine->SetActivateHook(RecordActivate);
    engine->SetDeactivateHook(RecordDeactivate);
    engine->SetToggleFullscreenHook(AnswerToggle);

    // Value 0 calls the deactivate hook and value 1 the activate hook, once each and in the order
    // sent.
    FrameEventCallback(Event(VX40::TEvent::kActivate, 0));
    FrameEventCallback(Event(VX40::TEvent::kActivate, 1));
    EXPECT_EQ(g_notices, (std::vector<const char*>{"deactivate", "activate"}));

    g_toggleAnswer = true;
    // The hook's answer, true here, is the value the toggle message carries.
    FrameEventCallback(Event(VX40::TEvent::kToggleFullscreen));
    EXPECT_TRUE(g_toggleWish); // a never-opened engine is windowed, so the wish is fullscreen
    EXPECT_EQ(listener.results, std::vector<bool>{true});
}

TEST_F(FrameDriver, FrameRateSetsTheMinimumFrameTime)
{
    // At 30 frames per second a frame lasts 33.3 ms, so 20 ms is too early and 34 ms is enough for
    // one update.
    engine->SetFrameRate(30);
    SetClock(1000.0 + 20.0);
    engine->Tick();
    EXPECT_TRUE(g_updates.empty());
    SetClock(1000.0 + 34.0);
    engine->Tick();
    EXPECT_EQ(g_updates.size(), 1u);
}

TEST_F(FrameDriver, WorkForAfterTheFirstFrameWaitsForIt)
{
    std::vector<int> ran;
    // Work queued before the first draw waits and runs in order at that draw. Work queued from
    // inside it runs at once, so 3 comes before 2.
    AfterFirstFrame([&] {
        ran.push_back(1);
        AfterFirstFrame([&] { ran.push_back(3); }); // the first frame is out: runs at once
    });
    AfterFirstFrame([&] { ran.push_back(2); });
    SetClock(1020.0);
    engine->Tick();
    EXPECT_TRUE(ran.empty()) << "a tick is not a frame";
    engine->Draw();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
    AfterFirstFrame([&] { ran.push_back(4); });
    EXPECT_EQ(ran.back(), 4) << "after the first frame, work runs at once";

    // A new engine waits for its own first frame; without any engine nothing waits.
    engine = std::make_unique<Zekron_Vx4>();
    AfterFirstFrame([&] { ran.push_back(5); });
    EXPECT_EQ(ran.back(), 4);
    engine.reset();
    AfterFirstFrame([&] { ran.push_back(6); });
    EXPECT_EQ(ran.back(), 6) << "work queued for a destroyed engine is dropped";
    EXPECT_EQ(ran.size(), 5u);
}
