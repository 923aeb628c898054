// Files. A name starting "user:" lies in the per-user folder; other names are relative to the
// working directory. Written files replace their target atomically when closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "vxcore/types.h"

namespace VX40
{

class TFile
{
public:
    // 0 read; 1 write (create or truncate); 2 append (create if missing).
    enum Mode : int
    {
        kRead = 0,
        kWrite = 1,
        kAppend = 2,
    };

    TFile();
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // A "user:" name that would leave the per-user folder (absolute, "..") is refused.
    bool Open(const str& name, int mode);
    bool IsValid() const;
    // For written files: the data replaces the target now (temporary file + rename).
    void Close();
    uint32_t Read(void* buffer, uint32_t bytes);
    uint32_t Write(const void* buffer, uint32_t bytes);
    uint32_t Size() const;

    static bool DeleteFile(const str& name);
    // Keeps the file's current content under `name` + `suffix` (replacing an older one there), so
    // that a damaged file survives the write that replaces it. The file itself stays in place.
    static bool KeepCopy(const str& name, const str& suffix);
    // Removes the temporary files that writes interrupted by a crash or a kill left in the
    // per-user folder. Returns how many were removed.
    static int RemoveInterruptedWrites();
    // Resolves a name to a path on disk; false for a "user:" name that escapes its folder.
    static bool ResolvePath(const str& name, str& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens an existing file for reading only when it is a regular file: a FIFO, a device or a folder
// in its place is refused at once, without waiting for a writer. Returns the descriptor (blocking
// reads, close-on-exec) or -1 with errno set (ENOENT, EISDIR for a folder, ENODEV for the rest).
int vxOpenRegularFile(const str& path);
// The same as a stdio stream for reading ("rb"), or null.
std::FILE* vxOpenRegularStream(const str& path);

}  // namespace VX40
