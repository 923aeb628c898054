// Player profiles: the list of names in "profile_list.xml" and one saved game "p_<name>.xml" each.
#pragma once

#include "game/persistence/player_file.h"

#include <string>
#include <vector>

class nG_Profiles
{
public:
    // `current` of a missing list, and of a list without profiles.
    static constexpr int kNoProfiles = -1;
    // `current` of a list file that exists but cannot be read as XML.
    static constexpr int kListError = -2;
    // Longest profile name `Add` accepts, in bytes.
    static constexpr size_t kMaxNameBytes = 64;
    // Larger player files are refused unread, so a damaged one cannot exhaust memory.
    static constexpr size_t kMaxFileBytes = kMaxPlayerFileBytes;
    // Deepest table nesting of `ng_global` that is saved and loaded.
    static constexpr int kMaxTableDepth = 200;

    // Becomes the process's profile manager and loads the list.
    nG_Profiles();
    ~nG_Profiles();
    nG_Profiles(const nG_Profiles&) = delete;
    nG_Profiles& operator=(const nG_Profiles&) = delete;

    // Starts over from no profiles and reads the list file.
    void LoadList();
    // Writes the list file; failures are reported and leave the previous file in place. A list
    // file that could not be read is left alone while there are no names to replace it with.
    void SaveList();

    // The name at index; "ng_noprofiles" for -1, "ng_error" for -2, empty for other indices
    // outside the list.
    std::string GetName(int index) const;
    std::string CurrentName() const;
    // Selects the first profile of exactly this name; nothing when there is none.
    void SetCurrent(const std::string& name);
    // Appends a new name (memory only). False for an existing name and for a name that cannot
    // safely name a file (see IsSafeName), which is also reported.
    bool Add(const std::string& name);
    // Removes the profile and its saved game and writes the list.
    void Delete(const std::string& name);
    // Merges the current profile's saved game into `ng_global`; false when there is none or it
    // is damaged (reported), in which case `ng_global` is untouched.
    bool LoadCurrent();
    // Writes the list, then the current profile's saved game from `ng_global`.
    void SaveCurrent();
    // The current name, lower-cased, is the developers' cheat profile.
    bool IsCheatProfile() const;

    const std::vector<std::string>& Names() const { return names_; }
    int Current() const { return current_; }

    // The saved game of `ng_global`: checksum line and compact document. Empty when `ng_global`
    // is not a table.
    std::string ToSavedGame() const;
    // Verifies a saved game and merges it into `ng_global`; false (reported) when it fails.
    // `damaged` tells whether the text itself was at fault (rather than `ng_global`).
    bool FromSavedGame(const std::string& text, bool* damaged = nullptr);

    // Whether a name can name a saved game without leaving the per-user folder or hiding as a
    // dot file. `reason` receives why not.
    static bool IsSafeName(const std::string& name, std::string* reason = nullptr);
    // The byte sum that heads a saved game: each byte unsigned, the total wrapping as a 32-bit int.
    static int Checksum(const char* text, size_t bytes);

private:
    std::vector<std::string> names_;
    int current_ = kNoProfiles;
};

// The profile manager, or null outside its lifetime.
nG_Profiles* GetProfiles();
