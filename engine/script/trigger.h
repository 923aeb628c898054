// A named chunk of Lua code, run by trigger calls.
#pragma once

#include <string>

class zK_Trigger
{
public:
    zK_Trigger(std::string name, std::string code) : name(std::move(name)), code(std::move(code)) {}
    virtual ~zK_Trigger() = default;
    // Loads and calls the code in the engine's Lua state; an error is reported, never raised.
    virtual void Run();

    std::string name;
    std::string code;
    // Where the code stands in its data file, so that Lua's messages name the file and its line;
    // a line of 0 names the trigger instead.
    std::string file;
    int line = 0;

private:
    std::string chunk_; // the code padded to its file line, made on the first run
};
