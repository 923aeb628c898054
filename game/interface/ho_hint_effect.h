// The marker the hint button puts on a hidden object still to be found: a ring that pulses and a
// star that turns, gone after three seconds.
#pragma once

#include "engine/scene/object.h"

#include <string>

class zK_Sprite;

class nG_HoHintEffect : public zK_Object
{
public:
    static constexpr float kSeconds = 3.0f;

    // Both sprites are built hidden.
    explicit nG_HoHintEffect(const std::string& effectName);

    // Shows both sprites at (x, y) in the effect's own space and starts their animations.
    void Place(float x, float y);
    // Every track of both sprites has run out (a sprite a script destroyed counts as done).
    bool Finished() const;

    zK_Sprite* Ring() const;
    zK_Sprite* Star() const;

private:
    zK_ObjectLink ring_;
    zK_ObjectLink star_;
};
