#include "engine/frame/zekron.h"

#include "engine/frame/dev_console.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/frame_stats.h"
#include "engine/frame/mediator.h"
#include "engine/frame/timers.h"
#include "engine/media/sound_hub.h"
#include "engine/platform/cursor_vx4.h"
#include "engine/platform/render_vx4.h"
#include "engine/platform/update_lost_textures_task_vx4.h"
#include "engine/render/cursor.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger_manager.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/system.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace VX40;

namespace {
// The engine the callbacks drive: exists from its construction on.
Zekron_Vx4* g_engine = nullptr;
// The engine once Init has published it.
Zekron* g_published = nullptr;
// True when a tick has run since the last draw or input event.
bool g_ticked = false;
// Until the engine's first frame is presented: work that frame does not need.
bool g_firstFrameShown = false;
std::vector<std::function<void()>> g_afterFirstFrame;

void RunAfterFirstFrameWork()
{
    g_firstFrameShown = true;
    std::vector<std::function<void()>> queued;
    queued.swap(g_afterFirstFrame);
    for (std::function<void()>& work : queued)
        work();
}

void SendToHook(EventHook hook, int type, int key, int character, float x, float y)
{
    if (!hook)
        return;
    EngineEvent event;
    event.type = type;
    event.key = key;
    event.character = character;
    event.x = x;
    event.y = y;
    // The developer console, when open, takes the input the game would otherwise get.
    if (zK_DevConsole* console = GetDevConsole())
        if (console->HandleEvent(event))
            return;
    hook(event);
}
} // namespace

// --- Zekron ---

Zekron::Zekron()
{
    RegisterEngineKinds();
}

Zekron::~Zekron()
{
    if (g_published == this)
        g_published = nullptr;
}

void Zekron::SetFrameRate(float fps)
{
    if (fps > 0)
        minFrameTime_ = 1.0f / fps;
}

float Zekron::GetFPS() const
{
    return lastFrameTime_ > 0 ? 1.0f / lastFrameTime_ : 0.0f;
}

Zekron* GetZekron()
{
    return g_published;
}

float GetFPS()
{
    return g_published ? g_published->GetFPS() : 0.0f;
}

void AfterFirstFrame(std::function<void()> work)
{
    if (!work)
        return;
    if (g_engine && !g_firstFrameShown)
        g_afterFirstFrame.push_back(std::move(work));
    else
        work();
}

bool FrameTicked()
{
    return g_ticked;
}

// --- Zekron_Vx4 ---

Zekron_Vx4::Zekron_Vx4()
{
    g_engine = this;
    g_ticked = false;
    g_firstFrameShown = false;
    g_afterFirstFrame.clear();
    RestartClock();
    // A quit signal stops a script that never returns to the loop; the loop then quits.
    vxSetQuitSignalHook(InterruptScripts);
    if (vxOptions().dev)
        EnableDevConsole();
}

Zekron_Vx4::~Zekron_Vx4()
{
    if (g_engine == this)
    {
        g_engine = nullptr;
        g_afterFirstFrame.clear();
    }
    vxSetQuitSignalHook(nullptr);
    DestroyDevConsole();
}

bool Zekron_Vx4::Init(int x, int y, int width, int height, bool fullscreen, const std::string& title)
{
    (void)x, (void)y;
    TPlatform* platform = TPlatform::GetInstance();
    platform->SetConfig(TPlatform::kWindowTitle, title);

    TRenderer* platformRenderer = TRenderer::GetInstance();
    platformRenderer->SetOption("new_subtractive", "1");
    platformRenderer->SetOption("new_render_blend", "1");
    platformRenderer->SetOption("texture_rectangle", "1");
    platformRenderer->SetOption("fps", "0");
    platform->SetConfig("texturememorymax", "524288000");

    gamma_ = 1.0f;
    g_published = this;
    minFrameTime_ = 1.0f / 60.0f;

    GetCore();
    SetDisplayMode(width, height, fullscreen);

    renderer_ = std::make_unique<zK_Render_Vx4>();
    renderer_->SetGammaSource([this] { return gamma_; });
    renderer_->Init(width_, height_);
    CreateResourceCache();
    platform->ShowCursor(false);
    renderer_->MakeOverlayTextures();
    cursor_ = std::make_unique<zK_Cursor_Vx4>();
    CreateSoundHubIfMissing();

    if (startHook_)
        startHook_();
    platform->AdoptTextureRefreshListener(new zK_UpdateLostTexturesTask_Vx4());
    RestartClock();
    return true;
}

void Zekron_Vx4::Shutdown()
{
    // The close hook's trigger runs even when a quit signal stopped the scripts before it.
    ClearScriptInterrupt();
    if (closeHook_)
        closeHook_();
    cursor_.reset();
    if (zK_SoundHub* hub = GetSoundHub())
        hub->Clear();
    DestroySoundHub();
    DestroyCore();
    DestroyDevConsole();
    DestroyResourceCache();
    if (renderer_)
    {
        renderer_->Release();
        renderer_.reset();
    }
}

bool Zekron_Vx4::SetDisplayMode(int width, int height, bool fullscreen)
{
    TPlatform* platform = TPlatform::GetInstance();
    int currentWidth = 0, currentHeight = 0;
    bool currentFullscreen = false;
    const bool exists = platform->GetDisplay(currentWidth, currentHeight, currentFullscreen);
    // Going fullscreen from an open display passes through a small window first, so the
    // platform never has to change the size and the fullscreen state in one step.
    if (exists && fullscreen && width != 800 && height != 600)
        platform->SetDisplay(800, 600, false);
    platform->SetDisplay(width, height, fullscreen);

    int gotWidth = 0, gotHeight = 0;
    bool gotFullscreen = false;
    if (!platform->GetDisplay(gotWidth, gotHeight, gotFullscreen))
        return false;
    const bool exact = gotWidth == width && gotHeight == height && gotFullscreen == fullscreen;
    // Settle the platform in the state it reported, so the engine and the platform agree.
    if (!exact)
        platform->SetDisplay(gotWidth, gotHeight, gotFullscreen);
    width_ = float(gotWidth);
    height_ = float(gotHeight);
    fullscreen_ = gotFullscreen;
    // A mode change while running (wide screen switched on) must widen the viewport and the clip too,
    // or only the old size of the back buffer is ever drawn.
    if (renderer_)
        renderer_->Init(width_, height_);
    return exact;
}

void Zekron_Vx4::Exit()
{
    TPlatform::GetInstance()->Exit(0);
}

void Zekron_Vx4::RestartClock()
{
    lastTickTime_ = vxTimeMs();
}

zK_Render* Zekron_Vx4::Renderer()
{
    return renderer_.get();
}

void Zekron_Vx4::Tick()
{
    const double now = vxTimeMs();
    const double elapsed = (now - lastTickTime_) / 1000.0;
    lastFrameTime_ = float(elapsed);
    if (elapsed < double(minFrameTime_))
        return;
    // A stall slows the game down rather than making it jump.
    const float clamped = std::min(float(elapsed), 3 * minFrameTime_);
    lastTickTime_ = vxTimeMs();

    UpdateTime time;
    time.elapsed = clamped;
    time.rawElapsed = lastFrameTime_;
    if (updateHook_)
        updateHook_(time);
    if (zK_DevConsole* console = GetDevConsole())
        console->Update(time.elapsed);

    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->Update(time.elapsed);
    if (zK_Cursor* cursor = GetCursor())
        cursor->Update(time.elapsed);

    for (int notice : lostTextureNotices_)
    {
        if (notice != 0)
            continue;
        if (restoreHook_)
            restoreHook_();
        if (renderer_)
            renderer_->MakeOverlayTextures();
        if (HasCore())
            GetCore().scene().Origin()->Restore(true);
    }
    lostTextureNotices_.clear();
    g_ticked = true;
}

void Zekron_Vx4::TickUntilTicked()
{
    while (!g_ticked)
    {
        const double before = vxTimeMs();
        Tick();
        if (g_ticked)
            return;
        const double now = vxTimeMs();
        if (now == before)
        {
            // A virtual clock stands still until someone moves it: move it by one frame, as a
            // real clock would have moved while we waited.
            vxAdvanceFixedClock();
            continue;
        }
        // Poll the real clock, but do not spin a core for the whole wait.
        const double remainingMs = double(minFrameTime_) * 1000.0 - (now - lastTickTime_);
        if (remainingMs > 2.0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(remainingMs - 1.0));
    }
}

void Zekron_Vx4::Draw()
{
    // Without a renderer there is no frame to wait for.
    if (!renderer_)
    {
        if (!g_firstFrameShown)
            RunAfterFirstFrameWork();
        return;
    }
    renderer_->BeginFrame();

    renderer_->Begin2d();
    TRenderer* platformRenderer = TRenderer::GetInstance();
    platformRenderer->SetWorldMatrix(TMat4::Identity());
    // A clear, not a black quad: the same pixels without a fill pass.
    platformRenderer->Clear(TColor32(0xFF000000u));
    renderer_->End2d();

    if (drawHook_)
        drawHook_(*renderer_);
    if (zK_DevConsole* console = GetDevConsole())
        console->Draw(*renderer_);
    if (zK_Cursor* cursor = GetCursor())
        cursor->Draw(*renderer_);
    renderer_->EndFrame();
    if (!g_firstFrameShown)
        RunAfterFirstFrameWork();
}

void Zekron_Vx4::HandleEvent(const TEvent& event)
{
    constexpr int kMouse = EngineEvent::kMouseKey;
    switch (event.type)
    {
    case TEvent::kQuit:
        TPlatform::GetInstance()->Exit(0);
        break;
    case TEvent::kMouseDown:
        SendToHook(eventHook_, EngineEvent::MouseDown, kMouse, 0, event.x, event.y);
        break;
    case TEvent::kMouseUp:
        SendToHook(eventHook_, EngineEvent::MouseUp, kMouse, 0, event.x, event.y);
        break;
    case TEvent::kMouseMove:
        SendToHook(eventHook_, EngineEvent::MouseMove, kMouse, 0, event.x, event.y);
        break;
    case TEvent::kMouseLeave:
        if (zK_Cursor* cursor = GetCursor())
            cursor->SetHidden(true);
        break;
    case TEvent::kKeyDown:
        // Auto-repeats and keys of system shortcuts reach no object; their key-up still does.
        if (event.source != TEvent::kSourceRepeat)
            SendToHook(eventHook_, EngineEvent::KeyDown, event.value, 0, 0, 0);
        break;
    case TEvent::kKeyUp:
        SendToHook(eventHook_, EngineEvent::KeyUp, event.value, 0, 0, 0);
        break;
    case TEvent::kChar:
        if (event.source != TEvent::kSourceRepeat)
            SendToHook(eventHook_, EngineEvent::Char, 0, event.value, 0, 0);
        break;
    case TEvent::kActivate:
        if (event.value != 0)
        {
            if (activateHook_)
                activateHook_();
        }
        else if (deactivateHook_)
            deactivateHook_();
        break;
    case TEvent::kToggleFullscreen: {
        bool toggled = toggleFullscreenHook_ ? toggleFullscreenHook_(!fullscreen_) : false;
        if (zK_Mediator* mediator = GetMediator())
            mediator->Broadcast(MSG_FULLSCREEN_TOGGLED, &toggled);
        break;
    }
    default:
        break;
    }
}

// --- the engine's update and the callbacks ---

void UpdateEngine(const UpdateTime& time)
{
    EngineCore& core = GetCore();
    if (zK_Cursor* cursor = GetCursor())
    {
        EngineEvent move;
        move.type = EngineEvent::MouseMove;
        move.key = EngineEvent::kMouseKey;
        move.x = cursor->X();
        move.y = cursor->Y();
        core.scene().RouteInput(move);
    }
    core.triggers().RunQueued();
    core.timers().UpdateTimers(time);
    core.scene().Update(time);
}

bool FrameEventCallback(const TEvent& event)
{
    if (g_engine)
    {
        g_engine->HandleEvent(event);
        g_ticked = false;
    }
    return true;
}

void FrameDrawCallback()
{
    if (!g_engine)
        return;
    g_engine->TickUntilTicked();
    g_engine->Draw();
    g_ticked = false;
}

void FrameUpdateCallback(float seconds)
{
    (void)seconds;
    if (g_engine)
        g_engine->Tick();
}
