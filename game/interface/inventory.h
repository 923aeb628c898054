// The inventory strip: the picked-up scene objects in a scrolling window of slots, sliding out of
// view when the pointer is elsewhere.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <vector>

class nG_InterfButton;
class nG_InventoryObj;

class nG_Inventory : public zK_Object, public zK_Listener
{
public:
    static constexpr int kWindowWidth = 666; // pixels of slots the strip shows
    static constexpr float kSlideSpeed = 1.5f;

    // Builds the background, header and arrows, and listens for the inventory messages.
    explicit nG_Inventory(const std::string& inventoryName = "ng_inventory");
    ~nG_Inventory() override;

    // Takes the object `name` into the strip (or counts one more part of it); a part object flies in
    // and `trigger` fires when it lands.
    void Add(const std::string& name, const std::string& partName, const std::string& trigger);
    void Remove(const std::string& name);
    void ScrollLeft();
    void ScrollRight();
    // Arrows, gap and the slot each item slides to.
    void Layout();
    // How many items from `start` fit in the window.
    int WindowSize(int start) const;

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void Restore(bool flag) override;
    void OnAttach() override;
    void OnMessage(int id, void* data) override;

    const std::vector<nG_InventoryObj*>& Items() const { return items_; }
    nG_InventoryObj* Item(const std::string& name) const;
    int FirstVisible() const { return firstVisible_; }
    int VisibleCount() const { return visibleCount_; }
    float Slide() const { return slide_; }
    bool Retract() const { return retract_; }
    bool PointerOverInventory() const { return pointerOver_; }
    nG_InterfButton* LeftArrow() const;
    nG_InterfButton* RightArrow() const;

private:
    void Place();
    bool AnySliding() const;
    // Drops items whose holder or object somebody else destroyed or took away.
    void Prune();
    // Takes a holder out of the tree at once and frees it at the next update, so that a removal
    // asked for from inside the holder's own subtree never frees an object that is still running.
    void Discard(zK_Object* object);
    // Removes the item at `index`, keeping a window that ended at the last item anchored there.
    void RemoveAt(size_t index);
    void EraseItem(size_t index);
    int IndexOf(const nG_InventoryObj* item) const;
    // The window after a removal that kept it anchored at the right end.
    int AnchoredStart() const;
    // Objects the strip cannot hold: the inventory, what contains it, and what it contains.
    bool Holdable(const zK_Object* object) const;

    std::vector<nG_InventoryObj*> items_;
    std::vector<zK_ObjectLink> itemLinks_; // alongside items_: read null once a holder is destroyed
    std::vector<std::unique_ptr<zK_Object>> discarded_;
    zK_ObjectLink left_, right_; // the arrows

    int firstVisible_ = 0;
    int visibleCount_ = 0;
    float slide_ = 0;
    bool retract_ = true;
    bool pointerOver_ = false;
};
