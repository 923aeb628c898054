// Records the frame driver hands to the scene: input events and the time of a tick.
#pragma once


// An input event as the scene sees it.
struct EngineEvent
{
    enum Type : int
    {
        KeyDown = 0,
        Char = 1,
        KeyUp = 2,
        MouseDown = 3,
        MouseUp = 4,
        MouseMove = 5,
    };
    static constexpr int kMouseKey = 3840;  // the key value of every mouse event

    int type = MouseMove;
    int key = 0;
    int character = 0;
    float x = 0, y = 0;
};

// The time of one tick: the clamped step every update uses, and the raw elapsed time.
struct UpdateTime
{
    float elapsed = 0;  // clamped to three minimum frame times
    float rawElapsed = 0;
};
