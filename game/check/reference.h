// The reference pages that the program can print about itself: every object kind with its
// property keys and defaults, and every script function of the engine's and the game's tables.
#pragma once

#include <string>
#include <vector>

struct nG_FunctionGroup
{
    std::string title;
    std::vector<std::string> functions; // sorted
};

// The engine's functions and the game's, each in the groups they are registered by.
std::vector<nG_FunctionGroup> EngineFunctionGroups();
std::vector<nG_FunctionGroup> GameFunctionGroups();
// The functions a scripted particle system's own Lua state offers.
nG_FunctionGroup ParticleFunctionGroup();

// Markdown pages; the tables' first columns (kind, key, type, default; function names) are what a
// test compares with the committed pages, the descriptions are left for prose.
std::string KindsReference();
std::string FunctionsReference();
