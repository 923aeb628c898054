// Named Lua triggers, trigger calls and the queue of calls that run at the next tick.
#pragma once

#include <memory>
#include <string>

class zK_Trigger;

class TriggerManager
{
public:
    TriggerManager();
    ~TriggerManager();
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    // Inserts by name; when the name exists the new trigger is destroyed and the old one stays.
    bool AddTrigger(std::unique_ptr<zK_Trigger> trigger);
    zK_Trigger* FindTrigger(const std::string& name) const;
    void RemoveTrigger(const std::string& name);

    // Parses the call and appends it to the queue; false when the call is not valid.
    bool QueueCall(const std::string& sender, const std::string& call);
    // Parses the call and runs it at once; false when the call is not valid.
    bool RunCall(const std::string& sender, const std::string& call);
    // Runs every call queued before this pass; calls queued meanwhile wait for the next one.
    void RunQueued();
    // Destroys all triggers and empties the queue.
    void ClearTriggers();

    size_t QueuedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
