// The game's start-up and shutdown around the engine, its hooks, and the display-mode toggle.
#pragma once

struct DisplayMode;

// What the start-up sequence needs from the application object, which owns all game content.
// Until an application installs these, the start hook loads the configuration's start module
// and queues its start trigger itself, so that a data folder can already run.
struct nG_ApplicationHooks
{
    void (*create)(const DisplayMode& mode) = nullptr; // create it and place it by the mode
    void (*destroy)() = nullptr;
    void (*place)(const DisplayMode& mode) = nullptr; // position, scale, widescreen flag
    void (*setPaused)(bool paused) = nullptr;
};
void SetApplicationHooks(const nG_ApplicationHooks& hooks);

// Registers the game's object kinds ("room", "subroom", "textedit", "partsys_gm", "partsys_pm",
// "str_guide") with the factory. The kinds arrive with the game's own classes; until then this
// registers nothing.
void RegisterGameKinds();

// Before the platform loop: the mediator and the configuration record with its defaults.
void GamePreStart();
// The init callback: engine, string table, configuration, settings, kinds, hooks, display mode,
// engine start, settings applied, cursor shapes.
bool GameStartup();
// The shutdown callback: engine shutdown, settings saved, then everything in reverse order.
void GameShutdown();

// Switches to the mode computed for the wish and the settings' widescreen flag, stores the
// resulting flags in the settings and runs "ng_togglefullscreen(fullscreenChanged,widescreenChanged)".
// True only when a different mode was requested and granted.
bool ToggleDisplayMode(bool wantFullscreen);
