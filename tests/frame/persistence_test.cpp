/*
 * Tests nG_Config loading from assets/config.xml and nG_Settings loading and saving of
 * user/settings.xml. The fixture makes a scratch folder the working directory and points
 * ZEKRON_USER_DIR at its "user" subfolder, so relative asset paths and the per-user file both land
 * there. Config loading fills start point, flags, volumes, script limits and the global string
 * table. Settings start from the config's values and take only the attributes the file holds.
 * Sound volume setters clamp and pass values on to the global sound hub.
 */
#include "engine/media/sound_hub.h"
#include "engine/text/string_table.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs each test in a fresh game folder that is also the per-user folder.
class Persistence : public ::testing::Test
{
protected:
    // Only "assets" is made here; the first-run test reads user/settings.xml without creating
    // "user", so Load must create it.
    void SetUp() override
    {
        // Saved before changing directory so TearDown can return there and later tests see the
        // usual working directory.
        previous = fs::current_path();
        folder = scratch.Path();
        fs::create_directories(folder / "assets");
        fs::current_path(folder);
        // Overwrite is 1 so a value already in the environment is replaced by the scratch folder.
        setenv("ZEKRON_USER_DIR", (folder / "user").c_str(), 1);
        CreateStringTable();
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: table, environment, then working directory.
        DestroyStringTable();
        unsetenv("ZEKRON_USER_DIR");
        fs::current_path(previous);
    }

    void Write(const fs::path& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::string Read(const fs::path& name)
    {
        std::ostringstream text;
        text << std::ifstream(folder / name).rdbuf();
        return text.str();
    }
    // A one-row workbook mapping key to value, enough for the string table's scanner.
    static std::string Strings(const std::string& key, const std::string& value)
    {
        return "<Workbook><Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + value +
               "</Data></Cell></Row></Workbook>";
    }

    zk_test::ScratchFolder scratch; // removed with the fixture
    fs::path previous, folder;
    zk_test::ErrorLog errors;
};
} // namespace

TEST_F(Persistence, MissingConfigIsReportedAndDefaultsStay)
{
    nG_Config config;
    config.Load();
    // The path in the report is relative, as config loading resolves it from the working directory
    // set in SetUp.
    EXPECT_TRUE(errors.Saw("Error: could not find config file assets/config.xml."));
    EXPECT_EQ(config.startModule, "");
    EXPECT_TRUE(config.fullscreen);
    EXPECT_TRUE(config.widescreen);
    EXPECT_FALSE(config.syscursor);
    EXPECT_EQ(config.performance, 0);
    EXPECT_FLOAT_EQ(config.voice_volume, 1.0f);
    EXPECT_EQ(GetStringTable()->Size(), 0u);
}

TEST_F(Persistence, ConfigReadsItsElementsAndStringTablesInOrder)
{
    // Only the first start_point counts. Strings load assets/strings.xml first, then the listed
    // files in order; "assets/more" has no extension and is found as more.xml.
    Write("assets/config.xml", R"(<?xml version="1.0"?>
<config>
  <start_point module="assets/modules/start" trigger="go"/>
  <start_point module="second" trigger="ignored"/>
  <default_settings fullscreen="2" widescreen="1" syscursor="1" env_volume="0.25" sfx_volume="0.5"
                    soundtrack_volume="0.75" voice_volume="0" performance="3"/>
  <publisher_settings url="https://example.org/"/>
  <strings_list><strings res="assets/more"/><strings res="assets/last.xml"/></strings_list>
</config>)");
    Write("assets/strings.xml", Strings("k", "base"));
    Write("assets/more.xml", Strings("k", "more"));
    Write("assets/last.xml", Strings("k", "last"));

    nG_Config config;
    config.Load();
    // The second start_point with module "second" is ignored.
    EXPECT_EQ(config.startModule, "assets/modules/start");
    EXPECT_EQ(config.startTrigger, "go");
    EXPECT_EQ(config.url, "https://example.org/");
    EXPECT_FALSE(config.fullscreen); // only the exact value 1 is on
    EXPECT_TRUE(config.widescreen);
    EXPECT_TRUE(config.syscursor);
    EXPECT_FLOAT_EQ(config.env_volume, 0.25f);
    EXPECT_FLOAT_EQ(config.sfx_volume, 0.5f);
    EXPECT_FLOAT_EQ(config.soundtrack_volume, 0.75f);
    EXPECT_FLOAT_EQ(config.voice_volume, 0.0f);
    EXPECT_EQ(config.performance, 3);
    EXPECT_EQ(GetStringTable()->LookUp("k"), "last");
    // Three loads of "k" (base, more, last) give two redefinitions, which also proves more.xml was
    // read.
    EXPECT_EQ(errors.texts.size(), 2u); // "k" redefined twice
}

TEST_F(Persistence, ConfigSetsTheScriptLimitsAndKeepsDefaultsForUnusableOnes)
{
    Write("assets/config.xml", "<config><script_limits instructions=\"5000000\" memory_mb=\"64\" "
                               "particle_memory_mb=\"-1\"/></config>");
    nG_Config config;
    config.Load();
    EXPECT_EQ(GetScriptLimits().instructions, 5000000);
    // 64 MB is stored in bytes: 64 << 20 = 67108864.
    EXPECT_EQ(GetScriptLimits().memory, size_t(64) << 20);
    // -1 is refused and the default kept, while the other two limits in the same element still
    // apply.
    EXPECT_EQ(GetScriptLimits().particleMemory, ScriptLimits().particleMemory);
    EXPECT_TRUE(errors.Saw("Error: config script_limits particle_memory_mb=\"-1\" is not a usable limit; the "
                           "default stays"));
    // Script limits are global and outlive the fixture, so they are reset for the tests that
    // follow.
    SetScriptLimits(ScriptLimits());
}

TEST_F(Persistence, MalformedConfigKeepsDefaultsSilently)
{
    // Truncated XML is not reported, unlike a missing file.
    Write("assets/config.xml", "<config><start_point module=\"m\" trigger=");
    nG_Config config;
    config.Load();
    EXPECT_EQ(config.startModule, "");
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Persistence, FirstRunWritesTheConfigurationDefaults)
{
    nG_Config config;
    // 1/3 must be written as "0.333333" (six significant digits), while whole values like 1.0 are
    // written as "1".
    config.sfx_volume = 1.0f / 3.0f;
    nG_Settings settings(config);
    settings.Load();
    // The attribute order is fixed, so the whole text can be compared.
    EXPECT_EQ(Read("user/settings.xml"),
              "<settings performance=\"0\" fullscreen=\"1\" widescreen=\"1\" syscursor=\"0\" "
              "sfx_volume=\"0.333333\" "
              "env_volume=\"1\" soundtrack_volume=\"1\" voice_volume=\"1\" gamma=\"1\" />\n");
}

TEST_F(Persistence, SettingsFileOverridesOnlyWhatItHolds)
{
    nG_Config config;
    config.fullscreen = false;
    config.sfx_volume = 0.5f;
    struct Case
    {
        const char* file;
        bool fullscreen, widescreen, syscursor;
        float sfx, gamma;
    };
    // "2" turns fullscreen on here, unlike in the config; "yes" leaves syscursor off; the root
    // name "prefs" is still read; gamma defaults to 1 and performance stays 0 in every case.
    const Case cases[] = {
        {"<settings gamma=\"1.5\"/>", false, true, false, 0.5f, 1.5f},
        {"<prefs fullscreen=\"2\" widescreen=\"0\" syscursor=\"yes\" sfx_volume=\"0.25\"/>", true, false,
         false, 0.25f, 1.0f},
        {"<settings gamma=", false, true, false, 0.5f, 1.0f}, // malformed: defaults stay
        {"", false, true, false, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Made again each pass; it already exists after the first.
        fs::create_directories(folder / "user");
        Write("user/settings.xml", c.file);
        nG_Settings settings(config);
        settings.Load();
        EXPECT_EQ(settings.fullscreen, c.fullscreen);
        EXPECT_EQ(settings.widescreen, c.widescreen);
        EXPECT_EQ(settings.syscursor, c.syscursor);
        EXPECT_FLOAT_EQ(settings.sfx_volume, c.sfx);
        EXPECT_FLOAT_EQ(settings.gamma, c.gamma);
        EXPECT_EQ(settings.performance, 0);
    }
}

TEST_F(Persistence, SoundVolumesClampAndUnknownGroupsStoreNothing)
{
    nG_Config config;
    nG_Settings settings(config);
    // "voice" 1.7 clamps to 1 and "env" -1 to 0; "Voice" differs in case and is an unknown group.
    settings.SetSoundVolume("voice", 1.7f);
    settings.SetSoundVolume("env", -1.0f);
    settings.SetSoundVolume("Voice", 0.2f);
    EXPECT_FLOAT_EQ(settings.GetSoundVolume("voice"), 1.0f);
    EXPECT_FLOAT_EQ(settings.GetSoundVolume("env"), 0.0f);
    // Nothing is stored for an unknown group, so it answers 0 even though 0.2 was set.
    EXPECT_FLOAT_EQ(settings.GetSoundVolume("Voice"), 0.0f);
    // The hub hears every group, the unknown one included, with the clamped value.
    ASSERT_NE(GetSoundHub(), nullptr);
    EXPECT_FLOAT_EQ(GetSoundHub()->GetCategoryVolume("voice"), 1.0f);
    EXPECT_FLOAT_EQ(GetSoundHub()->GetCategoryVolume("env"), 0.0f);
    EXPECT_FLOAT_EQ(GetSoundHub()->GetCategoryVolume("Voice"), 0.2f);
    // The hub is global, so it is destroyed before the test ends; Save does not need it.
    DestroySoundHub();
    settings.Save();
    // env is saved as 0 and voice as the clamped 1; soundtrack was never set and keeps 1.
    EXPECT_NE(Read("user/settings.xml").find("env_volume=\"0\" soundtrack_volume=\"1\" voice_volume=\"1\""),
              std::string::npos);
}
