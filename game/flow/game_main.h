// The game's start-up and shutdown around the engine, its hooks, and the display-mode toggle.
#pragma once

// Registers the game's object kinds with the factory: "room", "subroom", "partsys_gm", "partsys_pm"
// ("textedit" and "str_guide" join with their classes).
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
