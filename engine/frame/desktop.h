// Desktop services the game asks for on the player's behalf: audio devices, the documents folder,
// the wallpaper and the web browser. The platform adapter supplies them.
#pragma once

#include <string>

// How many audio output devices the system reports (0 when it has none or cannot tell).
int AudioDeviceCount();

// Copies the file at `path` (relative to the current folder; '\' separates folders too) into
// `folder` inside the user's documents folder, creating that folder when needed and replacing an
// earlier copy. The copy keeps the part of `path` after its last separator as its name. On success
// `copy` holds the copy's full path; otherwise `error` says why nothing was copied.
bool CopyToDocuments(const std::string& path, const std::string& folder, std::string& copy,
                     std::string& error);

// Makes the picture at the absolute `path` the desktop wallpaper; on failure `error` says why.
bool SetDesktopWallpaper(const std::string& path, std::string& error);

// Opens a web or mail address in the user's browser; other schemes are refused (false).
bool OpenInBrowser(const std::string& address);
