// Script functions for the interface: inventory, tasks, dialogs, popups, the video frame and
// subtitles, minigames, hint and skip timers, interface children, modal windows and the puppet.
// Each packs its arguments into the record of its message; the panel listening for it acts.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/media/subtitle_track.h"
#include "game/flow/api_args.h"
#include "game/flow/game_api.h"
#include "game/flow/messages.h"

namespace {
// Functions whose record is one name or text.
template <int Id> int SendName(lua_State* L)
{
    // Each function reads its arguments before lua_settop clears the stack. Reading after the
    // clear would find no arguments.
    NameMsg message{ArgString(L, 1)};
    lua_settop(L, 0);
    // The listener gets the address of a local record, which exists only until this function
    // returns.
    SendMessage(Id, &message);
    return 0;
}

// Functions whose record is one integer.
template <int Id> int SendInt(lua_State* L)
{
    // ArgInt truncates and clamps, so 2.7 sends 2 and a number beyond int sends the int maximum.
    int value = ArgInt(L, 1);
    lua_settop(L, 0);
    SendMessage(Id, &value);
    return 0;
}

// Queries answered with a number; 0 when nobody answers.
template <int Id> int QueryNumber(lua_State* L)
{
    // Any arguments are ignored. The answer comes back through the record, not the stack.
    lua_settop(L, 0);
    // The record starts at 0, so the script gets 0 when no listener writes into it.
    float value = 0;
    SendMessage(Id, &value);
    // One value is pushed, which is why the function returns 1.
    lua_pushnumber(L, value);
    return 1;
}

int AddObjectToInv(lua_State* L)
{
    // lua_isstring is also true for numbers, so a numeric name passes this check. Any other first
    // argument makes the call add nothing.
    if (!lua_isstring(L, 1))
    {
        lua_settop(L, 0);
        return 0;
    }
    // The item name, then arguments 2 and 3, fill the record in argument order.
    InventoryAddMsg item{ArgString(L, 1), ArgString(L, 2), ArgString(L, 3)};
    lua_settop(L, 0);
    SendMessage(MSG_ADD_TO_INVENTORY, &item);
    return 0;
}

int ShowPopup(lua_State* L)
{
    PopupMsg popup;
    popup.show = true;
    popup.text = ArgString(L, 1);
    // reserved takes no script argument and is always sent as 0.
    popup.reserved = 0;
    // Script arguments 2 to 6 fill params[0] to params[4]. For example, ShowPopup("t", "a") sets
    // params[0] to "a" and reads the other four from absent arguments.
    for (int i = 0; i < 5; ++i)
        popup.params[i] = ArgString(L, 2 + i);
    lua_settop(L, 0);
    SendMessage(MSG_POPUP, &popup);
    return 0;
}

int AddTask(lua_State* L)
{
    // The script passes AddTask(id, count, group, highlighted). The fields are read out of
    // argument order, which is harmless because every read comes before the stack is cleared.
    TaskMsg task;
    task.id = ArgString(L, 1);
    task.group = ArgString(L, 3);
    task.count = ArgInt(L, 2);
    // Only exactly 1 highlights the task; 2 or true leave it off.
    task.highlighted = ArgFlag(L, 4);
    lua_settop(L, 0);
    SendMessage(MSG_ADD_TASK, &task);
    return 0;
}

int SetTasksCompleteData(lua_State* L)
{
    // The three strings fill the record in argument order.
    TasksCompleteDataMsg data{ArgString(L, 1), ArgString(L, 2), ArgString(L, 3)};
    lua_settop(L, 0);
    SendMessage(MSG_TASKS_COMPLETE_DATA, &data);
    return 0;
}

int ShowDialog(lua_State* L)
{
    // The text is followed by two integers read through ArgInt.
    DialogMsg dialog{ArgString(L, 1), ArgInt(L, 2), ArgInt(L, 3)};
    lua_settop(L, 0);
    SendMessage(MSG_SHOW_DIALOG, &dialog);
    return 0;
}

// Scripts pass the text first and the triggers last; the record lists them the other way round.
CharacterDialogMsg ReadDialogStrings(lua_State* L)
{
    CharacterDialogMsg dialog;
    // show is set because the close functions send this same record type with the flag left clear.
    dialog.show = true;
    // The script order is (text, portrait, continue trigger, skip trigger).
    dialog.continueTrigger = ArgString(L, 3);
    dialog.skipTrigger = ArgString(L, 4);
    dialog.portrait = ArgString(L, 2);
    dialog.text = ArgString(L, 1);
    return dialog;
}

int ShowCharacterDialog(lua_State* L)
{
    // The position arguments 5 and 6 are still on the stack here, because nothing is cleared until
    // after they are read.
    CharacterDialogMsg dialog = ReadDialogStrings(L);
    dialog.x = ArgInt(L, 5);
    dialog.y = ArgInt(L, 6);
    lua_settop(L, 0);
    SendMessage(MSG_CHARACTER_DIALOG, &dialog);
    return 0;
}

int ShowStoryDialog(lua_State* L)
{
    // This uses the same strings as the character dialog, but x and y are never set from script
    // arguments.
    CharacterDialogMsg dialog = ReadDialogStrings(L);
    lua_settop(L, 0);
    SendMessage(MSG_STORY_DIALOG, &dialog);
    return 0;
}

// The hide and close forms: a record with the show flag clear (its default) and nothing else.
template <int Id, typename Record> int SendHidden(lua_State* L)
{
    // Clearing the stack first is fine here, because the record takes nothing from the script.
    lua_settop(L, 0);
    Record hidden;
    SendMessage(Id, &hidden);
    return 0;
}

int ShowVideoFrame(lua_State* L)
{
    // The script passes ShowVideoFrame(passThrough, video, skip, trigger).
    VideoFrameMsg frame;
    frame.show = true;
    frame.trigger = ArgString(L, 4);
    frame.video = ArgString(L, 2);
    // Both flags need exactly 1, so 0, 2 and true all turn them off.
    frame.passThrough = ArgFlag(L, 1);
    frame.skip = ArgFlag(L, 3);
    lua_settop(L, 0);
    SendMessage(MSG_VIDEO_FRAME, &frame);
    return 0;
}

int ShowSubtitle(lua_State* L)
{
    zK_SubtitleMsg subtitle;
    // Here show is an integer set to 1; HideSubtitle sends the record with its default instead.
    subtitle.show = 1;
    subtitle.text = ArgString(L, 1);
    lua_settop(L, 0);
    SendMessage(MSG_SUBTITLE, &subtitle);
    return 0;
}

int ManageInterface(lua_State* L)
{
    // The three script flags each need exactly 1.
    InterfaceFlagsMsg flags{ArgFlag(L, 1), ArgFlag(L, 2), ArgFlag(L, 3)};
    lua_settop(L, 0);
    SendMessage(MSG_INTERFACE_INPUT, &flags);
    // The same record goes to both the input and the visibility messages, so both listeners read
    // one set of three flags.
    SendMessage(MSG_INTERFACE_VISIBLE, &flags);
    return 0;
}

int ShowMinigame(lua_State* L)
{
    MinigameMsg minigame;
    minigame.fraction = float(ArgNumber(L, 1));
    minigame.resetTrigger = ArgString(L, 3);
    // The skip trigger is argument 2 and the reset trigger argument 3: ShowMinigame(fraction,
    // skip, reset, rules).
    minigame.skipTrigger = ArgString(L, 2);
    minigame.rulesText = ArgString(L, 4);
    lua_settop(L, 0);
    SendMessage(MSG_SHOW_MINIGAME, &minigame);
    return 0;
}

int HideMinigame(lua_State* L)
{
    lua_settop(L, 0);
    // The hide message carries no record, so the listener gets a null pointer.
    SendMessage(MSG_HIDE_MINIGAME, nullptr);
    return 0;
}

int SetHintTimer(lua_State* L)
{
    // The value from ArgNumber is narrowed to float before it is sent.
    float seconds = float(ArgNumber(L, 1));
    lua_settop(L, 0);
    SendMessage(MSG_SET_HINT_TIMER, &seconds);
    return 0;
}

int SetInterfaceChildInput(lua_State* L)
{
    // The child comes through ArgInt and its input switch through ArgFlag.
    InterfaceChildInputMsg child{ArgInt(L, 1), ArgFlag(L, 2)};
    lua_settop(L, 0);
    SendMessage(MSG_INTERFACE_CHILD_INPUT, &child);
    return 0;
}

int ShowModalWindow(lua_State* L)
{
    ModalWindowMsg window;
    window.module = ArgString(L, 1);
    window.object = ArgString(L, 2);
    window.trigger = ArgString(L, 3);
    // Blocking is on by default. Leaving the fourth argument out, nil, or 1 blocks; 0, 2 or any
    // other value does not.
    window.blocking = ArgAbsent(L, 4) || ArgFlag(L, 4);
    lua_settop(L, 0);
    SendMessage(MSG_SHOW_MODAL_WINDOW, &window);
    return 0;
}
} // namespace

// Each hide or close function shares its message id with the matching show function. The record's
// cleared show flag is what tells them apart.
void RegisterInterfaceApi(lua_State* L)
{
    lua_register(L, "AddObjectToInv", AddObjectToInv);
    lua_register(L, "DelObjectFromInv", SendName<MSG_DEL_FROM_INVENTORY>);
    lua_register(L, "ShowPopup", ShowPopup);
    // The template is wrapped in parentheses because lua_register is a macro. Without them, the
    // comma between the template arguments would split its arguments.
    lua_register(L, "HidePopup", (SendHidden<MSG_POPUP, PopupMsg>));
    lua_register(L, "AddTask", AddTask);
    lua_register(L, "SetTasksCompleteData", SetTasksCompleteData);
    lua_register(L, "CompleteTask", SendName<MSG_COMPLETE_TASK>);
    lua_register(L, "UnmarkTask", SendName<MSG_UNMARK_TASK>);
    lua_register(L, "CollectHoObject", SendName<MSG_COLLECT_HO_OBJECT>);
    lua_register(L, "ShowBlackBarText", SendName<MSG_BLACK_BAR_TEXT>);
    lua_register(L, "ShowDialog", ShowDialog);
    lua_register(L, "ShowCharacterDialog", ShowCharacterDialog);
    lua_register(L, "CloseCharacterDialog", (SendHidden<MSG_CHARACTER_DIALOG, CharacterDialogMsg>));
    lua_register(L, "ShowStoryDialog", ShowStoryDialog);
    lua_register(L, "CloseStoryDialog", (SendHidden<MSG_STORY_DIALOG, CharacterDialogMsg>));
    lua_register(L, "ShowVideoFrame", ShowVideoFrame);
    lua_register(L, "HideVideoFrame", (SendHidden<MSG_VIDEO_FRAME, VideoFrameMsg>));
    lua_register(L, "ShowSubtitle", ShowSubtitle);
    lua_register(L, "HideSubtitle", (SendHidden<MSG_SUBTITLE, zK_SubtitleMsg>));
    lua_register(L, "ManageInterface", ManageInterface);
    lua_register(L, "ShowMinigame", ShowMinigame);
    lua_register(L, "HideMinigame", HideMinigame);
    lua_register(L, "GetSkipTimer", QueryNumber<MSG_GET_SKIP_TIMER>);
    lua_register(L, "GetHintTimer", QueryNumber<MSG_GET_HINT_TIMER>);
    lua_register(L, "SetHintTimer", SetHintTimer);
    lua_register(L, "AddChildToInterface", SendInt<MSG_INTERFACE_ADD_CHILD>);
    lua_register(L, "RemoveChildFromInterface", SendInt<MSG_INTERFACE_REMOVE_CHILD>);
    lua_register(L, "SetInterfaceChildInput", SetInterfaceChildInput);
    lua_register(L, "ShowModalWindow", ShowModalWindow);
    lua_register(L, "CloseModalWindow", SendName<MSG_CLOSE_MODAL_WINDOW>);
    lua_register(L, "SetPuppetState", SendInt<MSG_PUPPET_STATE>);
}
