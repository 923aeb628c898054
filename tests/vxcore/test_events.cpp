// Scripted input files and the translation of SDL events into the engine's events.
#include "vxcore/event_translation.h"
#include "vxcore/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace VX40;

TEST(EventsFile, ParsesEveryVerbAndSortsByFrameKeepingLineOrder)
{
    const char* text = "# a replay\n"
                       "\n"
                       "5 mousedown 10 20.5\n"
                       "2 keydown 13   # Enter\n"
                       "5 mouseup 11 21\n"
                       "0 move 1 2\n"
                       "2 keyup 13\n"
                       "3 char 233\n"
                       "4 activate 0\n"
                       "2 quit\n";
    std::vector<TScriptedEvent> events;
    str error;
    ASSERT_TRUE(vxParseEventsText(text, "run.events", events, error)) << error;
    ASSERT_EQ(events.size(), 8u);
    struct Expected
    {
        long frame;
        int type, value;
        float x, y;
        int source;
    };
    const Expected expected[] = {
        {0, TEvent::kMouseMove, 0, 1, 2, TEvent::kSourceUser},
        {2, TEvent::kKeyDown, 13, 0, 0, TEvent::kSourceUser},
        {2, TEvent::kKeyUp, 13, 0, 0, TEvent::kSourceUser},
        {2, TEvent::kQuit, 0, 0, 0, TEvent::kSourceUser},
        {3, TEvent::kChar, 233, 0, 0, TEvent::kSourceUser},
        {4, TEvent::kActivate, 0, 0, 0, TEvent::kSourceUser},
        {5, TEvent::kMouseDown, 0, 10, 20.5f, TEvent::kSourceMouseLeft},
        {5, TEvent::kMouseUp, 0, 11, 21, TEvent::kSourceMouseLeft},
    };
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].frame, expected[i].frame);
        EXPECT_EQ(events[i].event.type, expected[i].type);
        EXPECT_EQ(events[i].event.value, expected[i].value);
        EXPECT_FLOAT_EQ(events[i].event.x, expected[i].x);
        EXPECT_FLOAT_EQ(events[i].event.y, expected[i].y);
        EXPECT_EQ(events[i].event.source, expected[i].source);
    }
}

TEST(EventsFile, ErrorsNameFileLineAndProblem)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 jump\n", "in.events:1: unknown event 'jump'"},
        {"# fine\n\n1 mousedown 5\n", "in.events:3: missing argument for 'mousedown' (expects 2)"},
        {"1 quit now\n", "in.events:1: too many arguments for 'quit' (expects 0)"},
        {"1 keydown 13 14\n", "in.events:1: too many arguments for 'keydown' (expects 1)"},
        {"1 move 5 abc\n", "in.events:1: bad number 'abc'"},
        {"1 keydown 1.5\n", "in.events:1: bad number '1.5'"},
        {"1 activate 2\n", "in.events:1: activate takes 0 or 1, not 2"},
        {"0 quit\n-1 quit\n", "in.events:2: frame must not be negative (-1)"},
        {"x quit\n", "in.events:1: bad frame number 'x'"},
        {"7\n", "in.events:1: missing event after the frame number"},
    };
    for (const Case& c : cases)
    {
        std::vector<TScriptedEvent> events;
        str error;
        EXPECT_FALSE(vxParseEventsText(c.text, "in.events", events, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(EventsFile, MissingFileIsAnError)
{
    std::vector<TScriptedEvent> events;
    str error;
    EXPECT_FALSE(vxParseEventsFile("/nonexistent/replay.events", events, error));
    EXPECT_NE(error.find("/nonexistent/replay.events"), str::npos);
}
