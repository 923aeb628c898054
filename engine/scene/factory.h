// Creating objects by kind name, and resolving data file names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class zK_Object;

using zK_CreateFn = std::function<std::unique_ptr<zK_Object>()>;

// Registering a kind again replaces the earlier function.
void RegisterKind(const std::string& kind, zK_CreateFn create);
// A new detached object named name; null when the kind is not registered.
std::unique_ptr<zK_Object> CreateObject(const std::string& kind, const std::string& name);
// Every registered kind name, sorted.
std::vector<std::string> RegisteredKinds();
// Registers the engine's own kinds ("obj", ...).
void RegisterEngineKinds();

// Backslashes become slashes; the extension is appended unless the path already contains it.
std::string ResolveFileName(const std::string& path, const std::string& extension);

// Loads the module file at path, applies it, and discards the module record.
void ModLoad(const std::string& path);
