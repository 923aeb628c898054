/*
 * Shows a strategy guide as an on-screen book: a table of contents plus numbered pages, each page
 * with a chapter header, a description and up to six picture buttons, read from the book file
 * named by res_. OnAttach reads the book and builds the whole child tree once, and OnDetach
 * destroys it again. Guide messages arriving through the mediator only set target_. Update then
 * cross-fades from current_ to target_: pageFade_ falls to 0, the view is rebuilt for the new
 * page, and pageFade_ rises back to 1. While the old view fades out, the target page's pictures
 * are loaded ahead, and a clicked picture opens an enlarged, dimmed overlay above everything.
 */
#include "game/screens/strategy_guide.h"

#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
constexpr int kCursorDefault = 1;
constexpr int kCursorHand = 4;
const char* const kHeadingFont = "assets/fonts/18century";
const char* const kTextFont = "assets/fonts/aparaj";
const char* const kContentsLight = "assets/levels/menu/strguide/light";
const char* const kBlack = "assets/interface/main/black";
const std::string kContentsButton = "ng_strategy_guide_btn_";
const std::string kImageButton = "ng_strategy_guide_imagebtn_";
// The constructor listens to each of these and the destructor drops them all, so a message id
// added here reaches OnMessage with no further wiring.
const int kGuideMessages[] = {MSG_GUIDE_TOC,  MSG_GUIDE_CONTENTS_CLICK, MSG_GUIDE_IMAGE_CLICK, MSG_GUIDE_NEXT,
                              MSG_GUIDE_PREV, MSG_GUIDE_SET_PAGE,       MSG_GUIDE_GET_PAGE};
// Picture slots: the outer column (even slots) and the inner one (odd), three rows.
const float kSlotX[GuideBook::kImageSlots] = {868, 684, 868, 684, 868, 684};
const float kSlotY[GuideBook::kImageSlots] = {267, 267, 407, 407, 547, 547};
// Scale of every picture button on a page; the big view's sprite gets no scale and shows the same
// picture unscaled.
constexpr float kSlotScale = 0.27f;

// Moves the child into the parent's tree, activates it, and returns a raw pointer that stays
// usable while the child remains in that tree.
template <class T> T* Adopt(zK_Object* parent, std::unique_ptr<T> child)
{
    T* raw = child.get();
    AddChild(parent, std::move(child));
    Activate(raw);
    return raw;
}

// Raw display makes the text shown exactly as given, with no string-table lookup.
std::unique_ptr<zK_Text> MakeText(const std::string& name, const char* font, int size, float x, float y,
                                  float z)
{
    auto text = std::make_unique<zK_Text>(name);
    text->SetRes(font);
    text->SetFontSize(size);
    text->posX = x;
    text->posY = y;
    text->posZ = z;
    text->SetDispRawText(true);
    return text;
}

// A bare grouping node whose depth orders it against its siblings.
std::unique_ptr<zK_Object> MakePlain(const std::string& name, float z)
{
    auto object = std::make_unique<zK_Object>();
    object->name = name;
    object->posZ = z;
    return object;
}

// Whether the texture lookup would find the picture; prefetching a missing one would only report
// it twice.
bool PictureExists(const std::string& name)
{
    // The error_code overloads do not throw, and a filesystem error makes exists return false, so
    // an unreadable path counts as missing.
    std::error_code error;
    return std::filesystem::exists(name + ".png", error) || std::filesystem::exists(name + ".jpg", error) ||
           std::filesystem::exists(name, error);
}

// The screen-wide layer of the enlarged picture: a press closes it once it is fully shown, and
// every press is taken while it is up, so nothing below reacts.
class BigView : public zK_Object
{
public:
    // The base decides the hit; a hit is returned either way, so the whole-screen layer swallows
    // every press it covers, but only a mouse-down is passed on to the guide.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override
    {
        const bool hit = zK_Object::HandleInput(event, alreadyHit, state);
        if (hit && event.type == EngineEvent::MouseDown)
            if (auto* guide = dynamic_cast<nG_StrategyGuide*>(Parent()))
                guide->PressBigView();
        return hit;
    }
};
} // namespace

// Without a mediator the guide receives no messages and stays on whatever BuildView shows.
nG_StrategyGuide::nG_StrategyGuide()
{
    if (zK_Mediator* mediator = GetMediator())
        for (int id : kGuideMessages)
            mediator->Listen(id, this);
}

nG_StrategyGuide::~nG_StrategyGuide()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

const char* nG_StrategyGuide::GetType() const
{
    return "str_guide";
}

// A missing "res" keeps the current res_; a present one goes through SetRes.
void nG_StrategyGuide::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    std::string res = res_;
    if (sl.ReadString("res", res))
        SetRes(res);
}

void nG_StrategyGuide::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
}

// For example a res resolving to "data/guide/book.xml" gives "data/guide"; with no slash the
// folder is empty and picture paths start at "screens/".
std::string nG_StrategyGuide::BookFolder() const
{
    const std::string path = ResolveFileName(res_, ".xml");
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Every attach starts on the contents, fully faded in; the book must be read before Build, because
// BuildContents makes one button per contents entry.
void nG_StrategyGuide::OnAttach()
{
    zK_Object::OnAttach();
    pageFade_ = 1;
    bigViewFade_ = 0;
    current_ = target_ = kContents;
    bigViewShown_ = false;
    headerFades_ = false;
    book_ = ReadGuideFile(ResolveFileName(res_, ".xml"));
    Build();
    BuildView();
}

void nG_StrategyGuide::OnDetach()
{
    // description_, the image buttons and bigViewImage_ sit under page_ or bigView_ and go with
    // them, so they are only nulled below.
    zK_Object* built[] = {header_, pageNumber_, page_, contents_, bigView_};
    for (zK_Object* child : built)
        if (child)
            DestroyObject(RemoveChild(this, child, false));
    header_ = pageNumber_ = description_ = nullptr;
    page_ = contents_ = bigView_ = nullptr;
    bigViewImage_ = nullptr;
    std::fill(std::begin(imageButtons_), std::end(imageButtons_), nullptr);
    book_.Clear();
    prefetched_.clear();
    prefetchPage_ = kContents;
    zK_Object::OnDetach();
}

// Depths order the layers: page 1, contents 6, header and page number 10, and the big view at
// 999999 above all. Every slot starts with an empty picture button so BuildPage can test layer0 on
// each.
void nG_StrategyGuide::Build()
{
    auto header = MakeText("ng_strategy_guide_header", kHeadingFont, 32, 860, 55, 10);
    header->ang = -0.21f;
    header->params.red = 0.254902f;
    header->params.green = 0.156863f;
    header->params.blue = 0.062745f;
    header->SetMaxWidth(180);
    header->input = false;
    header_ = Adopt(this, std::move(header));
    pageNumber_ = Adopt(this, MakeText("ng_strategy_guide_pagenum", kTextFont, 36, 512, 670, 10));

    auto page = MakePlain("ng_strategy_guide_page", 1);
    page->input = false;
    page_ = Adopt(this, std::move(page));
    // Raw: the bullets are the book's own words, not string-table keys.
    auto description = MakeText("ng_strategy_guide_descr", kTextFont, 20, 90, 100, 9);
    description->SetAlign(0);
    description_ = Adopt(page_, std::move(description));
    for (int slot = 0; slot < GuideBook::kImageSlots; ++slot)
        MakeImageButton(slot, std::string());

    BuildContents();

    auto bigView = std::make_unique<BigView>();
    bigView->name = "ng_strategy_guide_big_view";
    bigView->posZ = 999999;
    // The input rectangle spans the whole 1024x768 screen, so a press anywhere reaches BigView
    // while it is up.
    bigView->inputRect = zK_Rect{0, 0, 1024, 768};
    bigView->inputRectInit = true;
    bigView->hitChildren = false; // the rectangle alone takes the press, not the pictures in it
    // Hidden and deaf until OpenBigView turns both on.
    bigView->visible = false;
    bigView->input = false;
    bigView_ = Adopt(this, std::move(bigView));
    auto black = std::make_unique<zK_Sprite>();
    black->name = "ng_strategy_guide_big_view_black";
    black->SetRes(kBlack);
    black->scaleX = 683;
    black->scaleY = 384;
    black->posX = 512;
    black->posY = 384;
    // Dims what lies beneath rather than hiding it.
    black->params.alpha = 0.6f;
    Adopt(bigView_, std::move(black));
    auto image = std::make_unique<zK_Sprite>();
    image->name = "ng_strategy_guide_big_view_im";
    image->posX = 512;
    image->posY = 384;
    bigViewImage_ = Adopt(bigView_, std::move(image));
}

void nG_StrategyGuide::BuildContents()
{
    // Button i sits at y = 200 + 50*i, so the third entry (i = 2) is at 300. The index in its name
    // is parsed back in OnMessage.
    contents_ = Adopt(this, MakePlain("ng_strategy_guide_toc", 6));
    for (size_t i = 0; i < book_.tocEntries.size(); ++i)
    {
        InterfButtonDesc desc;
        desc.layer1Texture = kContentsLight;
        desc.textId = book_.tocEntries[i].text;
        desc.font = kHeadingFont;
        desc.fontSize = 31;
        desc.rawText = 1;
        auto button = std::make_unique<nG_InterfButton>(kContentsButton + std::to_string(i));
        button->Build(desc);
        button->posX = 512;
        button->posY = 200 + 50.0f * i;
        button->posZ = 5;
        button->clickMessage = MSG_GUIDE_CONTENTS_CLICK;
        Adopt(contents_, std::move(button));
    }
}

nG_InterfButton* nG_StrategyGuide::MakeImageButton(int slot, const std::string& picture)
{
    // A reference into the array, so the assignment at the end replaces the slot's entry.
    nG_InterfButton*& held = imageButtons_[slot];
    // A fresh button is the simplest empty one: no pictures, no hover state left from the old page.
    if (held)
        DestroyObject(RemoveChild(page_, held, false));
    auto button = std::make_unique<nG_InterfButton>(kImageButton + std::to_string(slot));
    // With no picture the button is never built: it has no layer0 and no hand cursor, and
    // OpenBigView finds nothing to enlarge.
    if (!picture.empty())
    {
        InterfButtonDesc desc;
        desc.layer0Texture = picture;
        desc.hoverCursor = kCursorHand;
        button->Build(desc);
    }
    button->scaleX = button->scaleY = kSlotScale;
    button->posX = kSlotX[slot];
    button->posY = kSlotY[slot];
    button->posZ = 10;
    button->clickMessage = MSG_GUIDE_IMAGE_CLICK;
    held = Adopt(page_, std::move(button));
    return held;
}

void nG_StrategyGuide::BuildView()
{
    // Only the layer being shown takes input; UpdatePage overrides both while a fade runs.
    contents_->input = current_ == kContents;
    page_->input = current_ != kContents;
    if (!IsPage(current_))
    {
        header_->SetText(book_.tocTitle);
        // The contents have no number; the last page's would otherwise linger there.
        pageNumber_->SetText("");
        return;
    }
    BuildPage();
}

void nG_StrategyGuide::BuildPage()
{
    // The page number is 1-based: current_ 0 shows "1".
    const GuidePage& page = book_.pages[current_];
    char number[16];
    std::snprintf(number, sizeof number, "%d", current_ + 1);
    pageNumber_->SetText(number);
    header_->SetText(page.chapterTitle);

    std::string pictures[GuideBook::kImageSlots];
    const std::string folder = BookFolder();
    // Pictures go to their slots by position; an image with position 3, src "map.png" and folder
    // "data/guide" fills slot 3 (x 684, y 407) with "data/guide/screens/map.png".
    for (const GuideImage& image : page.images)
        pictures[image.position] = (folder.empty() ? "" : folder + "/") + "screens/" + image.src;
    for (int slot = 0; slot < GuideBook::kImageSlots; ++slot)
        if (!pictures[slot].empty() || imageButtons_[slot]->layer0)
            MakeImageButton(slot, pictures[slot]);

    // Every width or text change renders the description again; an empty text in between makes
    // a width change cost nothing.
    const int width = GuideDescriptionWidth(page.images);
    if (width != description_->GetMaxWidth())
    {
        if (description_->GetText() != page.text)
            description_->SetText("");
        description_->SetMaxWidth(width);
    }
    description_->SetText(page.text);
    // Puts the text's centre half its height below 200; a rendered height of 300 gives posY 350.
    description_->posY = 200 + description_->GetDrawRect().height / 2;
}

bool nG_StrategyGuide::HeaderChanges(int from, int to) const
{
    // Any move to or from the contents changes the header; between pages it changes only across
    // chapters.
    if (!IsPage(from) || !IsPage(to))
        return true;
    return from != to && book_.pages[from].chapter != book_.pages[to].chapter;
}

void nG_StrategyGuide::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // page_ is null before attach and after detach, when nothing is built to animate.
    if (!page_)
        return;
    UpdateBigView(time.elapsed);
    UpdatePage(time.elapsed);
    UpdateAlphas();
    // Runs after UpdatePage, so on the frame the pages swap current_ equals target_ and the
    // prefetched textures are released.
    PrefetchTarget();
}

void nG_StrategyGuide::UpdateBigView(float dt)
{
    if (bigViewShown_)
    {
        // At kFadeSpeed 3 a full fade takes one third of a second.
        bigViewFade_ = std::min(1.0f, bigViewFade_ + kFadeSpeed * dt);
    }
    else
    {
        bigViewFade_ = std::max(0.0f, bigViewFade_ - kFadeSpeed * dt);
        // Stays visible and takes input until fully faded out, so the closing fade is drawn and
        // presses keep being swallowed.
        if (bigViewFade_ == 0)
            bigView_->visible = bigView_->input = false;
    }
    bigView_->params.alpha = bigViewFade_;
}

void nG_StrategyGuide::UpdatePage(float dt)
{
    if (pageFade_ < 1 || current_ != target_)
        contents_->input = page_->input = false;
    if (current_ == target_)
    {
        if (pageFade_ < 1)
        {
            pageFade_ = std::min(1.0f, pageFade_ + kFadeSpeed * dt);
            if (pageFade_ == 1)
                (current_ == kContents ? contents_ : page_)->input = true;
        }
        return;
    }
    // Decided while the old view fades out and kept while the new one fades in, so a new
    // chapter's title rises with its page instead of appearing at once.
    headerFades_ = HeaderChanges(current_, target_);
    // With dt 0.1 each frame takes 0.3 off: 1, 0.7, 0.4, 0.1, 0, so the swap happens on the fourth
    // frame.
    pageFade_ = std::max(0.0f, pageFade_ - kFadeSpeed * dt);
    if (pageFade_ > 0)
        return;
    current_ = target_;
    BuildView();
    // BuildView has just enabled one layer; it stays off until the fade-in above reaches 1.
    contents_->input = page_->input = false;
}

void nG_StrategyGuide::UpdateAlphas()
{
    // Outside a header-changing move the header stays fully opaque while the page under it fades.
    header_->params.alpha = headerFades_ ? pageFade_ : 1.0f;
    const bool onContents = current_ == kContents;
    contents_->params.alpha = onContents ? pageFade_ : 0.0f;
    page_->params.alpha = onContents ? 0.0f : pageFade_;
    pageNumber_->params.alpha = page_->params.alpha;
}

// Loads at most one picture per frame and holds the texture handles in prefetched_ until the move
// ends or the target changes.
void nG_StrategyGuide::PrefetchTarget()
{
    if (current_ == target_ || !IsPage(target_))
    {
        prefetched_.clear();
        prefetchPage_ = kContents;
        return;
    }
    if (prefetchPage_ != target_)
    {
        prefetched_.clear();
        prefetchPage_ = target_;
        prefetchNext_ = 0;
    }
    const std::vector<GuideImage>& images = book_.pages[target_].images;
    if (prefetchNext_ >= images.size())
        return;
    const std::string folder = BookFolder();
    const std::string name = (folder.empty() ? "" : folder + "/") + "screens/" + images[prefetchNext_++].src;
    // Pictures not found are skipped, leaving the error report to the page build.
    if (PictureExists(name))
        prefetched_.push_back(GetTexture(name));
}

void nG_StrategyGuide::SetTarget(int page)
{
    // Any out-of-range page, including -1, becomes the contents.
    target_ = IsPage(page) ? page : kContents;
}

void nG_StrategyGuide::OpenBigView(const std::string& buttonName)
{
    // The picture is read back from the clicked button's first child; an unbuilt slot button has
    // no child or an empty resource and opens nothing.
    const zK_Object* button = FindChild(this, buttonName, true);
    if (!button || button->ChildCount() == 0)
        return;
    const std::string picture = ChildAt(button, 0)->GetRes();
    if (picture.empty())
        return;
    bigViewImage_->SetRes(picture);
    bigViewShown_ = true;
    bigView_->visible = bigView_->input = true;
}

bool nG_StrategyGuide::PressBigView()
{
    // Presses during the fade-in are ignored, so the click that opened the view cannot close it;
    // the return tells whether it closed.
    if (!bigViewShown_ || bigViewFade_ < 1)
        return false;
    bigViewShown_ = false;
    return true;
}

void nG_StrategyGuide::OnMessage(int id, void* data)
{
    // A book without contents entries, or a guide not yet built, ignores every message.
    if (book_.tocEntries.empty() || !page_)
        return;
    // With no pages last is -1, the contents index.
    const int last = int(book_.pages.size()) - 1;
    switch (id)
    {
    case MSG_GUIDE_TOC:
        SetTarget(kContents);
        break;
    case MSG_GUIDE_CONTENTS_CLICK: {
        const auto* click = static_cast<const NameMsg*>(data);
        if (!click || click->name.compare(0, kContentsButton.size(), kContentsButton) != 0)
            return;
        // "ng_strategy_guide_btn_2" gives "2" and entry 2; an empty suffix or one like "2a", with
        // text left after the digits, is rejected.
        const std::string number = click->name.substr(kContentsButton.size());
        char* end = nullptr;
        const long entry = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || *end || entry < 0 || size_t(entry) >= book_.tocEntries.size() ||
            !IsPage(book_.tocEntries[entry].firstPage))
            return;
        SetTarget(book_.tocEntries[entry].firstPage);
        // The clicked button fades away under the cursor, so the cursor goes back to its default
        // shape.
        if (zK_Cursor* cursor = GetCursor())
            cursor->Select(kCursorDefault);
        contents_->input = false;
        break;
    }
    case MSG_GUIDE_IMAGE_CLICK:
        if (data)
            OpenBigView(static_cast<const NameMsg*>(data)->name);
        break;
    case MSG_GUIDE_NEXT:
        // From the last page Next returns to the contents; from the contents (-1) it opens page 0.
        SetTarget(current_ == last ? kContents : current_ + 1);
        break;
    case MSG_GUIDE_PREV:
        // From the contents Prev opens the last page; from page 0 it gives -1, the contents.
        SetTarget(current_ == kContents ? last : current_ - 1);
        break;
    case MSG_GUIDE_SET_PAGE: {
        const int* page = static_cast<const int*>(data);
        if (!page)
            return;
        // The contents index is accepted as well as any real page.
        if (*page != kContents && !IsPage(*page))
        {
            const std::string asked = std::to_string(*page);
            ReportError("Warning: strategy guide has no page %s!", asked.c_str());
            return;
        }
        // Jumps without a fade-out; pageFade_ is untouched, and headerFades_ ties the header to
        // whatever fade is running.
        current_ = target_ = *page;
        headerFades_ = true;
        BuildView();
        break;
    }
    case MSG_GUIDE_GET_PAGE:
        // Reports the destination, so during a move the page being faded to is returned.
        if (data)
            *static_cast<int*>(data) = target_;
        break;
    default:
        break;
    }
}
