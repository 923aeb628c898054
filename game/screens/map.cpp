/*
 * Builds the in-game map overlay and its screens and keeps them in step through mediator messages.
 * nG_Map owns a popup, two close buttons and kScreenCount nG_MapScreen objects. The screen on show
 * is a child of the map, while the others are parked under a hub object attached to the scene's
 * storage root, or held by the map when there is no core or the root refuses it. A screen reports
 * a visit with MSG_MAP_SCREEN_VISITED, the map records it as current and broadcasts
 * MSG_MAP_SHOW_SCREEN, and each screen then moves itself between hub and map. Each screen reads
 * its rooms from a "screen.xml" and shows a button and four markers per room, their visibility
 * derived from the room's state on every MSG_MAP_REFRESH.
 */
#include "game/screens/map.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/xml_file.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "game/screens/map_popup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <tinyxml.h>

namespace {

// Cursor ids for the buttons' hoverCursor; kCursorDown is used only by the bottom close button.
constexpr int kCursorDefault = 1;
constexpr int kCursorDown = 6;
// Screen n appends n and a slash, so the first screen reads from ".../screen_1/".
constexpr const char* kScreensFolder = "assets/interface/map/screen_";
// Room buttons are named with this prefix; OnMessage cuts its seven characters to get the room
// name back.
constexpr const char* kButtonPrefix = "ng_map_";
constexpr const char* kTeleport = "ng_map_teleport";

// Moves an object that already has a parent, activated or parked as its new parent is.
void Move(zK_Object* parent, zK_Object* child)
{
    // Without a core there is no scene, and the child is only relinked with AddChild.
    if (HasCore())
        Attach(GetCore().scene(), parent, child);
    else
        AddChild(parent, child);
}

// Hands ownership to the parent and returns the raw pointer for the caller's links, or null when
// the parent refused the object.
template <typename T> T* Adopt(zK_Object* parent, std::unique_ptr<T> child)
{
    T* raw = child.get();
    std::unique_ptr<zK_Object> object(std::move(child));
    const bool adopted = HasCore() ? Attach(GetCore().scene(), parent, std::move(object))
                                   : AddChild(parent, std::move(object));
    return adopted ? raw : nullptr;
}

zK_Sprite* MakeSprite(zK_Object* parent, const std::string& name, const std::string& texture, float x,
                      float y, float z)
{
    auto sprite = std::make_unique<zK_Sprite>();
    sprite->name = name;
    sprite->SetRes(texture);
    sprite->posX = x;
    sprite->posY = y;
    sprite->posZ = z;
    // Pictures that never animate need no per-frame update.
    sprite->active = false;
    return Adopt(parent, std::move(sprite));
}

zK_Sprite* MakeMarker(zK_Object* parent, const std::string& name, const char* texture, float x, float y)
{
    zK_Sprite* marker = MakeSprite(parent, name, texture, x, y, 3);
    // A marker starts hidden and never takes input; RecomputeMarkers decides when it shows.
    if (marker)
        marker->visible = marker->input = false;
    return marker;
}

// A link whose object is gone is ignored.
void SetShown(const zK_ObjectLink& link, bool shown)
{
    if (zK_Object* object = link.get())
        object->visible = shown;
}

// A decimal number taking the whole attribute (spaces around it allowed).
bool ParseNumber(const char* text, float& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    // strtod skips leading white space, and ERANGE rejects values out of a double's range.
    // Example: " 120.5 " gives 120.5, while "12px" and "" fail.
    const double parsed = std::strtod(text, &end);
    if (end == text || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = float(parsed);
    return true;
}

std::string At(const std::string& path, int row)
{
    return path + ":" + std::to_string(row);
}

} // namespace

// ---- nG_Map ----

nG_Map::nG_Map(const std::string& mapName)
{
    name = mapName;

    leftLayer_ = MakeSprite(this, name + "_l0", "assets/interface/main/left_layer", 0, 729, 10);

    auto popup = std::make_unique<nG_MapPopup>(name + "_popup");
    popup->posZ = 1000;
    popup_ = Adopt(this, std::move(popup));

    auto button = [this](const std::string& buttonName, const InterfButtonDesc& desc, float x, float y,
                         float z) {
        auto made = std::make_unique<nG_InterfButton>(buttonName);
        made->Build(desc);
        made->posX = x;
        made->posY = y;
        made->posZ = z;
        made->clickMessage = MSG_MAP_TOGGLE;
        return Adopt(this, std::move(made));
    };
    InterfButtonDesc close;
    close.layer0Texture = "assets/interface/map/btn_close";
    close.layer1Texture = "assets/interface/map/btn_close_light";
    close.hoverCursor = kCursorDefault;
    closeButton_ = button(name + "_close_btn", close, 936, 40, 11);
    InterfButtonDesc bottom;
    bottom.layer1Texture = "assets/levels/common/gate_down";
    bottom.hoverCursor = kCursorDown;
    bottomCloseButton_ = button(name + "_close_btn_bottom", bottom, 512, 728, 5);

    auto hub = std::make_unique<zK_Object>();
    hub->name = name + "_screen_hub";
    // hub_ is a link, so it stays usable whichever of the storage root or ownedHub_ ends up owning
    // the object.
    hub_ = hub.get();
    if (HasCore())
    {
        Attach(GetCore().scene(), GetCore().scene().Storage(), std::move(hub));
        if (hub)
            ownedHub_ = std::move(hub); // refused by the storage root: keep it here
    }
    else
        ownedHub_ = std::move(hub);

    // Screens are named from 0 but numbered from 1 for their folders, so "_screen_0" reads from
    // "screen_1". All of them start parked under the hub.
    for (int i = 0; i < kScreenCount; ++i)
    {
        auto screen =
            std::make_unique<nG_MapScreen>(name + "_screen_" + std::to_string(i), i + 1, this, hub_.get());
        screen->posZ = 2;
        screens_[i] = screen.get();
        Adopt(hub_.get(), std::move(screen));
    }
    // The first screen counts as current until a visit reports another.
    currentScreen_ = name + "_screen_0";
    HoldCurrentScreen();
    PlaceLeftLayer();

    // Closed: nothing shown, updated or hit until the map button opens it.
    closing_ = true;
    fade_ = 0;
    params.alpha = 0;
    active = visible = input = false;
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_MAP_SCREEN_VISITED, MSG_MAP_TOGGLE, MSG_MAP_VISIT_ROOM, MSG_MAP_ADD_ROOM_TASK,
                       MSG_MAP_DELETE_ROOM_TASK, MSG_MAP_LOCK_ROOM})
            mediator->Listen(id, this);
}

nG_Map::~nG_Map()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    // The parked screens are the map's even though the storage root holds them.
    zK_Object* hub = hub_.get();
    // Only a hub that has a parent is removed here; otherwise ownedHub_ holds it and is destroyed
    // next.
    if (hub && hub->Parent())
        DestroyObject(RemoveChild(hub->Parent(), hub, false));
    DestroyObject(std::move(ownedHub_));
}

nG_MapScreen* nG_Map::Screen(int index) const
{
    // Out-of-range indices give null rather than reading past screens_.
    if (index < 0 || index >= kScreenCount)
        return nullptr;
    return static_cast<nG_MapScreen*>(screens_[index].get());
}

nG_MapScreen* nG_Map::ShownScreen() const
{
    // The shown screen is the one whose parent is the map; null while every screen is parked, as
    // after FinishClosing.
    for (const zK_ObjectLink& link : screens_)
        if (zK_Object* screen = link.get(); screen && screen->Parent() == this)
            return static_cast<nG_MapScreen*>(screen);
    return nullptr;
}

nG_MapPopup* nG_Map::Popup() const
{
    return static_cast<nG_MapPopup*>(popup_.get());
}

void nG_Map::HoldCurrentScreen()
{
    // Only the current screen holds its textures; every other screen drops its hold.
    for (const zK_ObjectLink& link : screens_)
        if (auto* screen = static_cast<nG_MapScreen*>(link.get()))
            screen->HoldPictures(screen->name == currentScreen_);
}

void nG_Map::PlaceLeftLayer()
{
    // Example: an app 1024 wide gives 512 - 512 + 70 = 70, and one 1366 wide gives -101, so the
    // layer stays 70 from the left edge of a width centred on 512.
    if (zK_Object* layer = leftLayer_.get())
        layer->posX = 512 - QueryAppWidth() * 0.5f + 70;
}

void nG_Map::OnAttach()
{
    zK_Object::OnAttach();
    // The layer's place depends on the app width, so it is computed again on every attach and
    // restore.
    PlaceLeftLayer();
}

void nG_Map::Restore(bool flag)
{
    zK_Object::Restore(flag);
    PlaceLeftLayer();
}

void nG_Map::Toggle()
{
    // Opening shows the map at once at its current fade; Update raises the alpha, and the
    // broadcast moves the current screen under the map.
    if (closing_)
    {
        closing_ = false;
        active = visible = input = true;
        NameMsg show{currentScreen_};
        SendMessage(MSG_MAP_SHOW_SCREEN, &show);
        return;
    }
    // Input stops at once; the map stays visible while it fades out.
    closing_ = true;
    input = false;
    // A card left up would greet the player the next time the map opens.
    if (nG_MapPopup* popup = Popup())
        popup->RequestHide();
}

void nG_Map::FinishClosing()
{
    // An empty name matches no screen, so every shown screen moves back to the hub.
    NameMsg none;
    SendMessage(MSG_MAP_SHOW_SCREEN, &none);
    active = visible = input = false;
}

void nG_Map::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float dt = time.elapsed;
    if (closing_)
    {
        // Example: with fade_ at 0.2 and a step kFadeSpeed * dt of 0.5, max clamps to 0 and the
        // map finishes closing in that frame.
        fade_ = std::max(0.0f, fade_ - kFadeSpeed * dt);
        params.alpha = fade_;
        // Also when it was opened and closed again before it had faded in at all.
        if (fade_ == 0)
            FinishClosing();
        return;
    }
    // Opening climbs to 1 at the same speed and stays there.
    fade_ = std::min(1.0f, fade_ + kFadeSpeed * dt);
    params.alpha = fade_;
}

bool nG_Map::HasRoom(const std::string& room) const
{
    for (const zK_ObjectLink& link : screens_)
        if (const auto* screen = static_cast<const nG_MapScreen*>(link.get());
            screen && screen->FindRoom(room))
            return true;
    return false;
}

void nG_Map::CheckRoom(const std::string& room)
{
    // Warns once per missing room name; the set remembers the names already reported.
    if (!HasRoom(room) && reportedRooms_.insert(room).second)
        ReportError("Warning: map has no room \"%s\".", room.c_str());
}

void nG_Map::OnMessage(int id, void* data)
{
    // A map taken out of the interface waits detached for its destruction; its successor answers.
    if (!IsAttached())
        return;
    switch (id)
    {
    case MSG_MAP_TOGGLE:
        Toggle();
        return;
    case MSG_MAP_SCREEN_VISITED:
        if (!data)
            return;
        // The pictures change hold only when the current screen changes; a repeated visit on the
        // same screen just shows it again while the map is open.
        if (currentScreen_ != static_cast<const NameMsg*>(data)->name)
        {
            currentScreen_ = static_cast<const NameMsg*>(data)->name;
            HoldCurrentScreen();
        }
        if (!closing_)
        {
            NameMsg show{currentScreen_};
            SendMessage(MSG_MAP_SHOW_SCREEN, &show);
        }
        return;
    case MSG_MAP_VISIT_ROOM:
    case MSG_MAP_ADD_ROOM_TASK:
    case MSG_MAP_DELETE_ROOM_TASK:
    case MSG_MAP_LOCK_ROOM:
        // The map only checks that some screen has the room; the screens themselves apply the
        // change.
        if (data)
            CheckRoom(static_cast<const MapRoomMsg*>(data)->room);
        return;
    default:
        return;
    }
}

// ---- nG_MapScreen ----

nG_MapScreen::nG_MapScreen(const std::string& screenName, int number, nG_Map* map, zK_Object* hub)
    : map_(map), hub_(hub)
{
    name = screenName;
    folder_ = kScreensFolder + std::to_string(number) + "/";
    // Rooms are read before the background sprite is made, so their markers and buttons precede it
    // among the children.
    Load(ResolveFileName(folder_ + "screen", ".xml"));
    zK_Sprite* background = MakeSprite(this, name + "_bg", folder_ + "back", 512, 384, 0);
    background_ = background;
    // Every room starts unvisited, so only the question markers show.
    RecomputeMarkers();
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_MAP_VISIT_ROOM, MSG_MAP_ADD_ROOM_TASK, MSG_MAP_DELETE_ROOM_TASK,
                       MSG_MAP_ROOM_ENTER, MSG_MAP_ROOM_LEAVE, MSG_MAP_ROOM_CLICK, MSG_MAP_LOCK_ROOM,
                       MSG_MAP_SHOW_SCREEN, MSG_MAP_REFRESH})
            mediator->Listen(id, this);
}

nG_MapScreen::~nG_MapScreen()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_MapScreen::Load(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path))
    {
        if (document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
        {
            // Games may have fewer than five screens: an absent file is an unused screen.
            WriteDebugLog(("map screen file \"" + path + "\" is absent; the screen has no rooms").c_str());
            return;
        }
        ReportError("Error: map screen file \"%s\" is malformed: %s", At(path, document.ErrorRow()).c_str(),
                    document.ErrorDesc());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    // The root must be "screen"; each child element, whatever its tag, describes one room.
    if (!root || root->ValueStr() != "screen")
    {
        ReportError("Error: map screen file \"%s\" has no root element \"screen\"!",
                    At(path, root ? root->Row() : 1).c_str());
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string where = At(path, element->Row());
        const char* room = element->Attribute("name");
        if (!room || !*room)
        {
            ReportError("Warning: map room at \"%s\" lacks \"%s\"; the room is left out.", where.c_str(),
                        "name");
            continue;
        }
        float position[2] = {0, 0};
        const char* const keys[2] = {"pos_x", "pos_y"};
        bool valid = true;
        // The loop stops at the first bad coordinate, so a room lacking both reports only pos_x.
        for (int k = 0; k < 2 && valid; ++k)
        {
            valid = ParseNumber(element->Attribute(keys[k]), position[k]);
            if (!valid)
                ReportError(element->Attribute(keys[k])
                                ? "Warning: map room at \"%s\" has no number in \"%s\"; the room is left out."
                                : "Warning: map room at \"%s\" lacks \"%s\"; the room is left out.",
                            where.c_str(), keys[k]);
        }
        if (!valid)
            continue;
        // Messages and buttons address rooms by name: a second room of that name could never be told apart.
        if (Find(room))
        {
            ReportError("Warning: map room at \"%s\" repeats the room \"%s\"; it is left out.", where.c_str(),
                        room);
            continue;
        }
        AddRoom(room, position[0], position[1]);
    }
}

void nG_MapScreen::AddRoom(const std::string& room, float x, float y)
{
    auto record = std::make_shared<nG_MapRoom>();
    record->name = room;
    const std::string marker = "ng_map_room_" + room;
    // Example: a room at (300, 200) gets its question and objective markers at (310, 190) and its
    // player and locked markers at (290, 210); the question and objective markers never show
    // together.
    record->undiscoveredMarker =
        MakeMarker(this, marker + "_question", "assets/interface/map/undiscovered", x + 10, y - 10);
    record->objectiveMarker =
        MakeMarker(this, marker + "_tasks", "assets/interface/map/objective", x + 10, y - 10);
    record->hereMarker =
        MakeMarker(this, marker + "_you_here", "assets/interface/map/player", x - 10, y + 10);
    record->lockedMarker =
        MakeMarker(this, marker + "_locked", "assets/interface/map/locked_location", x - 10, y + 10);

    // The button's name carries the room, which is how its enter, leave and click messages find
    // the room again.
    auto button = std::make_unique<nG_InterfButton>(kButtonPrefix + room);
    InterfButtonDesc desc;
    desc.layer1Texture = folder_ + room + "_over";
    desc.hoverCursor = kCursorDefault;
    button->Build(desc);
    button->posX = x;
    button->posY = y;
    button->posZ = 1;
    button->clickMessage = MSG_MAP_ROOM_CLICK;
    button->enterMessage = MSG_MAP_ROOM_ENTER;
    button->leaveMessage = MSG_MAP_ROOM_LEAVE;
    record->button = Adopt(this, std::move(button));
    // Records are shared so that the popup message can carry one.
    rooms_.push_back(std::move(record));
}

nG_MapRoom* nG_MapScreen::Find(const std::string& room)
{
    // Returns the first match; Load keeps names unique within a screen.
    for (const auto& record : rooms_)
        if (record->name == room)
            return record.get();
    return nullptr;
}

const nG_MapRoom* nG_MapScreen::FindRoom(const std::string& room) const
{
    return const_cast<nG_MapScreen*>(this)->Find(room);
}

bool nG_MapScreen::Shown() const
{
    return map_.get() && Parent() == map_.get();
}

bool nG_MapScreen::Listening() const
{
    const zK_Object* map = map_.get();
    return map && map->IsAttached();
}

void nG_MapScreen::HoldPictures(bool hold)
{
    // Releasing drops the shared references, so the textures can be freed once nothing else holds
    // them.
    if (!hold)
    {
        held_.clear();
        return;
    }
    // A screen already holding keeps its first set, so a repeated call collects no duplicates.
    if (!held_.empty())
        return;
    auto hold_tree = [this](const zK_Object* object, auto& self) -> void {
        const std::string res = object->GetRes();
        std::error_code error;
        // Only resources whose ".png" or ".jpg" file exists are fetched; the error_code overload
        // keeps exists from throwing.
        if (!res.empty() && (std::filesystem::exists(ResolveFileName(res, ".png"), error) ||
                             std::filesystem::exists(ResolveFileName(res, ".jpg"), error)))
            if (std::shared_ptr<zK_Texture> texture = GetTexture(res))
                held_.push_back(std::move(texture));
        for (const auto& child : object->Children())
            self(child.get(), self);
    };
    hold_tree(this, hold_tree);
}

void nG_MapScreen::RecomputeMarkers()
{
    // Per room: unvisited shows only the question marker, with the button hidden and deaf; visited
    // shows the button, the objective marker when unlocked with tasks, the player marker when
    // current and the locked marker when locked.
    for (const auto& room : rooms_)
    {
        if (zK_Object* button = room->button.get())
            button->visible = button->input = room->visited;
        SetShown(room->undiscoveredMarker, !room->visited);
        SetShown(room->objectiveMarker, room->visited && !room->locked && !room->tasks.empty());
        SetShown(room->hereMarker, room->visited && room->current);
        SetShown(room->lockedMarker, room->visited && room->locked);
    }
}

void nG_MapScreen::Visit(const std::string& room)
{
    // A room that no screen has leaves the player where the map last saw them.
    const auto* map = static_cast<const nG_Map*>(map_.get());
    if (!map || !map->HasRoom(room))
        return;
    bool matched = false;
    // Every screen runs this for the same room: screens without it clear all their current flags,
    // and only the screen with it marks the room visited and reports itself.
    for (const auto& record : rooms_)
    {
        record->current = record->name == room;
        if (record->current)
            record->visited = matched = true;
    }
    if (matched)
    {
        NameMsg visited{name};
        SendMessage(MSG_MAP_SCREEN_VISITED, &visited);
    }
}

void nG_MapScreen::Travel(const std::string& room)
{
    const nG_MapRoom* record = Find(room);
    // Unknown or locked rooms ignore the click; popup, sub-room and map stay as they are.
    if (!record || record->locked)
        return;
    // A default MapPopupMsg hides the popup, the same as leaving a room button.
    MapPopupMsg hide;
    SendMessage(MSG_MAP_POPUP, &hide);
    RoomCommandMsg closeSubRoom;
    closeSubRoom.subRoom = closeSubRoom.close = true;
    SendMessage(MSG_ROOM_COMMAND, &closeSubRoom);
    NameMsg toggle{name};
    // Toggling closes the map while it is open, starting its fade out.
    SendMessage(MSG_MAP_TOGGLE, &toggle);
    if (!HasCore())
        return;
    // Queued like every call that input makes: the travel switches rooms, which must not happen while
    // the press that asked for it is still being routed through the tree. A game may define the
    // traveller as a trigger (the room arrives as param_0) or as a plain Lua function.
    TriggerManager& triggers = GetCore().triggers();
    // Example: room "cellar" queues "ng_map_teleport(cellar)" when that trigger exists, else
    // "*ng_map_teleport(cellar)".
    const std::string call = std::string(kTeleport) + "(" + room + ")";
    triggers.QueueCall(name, triggers.FindTrigger(kTeleport) ? call : "*" + call);
}

void nG_MapScreen::ShowIfNamed(const std::string& screen)
{
    zK_Object* map = map_.get();
    zK_Object* hub = hub_.get();
    if (!map || !hub)
        return;
    // A shown screen with another name is parked and a parked screen with this name is shown; a
    // screen already in its right place stays there.
    if (Parent() == map && name != screen)
        Move(hub, this);
    else if (Parent() == hub && name == screen)
        Move(map, this);
}

void nG_MapScreen::OnMessage(int id, void* data)
{
    // Screens of a detached map stay silent, so only the attached map's screens answer.
    if (!Listening())
        return;
    if (id == MSG_MAP_REFRESH)
    {
        RecomputeMarkers();
        return;
    }
    // Every other message carries data; null is ignored.
    if (!data)
        return;
    switch (id)
    {
    case MSG_MAP_VISIT_ROOM:
    case MSG_MAP_ADD_ROOM_TASK:
    case MSG_MAP_DELETE_ROOM_TASK:
    case MSG_MAP_LOCK_ROOM: {
        const auto* message = static_cast<const MapRoomMsg*>(data);
        nG_MapRoom* room = Find(message->room);
        if (id == MSG_MAP_VISIT_ROOM)
            Visit(message->room);
        else if (room && id == MSG_MAP_ADD_ROOM_TASK)
        {
            // A task is added once; deleting removes every copy of it.
            if (std::find(room->tasks.begin(), room->tasks.end(), message->task) == room->tasks.end())
                room->tasks.push_back(message->task);
        }
        else if (room && id == MSG_MAP_DELETE_ROOM_TASK)
            room->tasks.erase(std::remove(room->tasks.begin(), room->tasks.end(), message->task),
                              room->tasks.end());
        else if (room && id == MSG_MAP_LOCK_ROOM)
            room->locked = message->flag;
        // Every screen, this one included, then recomputes its markers, since a visit changes the
        // current flags on all of them.
        SendMessage(MSG_MAP_REFRESH, nullptr);
        return;
    }
    case MSG_MAP_SHOW_SCREEN:
        ShowIfNamed(static_cast<const NameMsg*>(data)->name);
        return;
    default:
        break;
    }
    // The room buttons' messages: only the screen on show has buttons the pointer can reach, and a
    // room name repeated on another screen must not answer for it.
    if (!Shown())
        return;
    const std::string& button = static_cast<const NameMsg*>(data)->name;
    // Example: "ng_map_cellar" gives the room "cellar"; names without the seven-character prefix
    // are not room buttons.
    if (button.compare(0, 7, kButtonPrefix) != 0)
        return;
    const std::string room = button.substr(7);
    switch (id)
    {
    case MSG_MAP_ROOM_ENTER:
        for (const auto& record : rooms_)
            if (record->name == room)
            {
                // The popup gets the picture path folder_ + room, the room name and the room's
                // shared record.
                MapPopupMsg show{true, folder_ + room, room, record};
                SendMessage(MSG_MAP_POPUP, &show);
                return;
            }
        return;
    case MSG_MAP_ROOM_LEAVE: {
        MapPopupMsg hide;
        SendMessage(MSG_MAP_POPUP, &hide);
        return;
    }
    case MSG_MAP_ROOM_CLICK:
        Travel(room);
        return;
    default:
        return;
    }
}
