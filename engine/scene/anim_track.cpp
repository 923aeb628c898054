/*
 * Plays keyframe tracks that each drive one property kind of an object. StartTrack turns a flat
 * number list into keys and stores the track on the object, replacing an earlier track of that
 * kind. Each update, Evaluate advances the track's clock, finds the segment holding it and eases
 * between its keys. ApplyTrackValues then writes the result either as absolute properties or into
 * the per-tick animation deltas. At the last key a track queues its end call, then restarts or
 * finishes.
 */
#include "engine/scene/anim_track.h"

#include "engine/frame/engine_core.h"
#include "engine/scene/object.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <cmath>

namespace {
// The curves are defined with these rounded constants; content is tuned against them.
constexpr double kPi = 3.141592;
constexpr double kHalfPi = 1.570796;

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

bool IsBlank(const std::string& call)
{
    // Also true for the empty string, where no non-space character is found either.
    return call.find_first_not_of(' ') == std::string::npos;
}
} // namespace

int zK_AnimTrack::ValuesPerKey(int kind)
{
    switch (kind)
    {
    // Kinds 3 (x and y) and 6 (scale x and y) take two values and 12 (red, green, blue) three,
    // matching how ApplyTrackValues reads them.
    case 3:
    case 6:
        return 2;
    case 12:
        return 3;
    default:
        return kind >= 0 && kind < kKindCount ? 1 : 0;
    }
}

float zK_AnimTrack::Interpolate(float a, float b, float t, int curve)
{
    double f;
    switch (curve)
    {
    case CURVE_EASE_IN:
        // Starts slow: at t = 0.5, sin(-pi/4) + 1 is about 0.29.
        f = std::sin(t * kHalfPi - kHalfPi) + 1.0;
        break;
    case CURVE_EASE_OUT:
        // Starts fast: at t = 0.5 the factor is sin(pi/4), about 0.71.
        f = std::sin(t * kHalfPi);
        break;
    case CURVE_EASE_IN_OUT:
        // Symmetric: at t = 0.5, (sin(0) + 1) / 2 is exactly 0.5.
        f = (std::sin(t * kPi - kHalfPi) + 1.0) / 2.0;
        break;
    default:
        f = t;
        break;
    }
    return float(a + (b - a) * f);
}

bool zK_AnimTrack::Evaluate(float dt, float out[3])
{
    // Finished or keyless tracks return false, so their caller applies nothing.
    if (keys.empty() || finished)
        return false;
    elapsed += dt;
    size_t d = 0;
    // d ends as the last key whose time has been reached, or 0 before the first key. Example: keys
    // at 0, 1 and 2 with elapsed 1.4 give d = 1 and t = 0.4 on the segment from key 1 to key 2.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time <= elapsed)
            d = i;
    // On the last key its values are output as they are; a looping track restarts at 0, dropping
    // any overshoot past that key's time.
    if (d + 1 == keys.size())
    {
        std::copy(keys[d].values, keys[d].values + 3, out);
        if (loop)
            elapsed = 0;
        else
            finished = true;
        // Scripts pass a single space for "no end call"; queuing it would only report a missing trigger.
        if (!IsBlank(endCall) && HasCore())
            GetCore().triggers().QueueCall(sender, endCall);
        return true;
    }
    const Key& from = keys[d];
    const Key& to = keys[d + 1];
    const float span = to.time - from.time;
    // A zero-length segment uses t = 0 and outputs the from key's values.
    const float t = span > 0 ? (elapsed - from.time) / span : 0.0f;
    for (int v = 0; v < 3; ++v)
        out[v] = Interpolate(from.values[v], to.values[v], t, to.curve);
    return true;
}

bool StartTrack(zK_Object* object, int kind, bool loop, bool relative, const std::string& endCall,
                const float* numbers, int count)
{
    const int perKey = zK_AnimTrack::ValuesPerKey(kind);
    if (!object || perKey == 0)
        return false;
    auto track = std::make_unique<zK_AnimTrack>();
    track->endCall = endCall;
    track->sender = object->name;
    track->loop = loop;
    track->valuesPerKey = perKey;
    // Each key takes perKey + 2 numbers (time, curve code, values), and a trailing partial group
    // is dropped. Example: kind 3 with 9 numbers gives 9 / 4 = 2 keys.
    const int keyCount = count > 0 ? count / (perKey + 2) : 0;
    for (int k = 0; k < keyCount; ++k)
    {
        const float* n = numbers + k * (perKey + 2);
        zK_AnimTrack::Key key;
        key.time = n[0];
        // Any curve code other than exactly 1, 2 or 3 becomes linear.
        key.curve = n[1] == 1.0f   ? zK_AnimTrack::CURVE_EASE_IN
                    : n[1] == 2.0f ? zK_AnimTrack::CURVE_EASE_OUT
                    : n[1] == 3.0f ? zK_AnimTrack::CURVE_EASE_IN_OUT
                                   : zK_AnimTrack::CURVE_LINEAR;
        for (int v = 0; v < perKey; ++v)
            key.values[v] = n[2 + v];
        track->keys.push_back(key);
    }
    // A keyless track starts finished, so the object's next Update erases it.
    track->finished = track->keys.empty();
    // Stopping first means a kind started twice keeps only the newer track.
    StopTrack(object, kind);
    object->tracks.push_back(zK_TrackEntry{kind, relative, std::move(track)});
    return true;
}

void StopTrack(zK_Object* object, int kind)
{
    if (!object)
        return;
    auto& list = object->tracks;
    list.erase(
        std::remove_if(list.begin(), list.end(), [kind](const zK_TrackEntry& e) { return e.kind == kind; }),
        list.end());
}

void ApplyTrackValues(zK_Object* o, int kind, bool relative, const float v[3])
{
    zK_AnimDeltas& d = o->anim;
    zK_DrawParams& p = o->params;
    // Relative values go into the deltas, which Update resets each tick before evaluating.
    // Positions and angle add, while scales, alpha, colours and repeats multiply, so several
    // relative tracks combine.
    if (relative)
    {
        switch (kind)
        {
        case 0:
            d.x += v[0];
            break;
        case 1:
            d.y += v[0];
            break;
        case 2:
            d.z += v[0];
            break;
        case 3:
            d.x += v[0];
            d.y += v[1];
            break;
        case 4:
            d.scaleX *= v[0];
            break;
        case 5:
            d.scaleY *= v[0];
            break;
        case 6:
            d.scaleX *= v[0];
            d.scaleY *= v[1];
            break;
        case 7:
            d.angle += v[0];
            break;
        case 8:
            d.alpha *= v[0];
            break;
        case 9:
            d.red *= v[0];
            break;
        case 10:
            d.green *= v[0];
            break;
        case 11:
            d.blue *= v[0];
            break;
        case 12:
            d.red *= v[0];
            d.green *= v[1];
            d.blue *= v[2];
            break;
        // Repeat factors multiply tiling_x / tiling_y when the state is composed.
        case 13:
            d.repeatU *= v[0];
            break;
        case 14:
            d.repeatV *= v[0];
            break;
        default:
            break;
        }
        return;
    }
    // Absolute alpha and colour are clamped to 0-1; position, scale, angle and repeat are stored
    // as given.
    switch (kind)
    {
    case 0:
        o->posX = v[0];
        break;
    case 1:
        o->posY = v[0];
        break;
    case 2:
        o->posZ = v[0];
        break;
    case 3:
        o->posX = v[0];
        o->posY = v[1];
        break;
    case 4:
        o->scaleX = v[0];
        break;
    case 5:
        o->scaleY = v[0];
        break;
    case 6:
        o->scaleX = v[0];
        o->scaleY = v[1];
        break;
    case 7:
        o->ang = v[0];
        break;
    case 8:
        p.alpha = Clamp01(v[0]);
        break;
    case 9:
        p.red = Clamp01(v[0]);
        break;
    case 10:
        p.green = Clamp01(v[0]);
        break;
    case 11:
        p.blue = Clamp01(v[0]);
        break;
    case 12:
        p.red = Clamp01(v[0]);
        p.green = Clamp01(v[1]);
        p.blue = Clamp01(v[2]);
        break;
    case 13:
        p.repeatU = v[0];
        break;
    case 14:
        p.repeatV = v[0];
        break;
    default:
        break;
    }
}
