#include "engine/media/sound_hub.h"

namespace {
std::unique_ptr<zK_SoundHub> g_hub;
SoundHubFactory g_factory = nullptr;
} // namespace

zK_SoundHub* GetSoundHub()
{
    return g_hub.get();
}

void SetSoundHubFactory(SoundHubFactory factory)
{
    g_factory = factory;
}

zK_SoundHub* CreateSoundHubIfMissing()
{
    if (!g_hub && g_factory)
        g_hub = g_factory();
    return g_hub.get();
}

void DestroySoundHub()
{
    g_hub.reset();
}
