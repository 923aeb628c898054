/*
 * Connects the game to the engine. GamePreStart creates the mediator and configuration.
 * GameStartup then creates the engine, loads the configuration and settings, registers object
 * kinds, installs the hooks, computes the display mode, starts the engine and applies the
 * settings. Through the hooks, the start hook creates the application and its first level from the
 * configuration, and the close hook runs the script's close call before destroying it. Focus
 * changes pause or resume the application only after a short grace period. GameShutdown releases
 * the globals in roughly reverse order.
 */
#include "game/flow/game_main.h"

#include "engine/frame/dev_console.h"
#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/frame/zekron.h"
#include "engine/render/cursor.h"
#include "engine/render/file.h"
#include "engine/render/render.h"
#include "engine/scene/factory.h"
#include "engine/scene/module.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger_manager.h"
#include "engine/text/string_table.h"
#include "game/flow/application.h"
#include "game/flow/particle_system_gm.h"
#include "game/flow/room.h"
#include "game/flow/sub_room.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "game/screens/text_edit.h"
#include "game/screens/strategy_guide.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
// Focus changes this early come from the window opening, not from the player.
constexpr float kFocusGraceSeconds = 0.1f;
// The sound groups whose stored volumes are applied again once the engine is running.
const char* const kSoundGroups[] = {"sfx", "env", "soundtrack", "voice"};

std::unique_ptr<zK_Mediator> g_mediator;
std::unique_ptr<nG_Config> g_config;
std::unique_ptr<nG_Settings> g_settings;
std::unique_ptr<Zekron_Vx4> g_engine;
float g_runTime = 0; // game time, counted up to the focus grace period only

bool IsMouseEvent(int type)
{
    return type == EngineEvent::MouseDown || type == EngineEvent::MouseUp || type == EngineEvent::MouseMove;
}

void OnDraw(zK_Render& renderer)
{
    renderer.Begin2d();
    GetCore().scene().Draw(renderer);
    renderer.End2d();
}

void OnEvent(EngineEvent& event)
{
    // Only mouse events move the cursor; every event, mouse or not, is routed through the scene.
    if (IsMouseEvent(event.type))
        if (zK_Cursor* cursor = GetCursor())
            cursor->SetPosition(event.x, event.y);
    GetCore().scene().RouteInput(event);
}

void OnUpdate(const UpdateTime& time)
{
    UpdateEngine(time);
    // Counting stops once the grace period is reached, and from then on the focus hooks act.
    if (g_runTime < kFocusGraceSeconds)
        g_runTime += time.elapsed;
}

void OnActivate()
{
    // Before the grace period ends, gaining focus is ignored and a pause already in place is not
    // lifted.
    if (g_runTime >= kFocusGraceSeconds)
        if (nG_Application* application = GetApplication())
            application->SetPaused(false);
}

void OnDeactivate()
{
    if (g_runTime >= kFocusGraceSeconds)
        if (nG_Application* application = GetApplication())
            application->SetPaused(true);
}

void OnStart()
{
    auto application = std::make_unique<nG_Application>();
    application->Place(CurrentDisplayMode());
    // Without a configuration, both names are empty, and the level then loads no module and queues
    // no trigger.
    application->StartLevel(g_config ? g_config->startModule : std::string(),
                            g_config ? g_config->startTrigger : std::string());
    Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(application));
}

void OnClose()
{
    // The script's close call runs while the application and its level still exist.
    GetCore().triggers().RunCall("", "ng_close");
    if (nG_Application* application = GetApplication())
        DestroyObject(RemoveChild(GetCore().scene().Origin(), application, false));
}

void ApplySettingsAtStart(const DisplayMode& mode)
{
    g_settings->fullscreen = mode.fullscreen;
    g_settings->widescreen = mode.widescreen;
    g_engine->SetGamma(g_settings->gamma);
    if (zK_Cursor* cursor = GetCursor())
        cursor->SetSystemMode(g_settings->syscursor);
    // Each group's stored volume is handed back to its own setter, now that the engine has
    // started.
    for (const char* group : kSoundGroups)
        g_settings->SetSoundVolume(group, g_settings->GetSoundVolume(group));
}
} // namespace

void RegisterGameKinds()
{
    RegisterKind("room", [] { return std::make_unique<nG_Room>(); });
    RegisterKind("subroom", [] { return std::make_unique<nG_SubRoom>(); });
    RegisterKind("textedit", [] { return std::make_unique<nG_TextEdit>(); });
    RegisterKind("str_guide", [] { return std::make_unique<nG_StrategyGuide>(); });
    RegisterGameParticleKinds();
}

void GamePreStart()
{
    g_mediator = std::make_unique<zK_Mediator>();
    g_config = std::make_unique<nG_Config>();
}

bool GameStartup()
{
    // The pre-start step is done here too if the caller skipped it.
    if (!g_mediator)
        GamePreStart();
    // Resets the focus grace period for this run.
    g_runTime = 0;
    g_engine = std::make_unique<Zekron_Vx4>();
    CreateStringTable();
    // The configuration is loaded before the prefetch, the console check and the settings, because
    // all three read it.
    g_config->Load();
    // The first level's module is parsed while the window and the engine start.
    if (!g_config->startModule.empty())
        PrefetchModule(g_config->startModule);
    if (g_config->developerConsole)
        EnableDevConsole();
    // A save cut short by a crash or a kill leaves its temporary beside the file it never replaced.
    RemoveInterruptedWrites();
    g_settings = std::make_unique<nG_Settings>(*g_config);
    g_settings->Load();
    RegisterGameKinds();

    g_engine->SetStartHook(OnStart);
    g_engine->SetCloseHook(OnClose);
    g_engine->SetDrawHook(OnDraw);
    g_engine->SetEventHook(OnEvent);
    g_engine->SetUpdateHook(OnUpdate);
    g_engine->SetActivateHook(OnActivate);
    g_engine->SetDeactivateHook(OnDeactivate);
    g_engine->SetToggleFullscreenHook(ToggleDisplayMode);

    // The mode is computed from the saved settings before Init, so the window opens in that mode.
    const DisplayMode mode = ComputeDisplayMode(g_settings->fullscreen, g_settings->widescreen);
    SetCurrentDisplayMode(mode);
    const std::string title = GetStringTable()->LookUp("window_title");
    g_engine->Init(0, 0, mode.width, mode.height, mode.fullscreen, title);

    ApplySettingsAtStart(mode);
    if (zK_Cursor* cursor = GetCursor())
        AddEngineCursorShapes(*cursor);
    return true;
}

void GameShutdown()
{
    // The engine stops before the settings are saved. The rest is then freed, with the mediator
    // last.
    if (g_engine)
        g_engine->Shutdown();
    if (g_settings)
        g_settings->Save();
    g_settings.reset();
    DestroyStringTable();
    g_config.reset();
    g_engine.reset();
    g_mediator.reset();
}

bool ToggleDisplayMode(bool wantFullscreen)
{
    nG_Settings* settings = GetSettings();
    Zekron* engine = GetZekron();
    const DisplayMode current = CurrentDisplayMode();
    const DisplayMode mode = ComputeDisplayMode(wantFullscreen, settings ? settings->widescreen : false);

    bool result = false, fullscreenChanged = false, widescreenChanged = false;
    // Only fullscreen and size are compared. A change of the widescreen flag alone, with the same
    // width, height and fullscreen, requests nothing and reports widescreenChanged as 0.
    const bool differs =
        mode.fullscreen != current.fullscreen || mode.width != current.width || mode.height != current.height;
    if (differs && engine)
    {
        result = engine->SetDisplayMode(mode.width, mode.height, mode.fullscreen);
        if (result)
        {
            if (nG_Application* application = GetApplication())
                application->Place(mode);
            // The change flags are set only when the engine grants the new mode; after a refusal
            // both stay 0.
            fullscreenChanged = mode.fullscreen != current.fullscreen;
            widescreenChanged = mode.widescreen != current.widescreen;
            SetCurrentDisplayMode(mode);
        }
    }
    // The settings mirror the mode in use, so a wish the desktop refused is not saved.
    if (settings)
    {
        settings->fullscreen = CurrentDisplayMode().fullscreen;
        settings->widescreen = CurrentDisplayMode().widescreen;
    }
    // The longest possible text, "ng_togglefullscreen(1,0)", is 24 characters, well within the
    // buffer.
    char call[64];
    std::snprintf(call, sizeof call, "ng_togglefullscreen(%d,%d)", fullscreenChanged ? 1 : 0,
                  widescreenChanged ? 1 : 0);
    if (HasCore())
        GetCore().triggers().RunCall("", call);
    return result;
}
