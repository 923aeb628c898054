/*
 * Implements the shared test fixture. Describe turns a broadcast record into an "id{field,...}"
 * string, casting the data pointer to the record type chosen by the message id. Recorder and
 * Answerer subscribe to the mediator for their ids as soon as they are built or given an answer.
 * Each FakeHub stores itself in a file-level pointer, so PlayedHub can reach the hub the engine
 * builds through the factory that SetUp installs. SetUp installs that factory before it registers
 * the engine kinds and the game API. TearDown destroys the core, clears the hover and drag objects
 * and the sound hub, and only then removes the factory.
 */
#include "tests/game_api/game_api_fixture.h"

#include "engine/media/subtitle_track.h"
#include "engine/scene/factory.h"
#include "game/flow/game_api.h"
#include "game/flow/messages.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/environment.h"

#include <sstream>

namespace game_api_test {
namespace {

// The environment gives each test a fresh working folder with its own "user" folder.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new zk_test::HeadlessEnvironment("game_api", 64, 64));

// Set by every FakeHub constructor and cleared only by the destructor of that same hub. When an
// older hub dies after a newer one was made, the pointer keeps the newer hub.
FakeHub* g_hub = nullptr;

// Builds "id{a,b,c}". The constructor writes the id and the opening brace, each << puts a comma
// before every value except the first, and Str adds the closing brace. Because the stream has no
// boolalpha, Fields(56) << true gives "56{1}".
class Fields
{
public:
    template <typename T> Fields& operator<<(const T& value)
    {
        out_ << (first_ ? "" : ",") << value;
        first_ = false;
        return *this;
    }
    // Leaves the stream untouched, so it can be called more than once. With no values it gives
    // "id{}".
    std::string Str() const { return out_.str() + "}"; }
    explicit Fields(int id) { out_ << id << "{"; }

private:
    std::ostringstream out_;
    bool first_ = true;
};

// The caller must choose the T that the sender broadcast for that id. Nothing checks the type.
template <typename T> const T& As(const void* data)
{
    return *static_cast<const T*>(data);
}
} // namespace

std::string Describe(int id, const void* data)
{
    Fields f(id);
    // A message sent without data is written as "id{}", for example "42{}" for a hide-minigame
    // call.
    if (!data)
        return f.Str();
    switch (id)
    {
    case MSG_SUBTITLE: {
        const auto& m = As<zK_SubtitleMsg>(data);
        f << m.show << m.text;
        break;
    }
    case MSG_POPUP: {
        const auto& m = As<PopupMsg>(data);
        f << m.show << m.text << m.reserved;
        // Each parameter follows the reserved field in container order, so the number of values
        // printed follows the size of params.
        for (const std::string& param : m.params)
            f << param;
        break;
    }
    case MSG_MAP_VISIT_ROOM:
    case MSG_MAP_ADD_ROOM_TASK:
    case MSG_MAP_DELETE_ROOM_TASK:
    case MSG_MAP_LOCK_ROOM: {
        const auto& m = As<MapRoomMsg>(data);
        f << m.room << m.task << m.flag;
        break;
    }
    // These ids all carry a bare int as their data.
    case MSG_PUPPET_STATE:
    case MSG_GAME_MODE:
    case MSG_GUIDE_SET_PAGE:
    case MSG_INTERFACE_ADD_CHILD:
    case MSG_INTERFACE_REMOVE_CHILD:
        f << As<int>(data);
        break;
    case MSG_BLOCK_SUBROOM_CLOSE:
    case MSG_PAUSE_LEVEL:
    case MSG_AUTO_SAVE:
        f << As<bool>(data);
        break;
    case MSG_SET_HINT_TIMER:
        f << As<float>(data);
        break;
    case MSG_INTERFACE_INPUT:
    case MSG_INTERFACE_VISIBLE: {
        const auto& m = As<InterfaceFlagsMsg>(data);
        f << m.input << m.visible << m.fade;
        break;
    }
    case MSG_ADD_TO_INVENTORY: {
        const auto& m = As<InventoryAddMsg>(data);
        f << m.name << m.part << m.trigger;
        break;
    }
    // These ids carry only a name.
    case MSG_DEL_FROM_INVENTORY:
    case MSG_COMPLETE_TASK:
    case MSG_UNMARK_TASK:
    case MSG_BLACK_BAR_TEXT:
    case MSG_COLLECT_HO_OBJECT:
    case MSG_CLOSE_MODAL_WINDOW:
        f << As<NameMsg>(data).name;
        break;
    case MSG_ADD_TASK: {
        const auto& m = As<TaskMsg>(data);
        f << m.id << m.group << m.count << m.highlighted;
        break;
    }
    case MSG_TASKS_COMPLETE_DATA: {
        const auto& m = As<TasksCompleteDataMsg>(data);
        f << m.group << m.rewardObject << m.closeTrigger;
        break;
    }
    case MSG_SHOW_DIALOG: {
        const auto& m = As<DialogMsg>(data);
        f << m.text << m.x << m.y;
        break;
    }
    case MSG_CHARACTER_DIALOG:
    case MSG_STORY_DIALOG: {
        const auto& m = As<CharacterDialogMsg>(data);
        f << m.show << m.continueTrigger << m.skipTrigger << m.portrait << m.text << m.x << m.y;
        break;
    }
    case MSG_VIDEO_FRAME: {
        const auto& m = As<VideoFrameMsg>(data);
        f << m.show << m.trigger << m.video << m.passThrough << m.skip;
        break;
    }
    case MSG_SHOW_MINIGAME: {
        const auto& m = As<MinigameMsg>(data);
        f << m.fraction << m.resetTrigger << m.skipTrigger << m.rulesText;
        break;
    }
    case MSG_ROOM_COMMAND: {
        const auto& m = As<RoomCommandMsg>(data);
        f << m.subRoom << m.close << m.a << m.b << m.c << m.d << m.animated << m.name;
        break;
    }
    case MSG_SWITCH_LEVEL: {
        const auto& m = As<LevelSwitchMsg>(data);
        f << m.module << m.trigger;
        break;
    }
    case MSG_INTERFACE_CHILD_INPUT: {
        const auto& m = As<InterfaceChildInputMsg>(data);
        f << m.id << m.flag;
        break;
    }
    case MSG_SHOW_MODAL_WINDOW: {
        const auto& m = As<ModalWindowMsg>(data);
        f << m.module << m.object << m.trigger << m.blocking;
        break;
    }
    // An id that carries data but has no case here prints "?". An unexpected record then fails the
    // comparison with a readable string.
    default:
        f << "?";
    }
    return f.Str();
}

Recorder::Recorder(const std::vector<int>& ids)
{
    // Listening starts in the constructor, so only messages sent after construction are recorded.
    for (int id : ids)
        GetMediator()->Listen(id, this);
}

void Answerer::Answer(int id, std::function<void(void*)> answer)
{
    // A second Answer for the same id replaces the earlier function. OnMessage looks the id up in
    // this map, and only ids passed here are subscribed.
    answers_[id] = std::move(answer);
    GetMediator()->Listen(id, this);
}

FakeHub::FakeHub()
{
    // The most recently built hub becomes the one that PlayedHub returns.
    g_hub = this;
}

FakeHub::~FakeHub()
{
    if (g_hub == this)
        g_hub = nullptr;
}

void FakeHub::Play(const std::string& name, const std::string& category, bool loop, bool load,
                   const std::string& endTrigger, float fadeIn)
{
    std::ostringstream call;
    // Booleans are written as 1 or 0, so PlaySfx('door', 1, 'trg_shut', 0.5) is recorded as
    // "door|sfx|1 1|trg_shut|0.5".
    call << name << "|" << category << "|" << loop << " " << load << "|" << endTrigger << "|" << fadeIn;
    plays.push_back(call.str());
}

FakeHub* PlayedHub()
{
    return g_hub;
}

void GameApiTest::SetUp()
{
    // The factory has to be in place before anything asks for a sound hub, so that the hub made is
    // a FakeHub that the tests can read.
    SetSoundHubFactory([]() -> std::unique_ptr<zK_SoundHub> { return std::make_unique<FakeHub>(); });
    RegisterEngineKinds();
    RegisterGameApi(L());
}

void GameApiTest::TearDown()
{
    // The core is destroyed first. DestroySoundHub runs before the factory is removed.
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroySoundHub();
    SetSoundHubFactory(nullptr);
}

void GameApiTest::Lua(const std::string& code)
{
    zk_test::RunLua(code);
}

std::string GameApiTest::LuaString(const std::string& expression)
{
    // The value goes through a global so that tostring's string can be read from the stack
    // afterwards. A null string becomes "".
    Lua("zk_test_value = tostring(" + expression + ")");
    lua_getglobal(L(), "zk_test_value");
    const char* text = lua_tostring(L(), -1);
    std::string value = text ? text : "";
    // Pops the fetched value so the Lua stack is back to its earlier depth.
    lua_pop(L(), 1);
    return value;
}

zK_Object* GameApiTest::Add(zK_Object* parent, const std::string& name, float x, float y, float w, float h)
{
    // The input rectangle sits at the object's own origin with size w by h, so the object covers
    // (x, y) to (x + w, y + h) in its parent's space.
    auto object = CreateObject("obj", name);
    object->posX = x;
    object->posY = y;
    object->inputRectInit = true;
    object->inputRect = zK_Rect{0, 0, w, h};
    // The raw pointer is taken before the move, because object is empty afterwards.
    zK_Object* raw = object.get();
    EXPECT_TRUE(Attach(scene(), parent, std::move(object))) << name;
    return raw;
}

} // namespace game_api_test
