// The engine's file wrapper: every file it names lies in the per-user file space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class zK_File
{
public:
    // Engine open modes; 0/1 read, 2/3 write (create or truncate), 4/5 append.
    enum Mode : int
    {
        kRead = 0,
        kWrite = 2,
        kAppend = 4,
    };

    // The wrapper is named "user:" + path.
    explicit zK_File(const std::string& path);
    virtual ~zK_File() = default;
    zK_File(const zK_File&) = delete;
    zK_File& operator=(const zK_File&) = delete;

    virtual bool Open(int mode) = 0;
    virtual void Close() = 0;
    virtual uint32_t Write(const void* buffer, uint32_t bytes) = 0;
    virtual uint32_t Read(void* buffer, uint32_t bytes) = 0;
    virtual bool Delete() = 0;
    virtual uint32_t Size() = 0;
    // Keeps the file's current content beside it, named `Name()` + suffix (replacing an older
    // copy there): a damaged file is kept this way before a save replaces it.
    virtual bool KeepCopy(const std::string& suffix) = 0;

    const std::string& Name() const { return name_; }

    // Engine modes 0-5 to the platform's 0 read, 1 write, 2 append; higher modes pass through.
    static int PlatformMode(int mode);

protected:
    std::string name_;
};

// Makes a file wrapper of the platform's kind for `path` (not yet opened).
std::unique_ptr<zK_File> CreateUserFile(const std::string& path);
// Removes the temporary files left in the per-user folder by writes that a crash or a kill
// interrupted before they replaced their target; returns how many went.
int RemoveInterruptedWrites();
