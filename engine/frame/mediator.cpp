/*
 * Routes integer-id messages to per-id listener lists held by the one live mediator, which a
 * file-level pointer tracks. Listeners remove themselves from that mediator's lists when
 * destroyed. ReportError is the shared error path: it calls the observer first, then broadcasts
 * the formatted text as MSG_ERROR, then writes it to the debug log.
 */
#include "engine/frame/mediator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "vxcore/log.h"

namespace
{
zK_Mediator* g_mediator = nullptr;
std::atomic<void (*)()> g_reportObserver{nullptr};
}

zK_Listener::~zK_Listener()
{
    if (g_mediator)
        g_mediator->UnlistenAll(this);
}

zK_Mediator::zK_Mediator()
{
    g_mediator = this;
}

zK_Mediator::~zK_Mediator()
{
    // A newer mediator may have taken the pointer since, so it is cleared only while it still
    // points here.
    if (g_mediator == this)
        g_mediator = nullptr;
}

zK_Mediator* GetMediator()
{
    return g_mediator;
}

// There is no duplicate check: a listener added twice is called twice per broadcast, and Unlisten
// removes only its first entry.
void zK_Mediator::Listen(int id, zK_Listener* listener)
{
    lists_[id].push_back(listener);
}

void zK_Mediator::Unlisten(int id, zK_Listener* listener)
{
    auto found = lists_.find(id);
    if (found == lists_.end())
        return;
    auto& list = found->second;
    auto entry = std::find(list.begin(), list.end(), listener);
    if (entry != list.end())
        list.erase(entry);
}

void zK_Mediator::UnlistenAll(zK_Listener* listener)
{
    for (auto& [id, list] : lists_)
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void zK_Mediator::Broadcast(int id, void* data)
{
    auto found = lists_.find(id);
    if (found == lists_.end())
        return;
    // Walk by index against the current length: listeners may join or leave while we walk.
    const auto& list = found->second;
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->OnMessage(id, data);
}

void SetReportObserver(void (*observer)())
{
    g_reportObserver = observer;
}

void ReportError(const char* format, const char* a, const char* b)
{
    if (void (*observer)() = g_reportObserver.load())
        observer();
    // Longer texts are cut to 511 characters, and null arguments print as empty strings.
    char buffer[512];
    // The format is always one of the engine's fixed texts; the data only fills its %s slots.
    std::snprintf(buffer, sizeof buffer, format, a ? a : "", b ? b : "");
    if (g_mediator)
        g_mediator->Broadcast(MSG_ERROR, buffer);
    VX40::vxWriteDbgUnsafe(buffer);
}

void WriteDebugLog(const char* text)
{
    VX40::vxWriteDbgUnsafe(text);
}
