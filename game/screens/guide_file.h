// The strategy guide's book file: contents, chapters and pages of bullets with their pictures.
#pragma once

#include <string>
#include <vector>

struct GuideImage
{
    std::string src;  // file name below the book's "screens" folder
    int position = 0; // picture slot 0 ... 5
};

struct GuidePage
{
    std::string chapterTitle;
    int chapter = 0;  // index of the chapter the page belongs to
    std::string text; // "- " + bullet + "\n" for every bullet
    std::vector<GuideImage> images;
};

struct GuideTocEntry
{
    std::string text;
    int firstPage = -1; // -1 when the entry has no chapter with pages to lead to
};

struct GuideBook
{
    static constexpr int kImageSlots = 6;

    std::string tocTitle;
    std::vector<GuideTocEntry> tocEntries;
    std::vector<GuidePage> pages;

    void Clear() { *this = GuideBook(); }
};

// Reads the book at `path` (the name already resolved). A missing or malformed file leaves the
// book empty; parts that are only damaged (a chapter without a title, a picture without a valid
// slot) are reported with their line and left out. Each file's problems are reported once per
// process, however often the guide is attached again.
GuideBook ReadGuideFile(const std::string& path);

// The description's maximum width: it stops short of the inner picture column (slots 1, 3, 5)
// when that holds a picture, else of the outer column (0, 2, 4), else spans the page.
int GuideDescriptionWidth(const std::vector<GuideImage>& images);
