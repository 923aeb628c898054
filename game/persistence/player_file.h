// The player's files in the per-user folder (settings, profile list, saved games): bounded reads
// that never block, writes that replace the file whole, and damaged files kept for repair.
#pragma once

#include <cstddef>
#include <string>

// Larger player files are refused unread, so a damaged one cannot exhaust memory. The game never
// writes one this large.
constexpr size_t kMaxPlayerFileBytes = size_t(64) << 20;

enum class PlayerFileRead
{
    kRead,
    kMissing, // no file: the first run, or a profile without a save
    kRefused, // a folder, FIFO or device is in its place (reported)
    kDamaged, // too large or cannot be read to its end (reported and kept as "NAME.bad")
};

// Reads a player file whole into `text`. A folder, FIFO or device in its place is refused at once
// (reported); a file too large or that cannot be read to its end is reported and kept as
// "NAME.bad" (see KeepDamagedPlayerFile).
// `kind` names the file in messages ("settings file", "profile file").
PlayerFileRead ReadPlayerFile(const char* kind, const std::string& fileName, std::string& text);

// Replaces a player file with `text`; false when it could not (the previous file stays whole).
// `report` says whether a failure is reported.
bool WritePlayerFile(const char* kind, const std::string& fileName, const std::string& text, bool report = true);

// Keeps a damaged player file beside itself as "NAME.bad" before anything replaces it, and
// reports that with `why`.
void KeepDamagedPlayerFile(const char* kind, const std::string& fileName, const std::string& why);
