// The game layer's mediator message ids and the records they carry. Senders fill a record and
// broadcast a pointer to it; listeners act on it, and answer queries by writing into it, so a
// query nobody answers leaves the sender's default in place.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/media/subtitle_track.h"
#include "engine/render/draw_params.h"

#include <memory>
#include <string>

class zK_Object;

// The engine's ids 0-2 (Msg) are shared: MSG_SUBTITLE carries zK_SubtitleMsg for ShowSubtitle too.
enum GameMsg : int
{
    MSG_POPUP = 3,                   // PopupMsg
    MSG_MAP_POPUP = 4,               // MapPopupMsg
    MSG_MAP_VISIT_ROOM = 5,          // MapRoomMsg (room)
    MSG_MAP_ADD_ROOM_TASK = 6,       // MapRoomMsg (room, task)
    MSG_MAP_DELETE_ROOM_TASK = 7,    // MapRoomMsg (room, task)
    MSG_MAP_ROOM_ENTER = 8,          // NameMsg (the room's button)
    MSG_MAP_ROOM_LEAVE = 9,          // NameMsg (the room's button)
    MSG_MAP_ROOM_CLICK = 10,         // NameMsg (the room's button)
    MSG_MAP_LOCK_ROOM = 11,          // MapRoomMsg (room, flag)
    MSG_PUPPET_STATE = 12,           // int
    MSG_MAP_SHOW_SCREEN = 13,        // NameMsg (the screen to show; empty: none)
    MSG_MAP_SCREEN_VISITED = 14,     // NameMsg (the screen holding the visited room)
    MSG_MAP_REFRESH = 15,            // no data: every screen recomputes its markers
    MSG_GAME_MODE = 16,              // int
    MSG_INTERFACE_INPUT = 18,        // InterfaceFlagsMsg
    MSG_INTERFACE_VISIBLE = 19,      // InterfaceFlagsMsg
    MSG_ADD_TO_INVENTORY = 20,       // InventoryAddMsg
    MSG_DEL_FROM_INVENTORY = 21,     // NameMsg (item)
    MSG_INVENTORY_INPUT = 22,        // bool: the inventory takes input
    MSG_INVENTORY_SCROLL_RIGHT = 23, // NameMsg (the arrow)
    MSG_INVENTORY_SCROLL_LEFT = 24,  // NameMsg (the arrow)
    MSG_ADD_TASK = 25,               // TaskMsg
    MSG_TASKS_COMPLETE_DATA = 26,    // TasksCompleteDataMsg
    MSG_COMPLETE_TASK = 27,          // NameMsg (task id)
    MSG_UNMARK_TASK = 28,            // NameMsg (task id)
    MSG_BLACK_BAR_TEXT = 29,         // NameMsg (text id)
    MSG_SHOW_DIALOG = 30,            // DialogMsg
    MSG_HIDE_DIALOG = 31,            // no data
    MSG_CHARACTER_DIALOG = 32,       // CharacterDialogMsg
    MSG_CHARACTER_DIALOG_SKIP = 33,  // NameMsg (the skip button)
    MSG_VIDEO_FRAME = 35,            // VideoFrameMsg
    MSG_VIDEO_FRAME_SKIP = 36,       // NameMsg (the frame's skip button)
    MSG_HO_REWARD = 37,              // HoRewardMsg
    MSG_STORY_DIALOG = 39,           // CharacterDialogMsg (x, y unused)
    MSG_STORY_DIALOG_SKIP = 40,      // NameMsg (the skip button)
    MSG_SHOW_MINIGAME = 41,          // MinigameMsg
    MSG_HIDE_MINIGAME = 42,          // no data
    MSG_SKIP_CLICK = 43,             // NameMsg (the skip button)
    MSG_MINIGAME_RESET = 44,         // NameMsg (the reset button)
    MSG_MINIGAME_RULES = 45,         // NameMsg (the info button)
    MSG_MAP_TOGGLE = 46,             // NameMsg (the button pressed), ignored
    MSG_COLLECT_HO_OBJECT = 47,      // NameMsg (object)
    MSG_COLLECTOR_EFFECTS = 48,      // bool: the collector plays its sparkles
    MSG_HINT_CLICK = 49,             // NameMsg (the hint button)
    MSG_HINT_VIDEO_ALPHA = 50,       // float: alpha of the hint button's videos
    MSG_SET_HINT_TIMER = 52,         // float
    MSG_ROOM_COMMAND = 54,           // RoomCommandMsg
    MSG_CLOSE_SUBROOM = 55,          // NameMsg (the clicked button), ignored
    MSG_BLOCK_SUBROOM_CLOSE = 56,    // bool
    MSG_BACKDROP = 57,               // bool
    MSG_PAUSE_LEVEL = 58,            // bool
    MSG_AUTO_SAVE = 59,              // bool
    MSG_SWITCH_LEVEL = 60,           // LevelSwitchMsg
    MSG_GUIDE_TOC = 61,              // no data
    MSG_GUIDE_CONTENTS_CLICK = 62,   // NameMsg (the contents button)
    MSG_GUIDE_IMAGE_CLICK = 63,      // NameMsg (the picture button)
    MSG_GUIDE_NEXT = 64,             // no data
    MSG_GUIDE_PREV = 65,             // no data
    MSG_GUIDE_SET_PAGE = 66,         // int
    MSG_GUIDE_GET_PAGE = 67,         // int, answered
    MSG_INTERFACE_ADD_CHILD = 68,    // int
    MSG_INTERFACE_REMOVE_CHILD = 69, // int
    MSG_INTERFACE_CHILD_INPUT = 70,  // InterfaceChildInputMsg
    MSG_MENU_CLICK = 71,             // NameMsg (the menu button)
    MSG_GUIDE_CLICK = 72,            // NameMsg (the guide button)
    MSG_SHOW_MODAL_WINDOW = 73,      // ModalWindowMsg
    MSG_CLOSE_MODAL_WINDOW = 74,     // NameMsg (object)
    MSG_SUBROOM_MOVED = 75,          // zK_Object* (the sub-room itself)
    MSG_SUBROOM_OPENING = 76,        // zK_Rect (the sub-room's drawn rectangle)
    MSG_CHEAT_HINT = 77,             // no data: H
    MSG_CHEAT_SKIP = 78,             // no data: S
    MSG_CHEAT_COLLECT_ALL = 79,      // no data: space
    MSG_CHEAT_HIGHLIGHT = 80,        // no data: Tab
    MSG_CHEAT_COLLECT_ONE = 81,      // no data: Enter
    MSG_CURRENT_ROOM = 82,           // zK_Object*, answered: the open sub-room, else the current room
    MSG_IS_REWARD_OBJECT = 83,       // RewardQueryMsg, answered
    MSG_TASKS_SHOWN = 84,            // bool, answered: the tasks panel is up or rising
    MSG_APP_MATRIX = 90,             // VX40::TMat4, answered: the application's world matrix
    MSG_APP_WIDTH = 91,              // float, answered: the logical width
    MSG_GET_HINT_TIMER = 92,         // float, answered
    MSG_GET_SKIP_TIMER = 93,         // float, answered
    MSG_LEVEL_RESTORING = 94,        // bool, answered: fewer than two level updates so far
    MSG_HINT_TASK = 96,              // std::string, answered: an unfinished task id of the current room
};

// Broadcasts on the process's mediator; nothing when none exists.
inline void SendMessage(int id, void* data)
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->Broadcast(id, data);
}

// The logical width the application answers; the design width when there is no application.
inline float QueryAppWidth()
{
    float width = 1024;
    SendMessage(MSG_APP_WIDTH, &width);
    return width;
}

struct NameMsg
{
    std::string name;
};

struct PopupMsg
{
    bool show = false;
    std::string text;
    int reserved = 0;
    std::string params[5];
};

struct MapRoomMsg
{
    std::string room;
    std::string task;
    bool flag = false;
};

struct nG_MapRoom;

// The map card for a room, or none (show false). The card reads the room's tasks when it is built,
// so it keeps the record only as long as the screen does.
struct MapPopupMsg
{
    bool show = false;
    std::string picture;
    std::string room;
    std::shared_ptr<const nG_MapRoom> record;
};

struct InterfaceFlagsMsg
{
    bool input = false;
    bool visible = false;
    bool fade = false;
};

struct InterfaceChildInputMsg
{
    int id = 0;
    bool flag = false;
};

struct InventoryAddMsg
{
    std::string name;
    std::string part;
    std::string trigger;
};

struct TaskMsg
{
    std::string id;
    std::string group;
    int count = 0;
    bool highlighted = false;
};

struct TasksCompleteDataMsg
{
    std::string group;
    std::string rewardObject;
    std::string closeTrigger;
};

// Whether an object is some task group's reward, which the collector keeps instead of destroying.
struct RewardQueryMsg
{
    std::string name;
    bool reward = false;
};

struct DialogMsg
{
    std::string text;
    int x = 0, y = 0;
};

struct CharacterDialogMsg
{
    bool show = false;
    std::string continueTrigger;
    std::string skipTrigger;
    std::string portrait;
    std::string text;
    int x = 0, y = 0;
};

// A finished group's reward, presented by the hidden-object dialog; both empty when the group has none.
struct HoRewardMsg
{
    std::string rewardObject;
    std::string closeTrigger;
};

struct VideoFrameMsg
{
    bool show = false;
    std::string trigger;
    std::string video;
    bool passThrough = false;
    bool skip = false;
};

struct MinigameMsg
{
    float fraction = 0;
    std::string resetTrigger;
    std::string skipTrigger;
    std::string rulesText;
};

struct ModalWindowMsg
{
    std::string module;
    std::string object;
    std::string trigger;
    bool blocking = true;
};

struct RoomCommandMsg
{
    bool subRoom = false;
    bool close = false;
    int a = 0, b = 0, c = 0, d = 0;
    bool animated = true;
    std::string name;
};

struct LevelSwitchMsg
{
    std::string module;
    std::string trigger;
};
