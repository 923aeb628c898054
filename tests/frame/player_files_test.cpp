// The player's files and the game's data files under damage: damaged files kept for repair,
// leftovers of interrupted saves, FIFOs and devices in a file's place, files without end.
#include "engine/frame/data_file.h"
#include "engine/render/file.h"
#include "engine/scene/xml_file.h"
#include "engine/text/string_table.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class PlayerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zk_test::MakeFolder(user);
        setenv("ZEKRON_USER_DIR", user.c_str(), 1);
    }
    void TearDown() override { unsetenv("ZEKRON_USER_DIR"); }

    std::string UserFile(const std::string& name) const { return user + "/" + name; }
    bool SawPart(const std::string& part) const
    {
        for (const std::string& text : errors.texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Runs `work`, which must come back at once; a FIFO that blocked it gets a writer so that the
    // test can end.
    static bool ReturnsWithoutBlocking(const std::string& fifo, const std::function<void()>& work)
    {
        auto done = std::async(std::launch::async, work);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            return true;
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        done.wait();
        ::close(writer);
        return false;
    }

    zk_test::ScratchFolder scratch;
    const std::string user = scratch.File("user");
    nG_Config config;
    zk_test::ErrorLog errors;
};
} // namespace

// A settings file that cannot be used is kept as "settings.xml.bad", and the save that follows
// writes the defaults beside it.
TEST_F(PlayerFiles, DamagedSettingsAreKeptBesideAsBadBeforeTheNextSave)
{
    const std::pair<const char*, std::string> cases[] = {
        {"malformed", "<settings gamma="},
        {"empty", ""},
        {"binary", std::string("\0\x01\xff<<", 5)},
        {"a value out of range", "<settings gamma=\"9\" fullscreen=\"0\"/>"},
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        fs::remove(UserFile("settings.xml.bad"));
        zk_test::WriteText(UserFile("settings.xml"), text);
        errors.texts.clear();
        nG_Settings settings(config);
        settings.Load();
        EXPECT_FLOAT_EQ(settings.gamma, 1.0f);
        EXPECT_TRUE(SawPart("Error: settings file \"settings.xml\" is damaged: "));
        EXPECT_TRUE(SawPart("; it is kept as \"settings.xml.bad\"!"));
        settings.Save();
        EXPECT_EQ(zk_test::ReadFile(UserFile("settings.xml.bad")), text);
        EXPECT_NE(zk_test::ReadFile(UserFile("settings.xml")).find("gamma=\"1\""), std::string::npos);
    }
    // An intact file leaves nothing beside it.
    fs::remove(UserFile("settings.xml.bad"));
    errors.texts.clear();
    nG_Settings settings(config);
    settings.Load();
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_FALSE(fs::exists(UserFile("settings.xml.bad")));
}

TEST_F(PlayerFiles, NaNAndOutOfRangeValuesAreNeverWritten)
{
    nG_Settings settings(config);
    settings.SetSoundVolume("voice", 0.25f);
    settings.SetSoundVolume("voice", std::nanf(""));
    EXPECT_FLOAT_EQ(settings.voice_volume, 0.25f);
    EXPECT_TRUE(errors.Saw("Error: sound volume of \"voice\" is not a number and is not changed!"));
    settings.sfx_volume = std::nanf("");
    settings.gamma = 7.0f;
    const std::string text = settings.ToXml();
    EXPECT_NE(text.find("sfx_volume=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("voice_volume=\"0.25\""), std::string::npos) << text;
    EXPECT_NE(text.find("gamma=\"2\""), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

// Temporaries of writes that never reached their rename go at the next start; anything else in
// the folder stays.
TEST_F(PlayerFiles, LeftoversOfInterruptedSavesAreRemovedAtStart)
{
    const char* const leftovers[] = {"settings.xml.tmp-a1B2c3", "p_anna.xml.tmp-ZZZZZZ"};
    const char* const kept[] = {"settings.xml", "notes.tmp-abc", "p_bob.xml.tmp-toolong7", ".tmp-abcdef"};
    for (const char* name : leftovers)
        zk_test::WriteText(UserFile(name), "<settings gam");
    for (const char* name : kept)
        zk_test::WriteText(UserFile(name), "x");
    zk_test::MakeFolder(UserFile("folder.xml.tmp-abcdef"));

    EXPECT_EQ(RemoveInterruptedWrites(), 2);
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(UserFile(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(UserFile(name))) << name;
    EXPECT_TRUE(fs::is_directory(UserFile("folder.xml.tmp-abcdef")));
}

// A FIFO in the settings file's place is refused at once, read or written; so are a FIFO and an
// endless device in a data file's place.
TEST_F(PlayerFiles, AFifoOrDeviceInAFilesPlaceIsRefusedWithoutBlocking)
{
    const std::string fifo = UserFile("settings.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    nG_Settings settings(config);
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
        settings.Load();
        settings.Save();
    }));
    EXPECT_TRUE(errors.Saw("Error: settings file \"settings.xml\" is refused: it is not a regular file!"));
    struct stat info;
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the save leaves the FIFO alone";

    const std::string dataFifo = scratch.File("module.xml");
    ASSERT_EQ(::mkfifo(dataFifo.c_str(), 0600), 0);
    TiXmlDocument document;
    EXPECT_TRUE(ReturnsWithoutBlocking(dataFifo, [&] { LoadXmlFile(document, dataFifo); }));
    EXPECT_TRUE(document.Error());
    EXPECT_TRUE(errors.Saw("Error: data file \"" + dataFifo + "\" is not a regular file and is not read!"));

    const std::string zero = scratch.File("strings.xml");
    fs::create_symlink("/dev/zero", zero);
    std::string text;
    EXPECT_EQ(ReadDataFile(zero, text), DataFileResult::kNotRegular);
    EXPECT_TRUE(text.empty());
}

// A data file past the bound is refused without keeping any of it; one at the bound is read.
TEST_F(PlayerFiles, AnOversizeDataFileIsRefused)
{
    CreateStringTable();
    const std::string path = scratch.File("strings.xml");
    zk_test::WriteText(path, "<Workbook>");
    fs::resize_file(path, kMaxDataFileBytes + 1);
    EXPECT_FALSE(GetStringTable()->LoadStringFile(path));
    EXPECT_TRUE(errors.Saw("Error: data file \"" + path + "\" is larger than 64 MB and is not read!"));
    DestroyStringTable();

    std::string text;
    zk_test::WriteText(path, std::string(1000, 'x'));
    EXPECT_EQ(ReadDataFile(path, text, 999), DataFileResult::kTooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ReadDataFile(path, text, 1000), DataFileResult::kRead);
    EXPECT_EQ(text.size(), 1000u);
}
