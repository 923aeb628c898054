// The platform: start-up, the main loop with its five callbacks, events, configuration and display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxcore/task.h"
#include "vxcore/types.h"

namespace VX40
{

// An input or system event delivered to the event callback.
struct TEvent
{
    enum Type : int
    {
        kQuit = 0,
        kMouseDown = 1,
        kMouseUp = 3,
        kMouseMove = 4,
        kMouseLeave = 5,  // the pointer left the window
        kKeyDown = 7,
        kKeyUp = 8,
        kChar = 9,
        kActivate = 12,  // value 1: focus gained, 0: focus lost
        kToggleFullscreen = 13,  // Alt+Enter
        kMouseWheel = 14,  // value: wheel steps, positive away from the user
    };
    enum Source : int
    {
        kSourceUser = 0,
        kSourceMouseLeft = 1,
        kSourceMouseRight = 2,
        kSourceMouseMiddle = 3,
        kSourceRepeat = 4,  // auto-repeated key, or a key that is part of a system shortcut
    };

    int type = kQuit;
    int value = 0;  // key code (SDL keycode), character (Unicode code point), activation flag
    float x = 0, y = 0;  // pointer position in display pixels
    int source = kSourceUser;
};

// Options of the run, read from the command line by vxVXInit.
struct THarnessOptions
{
    str dataDir;
    bool headless = false;
    bool sound = false;  // with --headless: still open a sound device
    bool fixedStep = false;
    bool dev = false;  // developer console: reported errors on screen, a Lua console on F12
    long frames = -1;  // quit after this many frames; -1 runs until quit
    str eventsFile;
    std::vector<std::pair<long, str>> screenshots;  // frame number, PNG path
    str userDir;
    str logFile;
    int desktopWidth = 0, desktopHeight = 0;  // 0: ask the system
};

// One line of an events file, due at the start of frame `frame`.
struct TScriptedEvent
{
    long frame = 0;
    TEvent event;
};

// Parses an events file. On a problem, returns false and sets `error` to "FILE:LINE: problem".
bool vxParseEventsFile(const str& path, std::vector<TScriptedEvent>& out, str& error);
bool vxParseEventsText(const str& text, const str& name, std::vector<TScriptedEvent>& out, str& error);

// Parses the command line. Returns false (and prints why) on an unknown option or bad value.
bool vxVXInit(int argc, char** argv);
const THarnessOptions& vxOptions();

using TInitCallback = bool (*)(const char* commandLine);
using TEventCallback = bool (*)(const TEvent& event);
using TDrawCallback = void (*)();
using TUpdateCallback = void (*)(float seconds);
using TShutdownCallback = void (*)();

// Opens the window (or the headless surface), then runs init once, events, updates and draws
// each frame until Exit, then shutdown once. Returns the exit code.
// SIGTERM and SIGINT become a quit event at the start of the next loop turn, as a window close
// does; the hook of vxSetQuitSignalHook runs inside the signal handler. A second signal after
// the loop took the first ends the process at once.
int BrisennExec(void* instance, void* previousInstance, const char* commandLine, int show,
                TInitCallback init, TEventCallback event, TDrawCallback draw, TUpdateCallback update,
                TShutdownCallback shutdown, bool unused);

// Called from the signal handler when SIGTERM or SIGINT arrives, so work that does not return to
// the loop (a script that loops) can be stopped. It must be async-signal-safe: set a flag.
void vxSetQuitSignalHook(void (*hook)());

class TPlatform
{
public:
    static constexpr const char* kPublisherName = "publisher_name";
    static constexpr const char* kGameName = "game_name";
    static constexpr const char* kWindowTitle = "window_title";

    static TPlatform* GetInstance();

    void SetConfig(const str& key, const str& value);
    str GetConfig(const str& key) const;

    // The display actually in use. Returns false when no display was opened yet.
    bool GetDisplay(int& width, int& height, bool& fullscreen) const;
    // Opens or changes the display: a window of width x height, or a desktop-sized borderless
    // window showing a width x height back buffer letterboxed. Always read back with GetDisplay.
    bool SetDisplay(int width, int height, bool fullscreen);

    void ShowCursor(bool show);
    // Leaves the main loop after the current frame; shutdown still runs.
    void Exit(int code);
    bool OpenBrowser(const str& address);
    // The platform owns the task; it runs on the main thread after textures were lost.
    void AdoptTextureRefreshListener(TTask* task);
    // Runs every adopted refresh listener (used when the GL context is recreated, and by tests).
    void NotifyTexturesLost();

    // Index of the loop turn being run (0 for the first frame).
    long FrameIndex() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    TPlatform();
    std::unique_ptr<Impl> impl_;
};

// Tests: opens a hidden headless display of the given size with a GL context, without a loop.
bool vxStartHeadless(int width, int height);
void vxStopHeadless();

}  // namespace VX40
