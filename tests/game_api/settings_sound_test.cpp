/*
 * Tests the settings getters and setters against an nG_Settings built from an nG_Config, and the
 * display-mode switches that run the ng_togglefullscreen trigger only when the wish differs. Also
 * tests the sound functions, recorded by FakeHub as one line per play, and the deprecated
 * functions, each of which logs its warning every time it is called.
 */
#include "engine/frame/desktop.h"
#include "engine/frame/display_mode.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/game_api/game_api_fixture.h"
#include "tests/support/files.h"

#include <memory>

namespace game_api_test {

// GetUrl gives an empty string here, so the concatenation ends at the gamma's "0".
TEST_F(GameApiTest, SettingsFunctionsReadAndWriteTheSettings)
{
    // Before the settings exist every getter gives its empty answer.
    EXPECT_EQ(LuaString("tostring(GetFullScreen()) .. tostring(GetSysCursor()) .. GetGamma() .. GetUrl()"),
              "falsefalse0");

    nG_Config config;
    config.url = "https://example.com/wendmire";
    config.fullscreen = false;
    config.widescreen = true;
    config.syscursor = false;
    config.performance = 1;
    config.voice_volume = 0.25f;
    nG_Settings settings(config);
    FakeCursor cursor;

    EXPECT_EQ(LuaString("GetFullScreen()"), "false");
    EXPECT_EQ(LuaString("GetWideScreen()"), "true");
    EXPECT_EQ(LuaString("GetSysCursor()"), "false");
    EXPECT_EQ(LuaString("GetPerformanceMode()"), "1");
    // Gamma reads 1 even though the config never sets it.
    EXPECT_EQ(LuaString("GetGamma()"), "1");
    EXPECT_EQ(LuaString("GetSoundVolume('voice')"), "0.25");
    EXPECT_EQ(LuaString("GetUrl()"), "https://example.com/wendmire");

    // SetPerformanceMode takes a numeric string as well as a number.
    Lua("SetGamma(1.5) SetPerformanceMode('2')");
    EXPECT_FLOAT_EQ(settings.gamma, 1.5f);
    EXPECT_EQ(settings.performance, 2);
    EXPECT_EQ(LuaString("GetGamma() .. GetPerformanceMode()"), "1.52");

    // Settings flags follow Lua truth: the number 0 counts as true.
    const std::pair<const char*, bool> cursorCases[] = {
        {"true", true}, {"false", false}, {"0", true}, {"nil", false}, {"'no'", true}, {"", false},
    };
    // Each case checks both the stored flag and the cursor's system mode. The empty argument means
    // no argument, which counts as false like nil.
    for (auto [argument, expected] : cursorCases)
    {
        Lua(std::string("SetSysCursor(") + argument + ")");
        EXPECT_EQ(settings.syscursor, expected) << argument;
        EXPECT_EQ(cursor.GetSystemMode(), expected) << argument;
    }

    // A voice volume of 1.7 is stored as 1. The unknown group 'birds' reads back as 0 from
    // GetSoundVolume, yet the hub still gets its 0.75.
    Lua("SetSoundVolume('voice', 1.7) SetSoundVolume('env', '0.5') SetSoundVolume('birds', 0.75)");
    EXPECT_FLOAT_EQ(settings.voice_volume, 1.0f);
    EXPECT_FLOAT_EQ(settings.env_volume, 0.5f);
    EXPECT_EQ(LuaString("GetSoundVolume('voice') .. ',' .. GetSoundVolume('birds')"), "1,0");
    ASSERT_NE(PlayedHub(), nullptr);
    EXPECT_FLOAT_EQ(PlayedHub()->GetCategoryVolume("birds"), 0.75f); // the hub hears every group

    Lua("SaveSettings()");
    // The file lands in the "user" folder of the per-test working folder and must match the XML
    // exactly.
    EXPECT_EQ(zk_test::ReadFile("user/settings.xml"), settings.ToXml());
    EXPECT_NE(settings.ToXml().find("gamma=\"1.5\""), std::string::npos);
}

TEST_F(GameApiTest, DisplayModeIsSwitchedOnlyWhenTheWishDiffers)
{
    // Every run of the trigger appends param_0, param_1 and a space to the global toggles. "00 00
    // " therefore means it ran twice, with both parameters 0 each time.
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>(
        "ng_togglefullscreen", "toggles = (toggles or '') .. zk_params.param_0 .. zk_params.param_1 .. ' '"));
    nG_Config config;
    nG_Settings settings(config);
    // Each argument is built from this mode, so the test holds whatever mode ComputeDisplayMode
    // returns.
    DisplayMode mode = ComputeDisplayMode(true, false);
    SetCurrentDisplayMode(mode);
    settings.fullscreen = mode.fullscreen;
    settings.widescreen = mode.widescreen;

    // Nothing to change: true, and the display is not asked.
    EXPECT_EQ(LuaString("SetFullScreen(" + std::string(mode.fullscreen ? "1" : "false") + ")"), "true");
    EXPECT_EQ(LuaString("SetWideScreen(" + std::string(mode.widescreen ? "1" : "nil") + ")"), "true");
    EXPECT_EQ(LuaString("toggles"), "nil");

    // A different wish goes to the display-mode switch, which has no engine to apply it here: it
    // refuses, reports both flags unchanged and keeps the settings on the mode in use.
    EXPECT_EQ(LuaString("SetFullScreen(" + std::string(mode.fullscreen ? "false" : "1") + ")"), "false");
    EXPECT_EQ(LuaString("SetWideScreen(" + std::string(mode.widescreen ? "false" : "1") + ")"), "false");
    EXPECT_EQ(LuaString("toggles"), "00 00 ");
    EXPECT_EQ(settings.fullscreen, mode.fullscreen);
    EXPECT_EQ(settings.widescreen, mode.widescreen);
}

TEST_F(GameApiTest, SoundFunctionsPlayInTheirGroupThroughTheHub)
{
    // The loop flag takes 1 or '1' but not 0 or 'x', and the load flag is 1 in all four calls.
    // Arguments not given become an empty trigger and a fade of 0.
    Lua("PlaySfx('door', 1, 'trg_shut', 0.5) PlayEnv('rain', '1') PlaySoundtrack('theme', 0, '')"
        " PlayVoice('line_1', 'x', 'trg_said')");
    ASSERT_NE(PlayedHub(), nullptr);
    const std::vector<std::string> expected = {
        "door|sfx|1 1|trg_shut|0.5",
        "rain|env|1 1||0",
        "theme|soundtrack|0 1||0",
        "line_1|voice|0 1|trg_said|0",
    };
    EXPECT_EQ(PlayedHub()->plays, expected);
    // IsNoSoundDevice gives 1 only when AudioDeviceCount finds no device.
    EXPECT_EQ(LuaString("IsNoSoundDevice()"), AudioDeviceCount() == 0 ? "1" : "0");
}

TEST_F(GameApiTest, DeprecatedFunctionsTraceTheirWarningOnEveryCall)
{
    const char* const names[] = {
        "ActivateGame",        "SwitchToGame",   "SwitchToExtraGame",  "SwitchToMenu",
        "GetCurrentProfileId", "GetNumProfiles", "GetProfileNameById", "SaveProfile",
        "IsCorruptedProfile",  "SetGameMode",    "GetGameMode",
    };
    for (const char* name : names)
    {
        const std::string call = std::string(name) + "(1, 'x')";
        // Each name is called twice, once inside select and once directly, so its warning must
        // appear twice and the total is twice the number of names.
        EXPECT_EQ(LuaString("select('#', " + call + ")"), "0") << name;
        Lua(call);
        EXPECT_EQ(errors.Count(std::string("WARNING: ") + name + " is deprecated!!!"), 2) << name;
    }
    EXPECT_EQ(errors.texts.size(), 2 * std::size(names));
}

} // namespace game_api_test
