// Operating-system services: the clock, the desktop, cursors, audio devices and folders.
#include "vxcore/system.h"

#include "vxcore/internal.h"
#include "vxcore/file.h"
#include "vxcore/log.h"
#include "vxcore/platform.h"
#include "vxcore/system_internal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace VX40 {
namespace {
bool g_fixedClock = false;
double g_virtualMs = 0.0;
TCursorHandle g_currentCursor = nullptr;
std::map<int, SDL_Cursor*> g_cursors; // by id; null when the display has no such cursor

double RealTimeMs()
{
    // The performance counter is monotonic and needs no SDL_Init; anchoring it at the first read
    // keeps the values small enough that a double holds them exactly to well below a millisecond.
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter() - start) * 1000.0 / frequency;
}

str HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? str(home) : str();
}

// Reads XDG_DOCUMENTS_DIR from a user-dirs.dirs file: a shell-style assignment whose quoted value
// may start with $HOME. Returns "" when the file or the entry is absent.
str ReadXdgDocumentsDir(const str& file, const str& home)
{
    std::ifstream in(file);
    str line;
    while (std::getline(in, line))
    {
        const size_t start = line.find_first_not_of(" \t");
        if (start == str::npos || line[start] == '#')
            continue;
        static const str key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(start, key.size(), key) != 0)
            continue;
        str value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        else if (value.compare(0, 7, "${HOME}") == 0)
            value = home + value.substr(7);
        // Only absolute paths are meaningful; anything else is a damaged file.
        return !value.empty() && value[0] == '/' ? value : str();
    }
    return {};
}
} // namespace

double vxTimeMs()
{
    return g_fixedClock ? g_virtualMs : RealTimeMs();
}

void vxAdvanceFixedClock()
{
    g_virtualMs += kFixedStepMs;
}

void vxSetFixedClock(bool enabled)
{
    g_fixedClock = enabled;
    g_virtualMs = 0.0;
}

void vxSetClockForTests(double ms)
{
    g_fixedClock = true;
    g_virtualMs = ms;
}

bool vxGetDesktopSize(int& width, int& height)
{
    const THarnessOptions& options = vxOptions();
    if (options.desktopWidth > 0 && options.desktopHeight > 0)
    {
        width = options.desktopWidth;
        height = options.desktopHeight;
        return true;
    }
    width = height = 0;
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode mode;
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    if (!started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

TCursorHandle vxLoadCursor(int id)
{
    SDL_SystemCursor shape;
    switch (id)
    {
    case 32512:
        shape = SDL_SYSTEM_CURSOR_ARROW;
        break;
    case 32646:
        shape = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
    case 32649:
        shape = SDL_SYSTEM_CURSOR_HAND;
        break;
    default:
        return nullptr;
    }
    // The engine loads the same few cursors once per shape; keep one SDL cursor per id while
    // video runs.
    std::map<int, SDL_Cursor*>& cache = g_cursors;
    auto found = cache.find(id);
    if (found != cache.end())
        return found->second;
    // A failure is remembered too: a display without system cursors (headless) says so once.
    SDL_Cursor* cursor = SDL_CreateSystemCursor(shape);
    // Headless displays have no system cursors by design; only a real display's failure is news.
    if (!cursor && !internal::IsHeadless())
        vxWriteDbg("vxcore: could not load system cursor %d: %s", id, SDL_GetError());
    cache[id] = cursor;
    return cursor;
}

void vxSetCursor(TCursorHandle cursor)
{
    g_currentCursor = cursor;
    if (cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

TCursorHandle vxGetCursor()
{
    return g_currentCursor;
}

void internal::ForgetSystemCursors()
{
    g_cursors.clear();
    g_currentCursor = nullptr;
}

int vxAudioDeviceCount()
{
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const bool basic = alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE;
    if (!all && !basic)
        return 0;
    // The list is a run of NUL-terminated names ended by an empty name.
    const ALCchar* names = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    int count = 0;
    for (const ALCchar* p = names; p && *p; p += std::strlen(p) + 1)
        ++count;
    return count;
}

str vxDocumentsFolder()
{
    const str home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const str configDir = configHome && *configHome ? str(configHome) : home + "/.config";
    str documents = ReadXdgDocumentsDir(configDir + "/user-dirs.dirs", home);
    if (documents.empty())
        documents = home + "/Documents";
    return documents;
}

str vxCurrentFolder()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size()))
    {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return str(buffer.data());
}

bool vxCreateFolder(const str& path)
{
    if (path.empty())
        return false;
    // Create each missing ancestor in turn, as mkdir -p does.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const str part = path.substr(0, slash);
        if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == str::npos)
            break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool vxCopyFile(const str& from, const str& to, bool replace)
{
    struct stat info;
    if (!replace && stat(to.c_str(), &info) == 0)
        return false;
    // Only a regular file is copied: a FIFO in its place would block the game.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(vxOpenRegularStream(from), &std::fclose);
    if (!in)
    {
        vxWriteDbg("vxcore: cannot copy '%s': it cannot be read", from.c_str());
        return false;
    }
    // Write beside the target, then rename over it: a crash never leaves half a copy.
    const str temp = to + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        char buffer[65536];
        size_t got = 0;
        while (out && (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
            out.write(buffer, std::streamsize(got));
        out.flush();
        if (!out || std::ferror(in.get()))
        {
            out.close();
            std::remove(temp.c_str());
            vxWriteDbg("vxcore: cannot copy '%s' to '%s'", from.c_str(), to.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), to.c_str()) != 0)
    {
        std::remove(temp.c_str());
        vxWriteDbg("vxcore: cannot copy '%s' to '%s': %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

namespace {
// Runs a program found on PATH with the given arguments (no shell), waits, and returns its exit
// status; -1 with `error` set when it could not be started or did not exit normally.
// Percent-encodes a path for a file:// address; '/' and the unreserved characters stay.
str FileUriPath(const str& path)
{
    static const char* hex = "0123456789ABCDEF";
    str out;
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int RunProgram(const std::vector<str>& args, str& error)
{
    std::vector<char*> argv;
    for (const str& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's chatter is of no use to the player; keep the game's stderr readable.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        error = args[0] + " could not be started: " + std::strerror(spawned);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            error = args[0] + " could not be waited for: " + std::strerror(errno);
            return -1;
        }
    }
    if (!WIFEXITED(status))
    {
        error = args[0] + " did not finish normally";
        return -1;
    }
    return WEXITSTATUS(status);
}
} // namespace

bool vxSetWallpaper(const str& path, str& error)
{
    error.clear();
    if (path.empty() || path[0] != '/')
    {
        error = "the wallpaper path must be absolute: '" + path + "'";
        return false;
    }
    const str uri = "file://" + FileUriPath(path);
    const int status =
        RunProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}, error);
    if (status < 0)
        return false;
    if (status != 0)
    {
        error = "gsettings could not set the wallpaper (exit status " + std::to_string(status) +
                "): is this a GNOME desktop?";
        return false;
    }
    // GNOME 42 and later show a separate picture in the dark style; older versions lack the key,
    // which is not an error since the picture above is then the only one.
    str ignored;
    RunProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}, ignored);
    return true;
}

} // namespace VX40
