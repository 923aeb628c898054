#include "tests/game_api/game_api_fixture.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace game_api_test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A home whose XDG documents folder is "Docs", and a picture in the game folder.
class DesktopTest : public GameApiTest
{
protected:
    void SetUp() override
    {
        GameApiTest::SetUp();
        zk_test::MakeFolder("config");
        zk_test::WriteText("config/user-dirs.dirs",
                           "# written by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        zk_test::MakeFolder("assets");
        zk_test::MakeFolder("assets/extras");
        zk_test::WriteText("assets/extras/wall.jpg", "picture one");
    }

    const std::string folder = fs::current_path().string();
    ScopedEnv home{"HOME", folder + "/home"};
    ScopedEnv config{"XDG_CONFIG_HOME", folder + "/config"};
    const std::string copy = folder + "/home/Docs/Wendmire/wall.jpg";
};

} // namespace

TEST_F(DesktopTest, CopyFileToMyDocsCopiesIntoTheGameFolderOfTheDocumentsAndReplacesAnOldCopy)
{
    Lua("CopyFileToMyDocs('assets/extras/wall.jpg')");
    EXPECT_EQ(zk_test::ReadFile(copy), "picture one");

    zk_test::WriteText("assets/extras/wall.jpg", "picture two");
    Lua("CopyFileToMyDocs('assets\\\\extras\\\\wall.jpg')"); // Windows separators too
    EXPECT_EQ(zk_test::ReadFile(copy), "picture two");
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(fs::directory_iterator(folder + "/home/Docs/Wendmire")->path().filename(), "wall.jpg");
}

TEST_F(DesktopTest, CopyFileToMyDocsReportsWhatItCannotCopy)
{
    const char* const refused[] = {"''",
                                   "nil",
                                   "'assets/extras/'",
                                   "'.'",
                                   "'assets/..'",
                                   "'..'",
                                   "'assets\\\\..'",
                                   "'assets/extras/missing.jpg'",
                                   "'assets/extras'"};
    for (const char* path : refused)
    {
        errors.texts.clear();
        Lua(std::string("CopyFileToMyDocs(") + path + ")");
        ASSERT_EQ(errors.texts.size(), 1u) << path;
        EXPECT_EQ(errors.texts[0].rfind("Error: CopyFileToMyDocs could not copy \"", 0), 0u)
            << errors.texts[0];
    }
    EXPECT_FALSE(fs::exists(folder + "/home/Docs/Wendmire")); // refused before anything is made

    // The documents folder is a file: the game folder cannot be made inside it.
    zk_test::MakeFolder(folder + "/home");
    zk_test::WriteText(folder + "/home/Docs", "not a folder");
    errors.texts.clear();
    Lua("CopyFileToMyDocs('assets/extras/wall.jpg')");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("could not be created"), std::string::npos) << errors.texts[0];
}

TEST_F(DesktopTest, SetWallpaperCopiesThenReportsADesktopWithoutAWallpaperTool)
{
    // With no programs to find, no desktop tool can run, whatever the machine has installed.
    ScopedEnv path{"PATH", ""};
    Lua("SetWallpaper('assets/extras/wall.jpg')");
    EXPECT_EQ(zk_test::ReadFile(copy), "picture one");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("Error: SetWallpaper could not make \"" + copy + "\" the wallpaper: ", 0),
              0u)
        << errors.texts[0];

    // Without a copy there is nothing to show: only the copy's failure is reported.
    errors.texts.clear();
    Lua("SetWallpaper('assets/extras/missing.jpg')");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("Error: CopyFileToMyDocs could not copy", 0), 0u) << errors.texts[0];
}

} // namespace game_api_test
