// Named Lua triggers, trigger calls and the queue of calls that run at the next tick.
#pragma once

#include <string>

class TriggerManager
{
public:
    TriggerManager();
    ~TriggerManager();

    // Parses the call and appends it to the queue; false when the call is not valid.
    bool QueueCall(const std::string& sender, const std::string& call);
    // Parses the call and runs it at once; false when the call is not valid.
    bool RunCall(const std::string& sender, const std::string& call);
    // Runs every call queued before this pass; calls queued meanwhile wait for the next one.
    void RunQueued();
    // Destroys all triggers and empties the queue.
    void ClearTriggers();

private:
    struct Impl;
    Impl* impl_ = nullptr;
};
