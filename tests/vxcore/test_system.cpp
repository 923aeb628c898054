// Matrices, the clock and the operating-system services.
#include "vxcore/system.h"
#include "vxcore/types.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace VX40;

namespace {
// Only x and y are compared, within 1e-4.
void ExpectNear(const TVec3& got, float x, float y)
{
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

// A fresh folder under /tmp, removed with everything in it when the test ends.
struct TempFolder
{
    // If mkdtemp fails, path stays empty and the destructor removes nothing.
    TempFolder()
    {
        char name[] = "/tmp/zekron-system-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~TempFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    str path;
};

str ReadAll(const str& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file reads as an empty string.
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const str& path, const str& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for one scope.
struct ScopedEnv
{
    // The constructor records whether the variable existed and its old value, so the destructor
    // can either restore that value or unset the variable. The name pointer must outlive the
    // object.
    ScopedEnv(const char* name, const str& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    bool had_;
    str old_;
};
} // namespace

TEST(Matrix, ComposesScaleThenRotateThenTranslate)
{
    // The leftmost factor acts first on a point: scale, then rotation, then translation.
    const TMat4 m = TMat4::Scale(2, 3) * TMat4::RotationZ(float(M_PI / 2)) * TMat4::Translation(10, 20);
    // (1, 1) scaled to (2, 3), turned a quarter to (-3, 2), moved by (10, 20).
    ExpectNear(m.Transform({1, 1, 0}), 7, 22);
    // The origin is not moved by scale or rotation, so it lands on the translation alone.
    ExpectNear(m.Transform({0, 0, 0}), 10, 20);
}

TEST(Matrix, InverseAffineUndoesTheTransform)
{
    const TMat4 m = TMat4::Scale(2, 0.5f) * TMat4::RotationZ(0.7f) * TMat4::Translation(-5, 12);
    const TMat4 inverse = m.InverseAffine();
    // Each sample point must come back within 1e-3 after the forward and the inverse transform.
    for (const TVec3& p : {TVec3{0, 0, 0}, TVec3{13, -4, 0}, TVec3{1024, 768, 0}})
    {
        const TVec3 back = inverse.Transform(m.Transform(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // A singular matrix (a zero scale) has no inverse: identity comes back.
    const TMat4 flat = TMat4::Scale(0, 1).InverseAffine();
    // Identity leaves (3, 4) where it is.
    ExpectNear(flat.Transform({3, 4, 0}), 3, 4);
}

TEST(Clock, FixedStepAdvancesExactlyOneFramePerTurn)
{
    // Turning the fixed clock on resets it to zero; the second run below depends on that.
    vxSetFixedClock(true);
    EXPECT_EQ(vxTimeMs(), 0.0);
    for (int i = 0; i < 60; ++i)
        vxAdvanceFixedClock();
    const double afterSecond = vxTimeMs();
    EXPECT_EQ(vxTimeMs(), afterSecond); // it does not move by itself
    EXPECT_NEAR(afterSecond, 1000.0, 1e-3);
    EXPECT_GE(afterSecond, 1000.0); // each step is a hair above 1/60 s, so 60 turns are never short

    // Two runs from the same start read the same values.
    vxSetFixedClock(true);
    for (int i = 0; i < 60; ++i)
        vxAdvanceFixedClock();
    EXPECT_EQ(vxTimeMs(), afterSecond);

    // vxSetClockForTests sets the reading directly.
    vxSetClockForTests(5000.0);
    EXPECT_EQ(vxTimeMs(), 5000.0);
    // Once the fixed clock is off, the real clock must not go backwards between two reads.
    vxSetFixedClock(false);
    const double a = vxTimeMs();
    EXPECT_GE(vxTimeMs(), a);
}

TEST(Folders, DocumentsFolderFollowsTheUserDirsFile)
{
    TempFolder temp;
    const str config = temp.path;
    // HOME is faked and XDG_CONFIG_HOME points at the temp folder, so user-dirs.dirs is read from
    // there.
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_CONFIG_HOME", config);

    // Without the file, the result falls back to $HOME/Documents.
    EXPECT_EQ(vxDocumentsFolder(), "/home/player/Documents"); // no file yet
    WriteAll(config + "/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // $HOME is expanded inside the value; the comment line and the other keys are ignored.
    EXPECT_EQ(vxDocumentsFolder(), "/home/player/Dokumente");
    WriteAll(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    // An absolute value is taken as it stands.
    EXPECT_EQ(vxDocumentsFolder(), "/srv/docs");
    WriteAll(config + "/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    // A file without the documents key also falls back to the default.
    EXPECT_EQ(vxDocumentsFolder(), "/home/player/Documents");
}

TEST(Folders, CreateFolderMakesEveryMissingLevel)
{
    TempFolder temp;
    const str root = temp.path;
    EXPECT_TRUE(vxCreateFolder(root + "/a/b/c"));
    // An existing folder, even named with a trailing slash, counts as success.
    EXPECT_TRUE(vxCreateFolder(root + "/a/b/c/")); // already there, trailing slash
    struct stat info;
    EXPECT_EQ(stat((root + "/a/b/c").c_str(), &info), 0);
    WriteAll(root + "/file", "x");
    // A level that is a file makes creation fail, and so does an empty path.
    EXPECT_FALSE(vxCreateFolder(root + "/file/sub"));
    EXPECT_FALSE(vxCreateFolder(""));
    EXPECT_FALSE(vxCurrentFolder().empty());
}

TEST(Folders, CopyFileHonoursTheReplaceFlag)
{
    TempFolder temp;
    const str root = temp.path;
    WriteAll(root + "/from.png", "new picture");
    WriteAll(root + "/to.png", "old picture");
    // With replace off and the target present, the copy is refused and the target is left
    // untouched.
    EXPECT_FALSE(vxCopyFile(root + "/from.png", root + "/to.png", false));
    EXPECT_EQ(ReadAll(root + "/to.png"), "old picture");
    EXPECT_TRUE(vxCopyFile(root + "/from.png", root + "/to.png", true));
    EXPECT_EQ(ReadAll(root + "/to.png"), "new picture");
    EXPECT_TRUE(vxCopyFile(root + "/from.png", root + "/fresh.png", false));
    EXPECT_EQ(ReadAll(root + "/fresh.png"), "new picture");
    // A missing source fails, and so does a target folder that does not exist, even with replace
    // on.
    EXPECT_FALSE(vxCopyFile(root + "/missing.png", root + "/other.png", true));
    EXPECT_FALSE(vxCopyFile(root + "/from.png", root + "/no/such/folder.png", true));
}

TEST(Wallpaper, ExplainsWhyWhenTheSettingsToolIsMissingOrFails)
{
    TempFolder temp;
    const str bin = temp.path;
    str error;
    {
        // PATH holds only the empty folder, so the tool cannot be found and the error must name
        // it.
        ScopedEnv path("PATH", bin);
        EXPECT_FALSE(vxSetWallpaper("/tmp/picture.png", error));
        EXPECT_NE(error.find("gsettings"), str::npos) << error;
    }
    // A tool that refuses: its exit status is reported.
    WriteAll(bin + "/gsettings", "#!/bin/sh\nexit 1\n");
    // The script is made executable so it runs and exits with status 1.
    chmod((bin + "/gsettings").c_str(), 0755);
    {
        ScopedEnv path("PATH", bin);
        error.clear();
        EXPECT_FALSE(vxSetWallpaper("/tmp/picture.png", error));
        EXPECT_NE(error.find("exit status 1"), str::npos) << error;
    }
    // A tool that accepts: receives the address as one argument, no shell in between.
    WriteAll(bin + "/gsettings", "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$(dirname \"$0\")/args\"\n");
    {
        // /usr/bin and /bin are added so the script can find printf and dirname.
        ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
        // The picture path has a space and a semicolon; a shell in between would split or cut it.
        EXPECT_TRUE(vxSetWallpaper("/tmp/my pictures/a;b.png", error)) << error;
    }
    // The tool is called twice, once for picture-uri and once for picture-uri-dark. The path
    // becomes a file URI with the space encoded as %20 and the ';' as %3B, and each argument ends
    // with '|'.
    EXPECT_EQ(ReadAll(bin + "/args"),
              "set|org.gnome.desktop.background|picture-uri|file:///tmp/my%20pictures/a%3Bb.png|"
              "set|org.gnome.desktop.background|picture-uri-dark|file:///tmp/my%20pictures/a%3Bb.png|");
}

TEST(Cursors, OnlyTheStandardIdsLoad)
{
    // Both 0 and 32513 give no cursor, and setting a null cursor reads back as null.
    EXPECT_EQ(vxLoadCursor(0), nullptr);
    EXPECT_EQ(vxLoadCursor(32513), nullptr);
    vxSetCursor(nullptr);
    EXPECT_EQ(vxGetCursor(), nullptr);
}
