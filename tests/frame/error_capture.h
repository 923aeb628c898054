// Collects every text reported through the mediator's error message while it lives.
#pragma once

#include "engine/frame/mediator.h"

#include <memory>
#include <string>
#include <vector>

class ErrorCapture : public zK_Listener
{
public:
    ErrorCapture()
    {
        if (!GetMediator())
            ownMediator_ = std::make_unique<zK_Mediator>();
        GetMediator()->Listen(MSG_ERROR, this);
    }
    void OnMessage(int, void* data) override { texts.emplace_back(static_cast<const char*>(data)); }
    bool Saw(const std::string& text) const
    {
        for (const auto& seen : texts)
            if (seen == text)
                return true;
        return false;
    }

    std::vector<std::string> texts;

private:
    // Made only when no mediator exists yet; its lists go with it.
    std::unique_ptr<zK_Mediator> ownMediator_;
};
