// Modules: XML files that bring an object tree, triggers and Lua code in one batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class zK_Object;
class zK_Trigger;

struct Module
{
    std::string name;
    std::string path;
    std::unique_ptr<zK_Object> root;
    std::vector<std::unique_ptr<zK_Trigger>> triggers;
    std::string code;
    std::string file; // the resolved file, for Lua's messages
    int codeLine = 0;  // the file line the code starts on; 0 when unknown
};

// Builds an object and its subtree from an element; null for an unregistered kind (subtree skipped).
std::unique_ptr<zK_Object> BuildObject(const TiXmlElement* element);
// Reads path + ".xml"; a missing or malformed file gives an empty module and is reported.
Module LoadModule(const std::string& path);
// Starts reading and parsing path + ".xml" on another thread (while the window opens, say); the
// next LoadModule of the same file takes the parsed document, waiting for it if need be. Any
// problem with the file is left to LoadModule, which finds and reports it as it always does.
// The thread then decodes the images named by "res" attributes in the module, so that the
// level's textures only upload when they load.
void PrefetchModule(const std::string& path);
// Parks the objects under the storage root, registers the triggers, runs the code.
void ApplyModule(Module& module);
