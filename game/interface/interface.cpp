/*
 * Creates three layer objects under the interface panel and fills them with the children listed in
 * a static table. Each child gets an id that is published as a Lua global, recorded in registry_
 * together with its name, factory and layer, and then instantiated. After construction, mediator
 * messages add or remove children by id, switch input, hide or show the bottom layer with or
 * without a fade, and pause the lower two layers. Removed children leave the tree at once but are
 * kept in removed_ until the next Update frees them. Update also moves the bottom layer's alpha
 * towards the hidden or shown target.
 */
#include "game/interface/interface.h"

extern "C" {
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/scene/scene.h"
#include "engine/script/sandbox.h"
#include "game/flow/messages.h"
#include "game/interface/black_bar_text.h"
#include "game/interface/character_dialog.h"
#include "game/interface/dialog.h"
#include "game/interface/ho_dialog.h"
#include "game/interface/btn_guide.h"
#include "game/interface/btn_hint.h"
#include "game/interface/btn_info.h"
#include "game/interface/btn_map.h"
#include "game/interface/btn_menu.h"
#include "game/interface/btn_reset.h"
#include "game/interface/btn_skip.h"
#include "game/interface/ho_collector.h"
#include "game/interface/frame_subroom.h"
#include "game/interface/interface_bg.h"
#include "game/interface/modal_window.h"
#include "game/interface/popup.h"
#include "game/interface/story_dialog.h"
#include "game/interface/inventory.h"
#include "game/interface/tasks.h"
#include "game/screens/map.h"
#include "game/screens/video_frame.h"

#include <algorithm>

namespace {

// Gives a factory that constructs T from the child's name. Every row of the table uses one.
template <typename T> nG_Interface::Factory Make()
{
    return [](const std::string& name) -> std::unique_ptr<zK_Object> { return std::make_unique<T>(name); };
}

struct RegistryRow
{
    int id;
    const char* global;
    const char* name;
    nG_Interface::Factory factory; // empty until the child's class exists
    nG_Interface::Layer layer;
};

// In creation order. Each child's pos_z is its id, so within a layer children draw in id order.
const RegistryRow* Registry(size_t& count)
{
    using L = nG_Interface::Layer;
    static const RegistryRow rows[] = {
        {0, "INT_BG0", "ng_interface_bg0", Make<nG_InterfaceBg0>(), L::Bottom},
        {12, "INT_BG1", "ng_interface_bg1", Make<nG_InterfaceBg1>(), L::Bottom},
        {14, "INT_BLACKBAR", "ng_black_bar", Make<nG_BlackBarText>(), L::Bottom},
        {17, "INT_BTN_MENU", "ng_int_btn_menu", Make<nG_BtnMenu>(), L::Bottom},
        {21, "INT_MODALWINDOW", "ng_modalwindow", Make<nG_ModalWindow>(), L::Top},
        {15, "INT_DIALOG", "ng_dialog", Make<nG_Dialog>(), L::Bottom},
        {1, "INT_FRAMESUBROOM", "ng_frame_subroom", Make<nG_FrameSubroom>(), L::Bottom},
        {3, "INT_INVENTORY", "ng_inventory", Make<nG_Inventory>(), L::Bottom},
        {4, "INT_TASKS", "ng_tasks", Make<nG_Tasks>(), L::Bottom},
        {6, "INT_HO_DIALOG", "ng_ho_dialog", Make<nG_HoDialog>(), L::Bottom},
        {18, "INT_HO_COLLECTOR", "ng_ho_collector", Make<nG_HoCollector>(), L::Bottom},
        {22, "INT_POPUP", "ng_popup", Make<nG_Popup>(), L::Top},
        {7, "INT_BTN_SKIP", "ng_int_btn_skip", Make<nG_BtnSkip>(), L::Bottom},
        {9, "INT_BTN_RESET", "ng_int_btn_reset", Make<nG_BtnReset>(), L::Bottom},
        {10, "INT_BTN_INFO", "ng_int_btn_info", Make<nG_BtnInfo>(), L::Bottom},
        {5, "INT_BTN_HINT", "ng_int_btn_hint", Make<nG_BtnHint>(), L::Bottom},
        {19, "INT_VIDEOFRAME", "ng_videoframe", Make<nG_VideoFrame>(), L::Middle},
        {8, "INT_BTN_GUIDE", "ng_btn_guide", Make<nG_BtnGuide>(), L::Bottom},
        {16, "INT_CHARACTER_DIALOG", "ng_character_dlg", Make<nG_CharacterDialog>(), L::Middle},
        {20, "INT_STORY_DIALOG", "ng_story_dlg", Make<nG_StoryDialog>(), L::Middle},
        {13, "INT_BTN_MAP", "ng_btn_map", Make<nG_BtnMap>(), L::Bottom},
        {11, "INT_MAP", "ng_map", Make<nG_Map>(), L::Bottom},
    };
    // The element count of the static array, which is returned through count.
    count = sizeof rows / sizeof rows[0];
    return rows;
}

// Without a core or a Lua state no global is set, but the child is still registered and created.
void PublishGlobal(const char* global, int id)
{
    if (!HasCore() || !GetCore().lua())
        return;
    lua_State* L = GetCore().lua();
    lua_pushinteger(L, id);
    SetGlobalRaw(L, global);
}
} // namespace

// name is set before SetUp because the layer names are built from it.
nG_Interface::nG_Interface()
{
    name = "ng_interface";
    SetUp();
}

// Stops the mediator from delivering messages to this object once it is destroyed.
nG_Interface::~nG_Interface()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_Interface::SetUp()
{
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_INTERFACE_ADD_CHILD, MSG_INTERFACE_REMOVE_CHILD, MSG_INTERFACE_INPUT,
                       MSG_INTERFACE_VISIBLE, MSG_INTERFACE_CHILD_INPUT, MSG_PAUSE_LEVEL})
            mediator->Listen(id, this);
    fadeAlpha_ = 1.0f;
    hidden_ = false;
    const char* const suffixes[] = {"_l0", "_l1", "_l2"};
    // The layers get z 0, 1 and 2 and are stored by index, so Bottom, Middle and Top in the Layer
    // enum index layers_ directly.
    for (int i = 0; i < 3; ++i)
    {
        auto layer = std::make_unique<zK_Object>();
        layer->name = name + suffixes[i];
        layer->posZ = float(i);
        layers_[i] = layer.get();
        AddChild(this, std::move(layer));
    }
    size_t count = 0;
    const RegistryRow* rows = Registry(count);
    // Rows are handled in table order rather than id order. For example, the modal window (id 21)
    // is created before the dialog (id 15), while each child's z is still its id.
    for (size_t i = 0; i < count; ++i)
    {
        registry_[rows[i].id] = ChildEntry{rows[i].name, rows[i].factory, rows[i].layer};
        PublishGlobal(rows[i].global, rows[i].id);
        AddChildById(rows[i].id);
    }
}

// Looks up the child by its registered name. An unknown id, or a registered child that is not
// present at the moment, yields null.
zK_Object* nG_Interface::FindRegistered(int id) const
{
    const auto entry = registry_.find(id);
    return entry == registry_.end() ? nullptr : FindChild(this, entry->second.name, true);
}

// Unknown ids, children already present, entries with an empty factory and factories that produce
// nothing are each ignored; only an existing child is reported. With a core, the child is attached
// through the scene; without one, it is simply added to the layer.
void nG_Interface::AddChildById(int id)
{
    const auto entry = registry_.find(id);
    if (entry == registry_.end())
        return;
    if (FindChild(this, entry->second.name, true))
    {
        ReportError("Warning: interface child \"%s\" is already exist.", entry->second.name.c_str());
        return;
    }
    if (!entry->second.factory)
        return;
    std::unique_ptr<zK_Object> child = entry->second.factory(entry->second.name);
    if (!child)
        return;
    // Orders the child by id within its layer.
    child->posZ = float(id);
    zK_Object* layer = layers_[entry->second.layer];
    if (HasCore())
        Attach(GetCore().scene(), layer, std::move(child));
    else
        AddChild(layer, std::move(child));
}

namespace {
// A removed child waits for the next update to be freed; it must not answer messages meanwhile, or a
// child added again under the same id would share them with its predecessor.
void StopListening(zK_Object* object)
{
    if (auto* listener = dynamic_cast<zK_Listener*>(object))
        if (zK_Mediator* mediator = GetMediator())
            mediator->UnlistenAll(listener);
    for (const auto& child : object->Children())
        StopListening(child.get());
}
} // namespace

void nG_Interface::RemoveChildById(int id)
{
    zK_Object* child = FindRegistered(id);
    // A child that is absent, or that has no parent, is left untouched.
    if (!child || !child->Parent())
        return;
    // Out of the tree at once, freed at the next update: the request may come from a trigger that
    // the child itself runs while it handles a click.
    std::unique_ptr<zK_Object> removed = RemoveChild(child->Parent(), child, false);
    // The child is deactivated and unsubscribed before it is parked. It still exists until the
    // next Update, so this keeps it inert in the meantime.
    Deactivate(removed.get());
    StopListening(removed.get());
    removed_.push_back(std::move(removed));
}

void nG_Interface::SetChildInputById(int id, bool flag)
{
    if (zK_Object* child = FindRegistered(id))
        child->input = flag;
}

// Removed children are freed only after the base update has run. When the alpha is already at its
// target, SetBottomAlpha is skipped. At 4 per second, a full fade takes a quarter of a second.
void nG_Interface::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    removed_.clear();
    if (hidden_ && fadeAlpha_ > 0)
        fadeAlpha_ = std::max(0.0f, fadeAlpha_ - kFadeSpeed * time.elapsed);
    else if (!hidden_ && fadeAlpha_ < 1)
        fadeAlpha_ = std::min(1.0f, fadeAlpha_ + kFadeSpeed * time.elapsed);
    else
        return;
    SetBottomAlpha(fadeAlpha_);
}

// Only the bottom layer fades; Middle and Top keep their own alpha.
void nG_Interface::SetBottomAlpha(float alpha)
{
    layers_[Bottom]->params.alpha = alpha;
    // A layer faded out entirely need not be drawn; it still takes input as ManageInterface says.
    layers_[Bottom]->visible = alpha > 0;
}

// Messages with null data are dropped. The payload type depends on the id: an int for add and
// remove, a struct for child input and for flags, and a bool for pause.
void nG_Interface::OnMessage(int id, void* data)
{
    if (!data)
        return;
    switch (id)
    {
    case MSG_INTERFACE_ADD_CHILD:
        AddChildById(*static_cast<const int*>(data));
        return;
    case MSG_INTERFACE_REMOVE_CHILD:
        RemoveChildById(*static_cast<const int*>(data));
        return;
    case MSG_INTERFACE_CHILD_INPUT: {
        const auto* message = static_cast<const InterfaceChildInputMsg*>(data);
        SetChildInputById(message->id, message->flag);
        return;
    }
    case MSG_INTERFACE_INPUT:
        // Input is switched for the bottom layer only.
        layers_[Bottom]->input = static_cast<const InterfaceFlagsMsg*>(data)->input;
        return;
    case MSG_INTERFACE_VISIBLE: {
        const auto* flags = static_cast<const InterfaceFlagsMsg*>(data);
        // With a fade, only the target changes and Update moves the alpha. Without one, the alpha
        // jumps straight to 1 or 0.
        hidden_ = !flags->visible;
        if (!flags->fade)
        {
            fadeAlpha_ = flags->visible ? 1.0f : 0.0f;
            SetBottomAlpha(fadeAlpha_);
        }
        return;
    }
    case MSG_PAUSE_LEVEL: {
        const bool paused = *static_cast<const bool*>(data);
        // Top keeps running while paused, so its children, the modal window and the popup, still
        // work.
        layers_[Bottom]->active = layers_[Middle]->active = !paused;
        return;
    }
    default:
        return;
    }
}
