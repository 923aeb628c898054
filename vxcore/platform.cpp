// The display and the main loop over SDL2, with the headless harness.
#include "vxcore/platform.h"

#include "vxcore/event_translation.h"
#include "vxcore/fill_choices.h"
#include "vxcore/internal.h"
#include "vxcore/log.h"
#include "vxcore/sound.h"
#include "vxcore/system.h"
#include "vxcore/system_internal.h"

#include <SDL.h>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <map>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace VX40 {

struct TPlatform::Impl
{
    std::map<str, str> config;
    bool displayOpen = false;
    int width = 0, height = 0;       // the back buffer: what the engine draws into
    bool headlessFullscreen = false; // headless has no real fullscreen; the request is recorded
    bool exitRequested = false;
    int exitCode = 0;
    long frameIndex = 0;
    std::vector<std::unique_ptr<TTask>> refreshListeners;
};

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_headless = false;
THarnessOptions g_options;
std::vector<TScriptedEvent> g_scripted;
std::multimap<long, str> g_screenshots;
str g_runtimeFolder; // created by us for this run, removed again at the end

// A software GL driver allocates and frees blocks of megabytes for every draw (vertex outputs,
// binned triangles). Left to its defaults, the C library hands such blocks back to the kernel and
// the next draw pays for fresh pages again, a large share of the frame; keeping them in the heap
// costs some resident memory instead.
void KeepLargeBlocksForReuse()
{
#ifdef __GLIBC__
    if (internal::FillChosen(internal::kFillDefaultHeap))
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

bool OpenGlWindow(int width, int height, bool hidden)
{
    KeepLargeBlocksForReuse();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (hidden ? SDL_WINDOW_HIDDEN : 0);
    g_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!g_window)
    {
        vxWriteDbg("vxcore: could not open a window: %s", SDL_GetError());
        return false;
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context)
    {
        vxWriteDbg("vxcore: could not create an OpenGL 3.3 context: %s", SDL_GetError());
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(g_window, g_context);
    // Presenting waits for the display refresh, so a windowed loop does not spin.
    if (!hidden)
        SDL_GL_SetSwapInterval(1);
    return internal::RendererContextCreated(width, height);
}

void CloseGlWindow()
{
    if (g_context)
    {
        internal::RendererContextDestroyed();
        SDL_GL_DeleteContext(g_context);
        g_context = nullptr;
    }
    if (g_window)
    {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
    TPlatform::Impl& platform = TPlatform::GetInstance()->impl();
    platform.displayOpen = false;
    platform.width = platform.height = 0;
    platform.headlessFullscreen = false;
}

void ApplyWindowTitle()
{
    if (g_window)
        SDL_SetWindowTitle(g_window, TPlatform::GetInstance()->GetConfig(TPlatform::kWindowTitle).c_str());
}

// SDL's offscreen driver and Mesa both look for a runtime folder and complain on every start when
// there is none (containers, CI); give them a private one for this run.
void ProvideRuntimeFolder()
{
    const char* existing = std::getenv("XDG_RUNTIME_DIR");
    if (existing && *existing)
        return;
    char folder[] = "/tmp/zekron-runtime-XXXXXX";
    if (mkdtemp(folder))
    {
        g_runtimeFolder = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
    }
}

void RemoveRuntimeFolder()
{
    if (g_runtimeFolder.empty())
        return;
    rmdir(g_runtimeFolder.c_str()); // only when empty: anything left inside is not ours to delete
    unsetenv("XDG_RUNTIME_DIR");
    g_runtimeFolder.clear();
}

bool ParseSize(const str& text, int& width, int& height)
{
    unsigned w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &extra) != 2 || w == 0 || h == 0 || w > 65535 ||
        h > 65535)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

bool ParseCount(const str& text, long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != str::npos || text.size() > 12)
        return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// Reads the command line into `options`; returns "" or the problem, naming the option.
str ParseOptions(int argc, char** argv, THarnessOptions& options)
{
    static const std::set<str> kFlags = {"--headless", "--sound", "--fixed-step", "--dev"};
    static const std::set<str> kValued = {"--data",     "--frames", "--events", "--screenshot",
                                          "--user-dir", "--log",    "--desktop"};
    for (int i = 1; i < argc; ++i)
    {
        str name = argv[i] ? argv[i] : "";
        str value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != str::npos)
        {
            value = name.substr(equals + 1);
            name.erase(equals);
            hasValue = true;
        }
        if (kFlags.count(name))
        {
            if (hasValue)
                return "option " + name + " takes no value";
            if (name == "--headless")
                options.headless = true;
            else if (name == "--sound")
                options.sound = true;
            else if (name == "--dev")
                options.dev = true;
            else
                options.fixedStep = true;
            continue;
        }
        if (name.compare(0, 2, "--") != 0)
            return "unexpected argument '" + name + "' (options start with --)";
        if (!kValued.count(name))
            return "unknown option '" + name + "'";
        if (!hasValue)
        {
            if (i + 1 >= argc)
                return "option " + name + " needs a value";
            value = argv[++i];
        }
        if (value.empty())
            return "option " + name + " needs a value";
        if (name == "--data")
            options.dataDir = value;
        else if (name == "--events")
            options.eventsFile = value;
        else if (name == "--user-dir")
            options.userDir = value;
        else if (name == "--log")
            options.logFile = value;
        else if (name == "--frames")
        {
            if (!ParseCount(value, options.frames))
                return "--frames needs a non-negative whole number, not '" + value + "'";
        }
        else if (name == "--desktop")
        {
            if (!ParseSize(value, options.desktopWidth, options.desktopHeight))
                return "--desktop needs WIDTHxHEIGHT (for example 1920x1080), not '" + value + "'";
        }
        else if (name == "--screenshot")
        {
            const size_t colon = value.find(':');
            long frame = 0;
            if (colon == str::npos || !ParseCount(value.substr(0, colon), frame) || colon + 1 >= value.size())
                return "--screenshot needs FRAME:FILE.png (for example 2:out.png), not '" + value + "'";
            options.screenshots.emplace_back(frame, value.substr(colon + 1));
        }
    }
    return {};
}
} // namespace

namespace internal {
SDL_Window* Window()
{
    return g_window;
}
bool IsHeadless()
{
    return g_headless;
}
std::string TakeDueScreenshot()
{
    auto due = g_screenshots.find(TPlatform::GetInstance()->FrameIndex());
    if (due == g_screenshots.end())
        return {};
    str path = due->second;
    g_screenshots.erase(due);
    return path;
}
} // namespace internal

// --- start-up ---

bool vxVXInit(int argc, char** argv)
{
    THarnessOptions options;
    const str problem = ParseOptions(argc, argv, options);
    if (!problem.empty())
    {
        std::fprintf(stderr, "zekron: %s\n", problem.c_str());
        return false;
    }
    if (!options.logFile.empty() && !vxSetLogFile(options.logFile.c_str()))
    {
        std::fprintf(stderr, "zekron: cannot write the log file '%s': %s\n", options.logFile.c_str(),
                     std::strerror(errno));
        return false;
    }
    // The events file is read before --data moves us, so a relative name means what the user typed.
    std::vector<TScriptedEvent> scripted;
    if (!options.eventsFile.empty())
    {
        str error;
        if (!vxParseEventsFile(options.eventsFile, scripted, error))
        {
            std::fprintf(stderr, "zekron: %s\n", error.c_str());
            return false;
        }
    }
    // Paths on the command line mean what the user typed, even after --data moves us elsewhere.
    const str here = vxCurrentFolder();
    auto absolute = [&here](str& path) {
        if (!path.empty() && path[0] != '/' && !here.empty())
            path = here + "/" + path;
    };
    absolute(options.userDir);
    for (auto& shot : options.screenshots)
        absolute(shot.second);
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0)
    {
        std::fprintf(stderr, "zekron: cannot use the data folder '%s': %s\n", options.dataDir.c_str(),
                     std::strerror(errno));
        return false;
    }
    g_options = options;
    g_scripted = std::move(scripted);
    g_screenshots.clear();
    for (const auto& shot : g_options.screenshots)
        g_screenshots.emplace(shot.first, shot.second);
    g_headless = g_options.headless;
    vxSetFixedClock(g_options.fixedStep);
    return true;
}

const THarnessOptions& vxOptions()
{
    return g_options;
}

// --- TPlatform ---

TPlatform::TPlatform() : impl_(std::make_unique<Impl>())
{
}

TPlatform* TPlatform::GetInstance()
{
    static TPlatform* instance = new TPlatform();
    return instance;
}

void TPlatform::SetConfig(const str& key, const str& value)
{
    impl_->config[key] = value;
    if (key == kWindowTitle)
        ApplyWindowTitle();
}

str TPlatform::GetConfig(const str& key) const
{
    auto found = impl_->config.find(key);
    return found == impl_->config.end() ? str() : found->second;
}

bool TPlatform::GetDisplay(int& width, int& height, bool& fullscreen) const
{
    if (!impl_->displayOpen || !g_window)
    {
        width = height = 0;
        fullscreen = false;
        return false;
    }
    width = impl_->width;
    height = impl_->height;
    fullscreen =
        g_headless ? impl_->headlessFullscreen : (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0;
    return true;
}

bool TPlatform::SetDisplay(int width, int height, bool fullscreen)
{
    if (width <= 0 || height <= 0)
    {
        vxWriteDbg("vxcore: refused display size %dx%d", width, height);
        return false;
    }
    if (!g_window)
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            if (g_headless)
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                vxWriteDbg("vxcore: could not start video: %s", SDL_GetError());
                return false;
            }
        }
        if (!OpenGlWindow(width, height, g_headless))
        {
            CloseGlWindow();
            return false;
        }
        impl_->displayOpen = true;
        impl_->width = width;
        impl_->height = height;
        ApplyWindowTitle();
    }
    else if (width != impl_->width || height != impl_->height)
    {
        impl_->width = width;
        impl_->height = height;
        internal::RendererResizeBackBuffer(width, height);
    }

    if (g_headless)
    {
        impl_->headlessFullscreen = fullscreen;
        SDL_SetWindowSize(g_window, width, height);
        return true;
    }
    // Fullscreen is a desktop-sized borderless window: the back buffer keeps the size the engine
    // asked for and is letterboxed onto it, so no real mode switch ever happens.
    if (SDL_SetWindowFullscreen(g_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        vxWriteDbg("vxcore: could not %s fullscreen: %s", fullscreen ? "enter" : "leave", SDL_GetError());
    if (!fullscreen)
    {
        SDL_SetWindowSize(g_window, width, height);
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(g_window);
    return true;
}

void TPlatform::ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void TPlatform::Exit(int code)
{
    impl_->exitRequested = true;
    impl_->exitCode = code;
}

bool TPlatform::OpenBrowser(const str& address)
{
    // The address comes from game data: only let web and mail addresses through, never a local
    // file or a custom scheme that could start a program.
    str scheme;
    const size_t colon = address.find(':');
    if (colon != str::npos)
        for (size_t i = 0; i < colon; ++i)
            scheme += char(std::tolower(static_cast<unsigned char>(address[i])));
    const bool web = (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0 &&
                     address.size() > colon + 3;
    const bool mail = scheme == "mailto" && address.size() > colon + 1;
    bool printable = true;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            printable = false;
    if (!(web || mail) || !printable)
    {
        vxWriteDbg("vxcore: refused to open '%s': only http, https and mailto addresses are opened",
                   address.c_str());
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0)
    {
        vxWriteDbg("vxcore: could not open '%s': %s", address.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void TPlatform::AdoptTextureRefreshListener(TTask* task)
{
    if (task)
        impl_->refreshListeners.emplace_back(task);
}

void TPlatform::NotifyTexturesLost()
{
    for (auto& task : impl_->refreshListeners)
        if (task->Ready())
            task->DoTask();
}

long TPlatform::FrameIndex() const
{
    return impl_->frameIndex;
}

// --- the loop ---

namespace {
internal::PointerSpace CurrentPointerSpace(const TPlatform::Impl& platform)
{
    internal::PointerSpace space;
    if (!g_window)
        return space;
    SDL_GetWindowSize(g_window, &space.windowWidth, &space.windowHeight);
    SDL_GL_GetDrawableSize(g_window, &space.drawableWidth, &space.drawableHeight);
    space.backWidth = platform.width;
    space.backHeight = platform.height;
    return space;
}

void DeliverScriptedEvents(long frame, TEventCallback event)
{
    // The list is sorted by frame; events of past frames were delivered in earlier turns.
    static size_t next = 0;
    if (frame == 0)
        next = 0;
    while (next < g_scripted.size() && g_scripted[next].frame <= frame)
    {
        const TEvent scripted = g_scripted[next++].event;
        if (event)
            event(scripted);
    }
}

volatile std::sig_atomic_t g_quitSignal = 0;
void (*volatile g_quitSignalHook)() = nullptr;

void OnQuitSignal(int)
{
    g_quitSignal = 1;
    if (g_quitSignalHook)
        g_quitSignalHook();
}

// Installed before SDL starts, so SDL keeps its hands off these signals: its own handler only
// queues an event, which a loop stuck in a script never reads.
void CatchQuitSignals()
{
    g_quitSignal = 0;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void ReleaseQuitSignals()
{
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

// A quit signal is a quit request; once taken, a further signal ends the process the usual way.
void DeliverQuitSignal(TEventCallback event)
{
    if (!g_quitSignal)
        return;
    g_quitSignal = 0;
    ReleaseQuitSignals();
    TEvent quit;
    quit.type = TEvent::kQuit;
    if (event)
        event(quit);
}

// Tearing the GL driver and the sound device down has been seen to hang for good; by then the
// player's files are written, so a teardown that does not finish in time ends the process.
class TeardownWatchdog
{
public:
    explicit TeardownWatchdog(int code) : thread_([this, code] { Watch(code); }) {}
    ~TeardownWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void Watch(int code)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
        {
            vxWriteDbg("vxcore: teardown did not finish; leaving without it");
            _exit(code);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

void DeliverSdlEvents(const TPlatform::Impl& platform, TEventCallback event)
{
    std::vector<TEvent> translated;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl))
        internal::TranslateSdlEvent(sdl, CurrentPointerSpace(platform), translated);
    bool quitDelivered = false;
    for (const TEvent& e : translated)
    {
        // Closing the window arrives twice (window close, then SDL's own quit); one request is enough.
        if (e.type == TEvent::kQuit && std::exchange(quitDelivered, true))
            continue;
        if (event)
            event(e);
    }
}
} // namespace

int BrisennExec(void* instance, void* previousInstance, const char* commandLine, int show, TInitCallback init,
                TEventCallback event, TDrawCallback draw, TUpdateCallback update, TShutdownCallback shutdown,
                bool unused)
{
    (void)instance, (void)previousInstance, (void)show, (void)unused;
    TPlatform* platform = TPlatform::GetInstance();
    TPlatform::Impl& state = platform->impl();
    state.exitRequested = false;
    state.exitCode = 0;
    state.frameIndex = 0;

    g_headless = g_options.headless;
    if (g_headless)
    {
        ProvideRuntimeFolder();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    CatchQuitSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        vxWriteDbg("vxcore: could not start SDL: %s", SDL_GetError());
        return 1;
    }
    internal::SoundStart(g_headless && !g_options.sound);

    auto finish = [&](int code) {
        if (shutdown)
            shutdown();
        {
            TeardownWatchdog watchdog(code);
            internal::SoundStop();
            CloseGlWindow();
            internal::ForgetSystemCursors();
            SDL_Quit();
        }
        RemoveRuntimeFolder();
        ReleaseQuitSignals();
        return code;
    };
    if (init && !init(commandLine ? commandLine : ""))
        return finish(1);
    if (!g_window && !platform->SetDisplay(1024, 768, false))
        return finish(1);

    double last = vxTimeMs();
    while (!state.exitRequested && (g_options.frames < 0 || state.frameIndex < g_options.frames))
    {
        const double turnStart = vxTimeMs();
        if (g_options.fixedStep)
            vxAdvanceFixedClock();
        DeliverScriptedEvents(state.frameIndex, event);
        DeliverQuitSignal(event);
        DeliverSdlEvents(state, event);
        const double now = vxTimeMs();
        if (update)
            update(float((now - last) / 1000.0));
        last = now;
        if (draw)
            draw();
        TSoundManager::GetInstance()->Update();
        ++state.frameIndex;
        // Headless there is no vsync to wait on: a draw that found no tick due returns at once,
        // so yield rather than spin a core the other processes need.
        if (!g_options.fixedStep && vxTimeMs() - turnStart < 1.0)
            SDL_Delay(1);
    }
    return finish(state.exitCode);
}

void vxSetQuitSignalHook(void (*hook)())
{
    g_quitSignalHook = hook;
}

// --- tests ---

bool vxStartHeadless(int width, int height)
{
    g_headless = true;
    ProvideRuntimeFolder();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        vxWriteDbg("vxcore: could not start video: %s", SDL_GetError());
        return false;
    }
    internal::SoundStart(true);
    return TPlatform::GetInstance()->SetDisplay(width, height, false);
}

void vxStopHeadless()
{
    internal::SoundStop();
    CloseGlWindow();
    internal::ForgetSystemCursors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    RemoveRuntimeFolder();
}

} // namespace VX40
