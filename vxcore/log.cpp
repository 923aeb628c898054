// The debug log: stderr plus an optional file.
#include "vxcore/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace VX40
{
namespace
{
FILE* g_logFile = nullptr;

// Each line goes to stderr, then to the log file when one is open; the file is flushed after every
// line, so it holds all lines written so far.
void WriteLine(const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    if (g_logFile)
    {
        std::fputs(text, g_logFile);
        std::fputc('\n', g_logFile);
        std::fflush(g_logFile);
    }
}
}  // namespace

void vxWriteDbg(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer line to 2047 characters and still ends it with a terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    WriteLine(buffer);
}

void vxWriteDbgUnsafe(const char* text)
{
    WriteLine(text ? text : "");
}

bool vxSetLogFile(const char* path)
{
    if (g_logFile)
    {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    // A null or empty path only closes the current file and reports success; a failed fopen
    // returns false and later lines reach stderr only.
    if (!path || !*path)
        return true;
    g_logFile = std::fopen(path, "w");
    return g_logFile != nullptr;
}

}  // namespace VX40
