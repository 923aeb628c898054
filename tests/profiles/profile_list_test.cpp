/*
 * Tests how nG_Profiles reads and writes profile_list.xml in the per-user folder, and how it
 * checks names before they become save file names. Each test writes a list with WriteUser or List,
 * then constructs nG_Profiles, which reads the file at once and is what GetProfiles returns until
 * it is destroyed. Tests then compare Current, Names and the written text. Error texts are matched
 * word for word against the fixture's log.
 */
#include "game/persistence/profiles.h"
#include "tests/profiles/profiles_fixture.h"

#include <fstream>
#include <vector>

namespace {
using ProfileList = ProfilesTest;

// Inserts names raw, without escaping, so a test can write lists the class never would. For
// example, List(1, {"a"}) gives <profiles current="1"><profile name="a" /></profiles>.
std::string List(int current, const std::vector<std::string>& names)
{
    std::string text = "<profiles current=\"" + std::to_string(current) + "\">";
    for (const std::string& name : names)
        text += "<profile name=\"" + name + "\" />";
    return text + "</profiles>";
}
} // namespace

TEST_F(ProfileList, WithoutAFileThereAreNoProfiles)
{
    nG_Profiles profiles;
    EXPECT_EQ(GetProfiles(), &profiles);
    // -1 means nothing is chosen, and CurrentName then answers "ng_noprofiles".
    EXPECT_EQ(profiles.Current(), -1);
    EXPECT_EQ(profiles.CurrentName(), "ng_noprofiles");
    EXPECT_TRUE(profiles.Names().empty());
    EXPECT_FALSE(profiles.LoadCurrent());
    EXPECT_FALSE(profiles.IsCheatProfile());
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ProfileList, ListIsWrittenInTheStandardLayoutAndReadBack)
{
    {
        nG_Profiles profiles;
        EXPECT_TRUE(profiles.Add("Anna"));
        EXPECT_TRUE(profiles.Add("anna")); // names compare exactly
        EXPECT_FALSE(profiles.Add("Anna"));
        EXPECT_EQ(profiles.Current(), -1); // Add selects nothing and writes nothing
        EXPECT_FALSE(UserFileExists("profile_list.xml"));
        profiles.SetCurrent("anna");
        profiles.SetCurrent("nobody");
        EXPECT_EQ(profiles.CurrentName(), "anna");
        profiles.SaveList();
    }
    EXPECT_EQ(GetProfiles(), nullptr);
    // Layout written: one profile per line, four-space indent, trailing newline, and current set
    // to the index of "anna", 1.
    EXPECT_EQ(ReadUser("profile_list.xml"), "<profiles current=\"1\">\n"
                                            "    <profile name=\"Anna\" />\n"
                                            "    <profile name=\"anna\" />\n"
                                            "</profiles>\n");
    nG_Profiles again;
    EXPECT_EQ(again.Names(), (std::vector<std::string>{"Anna", "anna"}));
    EXPECT_EQ(again.Current(), 1);
    EXPECT_EQ(again.GetName(0), "Anna");
    // A valid index gives its name; past the end gives "". -1 and -2 give the no-profile and error
    // names, and anything lower gives "".
    EXPECT_EQ(again.GetName(2), "");
    EXPECT_EQ(again.GetName(-1), "ng_noprofiles");
    EXPECT_EQ(again.GetName(-2), "ng_error");
    EXPECT_EQ(again.GetName(-3), "");
}

TEST_F(ProfileList, CurrentIsReadAsWrittenAndBeyondTheListFallsBackToTheFirst)
{
    // An index past a non-empty list falls back to 0, -1 is kept, and an empty list keeps even 7.
    // A missing attribute or a root other than profiles gives -1. A declaration and comment are
    // skipped, and none of this logs an error.
    const std::pair<std::string, int> cases[] = {
        {List(5, {"a", "b"}), 0},
        {List(2, {"a", "b"}), 0},
        {List(1, {"a", "b"}), 1},
        {List(-1, {"a", "b"}), -1},
        {List(7, {}), 7},
        {"<profiles><profile name=\"a\" /></profiles>", -1},
        {"<?xml version=\"1.0\"?><!-- hand made --><profiles current=\"0\"><profile name=\"a\" /></profiles>",
         0},
        {"<other current=\"0\"><profile name=\"a\" /></other>", -1},
    };
    for (const auto& [text, current] : cases)
    {
        WriteUser("profile_list.xml", text);
        nG_Profiles profiles;
        EXPECT_EQ(profiles.Current(), current) << text;
    }
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ProfileList, DamagedListsReadAsAnErrorAndStayOnDiskUntilReplaced)
{
    // A million unclosed <p> elements must be reported damaged like the other cases.
    std::string deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<p>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02\xff not xml at all <<<"},
        {"truncated", List(0, {"a", "b"}).substr(0, 30)},
        {"nested a million deep", deep},
    };
    for (const auto& [what, text] : cases)
    {
        WriteUser("profile_list.xml", text);
        errors.texts.clear();
        nG_Profiles profiles;
        // -2 is the error state: no names, the name "ng_error", and exactly one logged error.
        EXPECT_EQ(profiles.Current(), -2) << what;
        EXPECT_EQ(profiles.CurrentName(), "ng_error") << what;
        EXPECT_TRUE(profiles.Names().empty()) << what;
        EXPECT_EQ(errors.texts.size(), 1u) << what;
        profiles.SaveCurrent(); // as the level does on its way out
        // SaveCurrent in the error state leaves the damaged list as it was, with a copy beside it
        // as profile_list.xml.bad.
        EXPECT_EQ(ReadUser("profile_list.xml"), text) << what;
        EXPECT_EQ(ReadUser("profile_list.xml.bad"), text) << what;
    }
    // A new profile, once chosen, takes the damaged list's place.
    nG_Profiles profiles;
    // This object reads the deep list left by the last case and starts empty. Once "new" is
    // chosen, SaveCurrent replaces the damaged file.
    ASSERT_TRUE(profiles.Add("new"));
    profiles.SetCurrent("new");
    profiles.SaveCurrent();
    EXPECT_EQ(ReadUser("profile_list.xml"),
              "<profiles current=\"0\">\n    <profile name=\"new\" />\n</profiles>\n");
}

TEST_F(ProfileList, AFolderOrAHugeFileInTheListsPlace)
{
    // A folder in the list's place is refused and reads as no profiles (-1), not as damage (-2).
    zk_test::MakeFolder(UserFile("profile_list.xml"));
    {
        nG_Profiles profiles;
        EXPECT_EQ(profiles.Current(), -1);
        EXPECT_TRUE(errors.Saw("Error: profile file \"profile_list.xml\" is refused: a folder is in its place!"));
    }
    std::filesystem::remove(UserFile("profile_list.xml"));
    std::ofstream(UserFile("profile_list.xml")) << List(0, {"a"});
    // 100u << 20 is 100 MB, over the 64 MB limit. The file reads as damaged without being read,
    // and SaveCurrent leaves it at full size.
    std::filesystem::resize_file(UserFile("profile_list.xml"), 100u << 20);
    nG_Profiles profiles;
    EXPECT_EQ(profiles.Current(), -2);
    EXPECT_TRUE(errors.Saw("Error: profile file \"profile_list.xml\" is damaged: it is larger than 64 MB and is "
                           "not read; it is kept as \"profile_list.xml.bad\"!"));
    profiles.SaveCurrent();
    EXPECT_EQ(std::filesystem::file_size(UserFile("profile_list.xml")), 100u << 20);
}

TEST_F(ProfileList, DeleteKeepsTheSameProfileCurrent)
{
    struct Case
    {
        int current;
        const char* deleted;
        int after;
    };
    // On the list a, b, c: deleting a name listed before the current one lowers the index by one
    // (2 to 1), so the same name stays current. Deleting the current one selects index 0.
    const Case cases[] = {
        {1, "b", 0},      // the current one: the first becomes current
        {0, "a", 0},      // the current one, listed first
        {2, "a", 1},      // one listed before the current one
        {0, "c", 0},      // one listed after
        {1, "nobody", 1}, // not in the list: nothing happens
    };
    for (const Case& c : cases)
    {
        WriteUser("profile_list.xml", List(c.current, {"a", "b", "c"}));
        for (const char* name : {"a", "b", "c"})
            WriteUser(std::string("p_") + name + ".xml", "saved");
        nG_Profiles profiles;
        const std::string before = profiles.CurrentName();
        profiles.Delete(c.deleted);
        EXPECT_EQ(profiles.Current(), c.after) << c.deleted;
        // When the current profile itself was deleted, only the index can be checked.
        if (std::string(c.deleted) != before)
        {
            EXPECT_EQ(profiles.CurrentName(), before) << c.deleted;
        }
        // Delete also removes the profile's save, p_<name>.xml.
        EXPECT_FALSE(UserFileExists(std::string("p_") + c.deleted + ".xml")) << c.deleted;
        nG_Profiles reread; // the list was written
        EXPECT_EQ(reread.Names(), profiles.Names()) << c.deleted;
        EXPECT_EQ(reread.Current(), c.after) << c.deleted;
    }

    WriteUser("profile_list.xml", List(0, {"last"}));
    nG_Profiles profiles;
    profiles.Delete("last");
    EXPECT_EQ(profiles.Current(), -1);
    EXPECT_EQ(profiles.CurrentName(), "ng_noprofiles");
    // With no profiles left, the list is written as a self-closed element with current -1.
    EXPECT_EQ(ReadUser("profile_list.xml"), "<profiles current=\"-1\" />\n");
}

TEST_F(ProfileList, UnsafeNamesAreRefused)
{
    nG_Profiles profiles;
    // Lengths count bytes, so 65 'x' is refused while 64 passes below. The NUL case needs an
    // explicit length of 3, because a plain literal would end at the NUL.
    const std::pair<std::string, const char*> refused[] = {
        {"", "it is empty"},
        {std::string(65, 'x'), "it is longer than 64 bytes"},
        {"a/b", "it holds a slash or a backslash"},
        {"a\\b", "it holds a slash or a backslash"},
        {"a..b", "it holds \"..\""},
        {"..", "it holds \"..\""},
        {std::string("a\0b", 3), "it holds a NUL byte"},
        {".hidden", "it starts with a dot"},
    };
    for (const auto& [name, reason] : refused)
    {
        errors.texts.clear();
        EXPECT_FALSE(profiles.Add(name)) << name;
        // c_str() cuts "a\0b" to "a", so the expected message quotes only the part before the NUL.
        EXPECT_TRUE(errors.Saw("Error: profile name \"" + std::string(name.c_str()) +
                               "\" is refused: " + reason + "!"))
            << name;
    }
    // Dots inside or at the end, non-ASCII bytes and spaces are all accepted.
    for (const std::string& name : {std::string(64, 'x'), std::string("my.xml"), std::string("Ünï code"),
                                    std::string("a.b"), std::string("end.")})
        EXPECT_TRUE(profiles.Add(name)) << name;
    EXPECT_EQ(profiles.Names().size(), 5u);
}

TEST_F(ProfileList, ANameHoldingXmlGetsNoSecondExtension)
{
    nG_Profiles profiles;
    ASSERT_TRUE(profiles.Add("my.xml"));
    profiles.SetCurrent("my.xml");
    profiles.SaveCurrent();
    // The save is p_my.xml, not p_my.xml.xml, and LoadCurrent and Delete find that same file.
    EXPECT_TRUE(UserFileExists("p_my.xml"));
    EXPECT_TRUE(profiles.LoadCurrent());
    profiles.Delete("my.xml");
    EXPECT_FALSE(UserFileExists("p_my.xml"));
}

// Names from a hand-edited list that Add would refuse never reach the disk.
TEST_F(ProfileList, UnsafeNamesFromAHandEditedListTouchNoFile)
{
    // victim.xml sits in the user folder's parent, which is where "a/../../victim" would lead if
    // joined into a path.
    zk_test::WriteText(scratch.File("victim.xml"), "precious");
    zk_test::MakeFolder(UserFile("p_sub"));
    WriteUser("p_sub/x.xml", "inside");
    WriteUser("profile_list.xml", List(0, {"a/../../victim", "sub/x", "ok"}));
    Lua("ng_global = { n = 1 }");
    nG_Profiles profiles;
    for (const char* name : {"a/../../victim", "sub/x"})
    {
        errors.texts.clear();
        profiles.SetCurrent(name);
        profiles.SaveCurrent();
        // SaveCurrent, LoadCurrent and Delete each log one refusal for such a name, so the count
        // grows by one per call.
        EXPECT_EQ(errors.texts.size(), 1u) << name;
        EXPECT_FALSE(profiles.LoadCurrent()) << name;
        EXPECT_EQ(errors.texts.size(), 2u) << name;
        profiles.Delete(name);
        EXPECT_EQ(errors.texts.size(), 3u) << name;
    }
    EXPECT_EQ(zk_test::ReadFile(scratch.File("victim.xml")), "precious");
    EXPECT_EQ(ReadUser("p_sub/x.xml"), "inside");
    // Delete still drops the unsafe names from the list.
    EXPECT_EQ(profiles.Names(), std::vector<std::string>{"ok"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 2); // the list and p_sub
}

TEST_F(ProfileList, TheCheatProfileIsFoundInAnyLetterCase)
{
    // Only the whole name "plumwik" in any letter case counts; longer or shorter names do not.
    const std::pair<const char*, bool> cases[] = {
        {"plumwik", true}, {"PLUMWIK", true}, {"PlumWik", true}, {"plumwik2", false}, {"plum", false},
    };
    for (const auto& [name, cheat] : cases)
    {
        nG_Profiles profiles;
        profiles.Add(name);
        EXPECT_FALSE(profiles.IsCheatProfile()) << "nothing selected yet";
        profiles.SetCurrent(name);
        EXPECT_EQ(profiles.IsCheatProfile(), cheat) << name;
    }
}
