// The debug log: every line goes to stderr and, when a log file was named, to that file too.
#pragma once

namespace VX40
{

// printf-style formatted line.
void vxWriteDbg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes an already formatted text verbatim (no format directives are interpreted).
void vxWriteDbgUnsafe(const char* text);

// Also append every later line to this file ("" stops). Used by --log.
bool vxSetLogFile(const char* path);

}  // namespace VX40
