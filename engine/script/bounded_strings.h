// The string functions of game scripts that could run long in C: pattern matching and repetition.
// They behave as Lua 5.1's own, but their work counts against the script's budget, a quit request
// stops them, the matcher's recursion is bounded and a repetition never outgrows the state.
#pragma once

struct lua_State;

// Replaces find, match, gmatch, gsub and rep in the table at the top of the stack.
void InstallBoundedStrings(lua_State* L);
