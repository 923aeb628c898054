// Per-user files: names confined to the user folder, atomic replacement, append, delete.
#include "vxcore/file.h"
#include "vxcore/system.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <vector>

using namespace VX40;

namespace {

// True whenever stat succeeds, so it answers for folders as well as files; any stat failure, not
// only absence, reads as false.
bool Exists(const str& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Lists the names directly inside a folder in readdir order, dropping "." and ".."; a folder that
// cannot be opened gives an empty list.
std::vector<str> Entries(const str& folder)
{
    std::vector<str> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            const str name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zk_files_XXXXXX";
        root_ = ::mkdtemp(pattern);
        // The trailing slash is part of the expected user folder, and tests build paths by
        // appending names straight onto user_.
        user_ = root_ + "/user/";
        ::setenv("ZEKRON_USER_DIR", user_.c_str(), 1);
        // vxUserFolder must report the environment override exactly, slash included, or every path
        // expectation below points elsewhere.
        ASSERT_EQ(vxUserFolder(), user_);
    }
    void TearDown() override
    {
        ::unsetenv("ZEKRON_USER_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Succeeds only when the open works and Write reports every byte; the mode defaults to a
    // replacing write, which readers see only after Close.
    static bool WriteText(const str& name, const str& text, int mode = TFile::kWrite)
    {
        TFile file;
        if (!file.Open(name, mode))
            return false;
        const bool all = file.Write(text.data(), uint32_t(text.size())) == text.size();
        file.Close();
        return all;
    }

    // An unopenable file reads as a marker no test writes, so a failed open shows as a mismatch.
    static str ReadText(const str& name)
    {
        TFile file;
        if (!file.Open(name, TFile::kRead))
            return "<cannot open>";
        str text(file.Size(), '\0');
        // The buffer is sized from Size, then cut to what Read returned, so a short read leaves no
        // trailing zero bytes.
        text.resize(file.Read(text.data(), uint32_t(text.size())));
        return text;
    }

    str root_;
    str user_;
};

TEST_F(Files, UserNamesThatLeaveTheUserFolderAreRefused)
{
    // Covers parent steps with either separator, an absolute path after the prefix, the empty
    // name, a bare "..", a path collapsing back to the folder itself, and a leading backslash.
    const char* refused[] = {"user:../x", "user:/etc/passwd", "user:a/../../x", "user:a\\..\\..\\x",
                             "user:",     "user:..",          "user:a/..",      "user:\\x"};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        str path;
        // ResolvePath, Open and DeleteFile are each checked, so all three must apply the same
        // confinement.
        EXPECT_FALSE(TFile::ResolvePath(name, path));
        TFile file;
        EXPECT_FALSE(file.Open(name, TFile::kWrite));
        EXPECT_FALSE(file.IsValid());
        EXPECT_FALSE(TFile::DeleteFile(name));
    }
    // "user:../x" would land at root_/x, so its absence, and a root holding only the user folder,
    // show nothing escaped.
    EXPECT_FALSE(Exists(root_ + "/x"));
    EXPECT_EQ(Entries(root_), std::vector<str>{"user"});

    struct Accepted
    {
        const char* name;
        str path;
    };
    // Backslashes become forward slashes, while names without the prefix come back unchanged.
    const Accepted accepted[] = {
        {"user:a/b.xml", user_ + "a/b.xml"},
        {"user:a\\b.xml", user_ + "a/b.xml"},
        {"user:..a/b..", user_ + "..a/b.."},        // dots inside a component are ordinary characters
        {"assets/config.xml", "assets/config.xml"}, // other names stay relative to the working folder
    };
    for (const Accepted& c : accepted)
    {
        str path;
        EXPECT_TRUE(TFile::ResolvePath(c.name, path)) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST_F(Files, WritingCreatesMissingSubfoldersOfTheUserFolder)
{
    ASSERT_TRUE(WriteText("user:saves/slot1/p_anna.xml", "<profile/>"));
    EXPECT_EQ(ReadText("user:saves/slot1/p_anna.xml"), "<profile/>");
    EXPECT_TRUE(Exists(user_ + "saves/slot1/p_anna.xml"));
}

TEST_F(Files, ReadersSeeTheOldFileUntilTheWriterCloses)
{
    ASSERT_TRUE(WriteText("user:settings.xml", "old complete content"));

    TFile writer;
    ASSERT_TRUE(writer.Open("user:settings.xml", TFile::kWrite));
    const str fresh = "<settings gamma=\"1.5\"/>";
    ASSERT_EQ(writer.Write(fresh.data(), uint32_t(fresh.size())), fresh.size());
    // Size counts the bytes this writer has written so far, not the file on disk.
    EXPECT_EQ(writer.Size(), fresh.size());
    EXPECT_EQ(ReadText("user:settings.xml"), "old complete content");

    writer.Close();
    EXPECT_FALSE(writer.IsValid());
    EXPECT_EQ(ReadText("user:settings.xml"), fresh);
    // Exactly one entry remains: whatever the writer wrote into before Close is gone.
    EXPECT_EQ(Entries(user_), std::vector<str>{"settings.xml"}); // no temporary left behind
}

TEST_F(Files, AppendAddsToTheExistingContentAndCreatesMissingFiles)
{
    ASSERT_TRUE(WriteText("user:log.txt", "abc", TFile::kAppend));
    ASSERT_TRUE(WriteText("user:log.txt", "def", TFile::kAppend));
    EXPECT_EQ(ReadText("user:log.txt"), "abcdef");

    TFile file;
    ASSERT_TRUE(file.Open("user:log.txt", TFile::kAppend));
    EXPECT_EQ(file.Size(), 6u); // the existing content is already in place
    file.Close();
    ASSERT_TRUE(WriteText("user:log.txt", "xyz")); // a plain write replaces
    EXPECT_EQ(ReadText("user:log.txt"), "xyz");
}

TEST_F(Files, DestroyedWriterThatWasNeverClosedCommits)
{
    {
        TFile writer;
        ASSERT_TRUE(writer.Open("user:profile_list.xml", TFile::kWrite));
        // 11 is the length of "<profiles/>"; the writer is destroyed at the closing brace with no
        // Close call.
        writer.Write("<profiles/>", 11);
    }
    EXPECT_EQ(ReadText("user:profile_list.xml"), "<profiles/>");
}

TEST_F(Files, SizeReadDeleteAndWrongModes)
{
    ASSERT_TRUE(WriteText("user:p_anna.xml", "0123456789"));
    TFile file;
    ASSERT_TRUE(file.Open("user:p_anna.xml", TFile::kRead));
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(file.Write("x", 1), 0u); // a reader does not write
    char buffer[16] = {};
    // Reads advance a position: 4 bytes, then the remaining 6 of 10 although 16 were asked, then 0
    // at the end.
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Close();
    EXPECT_EQ(file.Read(buffer, 1), 0u);
    EXPECT_EQ(file.Size(), 0u);

    EXPECT_FALSE(file.Open("user:p_anna.xml", 3)); // unknown mode
    EXPECT_FALSE(file.Open("user:missing.xml", TFile::kRead));

    EXPECT_TRUE(TFile::DeleteFile("user:p_anna.xml"));
    EXPECT_FALSE(Exists(user_ + "p_anna.xml"));
    // A second delete of the same name fails because nothing is left to remove.
    EXPECT_FALSE(TFile::DeleteFile("user:p_anna.xml"));
}

} // namespace
