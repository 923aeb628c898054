// Reading Lua source without running it: the calls of global functions with their literal string
// arguments, and whether the source compiles.
#pragma once

#include <string>
#include <vector>

struct nG_ScriptArg
{
    bool literal = false; // the whole argument is one string literal
    std::string value;    // its text when literal
    int line = 0;
};

struct nG_ScriptCall
{
    std::string function;
    int line = 0;
    std::vector<nG_ScriptArg> args;
};

// Calls "Name(...)" of plain names (not fields, methods or definitions) in code whose first line is
// file line firstLine.
std::vector<nG_ScriptCall> ScanScriptCalls(const std::string& code, int firstLine);

// Compiles the code; on failure gives the file line (code starts on firstLine) and Lua's message
// without its location.
bool CompileScript(const std::string& code, int firstLine, int& errorLine, std::string& message);
