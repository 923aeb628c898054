// The runtime's options for content authors that need no window: checking a data folder and
// printing the reference of object kinds and script functions.
#pragma once

// Runs the tool named on the command line ("--check DIR [--json]", "--print-kinds",
// "--print-functions") and sets exitCode; false when none is named, so the game starts as usual.
bool RunAuthorTool(int argc, char** argv, int& exitCode);
