/*
 * Builds and runs one level: its rooms, its close-up sub-rooms and the layers around them. SetUp
 * subscribes to level messages, resets the script tables, and builds a black cover, a cheat
 * overlay, the interface panel, an internal container with a blurred backdrop and a close button,
 * and a rooms hub parked under the scene's storage root. Rooms are looked up by name in the hub.
 * SwitchRoom and OpenSubRoom move them into the internal container and record them in the current,
 * waiting and sub-room links; ParkRoom moves them back into the hub. Update completes transitions,
 * and incoming messages trigger room changes or answer queries.
 */
#include "game/flow/level.h"

extern "C" {
#include <lua.h>
}

#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/render/render.h"
#include "engine/render/texture.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/cheat_highlight.h"
#include "game/flow/messages.h"
#include "game/flow/room.h"
#include "game/flow/sub_room.h"
#include "game/interface/interf_button.h"
#include "game/interface/interface.h"
#include "game/persistence/profiles.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
constexpr int kAlphaTrack = 8;
constexpr int kCursorDefault = 1;
constexpr float kBackdropSeconds = 0.6f;
const char* const kBlackTexture = "assets/interface/main/black";

struct CursorGlobal
{
    const char* name;
    int value;
};
// Cursor names and numbers handed to scripts as fields of the ng_var table.
const CursorGlobal kCursorGlobals[] = {
    {"CURSOR_NULL", 0}, {"CURSOR_DEFAULT", 1}, {"CURSOR_LOUPE", 2},   {"CURSOR_GET", 3},
    {"CURSOR_HAND", 4}, {"CURSOR_USE", 5},     {"CURSOR_DOWN", 6},    {"CURSOR_UP", 7},
    {"CURSOR_LEFT", 8}, {"CURSOR_RIGHT", 9},   {"CURSOR_FINGER", 10},
};

// Runs for every new level, so both script tables are replaced with fresh ones and whatever
// scripts stored in ng_global is dropped.
void CreateScriptGlobals()
{
    if (!HasCore() || !GetCore().lua())
        return;
    lua_State* L = GetCore().lua();
    lua_newtable(L);
    SetGlobalRaw(L, "ng_global");
    lua_newtable(L);
    for (const CursorGlobal& cursor : kCursorGlobals)
    {
        lua_pushinteger(L, cursor.value);
        lua_setfield(L, -2, cursor.name);
    }
    SetGlobalRaw(L, "ng_var");
}

// Hands ownership to the parent while keeping a typed pointer for the level's own fields.
template <typename T> T* Adopt(zK_Object* parent, std::unique_ptr<T> child)
{
    T* raw = child.get();
    std::unique_ptr<zK_Object> owned = std::move(child);
    AddChild(parent, std::move(owned));
    return raw;
}

// True while the object still has any track running.
bool TrackLeft(const zK_Object* object)
{
    return !object->tracks.empty();
}
} // namespace

nG_Level::nG_Level(const std::string& module, const std::string& trigger)
{
    name = "ng_level";
    SetUp();
    if (!module.empty())
        ModLoad(module);
    // The trigger is only queued here, under the "ng_level" name; it does not run inside the
    // constructor.
    if (!trigger.empty() && HasCore())
        GetCore().triggers().QueueCall("ng_level", trigger);
}

nG_Level::~nG_Level()
{
    // updates_ reaches 2 only after two updates. A level discarded before then is not saved.
    if (updates_ >= 2)
        if (nG_Profiles* profiles = GetProfiles())
            profiles->SaveCurrent();
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    // The rooms hub lives under the storage root, which the application clears after the level.
}

void nG_Level::SetUp()
{
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_ROOM_COMMAND, MSG_BLOCK_SUBROOM_CLOSE, MSG_PAUSE_LEVEL, MSG_BACKDROP,
                       MSG_CURRENT_ROOM, MSG_CLOSE_SUBROOM, MSG_LEVEL_RESTORING, MSG_AUTO_SAVE})
            mediator->Listen(id, this);
    CreateScriptGlobals();

    auto hub = std::make_unique<zK_Object>();
    hub->name = "ng_rooms_hub";
    auto internal = std::make_unique<zK_Object>();
    internal->name = "ng_level_internal";
    internal->posZ = 0;
    auto panel = std::make_unique<nG_Interface>();
    panel->posZ = 1;

    auto black = std::make_unique<zK_Sprite>();
    black->name = "ng_level_black";
    black->SetRes(kBlackTexture);
    black->posX = 512;
    black->posY = 384;
    black->posZ = 1000;
    black->scaleX = 683;
    black->scaleY = 512;
    black->input = false;
    // Only the first key counts: the cover stays opaque until the track ends in its first update.
    const float coverKeys[] = {0, zK_AnimTrack::CURVE_EASE_IN_OUT, 1, 0.4f};
    // The cover starts fully opaque and is hidden by Update once this track has ended.
    StartTrack(black.get(), kAlphaTrack, false, true, "", coverKeys, 4);
    black_ = Adopt(this, std::move(black));

    // The backdrop and the close button sit between the current room (pos_z 1) and the sub-room
    // (pos_z 4) inside the room container, so that the blur covers only the room behind the close-up
    // and the close button takes only the clicks that miss the sub-room; the interface stays above.
    auto backdrop = std::make_unique<zK_Sprite>();
    backdrop->name = "ng_level_blur";
    backdrop->posX = 512;
    backdrop->posY = 384;
    backdrop->posZ = 2;
    backdrop->scaleX = backdrop->scaleY = 2;
    backdrop->input = backdrop->active = backdrop->visible = false;
    backdrop_ = Adopt(internal.get(), std::move(backdrop));

    auto close = std::make_unique<nG_InterfButton>("ng_level_close_sub_btn");
    close->posX = 512;
    close->posY = 384;
    close->posZ = 0;
    close->Build(InterfButtonDesc());
    // The rectangle spans 1366 by 768, centred on the button, so it catches clicks across the
    // whole area around the sub-room.
    close->SetInputRect(-683, -384, 1366, 768);
    close->clickMessage = MSG_CLOSE_SUBROOM;
    // The button takes input only while a sub-room is open: OpenSubRoom enables it and
    // SubRoomCleanUp disables it.
    close->input = false;
    closeButton_ = Adopt(internal.get(), std::move(close));

    cheatHighlight_ = Adopt(this, std::make_unique<nG_CheatHighlight>());

    interface_ = Adopt(this, std::move(panel));
    internal_ = Adopt(this, std::move(internal));
    // The hub is held by a link because the storage root owns it. Without a core it is attached
    // nowhere and is destroyed when SetUp returns.
    roomsHub_ = zK_ObjectLink(hub.get());
    if (HasCore())
        Attach(GetCore().scene(), GetCore().scene().Storage(), std::move(hub));
}

nG_Room* nG_Level::CurrentRoom() const
{
    // These unchecked casts depend on the links being set only from objects already checked as
    // "room" or "subroom".
    return static_cast<nG_Room*>(current_.get());
}

nG_Room* nG_Level::WaitingRoom() const
{
    return static_cast<nG_Room*>(waiting_.get());
}

nG_SubRoom* nG_Level::SubRoom() const
{
    return static_cast<nG_SubRoom*>(subRoom_.get());
}

zK_Object* nG_Level::RoomsHub() const
{
    return roomsHub_.get();
}

void nG_Level::ParkRoom(nG_Room* room)
{
    // Moves a room back under the hub. This does nothing without a hub or a core.
    if (room && roomsHub_ && HasCore())
        Attach(GetCore().scene(), roomsHub_.get(), room);
}

void nG_Level::FollowWithCheatHighlight(zK_Object* target)
{
    if (cheatHighlight_)
        cheatHighlight_->SetTarget(target);
}

namespace {
// Only rooms answer to room requests: another kind of object of that name is not a room.
nG_Room* AsRoom(zK_Object* object)
{
    if (!object)
        return nullptr;
    const std::string type = object->GetType();
    // Accepting "subroom" here relies on a sub-room being a room, which the casts in Update also
    // assume.
    return type == "room" || type == "subroom" ? static_cast<nG_Room*>(object) : nullptr;
}
} // namespace

void nG_Level::SwitchRoom(const std::string& roomName, bool animated)
{
    // Only parked rooms are searched. The current and waiting rooms sit in the internal container,
    // hence the special case below.
    nG_Room* room = roomsHub_ ? AsRoom(FindChild(roomsHub_.get(), roomName, false)) : nullptr;
    // Going back to the room that is still fading out: it is parked at once and opens again.
    if (!room && WaitingRoom() && WaitingRoom()->name == roomName)
    {
        room = WaitingRoom();
        ParkRoom(room);
        waiting_ = zK_ObjectLink();
    }
    // Asking for the room already current changes nothing apart from the auto-save below.
    if (room && room != CurrentRoom())
    {
        if (nG_Room* current = CurrentRoom())
        {
            // A room still closing from an earlier switch is parked at once, so at most one room
            // ever waits.
            if (nG_Room* waiting = WaitingRoom())
                ParkRoom(waiting);
            waiting_ = zK_ObjectLink(current);
            // The outgoing room drops below the incoming one, which is raised to z 1 below.
            current->posZ = 0;
            current->Close(animated);
        }
        nG_SubRoom* sub = SubRoom();
        // An open sub-room is closed at once, without animation, unless closing is blocked. In
        // that case it stays open over the new room.
        if (sub && sub->State() == RoomState::Open && !subRoomCloseBlocked_)
        {
            sub->Close(false);
            SubRoomCleanUp();
        }
        current_ = zK_ObjectLink(room);
        if (HasCore())
            Attach(GetCore().scene(), internal_, room);
        room->posZ = 1;
        room->Open(animated);
        // An animated switch turns level input off; Update turns it on again once the shown room
        // reports Open.
        if (animated)
            input = false;
        FollowWithCheatHighlight(SubRoom() ? static_cast<zK_Object*>(SubRoom()) : room);
    }
    // Auto-save runs on every call, even when the name matched no room or named the current room.
    if (autoSave_)
        if (nG_Profiles* profiles = GetProfiles())
            profiles->SaveCurrent();
}

void nG_Level::OpenSubRoom(const std::string& roomName, int startX, int startY, int endX, int endY,
                           bool animated)
{
    nG_SubRoom* sub = nullptr;
    if (roomsHub_)
        if (zK_Object* found = FindChild(roomsHub_.get(), roomName, false))
            if (std::string(found->GetType()) == "subroom")
                sub = static_cast<nG_SubRoom*>(found);
    if (!sub)
        return;
    // A close-up already up is put away first, so that it never stays on screen without its level
    // remembering it.
    if (SubRoom())
    {
        SubRoom()->Close(false);
        SubRoomCleanUp();
    }
    subRoom_ = zK_ObjectLink(sub);
    if (HasCore())
        Attach(GetCore().scene(), internal_, sub);
    sub->posZ = 4;
    // All four values at zero mean the sub-room keeps its own start and end points.
    if (startX || startY || endX || endY)
    {
        sub->startX = startX;
        sub->startY = startY;
        sub->endX = endX;
        sub->endY = endY;
    }
    sub->Open(animated);
    zK_Rect bounds = sub->GetDrawRect();
    SendMessage(MSG_SUBROOM_OPENING, &bounds);

    // The button is raised to z 3: above the backdrop at 2 and below the sub-room at 4.
    closeButton_->posZ = 3;
    closeButton_->input = true;
    if (nG_Room* current = CurrentRoom())
    {
        current->input = false;
        current->active = false;
        // The backdrop is drawn only when a current room exists to blur.
        backdropOn_ = true;
        RenderBackdrop();
    }
    if (animated)
        input = false;
    FollowWithCheatHighlight(sub);
}

void nG_Level::CloseSubRoom(bool animated)
{
    nG_SubRoom* sub = SubRoom();
    // Closing is refused when there is no sub-room, when closing is blocked, or when the sub-room
    // is still opening or closing.
    if (!sub || subRoomCloseBlocked_ || sub->State() != RoomState::Open)
        return;
    sub->Close(animated);
    // An animated close only starts the backdrop fade; Update finishes the cleanup once the
    // sub-room reports Closed.
    if (animated)
        backdropOn_ = false;
    else
        SubRoomCleanUp();
    FollowWithCheatHighlight(CurrentRoom());
}

void nG_Level::SubRoomCleanUp()
{
    // Zeroing the timer removes the backdrop at once, with no fade-out.
    backdropTime_ = 0;
    backdropOn_ = false;
    backdrop_->params.alpha = 0;
    backdrop_->visible = false;
    if (nG_Room* current = CurrentRoom())
    {
        current->input = true;
        current->active = true;
    }
    closeButton_->input = false;
    // The close button sinks behind the rooms until a sub-room opens again.
    closeButton_->posZ = -1;
    if (nG_SubRoom* sub = SubRoom())
        ParkRoom(sub);
    subRoom_ = zK_ObjectLink();
    if (zK_Cursor* cursor = GetCursor())
        cursor->Select(kCursorDefault);
}

void nG_Level::RenderBackdrop()
{
    if (!backdropOn_)
        return;
    backdrop_->visible = true;
    zK_Render* renderer = GetRenderer();
    nG_Room* room = CurrentRoom();
    if (!renderer || !room)
        return;
    // The room is drawn straight at the blurred copy's half size: the same picture as drawing it
    // whole and scaling it down, for a quarter of the fill.
    const float width = QueryAppWidth(), halfWidth = width / 2, halfHeight = kLogicalHeight / 2.0f;
    renderer->BeginRenderTarget(halfWidth, halfHeight);
    zK_DrawParams origin;
    origin.matrix = VX40::TMat4::Translation((width - kLogicalWidth) / 2, 0) * VX40::TMat4::Scale(0.5f, 0.5f);
    DrawTree(room, *renderer, origin);
    std::shared_ptr<zK_Texture> picture = renderer->EndRenderTarget();
    // If the render target gives back no texture, the backdrop keeps its previous picture.
    if (picture)
        backdrop_->SetTextureRef(renderer->MakeBlurredTexture(picture, halfWidth, halfHeight, 1));
}

void nG_Level::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // The count stops at 2, which is all the destructor needs.
    if (updates_ < 2)
        ++updates_;
    if (black_->visible && !TrackLeft(black_))
    {
        black_->visible = false;
        black_->active = false;
    }
    if (nG_Room* waiting = WaitingRoom(); waiting && waiting->State() == RoomState::Closed)
    {
        ParkRoom(waiting);
        waiting_ = zK_ObjectLink();
    }
    if (nG_SubRoom* sub = SubRoom(); sub && sub->State() == RoomState::Closed)
        SubRoomCleanUp();
    // Nothing here turns input off. It only comes back on once whichever room is showing has fully
    // opened.
    nG_Room* shown = SubRoom() ? static_cast<nG_Room*>(SubRoom()) : CurrentRoom();
    if (shown && shown->State() == RoomState::Open)
        input = true;
    MoveBackdrop(time.elapsed);
}

void nG_Level::MoveBackdrop(float elapsed)
{
    if (backdropOn_)
    {
        // With a step of 0.15 s from zero, the alpha becomes 0.15 / 0.6 = 0.25. It reaches 1 after
        // 0.6 s and stays there.
        backdropTime_ = std::min(backdropTime_ + elapsed, kBackdropSeconds);
        backdrop_->params.alpha = backdropTime_ / kBackdropSeconds;
    }
    else if (backdropTime_ > 0)
    {
        // Fades out at the same rate and hides the backdrop at zero. After SubRoomCleanUp the
        // timer is already zero, so this branch is skipped.
        backdropTime_ = std::max(backdropTime_ - elapsed, 0.0f);
        backdrop_->params.alpha = backdropTime_ / kBackdropSeconds;
        if (backdropTime_ == 0)
            backdrop_->visible = false;
    }
}

bool nG_Level::HandleInput(const EngineEvent& event, zK_Object*, const zK_DrawParams&)
{
    // Cheat keys work only for a cheat profile. Every event is reported as handled either way.
    if (event.type == EngineEvent::KeyDown)
        if (nG_Profiles* profiles = GetProfiles(); profiles && profiles->IsCheatProfile())
            MapCheatKey(event.key);
    return true;
}

void nG_Level::MapCheatKey(int key)
{
    switch (key)
    {
    case 13:
        SendMessage(MSG_CHEAT_COLLECT_ONE, nullptr);
        return;
    case 9:
        SendMessage(MSG_CHEAT_HIGHLIGHT, nullptr);
        return;
    case 'H':
    case 'h':
        SendMessage(MSG_CHEAT_HINT, nullptr);
        return;
    case 'S':
    case 's':
        SendMessage(MSG_CHEAT_SKIP, nullptr);
        return;
    case ' ':
        SendMessage(MSG_CHEAT_COLLECT_ALL, nullptr);
        return;
    default:
        break;
    }
    // Any unmapped key goes to the script. The buffer fits the 19-character prefix, any int and
    // the closing bracket.
    char call[48];
    std::snprintf(call, sizeof call, "ng_cheatkeypressed(%d)", key);
    if (HasCore())
        GetCore().triggers().RunCall("", call);
}

void nG_Level::Restore(bool flag)
{
    zK_Object::Restore(flag);
    // After the base restore, the blurred picture is redrawn from the current room; this does
    // nothing while the backdrop is off.
    RenderBackdrop();
}

void nG_Level::OnMessage(int id, void* data)
{
    switch (id)
    {
    case MSG_ROOM_COMMAND: {
        const auto* command = static_cast<const RoomCommandMsg*>(data);
        if (!command)
            return;
        // The command chooses a room switch, a sub-room open (with a to d as its start and end
        // points) or a sub-room close.
        if (!command->subRoom)
            SwitchRoom(command->name, command->animated);
        else if (!command->close)
            OpenSubRoom(command->name, command->a, command->b, command->c, command->d, command->animated);
        else
            CloseSubRoom(command->animated);
        return;
    }
    case MSG_CLOSE_SUBROOM:
        // Sent by the close button's click, so this close is always animated.
        CloseSubRoom(true);
        return;
    case MSG_BLOCK_SUBROOM_CLOSE:
        if (data)
            subRoomCloseBlocked_ = *static_cast<const bool*>(data);
        return;
    case MSG_BACKDROP:
        if (!data)
            return;
        backdropOn_ = *static_cast<const bool*>(data);
        if (backdropOn_)
            RenderBackdrop();
        return;
    case MSG_PAUSE_LEVEL:
        // Pausing freezes only the internal container (rooms, backdrop and close button); the
        // interface and the cover keep running.
        if (data)
            internal_->active = !*static_cast<const bool*>(data);
        return;
    case MSG_AUTO_SAVE:
        if (data)
            autoSave_ = *static_cast<const bool*>(data);
        return;
    case MSG_CURRENT_ROOM:
        // Answers with the open sub-room if there is one, otherwise with the current room, or
        // null.
        if (data)
            *static_cast<zK_Object**>(data) = SubRoom() ? static_cast<zK_Object*>(SubRoom()) : CurrentRoom();
        return;
    case MSG_LEVEL_RESTORING:
        if (data)
            *static_cast<bool*>(data) = Restoring();
        return;
    default:
        return;
    }
}
