/*
 * Drives a live guide through messages, presses and engine ticks. It checks the contents view
 * built on attach, paging with wrap-around, setting and reading the page, contents buttons, and
 * header fades across chapters. It also checks page pictures and description width, the enlarged
 * picture view, a guide whose book is unusable, and detach and reattach. Page -1 is the contents
 * view throughout. Tests wait kSettle between steps so that a fade out and in has finished before
 * the next check.
 */
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "guide_fixture.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cstdio>

namespace guide_test {
namespace {

// Long enough for a fade out and in at three per second.
constexpr float kSettle = 0.8f;

TEST_F(GuideTest, AttachBuildsTheContentsView)
{
    nG_StrategyGuide& g = Open();
    EXPECT_STREQ(g.GetType(), "str_guide");
    // Current is -1 after attach: the guide opens on its contents, which take input while the page
    // view does not.
    EXPECT_EQ(g.Current(), -1);
    EXPECT_EQ(Child<zK_Text>("ng_strategy_guide_header").GetText(), "Contents");
    EXPECT_TRUE(Child("ng_strategy_guide_toc").input);
    EXPECT_FALSE(Child("ng_strategy_guide_page").input);
    auto& entry = Child<nG_InterfButton>("ng_strategy_guide_btn_1");
    // The second entry sits at y 250, which is where a later test presses to choose Grounds.
    EXPECT_EQ(entry.posY, 250);
    ASSERT_NE(entry.text0, nullptr);
    EXPECT_EQ(entry.text0->GetText(), "Grounds");
    EXPECT_GT(entry.text0->GetDrawRect().width, 0); // shown as written, not looked up as a key
    auto& bigView = Child("ng_strategy_guide_big_view");
    EXPECT_FALSE(bigView.visible);
    EXPECT_FALSE(bigView.input);
    // gtest builds the streamed message only when the check fails, so front() is only read on a
    // non-empty log.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

// Each row: the page shown first (set at once), the message, the page moved to.
TEST_F(GuideTest, PagingMovesThroughTheBookAndWrapsAtBothEnds)
{
    // Paging wraps at both ends. Next from the last page (3) and previous from page 0 both go to
    // the contents. Previous from the contents goes to page 3.
    const struct
    {
        int from;
        int message;
        int to;
    } cases[] = {
        {-1, MSG_GUIDE_NEXT, 0}, {0, MSG_GUIDE_NEXT, 1}, {3, MSG_GUIDE_NEXT, -1}, {-1, MSG_GUIDE_PREV, 3},
        {0, MSG_GUIDE_PREV, -1}, {2, MSG_GUIDE_PREV, 1}, {2, MSG_GUIDE_TOC, -1},  {-1, MSG_GUIDE_TOC, -1},
    };
    nG_StrategyGuide& g = Open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.from << " --" << c.message << "-> " << c.to);
        int from = c.from;
        // The page is set at once, then the run lets any fade left from the previous row finish.
        Send(MSG_GUIDE_SET_PAGE, &from);
        Run(kSettle);
        ASSERT_EQ(g.Current(), c.from);
        Send(c.message);
        // GetPage answers with the target page at once, while Current only changes once the fade
        // has swapped the pages.
        EXPECT_EQ(GetPage(), c.to);
        Run(kSettle);
        EXPECT_EQ(g.Current(), c.to);
        EXPECT_EQ(g.PageFade(), 1);
        EXPECT_EQ(Child("ng_strategy_guide_toc").input, c.to == -1);
        EXPECT_EQ(Child("ng_strategy_guide_page").input, c.to != -1);
    }
}

TEST_F(GuideTest, SetPageShowsThePageAtOnceAndGetPageAnswersIt)
{
    nG_StrategyGuide& g = Open();
    int page = 3;
    Send(MSG_GUIDE_SET_PAGE, &page);
    // Set page takes effect without any tick.
    EXPECT_EQ(g.Current(), 3);
    EXPECT_EQ(GetPage(), 3);
    // Page numbers are shown counting from 1, so page 3 shows "4".
    EXPECT_EQ(Child<zK_Text>("ng_strategy_guide_pagenum").GetText(), "4");
    EXPECT_EQ(Child<zK_Text>("ng_strategy_guide_header").GetText(), "The Grounds");
    EXPECT_EQ(Child<zK_Text>("ng_strategy_guide_descr").GetText(), "- Six views of the greenhouse.\n");

    // A page the book does not have is refused; the guide stays where it is.
    for (int missing : {4, -2, 1000})
    {
        Send(MSG_GUIDE_SET_PAGE, &missing);
        EXPECT_EQ(GetPage(), 3);
    }
    // The warning text names the page, and 4 was sent only once, so one matching report is
    // expected.
    EXPECT_EQ(errors.Count("Warning: strategy guide has no page 4!"), 1);
}

TEST_F(GuideTest, ContentsEntryLeadsToTheFirstPageOfItsChapter)
{
    nG_StrategyGuide& g = Open();
    Tick();
    Press(512, 250); // "Grounds"
    EXPECT_EQ(GetPage(), 2);
    // The contents stop taking input as soon as an entry is chosen, before the fade shows the new
    // page.
    EXPECT_FALSE(Child("ng_strategy_guide_toc").input);
    Run(kSettle);
    EXPECT_EQ(g.Current(), 2);
    EXPECT_EQ(Child<zK_Text>("ng_strategy_guide_header").GetText(), "The Grounds");

    // Names that are no entry of this book are ignored.
    for (const char* name : {"ng_strategy_guide_btn_7", "ng_strategy_guide_btn_", "ng_strategy_guide_btn_1x",
                             "ng_strategy_guide_btn_-1", "other"})
    {
        NameMsg click{name};
        Send(MSG_GUIDE_CONTENTS_CLICK, &click);
        EXPECT_EQ(GetPage(), 2) << name;
    }
}

TEST_F(GuideTest, HeaderStaysWithinAChapterAndFadesAcrossChapters)
{
    nG_StrategyGuide& g = Open();
    auto& header = Child("ng_strategy_guide_header");
    auto& page = Child("ng_strategy_guide_page");
    int first = 0;
    Send(MSG_GUIDE_SET_PAGE, &first);

    Send(MSG_GUIDE_NEXT); // page 1, same chapter
    // At three per second a fade out takes about 0.33 s. After 0.2 s the page is still fading out,
    // and the header stays fully shown within the chapter.
    Run(0.2f);
    EXPECT_LT(page.params.alpha, 1);
    EXPECT_EQ(header.params.alpha, 1);
    // At about 0.4 s the fade out has ended and the swap has happened, so the new page is fading
    // in.
    Run(0.2f); // swapped, fading in
    EXPECT_EQ(g.Current(), 1);
    EXPECT_LT(page.params.alpha, 1);
    EXPECT_EQ(header.params.alpha, 1);
    Run(kSettle);

    Send(MSG_GUIDE_NEXT); // page 2, the next chapter
    Run(0.2f);
    EXPECT_LT(header.params.alpha, 1);
    // Across chapters the header's alpha follows PageFade instead of staying at 1.
    EXPECT_FLOAT_EQ(header.params.alpha, g.PageFade());
    Run(0.2f);
    // The new chapter's title rises with its page rather than appearing at once.
    EXPECT_EQ(g.Current(), 2);
    EXPECT_LT(g.PageFade(), 1);
    EXPECT_FLOAT_EQ(header.params.alpha, g.PageFade());
    Run(kSettle);
    EXPECT_EQ(header.params.alpha, 1);
}

// The description keeps clear of the picture columns and starts 200 units down.
TEST_F(GuideTest, PageShowsItsPicturesAndNarrowsTheDescription)
{
    Open();
    auto& description = Child<zK_Text>("ng_strategy_guide_descr");
    const struct
    {
        int page;
        int width;
        std::vector<int> slots;
    } cases[] = {
        {0, 665, {0, 2, 4}}, {1, 490, {3}}, {2, 847, {}}, {3, 490, {0, 1, 2, 3, 4, 5}}, {0, 665, {0, 2, 4}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        int page = c.page;
        Send(MSG_GUIDE_SET_PAGE, &page);
        EXPECT_EQ(description.GetMaxWidth(), c.width);
        const float height = description.GetDrawRect().height;
        EXPECT_GT(height, 10);
        // The position is 200 plus half the drawn height. For example, a 60-unit high text has
        // posY 230.
        EXPECT_FLOAT_EQ(description.posY, 200 + height / 2);
        for (int slot = 0; slot < GuideBook::kImageSlots; ++slot)
        {
            auto& button = Child<nG_InterfButton>("ng_strategy_guide_imagebtn_" + std::to_string(slot));
            const bool used = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            // A used slot has its picture layer and one child; an unused slot has neither.
            EXPECT_EQ(button.layer0 != nullptr, used) << slot;
            EXPECT_EQ(button.ChildCount(), used ? 1u : 0u) << slot;
            if (used)
            {
                EXPECT_EQ(button.hoverCursor, 4);
                EXPECT_EQ(button.clickMessage, MSG_GUIDE_IMAGE_CLICK);
                EXPECT_FLOAT_EQ(button.scaleX, 0.27f);
                EXPECT_EQ(button.layer0->GetRes().rfind("book/screens/p", 0), 0u);
                EXPECT_NE(button.layer0->GetTextureRef(), nullptr);
            }
        }
    }
    // On page 0, slot 4 holds p3, because kBook gives p3 position 4: a slot follows the picture's
    // position, not its order in the file.
    EXPECT_EQ(Child<nG_InterfButton>("ng_strategy_guide_imagebtn_4").layer0->GetRes(), "book/screens/p3");
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

TEST_F(GuideTest, PictureEnlargesAndClosesOnlyOnceFullyShown)
{
    nG_StrategyGuide& g = Open();
    int page = 1;
    Send(MSG_GUIDE_SET_PAGE, &page);
    Tick();
    auto& bigView = Child("ng_strategy_guide_big_view");
    // Page 1's only picture, p4, has position 3, so pressing its slot opens book/screens/p4.
    Press(684, 407); // the picture in slot 3
    EXPECT_TRUE(g.BigViewShown());
    EXPECT_TRUE(bigView.visible);
    EXPECT_TRUE(bigView.input);
    EXPECT_EQ(Child<zK_Sprite>("ng_strategy_guide_big_view_im").GetRes(), "book/screens/p4");

    Run(0.1f);
    Press(100, 100); // still fading in: ignored, but taken
    EXPECT_TRUE(g.BigViewShown());
    // About 0.4 s after opening, the fade in (about 0.33 s at three per second) has finished.
    Run(0.3f);
    EXPECT_EQ(g.BigViewFade(), 1);
    EXPECT_EQ(bigView.params.alpha, 1);
    Press(100, 100);
    // Closing clears BigViewShown at once; the view stays visible until its fade reaches 0.
    EXPECT_FALSE(g.BigViewShown());
    Run(0.1f);
    EXPECT_TRUE(bigView.visible); // fading out
    Run(0.3f);
    EXPECT_EQ(g.BigViewFade(), 0);
    EXPECT_FALSE(bigView.visible);
    EXPECT_FALSE(bigView.input);

    // An empty slot or a name outside the guide opens nothing.
    for (const char* name : {"ng_strategy_guide_imagebtn_0", "nowhere"})
    {
        NameMsg click{name};
        Send(MSG_GUIDE_IMAGE_CLICK, &click);
        EXPECT_FALSE(g.BigViewShown()) << name;
    }
}

TEST_F(GuideTest, GuideWithoutContentsIgnoresEveryMessage)
{
    // Three books with no usable contents: no file, an unclosed document, and contents with an
    // empty "ul" list.
    const char* const broken[] = {nullptr, "<book><toc><h2>T</h2>",
                                  "<book><toc><h2>T</h2><ul/></toc><guide/></book>"};
    for (const char* text : broken)
    {
        SCOPED_TRACE(text ? text : "(no file)");
        // The previous guide is removed first, so that only the newly opened guide can answer the
        // messages.
        if (guide)
            DestroyObject(RemoveChild(GetCore().scene().Origin(), guide, false));
        // The file is deleted so the null case really finds no file, since Open with null does not
        // write one.
        std::remove("book/guide.xml");
        nG_StrategyGuide& g = Open(text);
        int page = 1;
        Send(MSG_GUIDE_SET_PAGE, &page);
        Send(MSG_GUIDE_NEXT);
        Send(MSG_GUIDE_PREV);
        NameMsg click{"ng_strategy_guide_imagebtn_0"};
        Send(MSG_GUIDE_IMAGE_CLICK, &click);
        Run(kSettle);
        EXPECT_EQ(GetPage(), 0); // nobody answered
        EXPECT_EQ(g.Current(), -1);
        EXPECT_FALSE(g.BigViewShown());
    }
    // Only the first case has no file, so the missing-file error appears once.
    EXPECT_EQ(errors.Count("Error: strategy guide could not find \"book/guide.xml\" file!"), 1);
}

TEST_F(GuideTest, DetachForgetsTheBookAndAttachReadsItAgain)
{
    nG_StrategyGuide& g = Open();
    const size_t built = g.ChildCount();
    int page = 2;
    Send(MSG_GUIDE_SET_PAGE, &page);
    zK_Object* storage = GetCore().scene().Storage();
    // Moving the guide into storage takes it off the origin root. It drops its children and its
    // book, and stops answering GetPage.
    Attach(GetCore().scene(), storage, &g);
    EXPECT_EQ(g.ChildCount(), 0u);
    EXPECT_TRUE(g.Book().pages.empty());
    EXPECT_EQ(GetPage(), 0);

    Attach(GetCore().scene(), GetCore().scene().Origin(), &g);
    // Attaching again rebuilds the same number of children and rereads the book. The guide starts
    // on its contents, not on page 2.
    EXPECT_EQ(g.ChildCount(), built);
    EXPECT_EQ(g.Current(), -1);
    EXPECT_EQ(g.Book().pages.size(), 4u);
}

} // namespace
} // namespace guide_test
