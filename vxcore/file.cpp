// Files: "user:" names kept inside the per-user folder, and writes that replace their target whole.
#include "vxcore/file.h"

#include "vxcore/log.h"
#include "vxcore/platform.h"
#include "vxcore/system.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace VX40 {
namespace {
const str kUserPrefix = "user:";

bool IsUserName(const str& name)
{
    return name.compare(0, kUserPrefix.size(), kUserPrefix) == 0;
}

// A relative name that cannot leave its folder: not absolute, no ".." component, no NUL.
bool StaysInside(const str& relative)
{
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != str::npos)
        return false;
    size_t start = 0;
    while (start <= relative.size())
    {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// What the temporary of a written file is called: the target's name, this suffix and six
// letters or digits (mkostemp's pattern).
const str kTemporaryMark = ".tmp-";

bool IsTemporaryName(const str& name)
{
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == str::npos || mark == 0 || name.size() - mark != kTemporaryMark.size() + 6)
        return false;
    return std::all_of(name.begin() + long(mark + kTemporaryMark.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

str ParentFolder(const str& path)
{
    const size_t slash = path.rfind('/');
    return slash == str::npos ? str() : path.substr(0, slash);
}

// Writes all of `bytes`, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, size_t bytes)
{
    while (bytes > 0)
    {
        const ssize_t done = ::write(fd, data, bytes);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        bytes -= size_t(done);
    }
    return true;
}

// Copies the current content of `path` after what `fd` holds. A missing file counts as empty.
bool CopyInto(int fd, const str& path)
{
    const int source = vxOpenRegularFile(path);
    if (source < 0)
        return errno == ENOENT;
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        if (!WriteAll(fd, buffer, size_t(got)))
        {
            ok = false;
            break;
        }
    }
    ::close(source);
    return ok;
}

// Makes the rename itself durable; the data was already flushed before it.
void SyncFolder(const str& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

str vxUserFolder()
{
    str folder = vxOptions().userDir;
    if (folder.empty())
    {
        const char* fromEnvironment = std::getenv("ZEKRON_USER_DIR");
        folder = fromEnvironment ? fromEnvironment : "";
    }
    if (folder.empty())
    {
        const TPlatform* platform = TPlatform::GetInstance();
        str publisher = platform->GetConfig(TPlatform::kPublisherName);
        str game = platform->GetConfig(TPlatform::kGameName);
        char* preferences = SDL_GetPrefPath(publisher.empty() ? "Corvane" : publisher.c_str(),
                                            game.empty() ? "Wendmire" : game.c_str());
        if (!preferences)
        {
            vxWriteDbg("vxcore: there is no per-user folder: %s", SDL_GetError());
            return {};
        }
        folder = preferences;
        SDL_free(preferences);
    }
    if (folder.back() != '/')
        folder += '/';
    if (!vxCreateFolder(folder))
        vxWriteDbg("vxcore: the per-user folder '%s' cannot be created", folder.c_str());
    return folder;
}

struct TFile::Impl
{
    int fd = -1;
    int mode = kRead;
    str target;          // the file named by the caller
    str temporary;       // where written data waits until Close (write and append)
    bool failed = false; // a write went wrong: the target must not be replaced
};

TFile::TFile() : impl_(std::make_unique<Impl>())
{
}

TFile::~TFile()
{
    Close();
}

bool TFile::ResolvePath(const str& name, str& path)
{
    if (!IsUserName(name))
    {
        if (name.empty())
            return false;
        path = name;
        return true;
    }
    // Game data names folders with backslashes; here they separate components like slashes.
    str relative = name.substr(kUserPrefix.size());
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (!StaysInside(relative))
    {
        vxWriteDbg("vxcore: file name '%s' is refused: a \"user:\" name must stay inside the per-user folder",
                   name.c_str());
        return false;
    }
    const str folder = vxUserFolder();
    if (folder.empty())
        return false;
    path = folder + relative;
    return true;
}

bool TFile::Open(const str& name, int mode)
{
    Close();
    if (mode != kRead && mode != kWrite && mode != kAppend)
    {
        vxWriteDbg("vxcore: file '%s' is refused: unknown open mode %d", name.c_str(), mode);
        return false;
    }
    str path;
    if (!ResolvePath(name, path))
        return false;
    Impl& file = *impl_;
    file.mode = mode;
    file.target = path;
    file.failed = false;
    if (mode == kRead)
    {
        file.fd = vxOpenRegularFile(path);
        const int error = errno;
        if (file.fd < 0 && error != ENOENT)
            vxWriteDbg("vxcore: file '%s' is refused: %s", name.c_str(),
                       error == EISDIR || error == ENODEV ? "it is not a regular file" : std::strerror(error));
        // Callers tell a missing file from a refused one by errno.
        errno = error;
        return file.fd >= 0;
    }
    // A folder, FIFO or device where the file should be is left alone: the rename would fail on
    // a folder and silently replace the others.
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    {
        vxWriteDbg("vxcore: file '%s' is not written: something that is not a regular file is in its place",
                   name.c_str());
        errno = S_ISDIR(existing.st_mode) ? EISDIR : ENODEV;
        return false;
    }
    if (IsUserName(name))
        vxCreateFolder(ParentFolder(path));
    // The temporary sits beside the target so that the final rename stays on one file system.
    str pattern = path + kTemporaryMark + "XXXXXX";
    file.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file.fd < 0)
    {
        vxWriteDbg("vxcore: file '%s' cannot be written: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    file.temporary = pattern;
    ::fchmod(file.fd, ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    if (mode == kAppend && !CopyInto(file.fd, path))
    {
        vxWriteDbg("vxcore: file '%s' cannot be appended to: its content cannot be read", name.c_str());
        ::close(file.fd);
        ::unlink(file.temporary.c_str());
        file.fd = -1;
        return false;
    }
    return true;
}

bool TFile::IsValid() const
{
    return impl_->fd >= 0;
}

void TFile::Close()
{
    Impl& file = *impl_;
    if (file.fd < 0)
        return;
    const int fd = file.fd;
    file.fd = -1;
    if (file.mode == kRead)
    {
        ::close(fd);
        return;
    }
    // Flushed before the rename: after a crash the target is either the old file or the new one.
    bool complete = !file.failed && ::fsync(fd) == 0;
    complete = ::close(fd) == 0 && complete;
    if (complete && ::rename(file.temporary.c_str(), file.target.c_str()) == 0)
    {
        SyncFolder(ParentFolder(file.target));
        return;
    }
    vxWriteDbg("vxcore: file '%s' was not written (%s); the previous content is kept", file.target.c_str(),
               file.failed ? "a write failed" : std::strerror(errno));
    ::unlink(file.temporary.c_str());
}

uint32_t TFile::Read(void* buffer, uint32_t bytes)
{
    Impl& file = *impl_;
    if (file.fd < 0 || file.mode != kRead || !buffer)
        return 0;
    char* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < bytes)
    {
        const ssize_t got = ::read(file.fd, out + done, bytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    return done;
}

uint32_t TFile::Write(const void* buffer, uint32_t bytes)
{
    Impl& file = *impl_;
    if (file.fd < 0 || file.mode == kRead || !buffer || file.failed)
        return 0;
    if (!WriteAll(file.fd, static_cast<const char*>(buffer), bytes))
    {
        file.failed = true;
        return 0;
    }
    return bytes;
}

uint32_t TFile::Size() const
{
    struct stat info;
    if (impl_->fd < 0 || ::fstat(impl_->fd, &info) != 0)
        return 0;
    return uint32_t(std::min<int64_t>(info.st_size, std::numeric_limits<uint32_t>::max()));
}

bool TFile::DeleteFile(const str& name)
{
    str path;
    return ResolvePath(name, path) && ::unlink(path.c_str()) == 0;
}

bool TFile::KeepCopy(const str& name, const str& suffix)
{
    str path;
    if (suffix.empty() || suffix.find('/') != str::npos || !ResolvePath(name, path))
        return false;
    const str kept = path + suffix;
    // A second name for the same data needs no reading, so even a file that cannot be read whole
    // is kept whole; the later rename over `path` leaves this name on the old data.
    ::unlink(kept.c_str());
    if (::link(path.c_str(), kept.c_str()) == 0)
        return true;
    // File systems without hard links: copy what can be read.
    TFile copy;
    if (!copy.Open(IsUserName(name) ? name + suffix : kept, kWrite))
        return false;
    const bool complete = CopyInto(copy.impl_->fd, path);
    copy.impl_->failed = !complete;
    copy.Close();
    return complete;
}

int TFile::RemoveInterruptedWrites()
{
    const str folder = vxUserFolder();
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        const str entryName = entry->d_name;
        struct stat info;
        if (!IsTemporaryName(entryName) || ::lstat((folder + entryName).c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (::unlink((folder + entryName).c_str()) == 0)
        {
            vxWriteDbg("vxcore: removed '%s', left behind by a write that did not finish", entryName.c_str());
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

int vxOpenRegularFile(const str& path)
{
    // Looked at before opening, so that opening has no effect on a device; looked at again on
    // the open descriptor, in case something else took the name in between.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode))
    {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // Non-blocking, so that a FIFO slipped in after the stat does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* vxOpenRegularStream(const str& path)
{
    const int fd = vxOpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream)
        ::close(fd);
    return stream;
}

} // namespace VX40
