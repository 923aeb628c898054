// The player's machine-wide preferences, kept in "settings.xml" in the per-user folder.
#pragma once

#include <string>

class nG_Config;

class nG_Settings
{
public:
    // Copies the configuration's default settings and becomes the process's settings.
    explicit nG_Settings(const nG_Config& config);
    ~nG_Settings();
    nG_Settings(const nG_Settings&) = delete;
    nG_Settings& operator=(const nG_Settings&) = delete;

    // Reads the file over the defaults; without a file, writes one with the current values.
    void Load();
    // Writes the file; silently does nothing when it cannot be written.
    void Save() const;
    // The text Save writes.
    std::string ToXml() const;

    // Clamps to 0 … 1, stores it for the four known groups, and always hands it to the sound hub.
    void SetSoundVolume(const std::string& group, float value);
    // 0 for a group other than "sfx", "env", "soundtrack", "voice".
    float GetSoundVolume(const std::string& group) const;

    bool fullscreen;
    bool widescreen;
    bool syscursor;
    int performance;
    float sfx_volume;
    float env_volume;
    float soundtrack_volume;
    float voice_volume;
    float gamma;
};

// The settings, or null outside their lifetime.
nG_Settings* GetSettings();
