// Scripted input files and the translation of SDL events into the engine's events.
#include "vxcore/event_translation.h"
#include "vxcore/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace VX40;

// Each line holds a frame number, a verb and its arguments. Comments after '#' and blank lines are
// skipped. The events are sorted by frame, and events on the same frame keep the order of their
// lines, as the three events on frame 2 show.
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
    // `error` holds the message when parsing fails.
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
    // The message for a file that cannot be read includes its path.
    EXPECT_NE(error.find("/nonexistent/replay.events"), str::npos);
}

namespace {
std::vector<TEvent> Translate(const SDL_Event& sdl)
{
    // With this pointer space, window coordinates come out halved, as the mouse test checks.
    internal::PointerSpace space{2048, 1536, 2048, 1536, 1024, 768};
    std::vector<TEvent> out;
    internal::TranslateSdlEvent(sdl, space, out);
    return out;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    // `e{}` zero-fills the whole SDL_Event union before the key fields are set.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
} // namespace

TEST(Translation, KeysCarryTheirCodeAndRepeatsAndShortcutsAreMarked)
{
    auto out = Translate(Key(SDL_KEYDOWN, SDLK_a));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kKeyDown);
    EXPECT_EQ(out[0].value, SDLK_a);
    EXPECT_EQ(out[0].source, TEvent::kSourceUser);

    // A repeat flag of 1 turns the source into kSourceRepeat.
    out = Translate(Key(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].source, TEvent::kSourceRepeat);

    out = Translate(Key(SDL_KEYUP, SDLK_ESCAPE));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kKeyUp);
    EXPECT_EQ(out[0].value, SDLK_ESCAPE);

    // Alt+Enter: the Enter itself is marked for the engine to ignore, then the toggle request.
    out = Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, TEvent::kKeyDown);
    EXPECT_EQ(out[0].source, TEvent::kSourceRepeat);
    EXPECT_EQ(out[1].type, TEvent::kToggleFullscreen);
    // Holding the keys does not toggle again and again.
    out = Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 1));
    // With the repeat flag set, only the marked Enter comes out, and no toggle.
    ASSERT_EQ(out.size(), 1u);
}

TEST(Translation, TextBecomesOneCharacterPerCodePoint)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", sizeof e.text.text); // a é € 😀
    const auto out = Translate(e);
    ASSERT_EQ(out.size(), 4u);
    // Each decoded code point becomes one kChar event, from a one-byte character up to a four-byte
    // one.
    const int expected[] = {'a', 0xE9, 0x20AC, 0x1F600};
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ(out[i].type, TEvent::kChar);
        EXPECT_EQ(out[i].value, expected[i]);
    }
    // Broken UTF-8 does not swallow the characters after it.
    const auto points = internal::DecodeUtf8("\xC3x\xFFy");
    // Each bad byte becomes one U+FFFD, and the next byte is decoded afresh.
    EXPECT_EQ(points, (std::vector<int>{0xFFFD, 'x', 0xFFFD, 'y'}));
}

TEST(Translation, MouseButtonsAreMappedIntoDisplayPixels)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 1000;
    e.button.y = 500;
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kMouseDown);
    EXPECT_EQ(out[0].source, TEvent::kSourceMouseRight);
    // The right button maps to its own source, and both coordinates are halved.
    EXPECT_FLOAT_EQ(out[0].x, 500); // the window is twice the display size
    EXPECT_FLOAT_EQ(out[0].y, 250);

    // The same event, reused with the left button, becomes a left mouse-up.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kMouseUp);
    EXPECT_EQ(out[0].source, TEvent::kSourceMouseLeft);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 20;
    move.motion.y = 40;
    out = Translate(move);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kMouseMove);
    // Motion is mapped the same way: 20, 40 becomes 10, 20.
    EXPECT_FLOAT_EQ(out[0].x, 10);
    EXPECT_FLOAT_EQ(out[0].y, 20);
}

TEST(Translation, WindowEventsBecomeLeaveActivationAndQuit)
{
    struct Case
    {
        Uint8 windowEvent;
        int type, value;
    };
    // Focus becomes activation, with value 1 when gained and 0 when lost. Closing the window
    // becomes a quit.
    const Case cases[] = {
        {SDL_WINDOWEVENT_LEAVE, TEvent::kMouseLeave, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, TEvent::kActivate, 1},
        {SDL_WINDOWEVENT_FOCUS_LOST, TEvent::kActivate, 0},
        {SDL_WINDOWEVENT_CLOSE, TEvent::kQuit, 0},
    };
    for (const Case& c : cases)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.windowEvent;
        const auto out = Translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, c.type);
        EXPECT_EQ(out[0].value, c.value);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL's own quit event becomes a quit as well.
    const auto out = Translate(quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TEvent::kQuit);
}
