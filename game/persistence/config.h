// The game configuration: start point, a new player's default settings, publisher address and
// the string tables to load. Read once from "assets/config.xml"; never written.
#pragma once

#include <string>

#include "engine/script/sandbox.h"

class nG_Config
{
public:
    // Starts with the built-in defaults and becomes the process's configuration (GetConfig).
    nG_Config();
    ~nG_Config();
    nG_Config(const nG_Config&) = delete;
    nG_Config& operator=(const nG_Config&) = delete;

    // Reads the file over the defaults and fills the string table from the files it lists.
    void Load();

    std::string startModule;
    std::string startTrigger;
    std::string url;
    // A new player's settings, in the order nG_Settings keeps them.
    bool fullscreen = true;
    bool widescreen = true;
    bool syscursor = false;
    int performance = 0;
    float sfx_volume = 1.0f;
    float env_volume = 1.0f;
    float soundtrack_volume = 1.0f;
    float voice_volume = 1.0f;
    float gamma = 1.0f; // not in the file
    // <developer console="1"/>: reported errors on screen and the Lua console on F12, as --dev
    // gives them. A game ships with it off (absent or any other value).
    bool developerConsole = false;
    // <script_limits instructions="N" memory_mb="M" particle_memory_mb="P"/>: the work one call
    // into Lua may do and the memory of the game's and of each particle effect's Lua state. Load
    // hands them to the engine before its Lua state exists.
    ScriptLimits scriptLimits;
};

// The configuration, or null outside its lifetime.
nG_Config* GetConfig();
