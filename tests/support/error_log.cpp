/*
 * Listens for MSG_ERROR on the mediator and copies each text into texts for as long as the log
 * lives. Count looks for exact matches.
 */
#include "tests/support/error_log.h"

namespace zk_test {

ErrorLog::ErrorLog()
{
    if (!GetMediator())
        ownMediator_ = std::make_unique<zK_Mediator>();
    GetMediator()->Listen(MSG_ERROR, this);
}

ErrorLog::~ErrorLog()
{
    // The mediator may already be gone at this point, so it is unlistened from only when one
    // exists.
    if (GetMediator())
        GetMediator()->UnlistenAll(this);
}

void ErrorLog::OnMessage(int id, void* data)
{
    if (id == MSG_ERROR)
        texts.emplace_back(static_cast<const char*>(data));
}

int ErrorLog::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& t : texts)
        n += t == text;
    return n;
}

} // namespace zk_test
