/*
 * Keeps one process-wide map from exact names to weak references, so a resource lives only while
 * some caller holds it. Missing resources are made through per-kind makers, which fall back to the
 * platform adapters. Without a cache, every lookup creates and loads a fresh resource. Expired
 * entries are removed only by the periodic sweep.
 */
#include "engine/render/resource_cache.h"

#include "engine/render/frame_texture.h"
#include "engine/render/texture.h"

#include <map>

namespace {
constexpr int kSweepInterval = 200;
constexpr int kKindCount = 4;

struct ResourceCache
{
    std::map<std::string, std::weak_ptr<zK_Resource>> entries;
};

ResourceCache* g_cache = nullptr;
// Shared by every lookup for the whole run, like the cache itself.
int g_lookups = 0;
// An installed maker overrides the platform for its kind; a null slot defers to
// CreatePlatformResource.
ResourceMaker g_makers[kKindCount] = {};

void Sweep(ResourceCache& cache)
{
    for (auto it = cache.entries.begin(); it != cache.entries.end();)
    {
        if (it->second.expired())
            it = cache.entries.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<zK_Resource> Make(int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return nullptr;
    if (g_makers[kind])
        return g_makers[kind]();
    return CreatePlatformResource(kind);
}
} // namespace

void CreateResourceCache()
{
    if (!g_cache)
        g_cache = new ResourceCache;
}

void DestroyResourceCache()
{
    delete g_cache;
    g_cache = nullptr;
}

std::shared_ptr<zK_Resource> GetResource(const std::string& name, int kind)
{
    // The counter advances on every call, including empty names and cache hits, so the sweep runs
    // on every 200th call of any kind.
    if (++g_lookups >= kSweepInterval)
    {
        g_lookups = 0;
        if (g_cache)
            Sweep(*g_cache);
    }
    if (name.empty())
        return nullptr;
    if (g_cache)
    {
        auto it = g_cache->entries.find(name);
        if (it != g_cache->entries.end())
        {
            // An expired entry falls through to a fresh load, and if that load succeeds it
            // overwrites the entry.
            if (std::shared_ptr<zK_Resource> alive = it->second.lock())
                return alive;
        }
    }
    std::shared_ptr<zK_Resource> resource = Make(kind);
    if (!resource)
        return nullptr;
    // A resource that failed to load is handed out but not remembered: the next lookup retries.
    if (resource->Load(name) && g_cache)
        g_cache->entries[name] = resource;
    return resource;
}

std::shared_ptr<zK_Texture> GetTexture(const std::string& name)
{
    return std::dynamic_pointer_cast<zK_Texture>(GetResource(name, kResourceTexture));
}

std::shared_ptr<zK_FrameTexture> GetFrameTexture(const std::string& name)
{
    return std::dynamic_pointer_cast<zK_FrameTexture>(GetResource(name, kResourceFrameTexture));
}

void SetResourceMaker(int kind, ResourceMaker maker)
{
    if (kind >= 0 && kind < kKindCount)
        g_makers[kind] = maker;
}

size_t ResourceCacheEntryCount()
{
    return g_cache ? g_cache->entries.size() : 0;
}
