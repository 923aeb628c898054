/*
 * Builds the root object of everything the game shows and runs the level inside it. The
 * constructor registers this instance as the global application, subscribes it to three mediator
 * messages, registers the game script API when a Lua state exists, creates the profile manager,
 * and adds two hidden pause sprites as children. StartLevel always discards the previous level
 * before attaching a new one. Level-switch requests that arrive by message are only stored, and
 * the next Update carries them out. SetPaused mutes sound, pauses timers, freezes every other
 * child and fades the pause sprites; Update hides those sprites once their fade-out has finished.
 */
#include "game/flow/application.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/timers.h"
#include "engine/media/sound_hub.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/game_api.h"
#include "game/flow/level.h"
#include "game/flow/messages.h"
#include "game/persistence/profiles.h"

namespace {
constexpr int kScaleXTrack = 4;
constexpr int kScaleYTrack = 5;
constexpr int kAlphaTrack = 8;
constexpr float kSoundFadeSeconds = 2.0f;
constexpr int kEase = zK_AnimTrack::CURVE_EASE_IN_OUT;

// Set by every constructor call. It is cleared only by the destructor of the instance it points
// at, so a later application replaces it and the older one's destruction leaves it alone.
nG_Application* g_application = nullptr;

// Builds one pause overlay sprite. It stays hidden and ignores input, so it only appears when
// SetPaused turns it visible.
std::unique_ptr<zK_Sprite> MakePauseLayer(const char* layerName, const char* texture, float z)
{
    auto layer = std::make_unique<zK_Sprite>();
    layer->name = layerName;
    layer->SetRes(texture);
    layer->posX = 512;
    layer->posY = 384;
    layer->posZ = z;
    layer->input = false;
    layer->visible = false;
    return layer;
}

void StartRelativeTrack(zK_Object* object, int kind, const float* keys, int count)
{
    // Every pause animation goes through here, so all of them use the same fixed StartTrack flags
    // and an empty name.
    StartTrack(object, kind, false, true, "", keys, count);
}
} // namespace

nG_Application* GetApplication()
{
    return g_application;
}

nG_Application::nG_Application()
{
    name = "ng_application";
    g_application = this;
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_SWITCH_LEVEL, MSG_APP_MATRIX, MSG_APP_WIDTH})
            mediator->Listen(id, this);
    // Script functions are registered only when the core exists and already has a Lua state;
    // otherwise scripts see none of them.
    if (HasCore() && GetCore().lua())
        RegisterGameApi(GetCore().lua());
    profiles_ = std::make_unique<nG_Profiles>();

    auto black = MakePauseLayer("ng_pause_0", "assets/interface/main/black", 1);
    black->scaleX = 1024;
    black->scaleY = 384;
    black->params.alpha = 0.6f;
    auto paused = MakePauseLayer("ng_pause_1", "assets/interface/main/paused", 2);
    // Raw pointers are taken before ownership moves into the child list. They stay valid as long
    // as those children are not removed.
    pauseLayers_[0] = black.get();
    pauseLayers_[1] = paused.get();
    AddChild(this, std::move(black));
    AddChild(this, std::move(paused));
}

nG_Application::~nG_Application()
{
    // The level goes first because its destructor may save through the profile manager, which must
    // still exist at that point.
    DiscardLevel();
    profiles_.reset();
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
    if (g_application == this)
        g_application = nullptr;
}

void nG_Application::Place(const DisplayMode& mode)
{
    // The whole mode is kept because LogicalWidth reads its width later.
    mode_ = mode;
    posX = mode.offsetX;
    posY = mode.offsetY;
    scaleX = mode.scaleX;
    scaleY = mode.scaleY;
    widescreen_ = mode.widescreen;
}

float nG_Application::LogicalWidth() const
{
    return ::LogicalWidth(mode_, float(mode_.width));
}

void nG_Application::StartLevel(const std::string& module, const std::string& trigger)
{
    // Discarding first clears triggers and timers. If the order were reversed, that clearing would
    // also wipe the start trigger the new level's constructor queues.
    DiscardLevel();
    auto level = std::make_unique<nG_Level>(module, trigger);
    level_ = level.get();
    // With a core, the level is attached through the scene; without one, it becomes a plain child.
    if (HasCore())
        Attach(GetCore().scene(), this, std::move(level));
    else
        AddChild(this, std::move(level));
    // A paused application keeps its new level paused too.
    level_->active = level_->input = !paused_;
}

void nG_Application::DiscardLevel()
{
    if (level_)
    {
        // RemoveChild hands back ownership, and level_ is cleared before the level is destroyed.
        std::unique_ptr<zK_Object> level = RemoveChild(this, level_, false);
        level_ = nullptr;
        DestroyObject(std::move(level));
    }
    // Without a core there are no triggers, timers or stored objects to clear.
    if (!HasCore())
        return;
    GetCore().triggers().ClearTriggers();
    GetCore().timers().ClearTimers();
    GetCore().scene().ClearStorage();
    if (zK_SoundHub* hub = GetSoundHub())
        hub->StopAll(kSoundFadeSeconds);
}

void nG_Application::SetPaused(bool paused)
{
    // A repeated call with the same value does nothing, so the fade tracks are not restarted.
    if (paused == paused_)
        return;
    paused_ = paused;
    if (zK_SoundHub* hub = GetSoundHub())
        hub->Mute(paused);
    if (HasCore())
        GetCore().timers().SetPaused(paused);
    if (paused)
    {
        // The key lists here come in groups of three: a time, the ease curve and a value. This one
        // takes alpha from 0 to 1 over 0.4 seconds.
        const float fadeIn[] = {0, kEase, 0, 0.4f, kEase, 1};
        for (zK_Sprite* layer : pauseLayers_)
        {
            // The layers are made visible only when pausing. On resume they stay visible until
            // Update sees the fade-out finished.
            layer->visible = true;
            StartRelativeTrack(layer, kAlphaTrack, fadeIn, 6);
        }
    }
    else
    {
        const float fadeOut[] = {0, kEase, 1, 0.4f, kEase, 0};
        for (zK_Sprite* layer : pauseLayers_)
            StartRelativeTrack(layer, kAlphaTrack, fadeOut, 6);
        // Four keys applied to both axes of the "paused" sprite: scale 1 at 0, 0.9 from 0.05 to
        // 0.1, then 1.25 at 0.4, while its alpha fades out.
        const float bounce[] = {0, kEase, 1, 0.05f, kEase, 0.9f, 0.1f, kEase, 0.9f, 0.4f, kEase, 1.25f};
        StartRelativeTrack(pauseLayers_[1], kScaleXTrack, bounce, 12);
        StartRelativeTrack(pauseLayers_[1], kScaleYTrack, bounce, 12);
    }
    // Only the non-overlay children (such as the level) are frozen; the pause layers keep running
    // so their own tracks can play.
    for (const auto& child : Children())
        if (child.get() != pauseLayers_[0] && child.get() != pauseLayers_[1])
            child->active = child->input = !paused;
}

void nG_Application::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // Layer 0 stands for both layers, because their fade-outs start together and end at the same
    // 0.4-second key.
    if (!paused_ && pauseLayers_[0]->tracks.empty())
        for (zK_Sprite* layer : pauseLayers_)
            layer->visible = false;
    if (switchPending_)
    {
        switchPending_ = false;
        // The flag is cleared and the request moved out before StartLevel runs, so a new request
        // arriving during it is kept for the next update.
        auto [module, trigger] = std::move(pendingSwitch_);
        StartLevel(module, trigger);
    }
}

bool nG_Application::HandleInput(const EngineEvent&, zK_Object*, const zK_DrawParams&)
{
    // Always returns true, whatever the event.
    return true;
}

void nG_Application::OnMessage(int id, void* data)
{
    // Each of the three handled messages needs a payload, so a null payload is ignored for all of
    // them.
    if (!data)
        return;
    switch (id)
    {
    case MSG_SWITCH_LEVEL: {
        const auto* request = static_cast<const LevelSwitchMsg*>(data);
        // Only the last request received before the next Update takes effect.
        pendingSwitch_ = {request->module, request->trigger};
        switchPending_ = true;
        return;
    }
    case MSG_APP_MATRIX:
        *static_cast<VX40::TMat4*>(data) = WorldMatrix(this);
        return;
    case MSG_APP_WIDTH:
        *static_cast<float*>(data) = LogicalWidth();
        return;
    default:
        return;
    }
}
