/*
 * Names per-user files and maps engine open modes to platform modes.
 */
#include "engine/render/file.h"

zK_File::zK_File(const std::string& path) : name_("user:" + path)
{
}

int zK_File::PlatformMode(int mode)
{
    if (mode > 5)
        return mode;
    // For example, mode 5 gives 2 and mode 3 gives 1.
    if (mode >= 4)
        return 2;
    if (mode >= 2)
        return 1;
    return 0;
}
