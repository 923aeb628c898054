// Reading the game's data files. Only regular files are opened: a FIFO, a device or a folder in a
// data file's place is refused at once instead of blocking the game or feeding it without end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The largest data file read whole (XML, string tables, fonts, guides): 64 MB. Shipped files stay
// far below it; a larger one is refused unread so that it cannot take memory without bound.
constexpr size_t kMaxDataFileBytes = size_t(64) << 20;

enum class DataFileResult
{
    kRead,
    kMissing,    // not there or not readable; the caller says what was missing
    kNotRegular, // a folder, FIFO or device in its place (reported)
    kTooLarge,   // larger than the bound (reported)
};

// Reads the whole file at `path` into `text`. Files larger than maxBytes, and files that are not
// regular, are reported and leave `text` empty.
DataFileResult ReadDataFile(const std::string& path, std::string& text, size_t maxBytes = kMaxDataFileBytes);

// Opens a regular file for streamed reading ("rb"); null when it is missing, unreadable or not a
// regular file (the last is reported).
std::FILE* OpenDataFile(const std::string& path);
