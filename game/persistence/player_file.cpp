/*
 * Reads, replaces and sets aside player files through zK_File objects from CreateUserFile.
 * ReadPlayerFile classifies the outcome as a PlayerFileRead, using the errno left by a failed Open
 * to tell a missing file from a folder or device, and sends oversized or short reads to
 * KeepDamagedPlayerFile. WritePlayerFile writes the whole text, then reopens the file to compare
 * its size, because Close reports nothing. Every message names the file through Named.
 */
#include "game/persistence/player_file.h"

#include "engine/frame/mediator.h"
#include "engine/render/file.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
const char* const kBadSuffix = ".bad";

// "settings file "settings.xml"": how messages name a file.
std::string Named(const char* kind, const std::string& fileName)
{
    return std::string(kind) + " \"" + fileName + "\"";
}

// Returns false so callers can return its result directly; report false silences the message.
bool ReportWriteFailure(const char* kind, const std::string& fileName, const char* why, bool report)
{
    if (report)
        ReportError("Error: %s could not be written (%s); the previous file is kept!",
                    Named(kind, fileName).c_str(), why);
    return false;
}
} // namespace

PlayerFileRead ReadPlayerFile(const char* kind, const std::string& fileName, std::string& text)
{
    text.clear();
    std::unique_ptr<zK_File> file = CreateUserFile(fileName);
    // Cleared so that a stale value from an earlier call is not taken as the cause of this Open
    // failure.
    errno = 0;
    if (!file || !file->Open(zK_File::kRead))
    {
        // Any other errno, including 0, counts as a missing file.
        if (errno != EISDIR && errno != ENODEV)
            return PlayerFileRead::kMissing;
        ReportError("Error: %s is refused: %s!", Named(kind, fileName).c_str(),
                    errno == EISDIR ? "a folder is in its place" : "it is not a regular file");
        return PlayerFileRead::kRefused;
    }
    const uint32_t size = file->Size();
    // Checked before resizing, so an oversized file allocates nothing; it is closed before
    // KeepDamagedPlayerFile works on it by name.
    if (size > kMaxPlayerFileBytes)
    {
        file->Close();
        KeepDamagedPlayerFile(kind, fileName, "it is larger than 64 MB and is not read");
        return PlayerFileRead::kDamaged;
    }
    text.resize(size);
    const uint32_t got = file->Read(text.data(), size);
    file->Close();
    if (got != size)
    {
        // Cleared so the caller never sees partial text.
        text.clear();
        KeepDamagedPlayerFile(kind, fileName, "it cannot be read to its end");
        return PlayerFileRead::kDamaged;
    }
    return PlayerFileRead::kRead;
}

bool WritePlayerFile(const char* kind, const std::string& fileName, const std::string& text, bool report)
{
    std::unique_ptr<zK_File> file = CreateUserFile(fileName);
    errno = 0;
    if (!file || !file->Open(zK_File::kWrite))
        return ReportWriteFailure(kind, fileName, errno ? std::strerror(errno) : "it cannot be created", report);
    errno = 0;
    const bool complete = file->Write(text.data(), uint32_t(text.size())) == text.size();
    // Taken before Close, which could change errno.
    const int error = errno;
    file->Close();
    if (!complete)
        return ReportWriteFailure(kind, fileName, error ? std::strerror(error) : "a write failed", report);
    // The rename happens in Close, which cannot tell us it failed: look at what is there now.
    std::unique_ptr<zK_File> check = CreateUserFile(fileName);
    // If 100 bytes were written but an old 80-byte file is still in place, 80 != 100 reports the
    // failure.
    if (!check->Open(zK_File::kRead) || check->Size() != text.size())
        return ReportWriteFailure(kind, fileName, "the previous file could not be replaced", report);
    return true;
}

void KeepDamagedPlayerFile(const char* kind, const std::string& fileName, const std::string& why)
{
    std::unique_ptr<zK_File> file = CreateUserFile(fileName);
    // A failed CreateUserFile or KeepCopy changes only the wording; the damage is reported either
    // way.
    const std::string detail = file && file->KeepCopy(kBadSuffix)
                                   ? why + "; it is kept as \"" + fileName + kBadSuffix + "\""
                                   : why + "; no copy of it could be kept";
    ReportError("Error: %s is damaged: %s!", Named(kind, fileName).c_str(), detail.c_str());
}
