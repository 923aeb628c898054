/*
 * Keeps held items as a horizontal strip that slides up from the bottom edge and shows a window of
 * consecutive items between two arrow buttons. Each held object is wrapped in an nG_InventoryObj
 * child. items_ and itemLinks_ run in parallel, and each link tells whether its wrapper still
 * exists. Add, Remove and the scroll handlers first Prune stale entries, then recompute
 * firstVisible_ and visibleCount_ with WindowSize or AnchoredStart, then call Layout to give every
 * item a slide target. Objects taken out are deactivated and parked in discarded_ until the next
 * Update, which also raises or lowers the strip.
 */
#include "game/interface/inventory.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "game/interface/inventory_obj.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCursorNull = 0;
constexpr int kCursorDefault = 1;
constexpr float kHalfWindow = nG_Inventory::kWindowWidth / 2.0f;
const std::string kArt = "assets/interface/inventory_tasks/";

zK_Object* Find(const std::string& name)
{
    return HasCore() && !name.empty() ? FindObject(GetCore().scene(), name) : nullptr;
}

// Listeners of MSG_LEVEL_RESTORING set the flag. With none, it stays false.
bool LevelRestoring()
{
    bool restoring = false;
    SendMessage(MSG_LEVEL_RESTORING, &restoring);
    return restoring;
}

// True when root is the object itself or one of the object's ancestors.
bool Inside(const zK_Object* root, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}

void SetArrow(nG_InterfButton* arrow, bool enabled)
{
    // Only on a change: enabling again would drop the hover picture of the arrow under the pointer.
    if (arrow && (arrow->GetState() != nG_InterfButton::Disabled) != enabled)
        arrow->SetEnabled(enabled);
}

// The arrow's pictures are the base name plus "_over" and "_na". Its click broadcasts a scroll
// message that this inventory itself listens for, so a click comes back through the mediator to
// ScrollLeft or ScrollRight.
nG_InterfButton* MakeArrow(zK_Object* parent, const std::string& name, const std::string& picture, float x,
                           int message)
{
    auto arrow = std::make_unique<nG_InterfButton>(name);
    InterfButtonDesc desc;
    desc.layer0Texture = kArt + picture;
    desc.layer1Texture = kArt + picture + "_over";
    desc.layer2Texture = kArt + picture + "_na";
    desc.hoverCursor = kCursorDefault;
    arrow->Build(desc);
    arrow->posX = x;
    arrow->posY = 38;
    arrow->posZ = 20;
    arrow->clickMessage = message;
    nG_InterfButton* raw = arrow.get();
    AddChild(parent, std::move(arrow));
    return raw;
}
} // namespace

nG_Inventory::nG_Inventory(const std::string& inventoryName)
{
    name = inventoryName;
    // posX is the strip's centre, and Layout places items around it from -kHalfWindow to
    // +kHalfWindow.
    posX = 512;

    auto back = std::make_unique<zK_Sprite>();
    back->name = name + "_bg";
    back->SetRes(kArt + "back");
    AddChild(this, std::move(back));

    auto header = std::make_unique<zK_Text>("ng_inventory_header");
    header->posY = -24;
    header->posZ = 1;
    header->input = false;
    header->SetRes("assets/fonts/benguat_regular");
    header->SetFontSize(14);
    header->params.red = 220 / 255.0f;
    header->params.green = 216 / 255.0f;
    header->params.blue = 182 / 255.0f;
    header->SetText("interface_inventory_header");
    AddChild(this, std::move(header));

    left_ = zK_ObjectLink(
        MakeArrow(this, "ng_inventory_btn_left", "left_arrow", -352, MSG_INVENTORY_SCROLL_LEFT));
    right_ = zK_ObjectLink(
        MakeArrow(this, "ng_inventory_btn_right", "right_arrow", 352, MSG_INVENTORY_SCROLL_RIGHT));

    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_ADD_TO_INVENTORY, MSG_DEL_FROM_INVENTORY, MSG_INVENTORY_INPUT,
                       MSG_INVENTORY_SCROLL_RIGHT, MSG_INVENTORY_SCROLL_LEFT})
            mediator->Listen(id, this);
    // With no items yet, Layout disables both arrows.
    Place();
    Layout();
}

nG_Inventory::~nG_Inventory()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

nG_InterfButton* nG_Inventory::LeftArrow() const
{
    return static_cast<nG_InterfButton*>(left_.get());
}

nG_InterfButton* nG_Inventory::RightArrow() const
{
    return static_cast<nG_InterfButton*>(right_.get());
}

// The name is matched against the wrapper's prefixed name. Entries whose link has expired are
// skipped before items_[i] is dereferenced.
nG_InventoryObj* nG_Inventory::Item(const std::string& itemName) const
{
    const std::string holderName = nG_InventoryObj::kNamePrefix + itemName;
    for (size_t i = 0; i < items_.size(); ++i)
        if (itemLinks_[i] && items_[i]->name == holderName)
            return items_[i];
    return nullptr;
}

int nG_Inventory::IndexOf(const nG_InventoryObj* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item)
            return int(i);
    return -1;
}

// Counts how many items from start fit without their widths exceeding kWindowWidth; a negative
// start counts from 0. Example: with a window of 600 and slots of 200, 250 and 200, the sums are
// 200, 450 and 650, so the count is 2.
int nG_Inventory::WindowSize(int start) const
{
    int sum = 0;
    int count = 0;
    for (size_t i = size_t(std::max(start, 0)); i < items_.size(); ++i)
    {
        sum += int(items_[i]->slotWidth);
        if (sum > kWindowWidth)
            break;
        ++count;
    }
    return count;
}

// Gives the smallest start whose items fit through to the last one. With the same 600 window and
// slots 200, 250, 200, the sum reaches 650 at index 0, so the start is 1. It is 0 when every item
// fits.
int nG_Inventory::AnchoredStart() const
{
    int sum = 0;
    for (size_t i = items_.size(); i-- > 0;)
    {
        sum += int(items_[i]->slotWidth);
        if (sum > kWindowWidth)
            return int(i) + 1;
    }
    return 0;
}

bool nG_Inventory::AnySliding() const
{
    return std::any_of(items_.begin(), items_.end(),
                       [](const nG_InventoryObj* item) { return item->Sliding(); });
}

void nG_Inventory::Layout()
{
    const int n = int(items_.size());
    SetArrow(LeftArrow(), n > 0 && firstVisible_ > 0);
    SetArrow(RightArrow(), n > 0 && firstVisible_ + visibleCount_ < n);

    const int end = firstVisible_ + visibleCount_;
    int gap = 0;
    // When more items follow the window, the visible ones spread out so the last one ends flush
    // with the right edge. Example: slots 200 and 250 in a 600 window give a gap of 150. The
    // targets are then -200 and 175, and 175 + 125 is exactly the half-window 300.
    if (end < n && visibleCount_ > 1)
    {
        int sum = 0;
        for (int j = firstVisible_; j < end; ++j)
            sum += int(items_[size_t(j)]->slotWidth);
        gap = (kWindowWidth - sum) / (visibleCount_ - 1);
    }
    float s = 0;
    for (int j = 0; j < n; ++j)
    {
        nG_InventoryObj* item = items_[size_t(j)];
        const float w = item->slotWidth;
        float target;
        // Items before the window wait just outside its left edge, and items after it wait just
        // outside its right edge.
        if (j < firstVisible_)
            target = -(w / 2) - kHalfWindow;
        else if (j >= end)
            target = w / 2 + kHalfWindow;
        else
        {
            target = s - kHalfWindow + w / 2;
            s += w + float(gap);
        }
        item->slideTo = target;
        // A New item appears directly at its target. Any other item gets a slide from where it
        // stands.
        if (item->GetState() == nG_InventoryObj::New)
            item->slotX = item->slideFrom = target;
        else if (item->slotX != target)
        {
            item->slideFrom = item->slotX;
            item->slideT = 1;
        }
        else
        {
            // Already there: a slide still running towards an older target ends here.
            item->slideFrom = target;
            item->slideT = 0;
        }
    }
}

// Example of the last rule: an object inside another item's wrapped object cannot be held on its
// own.
bool nG_Inventory::Holdable(const zK_Object* object) const
{
    // A root, the strip, anything that contains it or lies in it, or an item lifted out of it.
    if (!object || !object->Parent() || Inside(object, this) || Inside(this, object))
        return false;
    for (size_t i = 0; i < items_.size(); ++i)
        if (itemLinks_[i] && items_[i]->Wrapped() && Inside(items_[i]->Wrapped(), object))
            return false;
    return true;
}

void nG_Inventory::Add(const std::string& itemName, const std::string& partName, const std::string& trigger)
{
    // Only objects found by name in the scene can be added. Adding an item already held just
    // raises its count.
    Prune();
    zK_Object* object = Find(itemName);
    if (!object)
        return;
    const bool restoring = LevelRestoring();

    nG_InventoryObj* item = Item(itemName);
    if (item)
    {
        ++item->count;
        if (restoring)
            item->RefreshCount();
    }
    else
    {
        if (!Holdable(object))
        {
            ReportError("Error: inventory cannot hold \"%s\".", itemName.c_str());
            return;
        }
        // The wrapper is added under the strip at z 100 before Take, so Take runs while it is
        // already in the tree.
        auto holder = std::make_unique<nG_InventoryObj>(object);
        holder->posZ = 100;
        item = holder.get();
        const bool attached = HasCore() ? Attach(GetCore().scene(), this, std::move(holder))
                                        : AddChild(this, std::move(holder));
        if (attached)
            item->Take();
        if (!attached || item->Lost())
        {
            // The tree refused the move (an object named like its new parent lies inside it).
            ReportError("Error: inventory cannot hold \"%s\".", itemName.c_str());
            if (attached)
                Discard(item);
            return;
        }
        items_.push_back(item);
        itemLinks_.emplace_back(item);
    }

    // Bring the item into the window.
    const int k = IndexOf(item);
    // Moving forward, the start advances until item k fits. Example: with every slot 200 and a 600
    // window, first 0 and k 4, the start passes 1 and stops at 2, showing items 2 to 4. Moving
    // back, the window starts at k.
    if (firstVisible_ < k)
        while (firstVisible_ < k && k >= firstVisible_ + WindowSize(firstVisible_))
            ++firstVisible_;
    else
        firstVisible_ = k;
    visibleCount_ = WindowSize(firstVisible_);
    Layout();

    // Only the first copy appears. On a restore it is placed directly, without the appearing
    // state.
    if (item->count == 1)
        item->SetState(restoring ? nG_InventoryObj::Placed : nG_InventoryObj::Appear);
    zK_Object* part = Find(partName);
    if (part && part != object && !Holdable(part))
    {
        ReportError("Error: inventory cannot take \"%s\" as a part of \"%s\".", partName.c_str(),
                    itemName.c_str());
        part = nullptr;
    }
    // A part that is the item itself is dropped.
    if (part == object)
        part = nullptr;
    if (restoring)
    {
        // Loading a saved game: the item is simply there, with nothing flying and nothing fired.
        if (part)
            Discard(part);
        return;
    }
    item->StartPart(part, trigger);
}

void nG_Inventory::Remove(const std::string& itemName)
{
    Prune();
    if (nG_InventoryObj* item = Item(itemName))
        RemoveAt(size_t(IndexOf(item)));
}

void nG_Inventory::RemoveAt(size_t index)
{
    const int n = int(items_.size());
    // Measured before erasing: the items did not all fit, the removed one was at or after the
    // window start, and the window reached the last item. Re-anchoring then keeps the window flush
    // with the end and brings in an earlier item.
    const bool anchored =
        WindowSize(0) < n && int(index) >= firstVisible_ && firstVisible_ + visibleCount_ == n;
    nG_InventoryObj* item = items_[index];
    if (item->Lost())
        item->Release(); // somebody else has the object now: it is not ours to destroy
    else
        item->SetState(nG_InventoryObj::Placed);
    Discard(item);
    EraseItem(index);
    // A window starting past the last item would show nothing while items are held.
    if (anchored || firstVisible_ >= int(items_.size()))
        firstVisible_ = AnchoredStart();
    visibleCount_ = WindowSize(firstVisible_);
    Layout();
    // Restores the default cursor if the null shape is current.
    if (zK_Cursor* cursor = GetCursor(); cursor && cursor->Current() == kCursorNull)
        cursor->Select(kCursorDefault);
}

void nG_Inventory::EraseItem(size_t index)
{
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    itemLinks_.erase(itemLinks_.begin() + std::ptrdiff_t(index));
}

void nG_Inventory::Discard(zK_Object* object)
{
    // An object without a parent, or one its parent will not give up, is left alone.
    zK_Object* parent = object ? object->Parent() : nullptr;
    if (!parent)
        return;
    std::unique_ptr<zK_Object> owned = RemoveChild(parent, object, false);
    if (!owned)
        return;
    // Gone from the game now; only the memory waits.
    Deactivate(owned.get());
    // Clears the hover and drag objects when they lie in the removed subtree, so the engine keeps
    // no pointer into it. The hovered object gets a leave event first.
    if (Inside(owned.get(), HoverObject()))
    {
        HoverObject()->QueueEvent(zK_Object::EV_MLEAVE);
        SetHoverObject(nullptr);
    }
    if (Inside(owned.get(), DragObject()))
        SetDragObject(nullptr);
    discarded_.push_back(std::move(owned));
}

void nG_Inventory::Prune()
{
    bool vanished = false;
    // Walks backwards so that erasing keeps the indices still to visit valid. Lost items are
    // removed in a second pass, after the window is repaired.
    for (size_t i = items_.size(); i-- > 0;)
        if (!itemLinks_[i] || items_[i]->Parent() != this)
        {
            // Destroyed or moved away by somebody else: only the entry is left to drop.
            EraseItem(i);
            vanished = true;
        }
    if (vanished)
    {
        if (firstVisible_ >= int(items_.size()))
            firstVisible_ = AnchoredStart();
        visibleCount_ = WindowSize(firstVisible_);
        Layout();
    }
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i]->Lost())
            RemoveAt(i);
}

void nG_Inventory::ScrollRight()
{
    Prune();
    const int n = int(items_.size());
    const int oldEnd = firstVisible_ + visibleCount_;
    // No scroll happens at the end of the list or while any item is still sliding.
    if (oldEnd >= n || AnySliding())
        return;
    // Advances until the window ends past its old end, so at least one new item shows. Example:
    // with slots 200, 400, 100, 100 and a 600 window, the start moves from 0 (end 2) to 1 (end 4).
    do
    {
        ++firstVisible_;
        visibleCount_ = WindowSize(firstVisible_);
    } while (firstVisible_ < n && firstVisible_ + visibleCount_ <= oldEnd);
    Layout();
}

void nG_Inventory::ScrollLeft()
{
    Prune();
    if (firstVisible_ <= 0 || AnySliding())
        return;
    --firstVisible_;
    visibleCount_ = WindowSize(firstVisible_);
    const int end = firstVisible_ + visibleCount_;
    // Keeps stepping back while an earlier start would end at the same item, which fills the
    // window to the left. Example: with slots 100, 100, 400 and a 600 window, going back from 2
    // stops at 0.
    while (firstVisible_ > 0 && firstVisible_ - 1 + WindowSize(firstVisible_ - 1) == end)
    {
        --firstVisible_;
        visibleCount_ = WindowSize(firstVisible_);
    }
    Layout();
}

void nG_Inventory::Place()
{
    // The strip eases along a quarter sine. A slide_ of 0 puts it at 768, 1 at 697, and 0.5 at
    // about 718.
    posY = 768 - 71 * std::sin(slide_ * 1.570796f);
}

void nG_Inventory::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    discarded_.clear();
    Prune();
    const float dt = time.elapsed;
    // slide_ falls towards 0 while retracting and rises towards 1 otherwise, at kSlideSpeed per
    // second.
    slide_ = retract_ ? std::max(0.0f, slide_ - kSlideSpeed * dt) : std::min(1.0f, slide_ + kSlideSpeed * dt);
    Place();
    const bool busy = std::any_of(items_.begin(), items_.end(), [](const nG_InventoryObj* item) {
        return item->GetState() == nG_InventoryObj::Appear ||
               item->GetState() == nG_InventoryObj::Returning || item->PartsInFlight();
    });
    // Decided after moving, so it applies from the next update. The strip stays out while an item
    // appears, returns or has parts flying, or while the pointer is over it.
    retract_ = !(busy || pointerOver_);
}

bool nG_Inventory::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams&)
{
    // Only a move over one of the strip's descendants counts as being over the strip. Any other
    // event clears pointerOver_.
    if (event.type == EngineEvent::MouseMove && alreadyHit && alreadyHit != this && Inside(this, alreadyHit))
    {
        pointerOver_ = true;
        if (!DragObject())
            if (zK_Cursor* cursor = GetCursor())
                cursor->Select(kCursorDefault);
        return true;
    }
    pointerOver_ = false;
    return false;
}

void nG_Inventory::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}

void nG_Inventory::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_Inventory::OnMessage(int id, void* data)
{
    // Messages with null data are dropped.
    if (!data)
        return;
    switch (id)
    {
    case MSG_ADD_TO_INVENTORY: {
        const auto* message = static_cast<const InventoryAddMsg*>(data);
        Add(message->name, message->part, message->trigger);
        return;
    }
    case MSG_DEL_FROM_INVENTORY:
        Remove(static_cast<const NameMsg*>(data)->name);
        return;
    case MSG_INVENTORY_INPUT:
        input = *static_cast<const bool*>(data);
        // Switched off under the pointer, the strip would otherwise stay out until input returns.
        if (!input)
            pointerOver_ = false;
        return;
    case MSG_INVENTORY_SCROLL_RIGHT:
        ScrollRight();
        return;
    case MSG_INVENTORY_SCROLL_LEFT:
        ScrollLeft();
        return;
    default:
        return;
    }
}
