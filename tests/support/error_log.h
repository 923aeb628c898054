// Collects every text reported through ReportError while it lives.
#pragma once

#include "engine/frame/mediator.h"

#include <memory>
#include <string>
#include <vector>

namespace zk_test {

class ErrorLog : public zK_Listener
{
public:
    // Listens on the process-wide mediator, making one for its own lifetime when none exists.
    ErrorLog();
    ~ErrorLog() override;
    void OnMessage(int id, void* data) override;

    // How many reports were exactly `text`.
    int Count(const std::string& text) const;
    bool Saw(const std::string& text) const { return Count(text) > 0; }

    std::vector<std::string> texts;

private:
    // Made only when no mediator exists yet; its lists go with it.
    std::unique_ptr<zK_Mediator> ownMediator_;
};

} // namespace zk_test
