/*
 * Tests the strategy guide file reader and the description width helper. The first test reads the
 * fixture book and checks its contents, chapters, pages and pictures. The second feeds unusable
 * files and expects an empty book with exactly one report naming the file and line. The third
 * reads a damaged book and checks what is kept, the nine reports, and that an unchanged file is
 * not reported again. The last checks the description width for sets of picture positions.
 */
#include "game/screens/guide_file.h"
#include "guide_fixture.h"
#include "tests/support/files.h"

namespace guide_test {
namespace {

// Matches by substring, so an expected report can be just the start of a message. For example,
// "book/guide.xml:" matches any report about that file.
bool Reported(const ErrorLog& errors, const std::string& part)
{
    for (const std::string& text : errors.texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// Joins every logged error, one per line, for use as the failure message of an expectation.
std::string Texts(const ErrorLog& errors)
{
    std::string all;
    for (const std::string& text : errors.texts)
        all += text + "\n";
    return all;
}

TEST_F(GuideTest, ReaderFillsContentsChaptersPagesAndPictures)
{
    WriteText("book/guide.xml", kBook);
    const GuideBook book = ReadGuideFile("book/guide.xml");
    EXPECT_TRUE(errors.texts.empty()) << Texts(errors);
    EXPECT_EQ(book.tocTitle, "Contents");
    // Grounds starts at page 2 because the Manor chapter in kBook holds pages 0 and 1.
    ASSERT_EQ(book.tocEntries.size(), 2u);
    EXPECT_EQ(book.tocEntries[0].text, "Manor");
    EXPECT_EQ(book.tocEntries[0].firstPage, 0);
    EXPECT_EQ(book.tocEntries[1].text, "Grounds");
    EXPECT_EQ(book.tocEntries[1].firstPage, 2);
    ASSERT_EQ(book.pages.size(), 4u);
    // Each "li" item of a page's "ul" becomes a line that starts with "- " and ends with a
    // newline.
    EXPECT_EQ(book.pages[0].text, "- Look around the hall.\n- Take the letter.\n");
    EXPECT_EQ(book.pages[1].chapterTitle, "The Manor");
    EXPECT_EQ(book.pages[2].chapterTitle, "The Grounds");
    EXPECT_EQ(book.pages[2].chapter, 1);
    EXPECT_TRUE(book.pages[2].images.empty());
    ASSERT_EQ(book.pages[0].images.size(), 3u);
    EXPECT_EQ(book.pages[0].images[1].src, "p2");
    EXPECT_EQ(book.pages[0].images[1].position, 2);
    EXPECT_EQ(book.pages[3].images.size(), 6u);
}

// Files the guide cannot use at all: the contents stay empty and the fault is named with its line.
TEST_F(GuideTest, ReaderLeavesTheBookEmptyForMissingOrMalformedFiles)
{
    // Each case is a file body and the report it must produce. Only the missing-file case expects
    // the full message; "book/guide.xml:" checks just that the unclosed file is reported with a
    // line.
    const struct
    {
        const char* xml; // null: no file
        const char* report;
    } cases[] = {
        {nullptr, "Error: strategy guide could not find \"book/guide.xml\" file!"},
        {"<book>\n<toc><h2>T</h2>\n", "book/guide.xml:"},
        {"", "book/guide.xml:1: the file is not well-formed XML"},
        {"<book>\n  <guide><chapter><h2>A</h2><page><ul><li>x</li></ul></page></chapter></guide>\n</book>",
         "book/guide.xml:1: the book has no \"toc\" contents; the guide stays empty!"},
        {"<book>\n  <toc><h2>T</h2></toc>\n  <guide/>\n</book>",
         "book/guide.xml:2: the contents have no \"ul\" list; the guide stays empty!"},
        {"<book>\n  <toc><h2>T</h2><ul><li>A</li></ul></toc>\n</book>",
         "book/guide.xml:1: the book has no \"guide\" chapters; the guide stays empty!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml ? c.xml : "(no file)");
        // The log is cleared for each case, so the size check below counts only this case's
        // reports.
        errors.texts.clear();
        // A different folder each time: a file is reported only once per process.
        static int round = 0;
        // The counter is static, so a second run of this test in the same process still gets
        // folders it has not used before.
        const std::string folder = "case" + std::to_string(round++);
        MakeFolder(folder);
        MakeFolder(folder + "/book");
        const std::string path = folder + "/book/guide.xml";
        if (c.xml)
            WriteText(path, c.xml);
        const GuideBook book = ReadGuideFile(path);
        EXPECT_TRUE(book.tocEntries.empty());
        EXPECT_TRUE(book.pages.empty());
        // Each unusable file must give exactly one report, not one per missing part.
        EXPECT_EQ(errors.texts.size(), 1u) << Texts(errors);
        std::string expected = c.report;
        // The folder is put in front of the path inside the expected text. For example, with
        // folder "case2", "book/guide.xml:1: the file is not well-formed XML" becomes
        // "case2/book/guide.xml:1: ...".
        const size_t at = expected.find("book/guide.xml");
        expected.insert(at, folder + "/");
        EXPECT_TRUE(Reported(errors, expected)) << expected << "\n" << Texts(errors);
    }
}

const char* const kDamagedBook = R"xml(<book>
  <toc><ul><li>A</li><li>B</li><li>C</li></ul></toc>
  <guide>
    <chapter>
      <page>
        <img src="p1" position="0"/>
      </page>
    </chapter>
    <chapter><h2>Empty</h2></chapter>
    <chapter><h2>Third</h2>
      <page><ul><li>x <b>bold</b> y</li></ul>
        <img position="1"/>
        <img src="p2" position="6"/>
        <img src="p3" position="two"/>
        <img src="p4" position="0"/>
        <img src="p5" position="1"/>
        <img src="p6" position="2"/>
        <img src="p7" position="3"/>
        <img src="p8" position="4"/>
        <img src="p9" position="5"/>
        <img src="p10" position="3"/>
      </page>
    </chapter>
  </guide>
</book>
)xml";

// Damaged parts are left out one by one, each reported with its line, and the rest still reads.
TEST_F(GuideTest, ReaderKeepsWhatItCanOfDamagedChaptersPagesAndPictures)
{
    WriteText("book/guide.xml", kDamagedBook);
    const GuideBook book = ReadGuideFile("book/guide.xml");

    EXPECT_EQ(book.tocTitle, "");
    ASSERT_EQ(book.tocEntries.size(), 3u);
    EXPECT_EQ(book.tocEntries[0].firstPage, 0);
    // Entry C gets page 1: chapter 1 gives page 0, chapter 2 gives none, so chapter 3's first page
    // comes next.
    EXPECT_EQ(book.tocEntries[1].firstPage, -1); // its chapter has no pages
    EXPECT_EQ(book.tocEntries[2].firstPage, 1);
    ASSERT_EQ(book.pages.size(), 2u);
    // The untitled page without a "ul" is still kept, with an empty title and text, together with
    // its picture.
    EXPECT_EQ(book.pages[0].chapterTitle, "");
    EXPECT_EQ(book.pages[0].text, "");
    ASSERT_EQ(book.pages[0].images.size(), 1u);
    EXPECT_EQ(book.pages[1].chapterTitle, "Third");
    EXPECT_EQ(book.pages[1].chapter, 2);
    // Inline markup is flattened: "x <b>bold</b> y" gives "- x bold y\n".
    EXPECT_EQ(book.pages[1].text, "- x bold y\n");
    // p4 to p9 fill positions 0 to 5 in file order. The picture without "src", p2 (position 6) and
    // p3 ("two") are rejected with reports.
    ASSERT_EQ(book.pages[1].images.size(), 6u); // the seventh picture is left out
    EXPECT_EQ(book.pages[1].images.front().src, "p4");
    EXPECT_EQ(book.pages[1].images.back().src, "p9");

    for (const char* report : {
             "book/guide.xml:2: the contents have no \"h2\" title!",
             "book/guide.xml:4: chapter 1 has no \"h2\" title!",
             "book/guide.xml:5: a page has no \"ul\" list; its text stays empty!",
             "book/guide.xml:9: chapter 2 has no pages!",
             "book/guide.xml:3: contents entry \"B\" has no chapter with pages to lead to!",
             "book/guide.xml:12: a picture has no \"src\"; it is left out!",
             "book/guide.xml:13: picture \"p2\" needs a \"position\" from 0 to 5",
             "book/guide.xml:14: picture \"p3\" needs a \"position\" from 0 to 5",
             "book/guide.xml:21: picture \"p10\" takes position 3 a second time",
         })
        EXPECT_TRUE(Reported(errors, report)) << report << "\n" << Texts(errors);
    // Nine in all, one for each report listed above, with no extras.
    EXPECT_EQ(errors.texts.size(), 9u) << Texts(errors);

    // Reading the same file again, as a guide attached again does, reports nothing new; a changed
    // file is reported afresh, and so is the first version when it comes back.
    ReadGuideFile("book/guide.xml");
    // An unchanged file read a second time adds no reports.
    EXPECT_EQ(errors.texts.size(), 9u) << Texts(errors);
    WriteText("book/guide.xml", std::string(kDamagedBook) + "<!-- edited -->");
    ReadGuideFile("book/guide.xml");
    // The edited file brings all nine reports again, so the once-only rule does not go by the path
    // alone.
    EXPECT_EQ(errors.texts.size(), 18u) << Texts(errors);
    WriteText("book/guide.xml", kDamagedBook);
    ReadGuideFile("book/guide.xml");
    // Going back to the first text reports it again, making 27.
    EXPECT_EQ(errors.texts.size(), 27u) << Texts(errors);
}

// No pictures gives 847. Pictures only at 0, 2 or 4 give 665. Any picture at 1, 3 or 5 gives 490,
// even together with others, as in {0, 5}.
TEST(GuideDescription, WidthStopsShortOfTheNearestPictureColumn)
{
    const struct
    {
        std::vector<int> positions;
        int width;
    } cases[] = {
        {{}, 847},  {{0}, 665}, {{0, 2, 4}, 665}, {{3}, 490},
        {{1}, 490}, {{5}, 490}, {{0, 5}, 490},    {{0, 1, 2, 3, 4, 5}, 490},
    };
    for (const auto& c : cases)
    {
        std::vector<GuideImage> images;
        // Every picture gets the same source "x"; only the positions differ between cases.
        for (int position : c.positions)
            images.push_back({"x", position});
        EXPECT_EQ(GuideDescriptionWidth(images), c.width) << ::testing::PrintToString(c.positions);
    }
}

} // namespace
} // namespace guide_test
