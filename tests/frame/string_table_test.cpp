/*
 * Tests StringTable's scanner over spreadsheet-XML workbooks and its LookUp substitution. Row
 * builds a row of two Data cells, Workbook wraps rows in a table and appends one more row after
 * the closing tag, and TableOf loads that text straight into a table. The tests cover which rows
 * become entries, entity decoding, duplicates across loads, %-parameters and %key% lookups, an
 * unclosed percent, a missing file and a file of several megabytes.
 */
#include "engine/text/string_table.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
std::string Row(const std::string& key, const std::string& value)
{
    return "<Row><Cell><Data ss:Type=\"String\">" + key + "</Data></Cell><Cell><Data ss:Type=\"String\">" +
           value + "</Data></Cell></Row>\n";
}

std::string Workbook(const std::string& rows)
{
    // The row after </Workbook> must never be loaded, so the scanner stops at the end tag.
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows +
           "</Table></Worksheet></Workbook>\n" + Row("after_end", "ignored");
}

// Loads from text, so no file is needed.
StringTable TableOf(const std::string& rows)
{
    StringTable table;
    table.LoadStringText(Workbook(rows));
    return table;
}
} // namespace

TEST(StringTable, ScannerReadsRowsAndDecodesOnlyItsThreeEntities)
{
    zk_test::ErrorLog errors;
    // An empty key and a "{" key are skipped, a one-cell row gives an empty value, and "spread"
    // takes the next Data cell past an empty Cell. That leaves four entries.
    StringTable table = TableOf(
        Row("", "header") + Row("{comment", "skipped") + "<Row><Cell><Data>no_value</Data></Cell></Row>\n" +
        "<Row><Cell><Data>spread</Data></Cell><Cell/><Cell><Data>third cell</Data></Cell></Row>\n" +
        Row("entities", "a&#10;b &quot;q&quot; c&#160;d &amp; e&lt;") + Row("raw&quot;key", "kept"));
    EXPECT_FALSE(table.Has("{comment"));
    EXPECT_FALSE(table.Has("after_end"));
    EXPECT_TRUE(table.Has("no_value"));
    EXPECT_EQ(table.LookUp("no_value"), "");
    EXPECT_EQ(table.LookUp("spread"), "third cell");
    // Only &#10;, &quot; and &#160; decode; &#160; becomes the single byte 0xA0. The literal is
    // split so "d" is not read into the \xA0 escape.
    EXPECT_EQ(table.LookUp("entities"), "a\nb \"q\" c\xA0"
                                        "d &amp; e&lt;");
    // Keys are stored undecoded.
    EXPECT_TRUE(table.Has("raw&quot;key"));
    EXPECT_EQ(table.Size(), 4u);
    EXPECT_TRUE(errors.texts.empty());
}

TEST(StringTable, LaterDefinitionWinsWithOneWarningPerDuplicate)
{
    zk_test::ErrorLog errors;
    StringTable table = TableOf(Row("k", "first") + Row("k", "second") + Row("other", "x"));
    // A second load adds to the same table; "second" and then "third" each redefine "k", giving
    // two warnings.
    table.LoadStringText(Workbook(Row("k", "third")));
    EXPECT_EQ(table.LookUp("k"), "third");
    EXPECT_EQ(errors.texts,
              (std::vector<std::string>(2, "Warning: stringtable already include string \"k\".")));
}

TEST(StringTable, LookUpSubstitutesParametersAndKeys)
{
    zk_test::ErrorLog errors;
    const StringTable table =
        TableOf(Row("two", "got %1% and %2%!") + Row("sixth", "x %6% y") + Row("zero", "x %0% y") +
                Row("padded", "%01% %0002%") + Row("pct", "100%% sure") + Row("name", "Alma") +
                Row("hello", "Hi %name%.") + Row("escapes", "keeps %1% raw") +
                Row("missing_key", "a %nope% b") + Row("plain", "plain"));
    struct Case
    {
        const char* key;
        const char* p1;
        const char* p2;
        const char* expected;
    };
    // %1% and %2% insert the parameters, and leading zeros still name 1 and 2. %6%, %0%, an
    // unknown %key% or an absent key turn the whole result into "#####". Parameters are expanded
    // too: "%%" gives "%" and "%escapes%" gives that key's raw text. "%x" fails, while a trailing
    // "a%" stays literal.
    const Case cases[] = {
        {"two", "3", "7", "got 3 and 7!"},
        {"padded", "3", "7", "3 7"},
        {"sixth", "", "", "#####"},
        {"zero", "", "", "#####"},
        {"pct", "", "", "100% sure"},
        {"hello", "", "", "Hi Alma."},
        {"missing_key", "", "", "#####"},
        {"absent", "", "", "#####"},
        {"two", "%%", "b", "got % and b!"},
        {"two", "%escapes%", "b", "got keeps %1% raw and b!"}, // a nested key's text is not substituted
        {"two", "%nope%", "b", "#####"},
        {"two", "%x", "b", "#####"},
        {"two", "%abc", "b", "#####"},
        {"two", "a%", "b", "got a% and b!"},
        {"plain", "unused", "", "plain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.p1 + " " + c.p2);
        EXPECT_EQ(table.LookUp(c.key, c.p1, c.p2), c.expected);
    }
    // None of these failures is reported; only an unclosed percent in stored text is.
    EXPECT_TRUE(errors.texts.empty());
}

TEST(StringTable, UnclosedPercentIsReportedAndTheRestCopiedLiterally)
{
    zk_test::ErrorLog errors;
    const StringTable table = TableOf(Row("param", "cost 5%1") + Row("key", "see %name") + Row("name", "N"));
    // The token "1" inserts the parameter, then the text after the "%" follows literally.
    EXPECT_EQ(table.LookUp("param", "P"), "cost 5P1");
    // The same applies to a key: "name" is looked up as N, then "name" follows literally.
    EXPECT_EQ(table.LookUp("key"), "see Nname");
    EXPECT_TRUE(errors.Saw("Error: non-matched percent escape found in string param, 'cost 5%1'"));
}

TEST(StringTable, MissingFileIsReportedAndTheTableKeepsItsEntries)
{
    zk_test::ErrorLog errors;
    StringTable table = TableOf(Row("k", "v"));
    // The failed load returns false and leaves the entries already loaded.
    EXPECT_FALSE(table.LoadStringFile(ZK_TEST_DIR "/no_such_strings"));
    EXPECT_EQ(table.LookUp("k"), "v");
    EXPECT_TRUE(
        errors.Saw("Error: stringtable could not find \"" ZK_TEST_DIR "/no_such_strings\" file to load!"));
}

TEST(StringTable, SeveralMegabyteFileWithRowsWithoutCellsLoads)
{
    // Rows without cells used to make a scanner search the rest of the file for each row.
    std::string rows;
    // Rows carry an index and one empty Cell and must add no entry, so only the 50000 real rows
    // count.
    for (int i = 0; i < 100000; ++i)
        rows += "<Row ss:Index=\"" + std::to_string(i) + "\"><Cell/></Row>\n";
    for (int i = 0; i < 50000; ++i)
        rows += Row("key" + std::to_string(i), "value " + std::to_string(i));
    zk_test::ScratchFolder folder;
    const std::string path = folder.File("big_strings.xml");
    std::ofstream(path) << Workbook(rows);

    StringTable table;
    ASSERT_TRUE(table.LoadStringFile(path));
    EXPECT_EQ(table.Size(), 50000u);
    EXPECT_EQ(table.LookUp("key49999"), "value 49999");
}
