#include "engine/frame/data_file.h"

#include "engine/frame/mediator.h"
#include "vxcore/file.h"

#include <cerrno>
#include <unistd.h>

namespace {
void ReportNotRegular(const std::string& path)
{
    ReportError("Error: data file \"%s\" is not a regular file and is not read!", path.c_str());
}

// Whether errno, after a failed open, says that something other than a file took the name.
bool NotRegular()
{
    return errno == EISDIR || errno == ENODEV;
}
} // namespace

DataFileResult ReadDataFile(const std::string& path, std::string& text, size_t maxBytes)
{
    text.clear();
    const int fd = VX40::vxOpenRegularFile(path);
    if (fd < 0)
    {
        if (!NotRegular())
            return DataFileResult::kMissing;
        ReportNotRegular(path);
        return DataFileResult::kNotRegular;
    }
    // Read in pieces up to one byte past the bound rather than trusting the size the file had
    // when it was opened: a file that grows while it is read is still caught.
    bool failed = false;
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = got < 0;
            break;
        }
        if (text.size() + size_t(got) > maxBytes)
        {
            ::close(fd);
            text.clear();
            text.shrink_to_fit();
            ReportError("Error: data file \"%s\" is larger than %s and is not read!", path.c_str(),
                        maxBytes % (size_t(1) << 20) == 0 ? (std::to_string(maxBytes >> 20) + " MB").c_str()
                                                           : (std::to_string(maxBytes) + " bytes").c_str());
            return DataFileResult::kTooLarge;
        }
        text.append(buffer, size_t(got));
    }
    ::close(fd);
    if (failed)
    {
        text.clear();
        return DataFileResult::kMissing;
    }
    return DataFileResult::kRead;
}

std::FILE* OpenDataFile(const std::string& path)
{
    std::FILE* file = VX40::vxOpenRegularStream(path);
    if (!file && NotRegular())
        ReportNotRegular(path);
    return file;
}
