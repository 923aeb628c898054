/*
 * Tests how nG_Profiles writes ng_global to the current profile's saved game and reads it back.
 * SaveCurrent writes p_<name>.xml as a checksum comment line followed by one line of XML.
 * LoadCurrent verifies that sum, then merges the typed entries into ng_global. The fixture makes
 * "anna" current, so every save here is p_anna.xml. Tests cover value and key encoding, older
 * files, merging, checksum limits, damaged, oversized and unwritable files, and values that cannot
 * be saved.
 */
#include "game/persistence/profiles.h"
#include "tests/profiles/profiles_fixture.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The message every refused saved game logs, whatever its fault.
const char* const kLoadError = "Error: while loading profile data!";

class SavedGames : public ProfilesTest
{
protected:
    // A list with one profile, "anna", selected.
    void SetUp() override
    {
        ProfilesTest::SetUp();
        // Written before each test constructs nG_Profiles, so the constructor finds "anna" already
        // chosen.
        WriteUser("profile_list.xml", "<profiles current=\"0\"><profile name=\"anna\" /></profiles>");
    }
};

// The text between "<!--" and "-->" of a saved game, and the sum of the bytes after its line.
std::pair<std::string, long long> HeadAndSum(const std::string& text)
{
    const size_t close = text.find("-->");
    const size_t body = text.find('\n') + 1;
    long long sum = 0;
    for (size_t i = body; i < text.size(); ++i)
        sum += static_cast<unsigned char>(text[i]);
    // The head starts after the four characters of "<!--". For example, "<!--97-->\na" gives
    // {"97", 97}.
    return {text.substr(4, close - 4), sum};
}
} // namespace

TEST_F(SavedGames, ValuesRoundTripExactly)
{
    // Mixes every value kind with string, number and odd keys; skipped holds a function, which the
    // save leaves out.
    Lua("ng_global = { yes = true, no = false, count = 1234567, big = 1e15, third = 1/3, neg = -2.5,"
        " negint = -42, tiny = 1e-300, empty = '', space = ' ', text = 'a<b & \"c\"\\n\\tend',"
        " [7] = 'seven', ['12'] = 'twelve', [0] = 'zero', [2.5] = 'two', [-3] = 'minus',"
        " nested = { inner = { deep = 0.1 }, list = { 'x', 'y' } }, skipped = print }");
    nG_Profiles profiles;
    profiles.SaveCurrent();
    Lua("ng_global = {}");
    ASSERT_TRUE(profiles.LoadCurrent());

    // Floats are compared with == rather than printed, so each must come back exactly.
    const std::pair<const char*, const char*> cases[] = {
        {"ng_global.yes", "true"},
        {"ng_global.no", "false"},
        {"ng_global.count == 1234567", "true"},
        {"ng_global.big == 1e15", "true"},
        {"ng_global.third == 1/3", "true"},
        {"ng_global.neg", "-2.5"},
        {"ng_global.negint", "-42"},
        {"ng_global.tiny == 1e-300", "true"},
        {"'[' .. ng_global.empty .. ']'", "[]"},
        {"'[' .. ng_global.space .. ']'", "[]"}, // one space is how an empty string is stored
        {"ng_global.text == 'a<b & \"c\"\\n\\tend'", "true"},
        {"ng_global[7]", "seven"},
        {"ng_global[12]", "twelve"}, // a string key that reads as a number comes back as one
        {"ng_global['12']", "nil"},
        {"ng_global['0']", "zero"}, // key 0 cannot be told from text, so it comes back as "0"
        {"ng_global[0]", "nil"},
        {"ng_global[2]", "two"}, // non-string keys are written as integers
        {"ng_global[-3]", "minus"},
        {"ng_global.nested.inner.deep == 0.1", "true"},
        {"ng_global.nested.list[1] .. ng_global.nested.list[2]", "xy"},
        {"ng_global.skipped", "nil"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Value(expression), expected) << expression;
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SavedGames, FileIsAChecksumLineThenOneCompactDocument)
{
    Lua("ng_global = { count = 1234567, big = 1e15, flag = true, empty = '' }");
    nG_Profiles profiles;
    profiles.SaveCurrent();
    const std::string text = ReadUser("p_anna.xml");

    // HeadAndSum then confirms the comment's text is the decimal sum of the bytes after the first
    // line.
    ASSERT_EQ(text.compare(0, 4, "<!--"), 0);
    const auto [head, sum] = HeadAndSum(text);
    EXPECT_EQ(head, std::to_string(sum));
    const std::string body = text.substr(text.find('\n') + 1);
    EXPECT_EQ(body.compare(0, 26, "<profile><game_data><data>"), 0) << body;
    // The entries show a type prefix (n_, b_, s_) before each key, numbers in full digits, true as
    // "1", and the empty string as one space.
    EXPECT_EQ(body.find('\n'), std::string::npos);
    for (const char* entry : {"<n_count v=\"1234567\" />", "<n_big v=\"1000000000000000\" />",
                              "<b_flag v=\"1\" />", "<s_empty v=\" \" />"})
        EXPECT_NE(body.find(entry), std::string::npos) << entry << " in " << body;
}

TEST_F(SavedGames, OldSixDigitSavesAndElementsWithoutAValueStillRead)
{
    // Older-style data: six significant digits, a boolean stored as 2, elements without v, an
    // unknown x_ prefix and a comment.
    WriteUser("p_anna.xml",
              SavedGame(GameData("<n_third v=\"0.333333\" /><n_big v=\"1.23457e+06\" />"
                                 "<b_on v=\"2\" /><s_one v=\"x\" />"
                                 "<b_nob /><n_non /><s_nos /><x_other v=\"1\" /><!-- note -->")));
    nG_Profiles profiles;
    ASSERT_TRUE(profiles.LoadCurrent());
    // 1.23457e+06 reads as 1234570, and any b_ value other than 0 is true. A missing v gives
    // false, 0 or the empty string by type, and x_ is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"ng_global.third", "0.333333"},
        {"ng_global.big", "1234570"},
        {"ng_global.on", "true"},
        {"ng_global.one", "x"},
        {"ng_global.nob", "false"},
        {"ng_global.non", "0"},
        {"'[' .. ng_global.nos .. ']'", "[]"},
        {"ng_global.other", "nil"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Value(expression), expected) << expression;
}

TEST_F(SavedGames, LoadingMergesAndKeepsWhatTheFileDoesNotMention)
{
    Lua("inner = { a = 1, b = 2 } ng_global = { keep = 'k', inner = inner, scalar = 5, n = 1 }");
    // t_ marks a table. The file sets n, adds to inner, puts a table where scalar held 5, and
    // creates fresh; keep is not mentioned.
    WriteUser(
        "p_anna.xml",
        SavedGame(GameData("<n_n v=\"3\" /><t_inner><n_a v=\"9\" /><t_sub><b_c v=\"1\" /></t_sub></t_inner>"
                           "<t_scalar><s_x v=\"y\" /></t_scalar><t_fresh><b_f v=\"0\" /></t_fresh>")));
    nG_Profiles profiles;
    ASSERT_TRUE(profiles.LoadCurrent());
    const std::pair<const char*, const char*> cases[] = {
        {"ng_global.keep", "k"},
        {"ng_global.n", "3"},
        {"ng_global.inner == inner", "true"}, // merged in place, not replaced
        {"inner.a", "9"},
        {"inner.b", "2"},
        {"inner.sub.c", "true"},
        {"ng_global.scalar.x", "y"}, // a plain value gives way to a table
        {"ng_global.fresh.f", "false"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Value(expression), expected) << expression;
}

TEST_F(SavedGames, ChecksumGuardsTheTextAfterTheFirstLine)
{
    Lua("ng_global = { word = 'ab', n = 1 }");
    nG_Profiles profiles;
    profiles.SaveCurrent();
    const std::string saved = ReadUser("p_anna.xml");

    struct Case
    {
        const char* what;
        std::function<std::string(std::string)> change;
        const char* word; // what ng_global.word holds afterwards; "kept" when the file is refused
    };
    // Replaces the first occurrence of from; every from used below is present in the saved text.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // Leading zeros keep the sum's value and only lengthen the comment.
    const auto comment = [&](std::string text, size_t length) {
        // Pads with zeros until the comment's text is length characters. The 63 case loads and the
        // 64 case is refused, so the head may hold at most 63 characters.
        return replace(text, "<!--", "<!--" + std::string(length - HeadAndSum(text).first.size(), '0'));
    };
    // Swapping "ab" to "ba" keeps the byte total and still loads, while b to c raises it by one
    // and is refused. Anything before the comment, a missing or unclosed comment, or a wrong sum
    // is refused.
    const Case cases[] = {
        {"unchanged", [](std::string t) { return t; }, "ab"},
        {"two bytes swapped", [&](std::string t) { return replace(t, "\"ab\"", "\"ba\""); }, "ba"},
        {"a 63-character comment", [&](std::string t) { return comment(t, 63); }, "ab"},
        {"one byte changed", [&](std::string t) { return replace(t, "\"ab\"", "\"ac\""); }, "kept"},
        {"a space before the comment", [](std::string t) { return " " + t; }, "kept"},
        {"a line break before the comment", [](std::string t) { return "\n" + t; }, "kept"},
        {"no comment", [](std::string t) { return t.substr(t.find('\n') + 1); }, "kept"},
        {"a wrong sum", [&](std::string t) { return replace(t, "-->", "1-->"); }, "kept"},
        {"an unclosed comment", [&](std::string t) { return replace(t, "-->", "--"); }, "kept"},
        {"a 64-character comment", [&](std::string t) { return comment(t, 64); }, "kept"},
    };
    for (const Case& c : cases)
    {
        WriteUser("p_anna.xml", c.change(saved));
        Lua("ng_global = { word = 'kept' }");
        errors.texts.clear();
        // Refused cases leave "kept" in ng_global and must log kLoadError.
        const bool accepted = std::string(c.word) != "kept";
        EXPECT_EQ(profiles.LoadCurrent(), accepted) << c.what;
        EXPECT_EQ(errors.Saw(kLoadError), !accepted) << c.what;
        EXPECT_EQ(Value("ng_global.word"), c.word) << c.what;
    }
}

// Each damaged file gives false and the message, and leaves ng_global alone.
TEST_F(SavedGames, DamagedFilesAreRefusedWithTheMessage)
{
    // A million t_a tables opened under data and never closed.
    std::string deep = "<profile><game_data><data>";
    for (int i = 0; i < 1000000; ++i)
        deep += "<t_a>";
    // Each case fails at a different stage. These are an empty or non-XML file, a cut-off text,
    // and a correct sum over nothing or over malformed XML. The rest are documents missing
    // profile, game_data or data.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "\x89PNG\r\n\x1a\n\x01\x02 not a saved game"},
        {"truncated", SavedGame(GameData("<n_a v=\"1\" /><n_b v=\"2\" />")).substr(0, 40)},
        {"only the comment", SavedGame("")},
        {"well summed but malformed", SavedGame("<profile><game_data><data><n_a v=\"1\"></data>")},
        {"no profile element", SavedGame("<other><game_data><data /></game_data></other>")},
        {"no game_data element", SavedGame("<profile><data /></profile>")},
        {"no data element", SavedGame("<profile><game_data /></profile>")},
        {"nested a million deep", SavedGame(deep)},
    };
    nG_Profiles profiles;
    for (const auto& [what, text] : cases)
    {
        WriteUser("p_anna.xml", text);
        Lua("ng_global = { a = 'kept' }");
        errors.texts.clear();
        EXPECT_FALSE(profiles.LoadCurrent()) << what;
        EXPECT_TRUE(errors.Saw(kLoadError)) << what;
        EXPECT_EQ(Value("ng_global.a"), "kept") << what;
        // The damaged save outlives the save that replaces it.
        EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" is damaged: it does not verify; it is kept "
                               "as \"p_anna.xml.bad\"!"))
            << what;
        // Saving over the refused file keeps its bytes as p_anna.xml.bad and writes a fresh
        // p_anna.xml.
        profiles.SaveCurrent();
        EXPECT_EQ(ReadUser("p_anna.xml.bad"), text) << what;
        EXPECT_NE(ReadUser("p_anna.xml"), text) << what;
    }
}

TEST_F(SavedGames, AFolderInTheSavesPlaceOrAHugeSaveIsNotRead)
{
    nG_Profiles profiles;
    EXPECT_FALSE(profiles.LoadCurrent()); // no saved game yet: silently false
    EXPECT_TRUE(errors.texts.empty());

    zk_test::MakeFolder(UserFile("p_anna.xml"));
    EXPECT_FALSE(profiles.LoadCurrent());
    EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" is refused: a folder is in its place!"));
    std::filesystem::remove(UserFile("p_anna.xml"));

    // A sparse 100 MB file: refused by its size, without reading it.
    std::ofstream(UserFile("p_anna.xml")) << "<!--0-->";
    std::filesystem::resize_file(UserFile("p_anna.xml"), 100u << 20);
    EXPECT_FALSE(profiles.LoadCurrent());
    EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" is damaged: it is larger than 64 MB and is not "
                           "read; it is kept as \"p_anna.xml.bad\"!"));
    // The oversized save is left at full size after the refusal.
    EXPECT_EQ(std::filesystem::file_size(UserFile("p_anna.xml")), 100u << 20);
}

TEST_F(SavedGames, SelfReferenceDeepNestingAndUnnamableKeysAreLeftOutOfAReadableSave)
{
    // Keys with a space or '<', a NaN, a table holding itself and a chain of 250 tables cannot all
    // be saved. 'ok-key.1:x' and math.huge can.
    Lua("ng_global = { n = 1, ['bad key'] = 2, ['a<b'] = 3, ['ok-key.1:x'] = 4, nan = 0/0, huge = math.huge }"
        " ng_global.self = ng_global"
        " local t = ng_global for i = 1, 250 do t.down = { level = i } t = t.down end");
    nG_Profiles profiles;
    profiles.SaveCurrent();
    // The save still goes ahead, with one kind of message for each kind of left-out entry.
    EXPECT_TRUE(errors.Saw("Error: ng_global holds a table inside itself; that entry is not saved!"));
    EXPECT_TRUE(errors.Saw("Error: ng_global nests tables too deeply; the deepest ones are not saved!"));
    EXPECT_TRUE(errors.Saw(
        "Error: ng_global has keys that cannot name an XML element; those entries are not saved!"));
    EXPECT_TRUE(errors.Saw("Error: ng_global holds numbers that are NaN; those entries are not saved!"));

    Lua("ng_global = {}");
    errors.texts.clear();
    ASSERT_TRUE(profiles.LoadCurrent());
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(Value("ng_global.n"), "1");
    EXPECT_EQ(Value("ng_global['ok-key.1:x']"), "4");
    EXPECT_EQ(Value("ng_global.self"), "nil");
    EXPECT_EQ(Value("ng_global.nan"), "nil");
    EXPECT_EQ(Value("ng_global.huge == math.huge"), "true");
    Lua("depth = 0 local t = ng_global while t.down do t = t.down depth = t.level end");
    // The chain ends at the table whose level is kMaxTableDepth - 1; deeper levels were dropped.
    EXPECT_EQ(Value("depth"), std::to_string(nG_Profiles::kMaxTableDepth - 1));
}

TEST_F(SavedGames, WithoutATableInNgGlobalOnlyTheListIsWritten)
{
    // Removing the list first shows SaveCurrent still rewrites it when ng_global is not a table.
    Lua("ng_global = 5");
    nG_Profiles profiles;
    std::filesystem::remove(UserFile("profile_list.xml"));
    profiles.SaveCurrent();
    EXPECT_TRUE(UserFileExists("profile_list.xml"));
    EXPECT_FALSE(UserFileExists("p_anna.xml"));

    WriteUser("p_anna.xml", SavedGame(GameData("<n_a v=\"1\" />")));
    // Loading into a non-table is refused and ng_global stays 5; two errors are logged across the
    // save and the load.
    EXPECT_FALSE(profiles.LoadCurrent());
    EXPECT_EQ(Value("ng_global"), "5");
    EXPECT_EQ(errors.texts.size(), 2u);
}

// A write that fails keeps both previous files and says which file and why.
TEST_F(SavedGames, AShortWriteIsReportedAndKeepsThePreviousFiles)
{
    Lua("ng_global = { text = string.rep('x', 4000) }");
    nG_Profiles profiles;
    profiles.SaveCurrent();
    const std::string list = ReadUser("profile_list.xml"), save = ReadUser("p_anna.xml");
    Lua("ng_global = { text = string.rep('y', 4000) }");
    // The list now differs too, so both files have new text to write.
    profiles.Add("bob");

    // Files may grow to 16 bytes: every write of this save comes up short, even for root.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    limit.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    profiles.SaveCurrent();
    // Limit and handler are restored before any assertion, so later checks and tests write
    // normally.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    const std::string reason = std::strerror(EFBIG);
    EXPECT_TRUE(errors.Saw("Error: profile file \"profile_list.xml\" could not be written (" + reason +
                           "); the previous file is kept!"));
    EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" could not be written (" + reason +
                           "); the previous file is kept!"));
    EXPECT_EQ(ReadUser("profile_list.xml"), list);
    EXPECT_EQ(ReadUser("p_anna.xml"), save);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 2) << "no temporary left behind";
}

TEST_F(SavedGames, AFolderThatCannotBeWrittenOrAFolderInTheFilesPlaceIsReported)
{
    nG_Profiles profiles;
    // The per-user folder lies under a plain file, so nothing can be created in it.
    zk_test::WriteText(scratch.File("plain"), "");
    // The user folder is set under a plain file, so creating anything there fails with ENOTDIR,
    // which the message quotes.
    setenv("ZEKRON_USER_DIR", scratch.File("plain/user").c_str(), 1);
    profiles.SaveCurrent();
    const std::string reason = std::strerror(ENOTDIR);
    EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" could not be written (" + reason +
                           "); the previous file is kept!"));

    setenv("ZEKRON_USER_DIR", user.c_str(), 1);
    // A folder named p_anna.xml makes the write fail with EISDIR, and the folder is left as it
    // was.
    zk_test::MakeFolder(UserFile("p_anna.xml"));
    errors.texts.clear();
    profiles.SaveCurrent();
    EXPECT_TRUE(errors.Saw("Error: profile file \"p_anna.xml\" could not be written (" +
                           std::string(std::strerror(EISDIR)) + "); the previous file is kept!"));
    EXPECT_TRUE(std::filesystem::is_directory(UserFile("p_anna.xml")));
}
