/*
 * Turns the strategy guide's XML book into a GuideBook. The root's "toc" gives the contents title
 * and entries, and its "guide" gives chapters whose "page" elements become pages of bullet text
 * with up to six pictures. ReadGuideFile checks this outer structure and hands the chapters to
 * ReadChapters, which calls ReadPage and ReadImage and links each contents entry to its chapter's
 * first page. Every problem goes through one Reporter built from the file's content, which stays
 * silent when the same content of the same file was reported before. GuideDescriptionWidth then
 * sizes a page's text from the picture slots in use.
 */
#include "game/screens/guide_file.h"

#include "engine/frame/data_file.h"
#include "engine/frame/mediator.h"
#include "engine/scene/xml_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tinyxml.h>

namespace {
// Both are printf formats for ReportError: the first takes the path, the second a "path:line"
// place and the problem text.
const char* const kMissing = "Error: strategy guide could not find \"%s\" file!";
const char* const kDamaged = "Error: strategy guide %s: %s!";

// Reports the problems of one read; silent when this file, as it is now, was the last one reported.
class Reporter
{
public:
    // Built once per read, before any problem is reported, so that all reports of that read share
    // one decision on silence.
    Reporter(const std::string& path, const std::string& content) : path_(path)
    {
        // One entry per file, not per version: a file rewritten again and again must not grow it.
        static std::map<std::string, std::string> reported;
        std::error_code error;
        // An empty content stands for a missing file; a file that changes is reported afresh.
        const std::string version =
            std::to_string(content.size()) + ':' + std::to_string(std::hash<std::string>()(content));
        std::string& last = reported[std::filesystem::absolute(path, error).string()];
        // Silent when the last read of this path had the same length and hash. A missing file
        // after a missing file is silent too, since both are given the empty content.
        silent_ = last == version;
        last = version;
    }

    void Missing() const
    {
        if (!silent_)
            ReportError(kMissing, path_.c_str());
    }
    void operator()(int line, const std::string& problem) const
    {
        if (silent_)
            return;
        // The parser gives row 0 where it cannot place an error; the file's first line is meant.
        const std::string where = path_ + ":" + std::to_string(line < 1 ? 1 : line);
        ReportError(kDamaged, where.c_str(), problem.c_str());
    }
    void operator()(const TiXmlNode* node, const std::string& problem) const
    {
        (*this)(node ? node->Row() : 1, problem);
    }

private:
    std::string path_;
    bool silent_ = false;
};

// Every text below the element, in document order, so that markup inside a bullet keeps its words.
void CollectText(const TiXmlNode* node, std::string& out)
{
    // Walks the direct children and descends into elements. Example: <li>Use <b>keys</b> now</li>
    // yields "Use keys now" from the three trimmed pieces.
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        if (const TiXmlText* text = child->ToText())
        {
            // The parser trims each piece, so markup inside a bullet would glue its words together.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            out += text->Value();
        }
        else if (child->ToElement())
            CollectText(child, out);
    }
}

std::string TextOf(const TiXmlElement* element)
{
    std::string text;
    // A null element, such as a missing heading, gives an empty text.
    if (element)
        CollectText(element, text);
    return text;
}

// A whole decimal integer, nothing else.
bool ParseInt(const char* text, int& value)
{
    // Null and empty text fail. strtol skips leading white space, but any trailing character
    // fails, so "3" passes and "3a" or "3.0" does not. The ±1000000 limit keeps the long within
    // int before the cast.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (*end != '\0' || parsed < -1000000 || parsed > 1000000)
        return false;
    value = int(parsed);
    return true;
}

void ReadImage(const TiXmlElement* img, GuidePage& page, bool (&taken)[GuideBook::kImageSlots],
               const Reporter& report)
{
    const char* src = img->Attribute("src");
    int position = -1;
    if (!src || !*src)
    {
        report(img, "a picture has no \"src\"; it is left out");
        return;
    }
    // An absent or non-integer position fails ParseInt and is reported the same way as one outside
    // 0 … 5.
    if (!ParseInt(img->Attribute("position"), position) || position < 0 || position >= GuideBook::kImageSlots)
    {
        report(img, std::string("picture \"") + src + "\" needs a \"position\" from 0 to 5; it is left out");
        return;
    }
    // `taken` belongs to one page, so the first picture to claim a slot keeps it and later ones
    // are dropped.
    if (taken[position])
    {
        report(img, std::string("picture \"") + src + "\" takes position " + std::to_string(position) +
                        " a second time (a page holds six pictures, one per position); it is left out");
        return;
    }
    taken[position] = true;
    page.images.push_back({src, position});
}

void ReadPage(const TiXmlElement* element, const std::string& title, int chapter, GuideBook& book,
              const Reporter& report)
{
    GuidePage page;
    page.chapterTitle = title;
    page.chapter = chapter;
    // Only the first "ul" is read; two bullets "a" and "b" give "- a\n- b\n".
    if (const TiXmlElement* list = element->FirstChildElement("ul"))
    {
        for (const TiXmlElement* li = list->FirstChildElement("li"); li; li = li->NextSiblingElement("li"))
            page.text += "- " + TextOf(li) + "\n";
    }
    else
    {
        report(element, "a page has no \"ul\" list; its text stays empty");
    }
    bool taken[GuideBook::kImageSlots] = {};
    for (const TiXmlElement* img = element->FirstChildElement("img"); img;
         img = img->NextSiblingElement("img"))
        ReadImage(img, page, taken, report);
    // The page is kept even with empty text and no pictures.
    book.pages.push_back(std::move(page));
}

// Fills the pages and points contents entry k at chapter k's first page.
void ReadChapters(const TiXmlElement* guide, GuideBook& book, const Reporter& report)
{
    // `chapter` counts every "chapter" element, including those skipped below, so contents entry k
    // always pairs with the k-th chapter element of the file.
    int chapter = 0;
    for (const TiXmlElement* element = guide->FirstChildElement("chapter"); element;
         element = element->NextSiblingElement("chapter"), ++chapter)
    {
        const TiXmlElement* heading = element->FirstChildElement("h2");
        if (!heading)
            report(element, "chapter " + std::to_string(chapter + 1) + " has no \"h2\" title");
        const std::string title = TextOf(heading);
        const size_t first = book.pages.size();
        for (const TiXmlElement* page = element->FirstChildElement("page"); page;
             page = page->NextSiblingElement("page"))
            ReadPage(page, title, chapter, book, report);
        // A chapter without pages leaves its contents entry at -1, which the loop below then
        // reports.
        if (book.pages.size() == first)
        {
            report(element, "chapter " + std::to_string(chapter + 1) + " has no pages");
            continue;
        }
        // Chapters beyond the contents list still add pages; they just have no entry leading to
        // them.
        if (size_t(chapter) < book.tocEntries.size())
            book.tocEntries[chapter].firstPage = int(first);
    }
    for (const GuideTocEntry& entry : book.tocEntries)
        if (entry.firstPage < 0)
            report(guide, "contents entry \"" + entry.text + "\" has no chapter with pages to lead to");
}
} // namespace

GuideBook ReadGuideFile(const std::string& path)
{
    GuideBook book;
    std::string content;
    // Only a missing file is reported here; other failed reads return the empty book without a
    // report from this function.
    const DataFileResult read = ReadDataFile(path, content);
    if (read != DataFileResult::kRead)
    {
        if (read == DataFileResult::kMissing)
            Reporter(path, std::string()).Missing();
        return book;
    }
    // Keyed on the content, so editing the file makes its problems appear again.
    const Reporter report(path, content);

    TiXmlDocument document;
    ParseXmlText(document, content, path, false, TIXML_ENCODING_UTF8);
    if (document.Error())
    {
        report(document.ErrorRow(),
               std::string("the file is not well-formed XML (") + document.ErrorDesc() + ")");
        return book;
    }
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* toc = root ? root->FirstChildElement("toc") : nullptr;
    const TiXmlElement* list = toc ? toc->FirstChildElement("ul") : nullptr;
    const TiXmlElement* guide = root ? root->FirstChildElement("guide") : nullptr;
    if (!toc || !list || !guide)
    {
        const char* missing = !toc    ? "the book has no \"toc\" contents"
                              : !list ? "the contents have no \"ul\" list"
                                      : "the book has no \"guide\" chapters";
        report(toc && !list ? toc : root, std::string(missing) + "; the guide stays empty");
        return book;
    }

    if (const TiXmlElement* heading = toc->FirstChildElement("h2"))
        book.tocTitle = TextOf(heading);
    else
        report(toc, "the contents have no \"h2\" title");
    // Entries start at -1 and are linked by ReadChapters.
    for (const TiXmlElement* li = list->FirstChildElement("li"); li; li = li->NextSiblingElement("li"))
        book.tocEntries.push_back({TextOf(li), -1});
    ReadChapters(guide, book, report);
    return book;
}

// Example: pictures in slots 0 and 2 use only the outer column and give 665; adding one in slot 3
// gives 490; no pictures give 847.
int GuideDescriptionWidth(const std::vector<GuideImage>& images)
{
    bool inner = false, outer = false;
    for (const GuideImage& image : images)
        (image.position % 2 ? inner : outer) = true;
    return inner ? 490 : outer ? 665 : 847;
}
