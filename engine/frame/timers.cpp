/*
 * Holds named timers in start order and advances them once per tick. A timer with a call counts
 * down from its seconds and queues that call through the trigger manager when it runs out. A timer
 * with no call is a stopwatch that counts up. Stopping only marks a timer dead, and UpdateTimers
 * erases dead ones after its pass.
 */
#include "engine/frame/timers.h"

#include <algorithm>

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/script/trigger_manager.h"

// Linear search that returns the first match: StartTimer allows repeated names, so name-based
// calls reach only the earliest such timer.
Timer* TimerManager::Find(const std::string& name) const
{
    for (const auto& timer : timers_)
        if (timer->name == name)
            return timer.get();
    return nullptr;
}

void TimerManager::StartTimer(const std::string& name, const std::string& call, float seconds)
{
    auto timer = std::make_unique<Timer>();
    timer->name = name;
    timer->call = call;
    timer->time = seconds;
    timer->stopwatch = call.empty();
    timers_.push_back(std::move(timer));
}

void TimerManager::StopTimer(const std::string& name)
{
    if (Timer* timer = Find(name))
    {
        timer->dead = true;
        timer->running = false;
    }
}

void TimerManager::StopTimersByTag(const std::string& tag)
{
    for (auto& timer : timers_)
        if (std::find(timer->tags.begin(), timer->tags.end(), tag) != timer->tags.end())
        {
            timer->dead = true;
            timer->running = false;
        }
}

void TimerManager::PauseTimer(const std::string& name, bool pause)
{
    if (Timer* timer = Find(name))
        timer->running = !pause;
}

void TimerManager::PauseTimersByTag(const std::string& tag, bool pause)
{
    for (auto& timer : timers_)
        if (std::find(timer->tags.begin(), timer->tags.end(), tag) != timer->tags.end())
            timer->running = !pause;
}

float TimerManager::TimerTime(const std::string& name) const
{
    const Timer* timer = Find(name);
    return timer ? timer->time : 0.0f;
}

void TimerManager::AddTimerTag(const std::string& name, const std::string& tag)
{
    if (Timer* timer = Find(name))
        timer->tags.push_back(tag);
}

void TimerManager::RemoveTimerTag(const std::string& name, const std::string& tag)
{
    if (Timer* timer = Find(name))
    {
        auto entry = std::find(timer->tags.begin(), timer->tags.end(), tag);
        if (entry != timer->tags.end())
            timer->tags.erase(entry);
    }
}

void TimerManager::ClearTimers()
{
    timers_.clear();
}

void TimerManager::UpdateTimers(const UpdateTime& time)
{
    // While paused_ is set, nothing counts and dead timers are not erased either.
    if (paused_)
        return;
    // Index walk: a queued call never runs here, but keep the loop safe against growth anyway.
    for (size_t i = 0; i < timers_.size(); ++i)
    {
        Timer& timer = *timers_[i];
        if (!timer.running || timer.fired)
            continue;
        if (timer.stopwatch)
        {
            timer.time += time.elapsed;
            continue;
        }
        timer.time -= time.elapsed;
        // Fires on the tick the time reaches zero or below: 2 s at 0.5 s steps goes 1.5, 1.0, 0.5,
        // 0.0 and fires on the fourth tick. The overshoot is kept, so the time may end negative.
        if (timer.time <= 0.0f)
        {
            GetCore().triggers().QueueCall(timer.name, timer.call);
            // A fired timer stays in the list and is not dead, so TimerTime still reports its
            // leftover time until it is stopped or cleared.
            timer.fired = true;
            timer.running = false;
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                  timers_.end());
}
