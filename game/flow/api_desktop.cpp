// Script functions for desktop services: a picture copied into the player's documents, made the
// wallpaper, and the publisher's pages opened in the browser.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/desktop.h"
#include "engine/frame/mediator.h"
#include "game/flow/api_args.h"
#include "game/flow/game_api.h"

#include <string>

namespace {
// The game's own folder inside the player's documents.
const char* const kDocumentsFolder = "Wendmire";

// The copy's full path, or "" after reporting why there is none.
std::string CopyIntoDocuments(const std::string& path)
{
    std::string copy, error;
    if (!CopyToDocuments(path, kDocumentsFolder, copy, error))
        ReportError("Error: CopyFileToMyDocs could not copy \"%s\": %s", path.c_str(), error.c_str());
    return copy;
}

int CopyFileToMyDocs(lua_State* L)
{
    const std::string path = ArgString(L, 1);
    lua_settop(L, 0);
    CopyIntoDocuments(path);
    return 0;
}

int SetWallpaper(lua_State* L)
{
    const std::string path = ArgString(L, 1);
    lua_settop(L, 0);
    const std::string copy = CopyIntoDocuments(path);
    std::string error;
    if (!copy.empty() && !SetDesktopWallpaper(copy, error))
        ReportError("Error: SetWallpaper could not make \"%s\" the wallpaper: %s", copy.c_str(),
                    error.c_str());
    return 0;
}

int OpenBrowser(lua_State* L)
{
    const std::string address = ArgString(L, 1);
    lua_settop(L, 0);
    OpenInBrowser(address);
    return 0;
}
} // namespace

void RegisterDesktopApi(lua_State* L)
{
    lua_register(L, "CopyFileToMyDocs", CopyFileToMyDocs);
    lua_register(L, "SetWallpaper", SetWallpaper);
    lua_register(L, "OpenBrowser", OpenBrowser);
}
