// Desktop services through the platform library.
#include "engine/frame/desktop.h"
#include "vxcore/platform.h"
#include "vxcore/system.h"

#include <sys/stat.h>

namespace {
// Regular files only; a folder or a missing path gives false.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

int AudioDeviceCount()
{
    return VX40::vxAudioDeviceCount();
}

bool CopyToDocuments(const std::string& path, const std::string& folder, std::string& copy,
                     std::string& error)
{
    // Outputs are cleared first, so on any failure copy stays empty and only error is set.
    copy.clear();
    error.clear();
    std::string source = path;
    for (char& c : source)
        if (c == '\\')
            c = '/';
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name:
    // "pics\cat.png" becomes "pics/cat.png" with name "cat.png".
    const std::string name = source.substr(source.rfind('/') + 1);
    // The name becomes part of a path in the user's documents: it must not be able to leave them.
    if (name.empty() || name == "." || name == "..")
    {
        error = "the path names no file";
        return false;
    }
    // The source is taken relative to the platform's current folder.
    source = VX40::vxCurrentFolder() + "/" + source;
    if (!IsRegularFile(source))
    {
        error = "there is no file at " + source;
        return false;
    }
    const std::string documents = VX40::vxDocumentsFolder();
    if (documents.empty())
    {
        error = "the user has no documents folder";
        return false;
    }
    // The subfolder of the documents is created before the copy, and the copy keeps the source's
    // file name.
    const std::string target = documents + "/" + folder;
    if (!VX40::vxCreateFolder(target))
    {
        error = "the folder " + target + " could not be created";
        return false;
    }
    const std::string destination = target + "/" + name;
    if (!VX40::vxCopyFile(source, destination, true))
    {
        error = "the copy " + destination + " could not be written";
        return false;
    }
    copy = destination;
    return true;
}

bool SetDesktopWallpaper(const std::string& path, std::string& error)
{
    return VX40::vxSetWallpaper(path, error);
}

bool OpenInBrowser(const std::string& address)
{
    return VX40::TPlatform::GetInstance()->OpenBrowser(address);
}
