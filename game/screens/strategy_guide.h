// The strategy guide: a walkthrough book of contents, chapters and pages with enlargeable
// pictures, read from one file and paged by the guide's script functions with cross-fades.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"
#include "game/screens/guide_file.h"

#include <memory>
#include <string>
#include <vector>

class nG_InterfButton;
class zK_Sprite;
class zK_Text;
class zK_Texture;

class nG_StrategyGuide : public zK_Object, public zK_Listener
{
public:
    static constexpr float kFadeSpeed = 3.0f; // page and big-view alpha per second
    static constexpr int kContents = -1;      // the page index of the table of contents

    nG_StrategyGuide();
    ~nG_StrategyGuide() override;

    const char* GetType() const override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    // Reads the book and builds the view of the contents.
    void OnAttach() override;
    // Destroys the built children and forgets the book.
    void OnDetach() override;
    void Update(const UpdateTime& time) override;
    void OnMessage(int id, void* data) override;

    // The book's folder: res up to its last "/", where "screens/" lies.
    std::string BookFolder() const;

    const GuideBook& Book() const { return book_; }
    int Current() const { return current_; }
    int Target() const { return target_; }
    float PageFade() const { return pageFade_; }
    bool BigViewShown() const { return bigViewShown_; }
    float BigViewFade() const { return bigViewFade_; }
    // Called by the big view when pressed; closes it once it is fully shown.
    bool PressBigView();

private:
    void Build();
    void BuildContents();
    void BuildPage();
    void BuildView();
    // The pictures of the page being moved to, loaded a few per frame while the old page fades out,
    // so that the frame that swaps the pages finds them in the cache.
    void PrefetchTarget();
    void SetTarget(int page);
    bool IsPage(int page) const { return page >= 0 && size_t(page) < book_.pages.size(); }
    // The header changes with this move: to or from the contents, or into another chapter.
    bool HeaderChanges(int from, int to) const;
    void UpdateBigView(float dt);
    void UpdatePage(float dt);
    void UpdateAlphas();
    void OpenBigView(const std::string& buttonName);
    nG_InterfButton* MakeImageButton(int slot, const std::string& picture);

    GuideBook book_;
    int current_ = kContents;
    int target_ = kContents;
    float pageFade_ = 1;
    bool headerFades_ = false; // the header follows pageFade through the move under way
    bool bigViewShown_ = false;
    float bigViewFade_ = 0;

    // Children built at attach; owned through the tree.
    zK_Text* header_ = nullptr;
    zK_Text* pageNumber_ = nullptr;
    zK_Object* page_ = nullptr;
    zK_Text* description_ = nullptr;
    nG_InterfButton* imageButtons_[GuideBook::kImageSlots] = {};
    zK_Object* contents_ = nullptr;
    zK_Object* bigView_ = nullptr;
    zK_Sprite* bigViewImage_ = nullptr;

    int prefetchPage_ = kContents;
    size_t prefetchNext_ = 0;
    std::vector<std::shared_ptr<zK_Texture>> prefetched_;
};
