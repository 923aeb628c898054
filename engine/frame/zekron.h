// The engine object and frame driver: start-up and shutdown of the engine, the fixed-rate tick,
// the draw pass, the translation of platform events, and the hooks the game layer installs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct EngineEvent;
struct UpdateTime;
class zK_Render;
class zK_Render_Vx4;
class zK_Cursor;
namespace VX40 {
struct TEvent;
}

using DrawHook = void (*)(zK_Render& renderer);
using UpdateHook = void (*)(const UpdateTime& time);
using EventHook = void (*)(EngineEvent& event);
using NotifyHook = void (*)();
using ToggleFullscreenHook = bool (*)(bool wantFullscreen);

class Zekron
{
public:
    // Registers the engine's object kinds with the factory.
    Zekron();
    virtual ~Zekron();
    Zekron(const Zekron&) = delete;
    Zekron& operator=(const Zekron&) = delete;

    virtual bool Init(int x, int y, int width, int height, bool fullscreen, const std::string& title) = 0;
    virtual void Shutdown() = 0;
    // True when exactly this mode was obtained; the engine keeps the mode it actually has.
    virtual bool SetDisplayMode(int width, int height, bool fullscreen) = 0;
    virtual void Reserved() {}
    virtual void SetDrawHook(DrawHook fn) { drawHook_ = fn; }
    virtual void SetUpdateHook(UpdateHook fn) { updateHook_ = fn; }
    virtual void SetEventHook(EventHook fn) { eventHook_ = fn; }
    virtual void SetStartHook(NotifyHook fn) { startHook_ = fn; }
    virtual void SetCloseHook(NotifyHook fn) { closeHook_ = fn; }
    virtual void SetActivateHook(NotifyHook fn) { activateHook_ = fn; }
    virtual void SetDeactivateHook(NotifyHook fn) { deactivateHook_ = fn; }
    virtual void SetRestoreHook(NotifyHook fn) { restoreHook_ = fn; }
    virtual void SetToggleFullscreenHook(ToggleFullscreenHook fn) { toggleFullscreenHook_ = fn; }
    virtual float GetWidth() const { return width_; }
    virtual float GetHeight() const { return height_; }
    // A tick runs only once 1 / fps seconds have passed since the last one. A rate of 0 or less
    // is ignored: it would make the minimum frame time infinite or negative.
    virtual void SetFrameRate(float fps);
    // 1 / the time between the last two tick attempts (before clamping); 0 before the first and
    // while that time is 0, rather than an infinite rate.
    virtual float GetFPS() const;
    virtual void SetGamma(float gamma) { gamma_ = gamma; }
    virtual float GetGamma() const { return gamma_; }
    // Asks the platform to leave its loop with code 0 (shutdown still runs).
    virtual void Exit() = 0;

    bool IsFullscreen() const { return fullscreen_; }
    float MinFrameTime() const { return minFrameTime_; }
    // Appended by the texture-refresh task; the next tick restores what was lost.
    void AddLostTextureNotice(int notice) { lostTextureNotices_.push_back(notice); }

protected:
    float minFrameTime_ = 1.0f / 60.0f;
    float width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    float gamma_ = 1.0f;
    double lastTickTime_ = 0; // milliseconds, the clock at the last accepted tick
    float lastFrameTime_ = 0; // seconds between the last two tick attempts
    std::vector<int> lostTextureNotices_;

    DrawHook drawHook_ = nullptr;
    UpdateHook updateHook_ = nullptr;
    EventHook eventHook_ = nullptr;
    NotifyHook startHook_ = nullptr;
    NotifyHook closeHook_ = nullptr;
    NotifyHook activateHook_ = nullptr;
    NotifyHook deactivateHook_ = nullptr;
    NotifyHook restoreHook_ = nullptr;
    ToggleFullscreenHook toggleFullscreenHook_ = nullptr;
};

class Zekron_Vx4 : public Zekron
{
public:
    // Becomes the engine the platform callbacks drive (FrameEventCallback ...).
    Zekron_Vx4();
    ~Zekron_Vx4() override;

    bool Init(int x, int y, int width, int height, bool fullscreen, const std::string& title) override;
    // Close hook, cursor, sound hub, engine core, resource cache, renderer.
    void Shutdown() override;
    bool SetDisplayMode(int width, int height, bool fullscreen) override;
    void Exit() override;

    // One attempt at an engine frame: refused when less than the minimum frame time has passed;
    // otherwise the step is clamped to three minimum frame times and the update runs.
    void Tick();
    // Ticks until a tick has run since the last draw or input event, waiting for the clock.
    void TickUntilTicked();
    // Black screen, the draw hook, the cursor.
    void Draw();
    // Turns a platform event into an engine event, a hook call or a platform request.
    void HandleEvent(const VX40::TEvent& event);

    // Starts the tick clock now (Init does this last).
    void RestartClock();
    zK_Render* Renderer();

private:
    std::unique_ptr<zK_Render_Vx4> renderer_;
    std::unique_ptr<zK_Cursor> cursor_;
};

// The engine once Init has published it; null before and after.
Zekron* GetZekron();

// The engine's own update, run by the game's update hook: a synthetic pointer move at the cursor
// (so enter and leave follow objects moving under a still pointer), the queued trigger calls,
// the timers, then the scene.
void UpdateEngine(const UpdateTime& time);

// Work the first frame does not need (pictures prepared for later) waits until that frame has
// been presented, so the game shows sooner; it then runs on the main thread, in order, before the
// next tick. Without an engine, or once the first frame is out (also while that work runs), it
// runs at once.
void AfterFirstFrame(std::function<void()> work);
// Whether a tick has run since the last draw or input event.
bool FrameTicked();

// The engine's halves of the platform callbacks; each does nothing while no engine exists.
bool FrameEventCallback(const VX40::TEvent& event);
void FrameDrawCallback();
void FrameUpdateCallback(float seconds);
