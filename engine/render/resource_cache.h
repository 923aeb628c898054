// The engine's single resource cache: shared references handed out by name, weak entries kept.
#pragma once

#include "engine/render/resource.h"

#include <cstddef>
#include <memory>
#include <string>

class zK_Texture;
class zK_FrameTexture;
class zK_Font;

enum ResourceKind : int
{
    kResourceTexture = 0,
    kResourceFrameTexture = 1,
    kResourceGeneratedTexture = 2,
    kResourceFont = 3,
};

void CreateResourceCache();
// Forgets every entry; resources still held elsewhere live on.
void DestroyResourceCache();

// Looks `name` up (exact text) and, when it is not alive in the cache, creates a resource of the
// kind and loads it. A resource that failed to load is returned but not cached. Every 200th
// lookup first sweeps the expired entries. Empty for an empty name or an unknown kind.
std::shared_ptr<zK_Resource> GetResource(const std::string& name, int kind);
std::shared_ptr<zK_Texture> GetTexture(const std::string& name);
std::shared_ptr<zK_FrameTexture> GetFrameTexture(const std::string& name);
// Fonts live in the text subsystem; the template defers the cast to callers that know zK_Font.
template <class Font = zK_Font> std::shared_ptr<Font> GetFont(const std::string& name)
{
    return std::dynamic_pointer_cast<Font>(GetResource(name, kResourceFont));
}

// How a kind's objects are made. Kinds 0-2 come from the platform adapters; the text subsystem
// installs the maker of kind 3 (until then font lookups yield nothing).
using ResourceMaker = std::shared_ptr<zK_Resource> (*)();
void SetResourceMaker(int kind, ResourceMaker maker);
// Defined by the platform adapters: a fresh object of kind 0, 1 or 2, else empty.
std::shared_ptr<zK_Resource> CreatePlatformResource(int kind);

// Number of entries in the map, expired ones included (tests and diagnostics).
size_t ResourceCacheEntryCount();
