/*
 * Checks the script functions that broadcast records and those that query for an answer. Each
 * sending case runs one Lua call while a fresh Recorder listens to every sent id, then compares
 * the Describe strings heard, in order. A case that expects an empty list therefore asserts that
 * nothing was sent. Each query is evaluated twice: once with no listener, which shows its default,
 * and once after an Answerer fills the query record.
 */
#include "game/flow/messages.h"
#include "tests/game_api/game_api_fixture.h"

namespace game_api_test {
namespace {

// The recorder listens to all of these ids at once. A function that sends on a different id from
// this list, or sends an extra record, makes its case fail.
const std::vector<int> kSentIds = {
    MSG_SUBTITLE,
    MSG_POPUP,
    MSG_MAP_VISIT_ROOM,
    MSG_MAP_ADD_ROOM_TASK,
    MSG_MAP_DELETE_ROOM_TASK,
    MSG_MAP_LOCK_ROOM,
    MSG_PUPPET_STATE,
    MSG_GAME_MODE,
    MSG_INTERFACE_INPUT,
    MSG_INTERFACE_VISIBLE,
    MSG_ADD_TO_INVENTORY,
    MSG_DEL_FROM_INVENTORY,
    MSG_ADD_TASK,
    MSG_TASKS_COMPLETE_DATA,
    MSG_COMPLETE_TASK,
    MSG_UNMARK_TASK,
    MSG_BLACK_BAR_TEXT,
    MSG_SHOW_DIALOG,
    MSG_CHARACTER_DIALOG,
    MSG_VIDEO_FRAME,
    MSG_STORY_DIALOG,
    MSG_SHOW_MINIGAME,
    MSG_HIDE_MINIGAME,
    MSG_COLLECT_HO_OBJECT,
    MSG_SET_HINT_TIMER,
    MSG_ROOM_COMMAND,
    MSG_BLOCK_SUBROOM_CLOSE,
    MSG_PAUSE_LEVEL,
    MSG_AUTO_SAVE,
    MSG_SWITCH_LEVEL,
    MSG_GUIDE_TOC,
    MSG_GUIDE_NEXT,
    MSG_GUIDE_PREV,
    MSG_GUIDE_SET_PAGE,
    MSG_INTERFACE_ADD_CHILD,
    MSG_INTERFACE_REMOVE_CHILD,
    MSG_INTERFACE_CHILD_INPUT,
    MSG_SHOW_MODAL_WINDOW,
    MSG_CLOSE_MODAL_WINDOW,
};

} // namespace

// Arguments go through the game's own conversions, and each converted value can be read from its
// slot in the record.
TEST_F(GameApiTest, EachSendingFunctionBroadcastsItsRecordFieldByField)
{
    // One Lua call and the exact list of records it must broadcast.
    struct Case
    {
        const char* call;
        std::vector<std::string> heard;
    };
    // The leading number is the message id as Describe prints it. For the eight-field room records
    // the order is subRoom, close, a, b, c, d, animated, name. So OpenSubRoom('desk', 1, '2', 3.9,
    // -4) gives 54{1,0,1,2,3,-4,1,desk]: the string '2' is converted and 3.9 drops to 3. The
    // animated flag defaults to 1 for nil or a missing argument, but 0, -1 and a table give 0.
    // Flags such as PauseLevel's and AddTask's highlight count only the exact value 1.
    // ShowStoryDialog drops its x and y. ShowPopup keeps at most five parameters. ManageInterface
    // sends two records and turns a fade of 2 into 0. A missing or non-string name sends nothing.
    const Case cases[] = {
        // Rooms and levels.
        {"SwitchRoom('hall')", {"54{0,0,0,0,0,0,1,hall}"}},
        {"SwitchRoom('hall', nil)", {"54{0,0,0,0,0,0,1,hall}"}},
        {"SwitchRoom('hall', 0)", {"54{0,0,0,0,0,0,0,hall}"}},
        {"SwitchRoom('hall', -1)", {"54{0,0,0,0,0,0,0,hall}"}},
        {"SwitchRoom('hall', '2')", {"54{0,0,0,0,0,0,1,hall}"}},
        {"SwitchRoom('hall', {})", {"54{0,0,0,0,0,0,0,hall}"}},
        {"SwitchRoom(12)", {"54{0,0,0,0,0,0,1,12}"}}, // a number is Lua's string too
        {"SwitchRoom()", {}},
        {"SwitchRoom(nil, 1)", {}},
        {"SwitchRoom({}, 1)", {}},
        {"OpenSubRoom('desk', 1, '2', 3.9, -4)", {"54{1,0,1,2,3,-4,1,desk}"}},
        {"OpenSubRoom('desk')", {"54{1,0,0,0,0,0,1,desk}"}},
        {"CloseSubRoom('desk', 0)", {"54{1,1,0,0,0,0,1,}"}},
        {"BlockSubRoomClose(1)", {"56{1}"}},
        {"BlockSubRoomClose(0)", {"56{0}"}},
        {"BlockSubRoomClose()", {"56{0}"}},
        {"SetAutoSave(2)", {"59{1}"}},
        {"SetAutoSave(-1)", {"59{0}"}},
        {"PauseLevel(1)", {"58{1}"}},
        {"PauseLevel(2)", {"58{0}"}}, // a flag is exactly 1
        {"PauseLevel(true)", {"58{0}"}},
        {"SwitchLevel('assets/modules/cellar', 'trg_start')", {"60{assets/modules/cellar,trg_start}"}},
        {"SwitchLevel()", {"60{,}"}},
        {"UpdateGameMode(2)", {"16{2}"}},
        {"UpdateGameMode('3')", {"16{3}"}},
        // Inventory, tasks and dialogs.
        {"AddObjectToInv('key')", {"20{key,,}"}},
        {"AddObjectToInv('key', 'key_half', 'trg_got_key')", {"20{key,key_half,trg_got_key}"}},
        {"AddObjectToInv(nil, 'key_half')", {}},
        {"AddObjectToInv({}, 'key_half')", {}},
        {"DelObjectFromInv('key')", {"21{key}"}},
        {"ShowPopup('txt_hello', 'a', 'b')", {"3{1,txt_hello,0,a,b,,,}"}},
        {"ShowPopup('t', '1', '2', '3', '4', '5', '6')", {"3{1,t,0,1,2,3,4,5}"}},
        {"HidePopup('t')", {"3{0,,0,,,,,}"}},
        {"AddTask('cup', 2, 'grp_kitchen')", {"25{cup,grp_kitchen,2,0}"}},
        {"AddTask('cup', 2, 'grp_kitchen', 1)", {"25{cup,grp_kitchen,2,1}"}},
        {"AddTask('cup', '3', 'grp_kitchen', 2)", {"25{cup,grp_kitchen,3,0}"}},
        {"SetTasksCompleteData('grp_kitchen', 'ng_reward', 'trg_done')",
         {"26{grp_kitchen,ng_reward,trg_done}"}},
        {"CompleteTask('cup')", {"27{cup}"}},
        {"UnmarkTask('cup')", {"28{cup}"}},
        {"CollectHoObject('ho_cup')", {"47{ho_cup}"}},
        {"ShowBlackBarText('txt_bar')", {"29{txt_bar}"}},
        {"ShowDialog('txt_dlg', 10, 20)", {"30{txt_dlg,10,20}"}},
        {"ShowDialog('txt_dlg')", {"30{txt_dlg,0,0}"}},
        {"ShowCharacterDialog('txt', 'face', 'trg_go', 'trg_skip', 5, 6)",
         {"32{1,trg_go,trg_skip,face,txt,5,6}"}},
        {"ShowCharacterDialog('txt', 'face', 'trg_go', 'trg_skip')", {"32{1,trg_go,trg_skip,face,txt,0,0}"}},
        {"CloseCharacterDialog('txt')", {"32{0,,,,,0,0}"}},
        {"ShowStoryDialog('txt', 'page', 'trg_go', 'trg_skip', 5, 6)",
         {"39{1,trg_go,trg_skip,page,txt,0,0}"}},
        {"CloseStoryDialog()", {"39{0,,,,,0,0}"}},
        {"ShowVideoFrame(1, 'intro')", {"35{1,,intro,1,0}"}},
        {"ShowVideoFrame(0, 'intro', 1, 'trg_after')", {"35{1,trg_after,intro,0,1}"}},
        {"HideVideoFrame()", {"35{0,,,0,0}"}},
        {"ShowSubtitle('line_1')", {"0{1,line_1}"}},
        {"HideSubtitle('line_1')", {"0{0,}"}},
        {"ManageInterface(1, 0, 1)", {"18{1,0,1}", "19{1,0,1}"}},
        {"ManageInterface(0, 1, 2)", {"18{0,1,0}", "19{0,1,0}"}},
        {"ShowMinigame(0.5, 'trg_skip', 'trg_reset', 'txt_rules')", {"41{0.5,trg_reset,trg_skip,txt_rules}"}},
        {"HideMinigame(1)", {"42{}"}},
        {"SetHintTimer(12.5)", {"52{12.5}"}},
        {"SetHintTimer()", {"52{0}"}},
        {"AddChildToInterface(3)", {"68{3}"}},
        {"RemoveChildFromInterface('4')", {"69{4}"}},
        {"SetInterfaceChildInput(4, 1)", {"70{4,1}"}},
        {"SetInterfaceChildInput(4)", {"70{4,0}"}},
        {"ShowModalWindow('assets/modules/letter', 'ng_letter', 'trg_read')",
         {"73{assets/modules/letter,ng_letter,trg_read,1}"}},
        {"ShowModalWindow('m', 'o', 't', 0)", {"73{m,o,t,0}"}},
        {"ShowModalWindow('m', 'o', 't', 1)", {"73{m,o,t,1}"}},
        {"CloseModalWindow('ng_letter')", {"74{ng_letter}"}},
        {"SetPuppetState(2)", {"12{2}"}},
        // Map and guide.
        {"VisitMapRoom('hall')", {"5{hall,,0}"}},
        {"AddMapRoomTask('hall', 'cup')", {"6{hall,cup,0}"}},
        {"DeleteMapRoomTask('hall', 'cup')", {"7{hall,cup,0}"}},
        {"LockMapRoom('hall', 1)", {"11{hall,,1}"}},
        {"LockMapRoom('hall')", {"11{hall,,0}"}},
        {"StrategyGuideTOC()", {"61{}"}},
        {"StrategyGuideNext()", {"64{}"}},
        {"StrategyGuidePrev()", {"65{}"}},
        {"StrategyGuideSetPage(3)", {"66{3}"}},
    };
    // Each case runs alone, so records from one case cannot leak into the next.
    for (const Case& c : cases)
    {
        // A new recorder for every case, so heard holds only what this call sent.
        Recorder recorder(kSentIds);
        Lua(c.call);
        EXPECT_EQ(recorder.heard, c.heard) << c.call;
    }
    // No case may log an error, including those that send nothing.
    EXPECT_TRUE(errors.texts.empty());
}

// Defaults appear when no listener fills the query record; answers appear once one does.
TEST_F(GameApiTest, QueriesReturnTheAnswerOrTheirDefaultWhenNobodyAnswers)
{
    // The string each expression gives with no listener and with an answering listener.
    struct Case
    {
        const char* expression;
        std::string unanswered, answered;
    };
    // "(GetCurrentRoom())" cuts the results down to one value, while select('#') counts them.
    // Together they show that an unanswered room query returns no value at all, not a nil.
    // GetAppWidth turns the answered 1228.8 into the integer 1228.
    const Case cases[] = {
        {"(GetCurrentRoom())", "nil", "hall"}, {"select('#', GetCurrentRoom())", "0", "1"},
        {"GetAppWidth()", "0", "1228"}, // an integer: the answer was 1228.8
        {"GetHintTimer()", "0", "7.5"},        {"GetSkipTimer()", "0", "2.25"},
        {"StrategyGuideGetPage()", "0", "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaString(c.expression), c.unanswered) << c.expression;

    // The room answer is an object pointer, so a real object is added to the scene and its name
    // "hall" is what Lua receives.
    zK_Object* hall = Add(scene().Origin(), "hall", 0, 0);
    Answerer answerer;
    answerer.Answer(MSG_CURRENT_ROOM, [&](void* data) { *static_cast<zK_Object**>(data) = hall; });
    answerer.Answer(MSG_APP_WIDTH, [](void* data) { *static_cast<float*>(data) = 1228.8f; });
    answerer.Answer(MSG_GET_HINT_TIMER, [](void* data) { *static_cast<float*>(data) = 7.5f; });
    answerer.Answer(MSG_GET_SKIP_TIMER, [](void* data) { *static_cast<float*>(data) = 2.25f; });
    answerer.Answer(MSG_GUIDE_GET_PAGE, [](void* data) { *static_cast<int*>(data) = 4; });
    for (const Case& c : cases)
        EXPECT_EQ(LuaString(c.expression), c.answered) << c.expression;
}

} // namespace game_api_test
