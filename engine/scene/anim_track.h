// Keyframe tracks that animate an object's position, scale, angle, alpha, colour or texture repeat.
#pragma once

#include <string>
#include <vector>

class zK_Object;

class zK_AnimTrack
{
public:
    enum Curve : int
    {
        CURVE_LINEAR = 0,
        CURVE_EASE_IN = 1,
        CURVE_EASE_OUT = 2,
        CURVE_EASE_IN_OUT = 3,
    };
    struct Key
    {
        float time = 0;
        int curve = CURVE_LINEAR; // the curve of the segment that ends on this key
        float values[3] = {0, 0, 0};
    };

    static constexpr int kKindCount = 15;
    // Values per key of a kind (1-3); 0 for a kind outside 0-14.
    static int ValuesPerKey(int kind);
    static float Interpolate(float a, float b, float t, int curve);

    // Advances by dt and writes the current values; false when the track produced nothing. Reaching
    // the last key queues the end call, then loops or finishes.
    bool Evaluate(float dt, float out[3]);

    std::string endCall;
    std::string sender;
    bool loop = false;
    int valuesPerKey = 1;
    std::vector<Key> keys;
    float elapsed = 0;
    bool finished = false;
};

// Starts a track of the kind on the object from a flat list of numbers (time, curve code, values per
// key), replacing any track of that kind. A kind outside 0-14 is refused (false).
bool StartTrack(zK_Object* object, int kind, bool loop, bool relative, const std::string& endCall,
                const float* numbers, int count);
// Destroys the object's track of that kind without queuing its end call.
void StopTrack(zK_Object* object, int kind);
// Applies a track's values to the object, absolute or relative, as the kind says.
void ApplyTrackValues(zK_Object* object, int kind, bool relative, const float values[3]);
