// Named countdowns that queue a trigger call, and stopwatches that only count up.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct UpdateTime;

struct Timer
{
    std::string name;
    std::string call;
    float time = 0;  // remaining (countdown) or elapsed (stopwatch), seconds
    std::vector<std::string> tags;
    bool running = true;
    bool dead = false;
    bool stopwatch = false;
    bool fired = false;
};

class TimerManager
{
public:
    void StartTimer(const std::string& name, const std::string& call, float seconds);
    void StopTimer(const std::string& name);
    void StopTimersByTag(const std::string& tag);
    void PauseTimer(const std::string& name, bool pause);
    void PauseTimersByTag(const std::string& tag, bool pause);
    float TimerTime(const std::string& name) const;
    void AddTimerTag(const std::string& name, const std::string& tag);
    void RemoveTimerTag(const std::string& name, const std::string& tag);
    void ClearTimers();
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }

    // Once per tick, after the queued trigger calls.
    void UpdateTimers(const UpdateTime& time);

    const std::vector<std::unique_ptr<Timer>>& timers() const { return timers_; }

private:
    Timer* Find(const std::string& name) const;

    std::vector<std::unique_ptr<Timer>> timers_;
    bool paused_ = false;
};
