// The developer console: reported errors on the overlay, the Lua line run like a REPL in the
// game's state, and the keys of the panel.
extern "C" {
#include <lua.h>
}

#include "engine/frame/dev_console.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "tests/support/engine_helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class DevConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override { GetCore(); }
    // The console is destroyed before the core, and this also clears any console that a test made
    // through EnableDevConsole.
    void TearDown() override
    {
        DestroyDevConsole();
        DestroyCore();
    }

    // The log's lines after the first `from`, as "kind:text".
    std::vector<std::string> LogSince(size_t from) const
    {
        std::vector<std::string> lines;
        // Prefixing the numeric kind lets expected lines be built from kError, kResult and kOutput
        // below.
        const auto& log = console.Log();
        for (size_t i = from; i < log.size(); ++i)
            lines.push_back(std::to_string(log[i].kind) + ":" + log[i].text);
        return lines;
    }

    // Only a KeyDown is sent; the result says whether the console took the key.
    bool Key(int key)
    {
        EngineEvent event;
        event.type = EngineEvent::KeyDown;
        event.key = key;
        return console.HandleEvent(event);
    }
    void Type(const std::string& text)
    {
        // One Char event is sent per byte; reading through unsigned char keeps bytes above 127
        // positive. Each one must be taken by the console, so the panel has to be open.
        for (unsigned char c : text)
        {
            EngineEvent event;
            event.type = EngineEvent::Char;
            event.character = c;
            EXPECT_TRUE(console.HandleEvent(event));
        }
    }

    zK_Mediator mediator;
    zK_DevConsole console;
};

// These prefixes match the "kind:" format that LogSince produces.
const std::string kError = std::to_string(zK_DevConsole::kLineError) + ":";
const std::string kResult = std::to_string(zK_DevConsole::kLineResult) + ":";
const std::string kOutput = std::to_string(zK_DevConsole::kLineOutput) + ":";
} // namespace

TEST_F(DevConsoleTest, ExpressionsShowTheirValuesStatementsRunAndErrorsAreShown)
{
    struct Case
    {
        const char* line;
        // The loop prepends the echoed input line, of kind kLineInput with text "> " plus the
        // line.
        std::vector<std::string> shown; // after the echoed input line
    };
    // A statement such as "console_x = 5" logs only its echo, while several values are joined by
    // ", ". The table case shows its array part first, then named keys in sorted order, with the
    // nested table abbreviated as {...}. Errors name the chunk "console", and the endless loop is
    // stopped by the instruction budget.
    const Case cases[] = {
        {"1+2", {kResult + "3"}},
        {"'a' .. 'b'", {kResult + "\"ab\""}},
        {"console_x = 5", {}},
        {"console_x, nil, true", {kResult + "5, nil, true"}},
        {"{b = 2, a = 'z', {1}}", {kResult + "{[1]={...}, a=\"z\", b=2}"}},
        {"print('hi', 1, nil)", {kOutput + "hi 1 nil"}},
        {"local t = {} for i = 1, 3 do t[i] = i end return #t", {kResult + "3"}},
        {"error('boom')", {kError + "console:1: boom"}},
        {"1 +", {kError + "console:1: unexpected symbol near '1'"}},
        {"while true do end", {kError + "script ran past its work budget of 100 million instructions"}},
        {"\x1bLuaQ", {kError + "compiled Lua chunks are not accepted"}},
    };
    // The game's hook and count are captured first, so the checks after the loop prove that the
    // budget hook used for console lines is removed again.
    const lua_Hook gameHook = lua_gethook(GetCore().lua());
    const int gameHookCount = lua_gethookcount(GetCore().lua());
    for (const Case& c : cases)
    {
        const size_t before = console.Log().size();
        console.Evaluate(c.line);
        std::vector<std::string> expected = {std::to_string(zK_DevConsole::kLineInput) + ":> " + c.line};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(LogSince(before), expected) << c.line;
    }
    // The game's own print and hook are back, and the stack is as it was.
    EXPECT_EQ(zk_test::LuaString("tostring(print == _G.print and type(print))"), "function");
    EXPECT_EQ(lua_gethook(GetCore().lua()), gameHook);
    EXPECT_EQ(lua_gethookcount(GetCore().lua()), gameHookCount);
    // Evaluate must leave the Lua stack empty, even after errors.
    EXPECT_EQ(lua_gettop(GetCore().lua()), 0);
}

TEST_F(DevConsoleTest, F12OpensThePanelWhichTakesKeysAndPressesButNotPointerMoves)
{
    EngineEvent press;
    press.type = EngineEvent::MouseDown;
    EngineEvent move;
    move.type = EngineEvent::MouseMove;
    const int keyA = 'a';

    // Closed: only F12 is the console's.
    EXPECT_FALSE(console.HandleEvent(press));
    EXPECT_FALSE(Key(keyA));
    EXPECT_TRUE(Key(zK_DevConsole::kKeyF12));
    ASSERT_TRUE(console.IsOpen());
    EXPECT_TRUE(console.HandleEvent(press));
    EXPECT_TRUE(Key(keyA));
    // Pointer moves are never taken, even while the panel is open.
    EXPECT_FALSE(console.HandleEvent(move));

    // Typing, running and the history.
    Type("2*21");
    EXPECT_EQ(console.Input(), "2*21");
    EXPECT_TRUE(Key(zK_DevConsole::kKeyReturn));
    EXPECT_EQ(console.Input(), "");
    EXPECT_EQ(console.Log().back().text, "42");
    Type("'x'");
    Key(zK_DevConsole::kKeyReturn);
    Type("draft");
    // Up from an unsent draft goes to the newest entry, and Down past the newest brings the draft
    // back.
    Key(zK_DevConsole::kKeyUp);
    EXPECT_EQ(console.Input(), "'x'");
    Key(zK_DevConsole::kKeyUp);
    Key(zK_DevConsole::kKeyUp); // stays at the oldest
    EXPECT_EQ(console.Input(), "2*21");
    Key(zK_DevConsole::kKeyDown);
    Key(zK_DevConsole::kKeyDown);
    EXPECT_EQ(console.Input(), "draft");
    Key(zK_DevConsole::kKeyBackspace);
    EXPECT_EQ(console.Input(), "draf");

    // A character beyond ASCII is kept whole, and Backspace removes it whole.
    EngineEvent letter;
    letter.type = EngineEvent::Char;
    letter.character = 0xE9; // é
    console.HandleEvent(letter);
    // The code 0xE9 is stored as two UTF-8 bytes, and the single Backspace below removes both.
    EXPECT_EQ(console.Input(), "draf\xC3\xA9");
    Key(zK_DevConsole::kKeyBackspace);
    EXPECT_EQ(console.Input(), "draf");

    EXPECT_TRUE(Key(zK_DevConsole::kKeyF12));
    EXPECT_FALSE(console.IsOpen());
    EXPECT_FALSE(console.HandleEvent(press));
}

TEST_F(DevConsoleTest, ReportedErrorsStayOnTheOverlayForAFewSecondsAndInTheLog)
{
    // Seven reports, but the overlay keeps only the newest five (2 to 6), while the log keeps all
    // of them.
    for (int i = 0; i < 7; ++i)
        ReportError("Error: texture could not find \"%s\" file!", std::to_string(i).c_str());
    const std::vector<std::string> newest = {
        "Error: texture could not find \"2\" file!", "Error: texture could not find \"3\" file!",
        "Error: texture could not find \"4\" file!", "Error: texture could not find \"5\" file!",
        "Error: texture could not find \"6\" file!"};
    EXPECT_EQ(console.OverlayTexts(), newest);
    // Together the two updates move time 0.5 seconds past the first seven's overlay time, but only
    // 1.0 second past "late", so only "late" stays; the log holds all 8.
    console.Update(zK_DevConsole::kOverlaySeconds - 0.5f);
    ReportError("Error: late");
    console.Update(1.0f);
    EXPECT_EQ(console.OverlayTexts(), std::vector<std::string>{"Error: late"});
    EXPECT_EQ(console.Log().size(), 8u);
    EXPECT_EQ(console.Log().front().kind, zK_DevConsole::kLineError);
    // A script's trace takes the same path and is shown too, in its own colour.
    ReportError("demo: the letter is read");
    EXPECT_EQ(console.OverlayTexts().back(), "demo: the letter is read");
    EXPECT_EQ(console.Log().back().kind, zK_DevConsole::kLineTrace);
}

TEST(DevConsoleSwitch, OffUntilEnabled)
{
    // There is no console until EnableDevConsole; a second call keeps the same instance, and
    // DestroyDevConsole resets it to null.
    EXPECT_EQ(GetDevConsole(), nullptr);
    EnableDevConsole();
    zK_DevConsole* console = GetDevConsole();
    ASSERT_NE(console, nullptr);
    EnableDevConsole();
    EXPECT_EQ(GetDevConsole(), console);
    DestroyDevConsole();
    EXPECT_EQ(GetDevConsole(), nullptr);
}
