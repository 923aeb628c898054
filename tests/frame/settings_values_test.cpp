/*
 * Checks that nG_Settings::Load refuses unusable gamma and sfx_volume values one at a time. Gamma
 * falls back to 1 and sfx_volume to the config's 0.5. Each refusal is reported, plus one note
 * about the kept file, and Save writes the fallback rather than the refused text.
 */
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {
class SettingsValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user folder is made before the environment points at it, so the file can be written
        // in each case.
        fs::create_directories(fs::path(scratch.Path()) / "user");
        setenv("ZEKRON_USER_DIR", (fs::path(scratch.Path()) / "user").c_str(), 1);
    }
    void TearDown() override { unsetenv("ZEKRON_USER_DIR"); }
    fs::path File() const { return fs::path(scratch.Path()) / "user" / "settings.xml"; }

    zk_test::ScratchFolder scratch;
    zk_test::ErrorLog errors;
};
} // namespace

// A damaged gamma or volume must not black out or mute the game, nor be written back.
TEST_F(SettingsValues, BadGammaAndVolumesFallBackToDefaultsAndAreReported)
{
    nG_Config config;
    config.sfx_volume = 0.5f;
    struct Case
    {
        const char* attributes;
        float gamma, sfx;
        size_t reports;
    };
    // "0" is refused for gamma but accepted for sfx_volume; -1 and 2 are outside the volume range;
    // "1.5x" is refused but " 1.5 " with spaces is read as 1.5.
    const Case cases[] = {
        {"gamma=\"\"", 1.0f, 0.5f, 1},
        {"gamma=\"dark\" sfx_volume=\"loud\"", 1.0f, 0.5f, 2},
        {"gamma=\"0\" sfx_volume=\"-1\"", 1.0f, 0.5f, 2},
        {"gamma=\"nan\" sfx_volume=\"2\"", 1.0f, 0.5f, 2},
        {"gamma=\"1.5x\"", 1.0f, 0.5f, 1},
        {"gamma=\" 1.5 \" sfx_volume=\"0\"", 1.5f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        errors.texts.clear();
        std::ofstream(File()) << "<settings " << c.attributes << "/>";
        nG_Settings settings(config);
        settings.Load();
        EXPECT_FLOAT_EQ(settings.gamma, c.gamma);
        EXPECT_FLOAT_EQ(settings.sfx_volume, c.sfx);
        // One report per refused value, then one saying the file is kept as "settings.xml.bad".
        ASSERT_EQ(errors.texts.size(), c.reports ? c.reports + 1 : 0);
        for (const std::string& text : errors.texts)
            EXPECT_NE(text.find("settings.xml"), std::string::npos) << text;
        settings.Save();
        std::ostringstream saved;
        saved << std::ifstream(File()).rdbuf();
        // The saved gamma is "1" after a fallback and "1.5" only for the accepted case.
        EXPECT_NE(saved.str().find("gamma=\"" + std::string(c.gamma == 1.0f ? "1" : "1.5") + "\""),
                  std::string::npos);
    }
}
