// A unit of work the platform runs on the main thread when it is ready.
#pragma once

namespace VX40
{

class TTask
{
public:
    virtual ~TTask() = default;
    // Whether the work may run now; the base task is always ready.
    virtual bool Ready() { return true; }
    // The work; returns true when it is done.
    virtual bool DoTask() = 0;
};

}  // namespace VX40
