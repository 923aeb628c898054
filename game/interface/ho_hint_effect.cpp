/*
 * Builds a ring and a star as hidden, additive child sprites that take no input. Place moves both
 * to one point, shows them and starts keyed tracks on them; Finished reports when every track has
 * run out. The sprites are held by links, so one destroyed elsewhere reads as null and counts as
 * done.
 */
#include "game/interface/ho_hint_effect.h"

#include "engine/scene/anim_track.h"
#include "engine/scene/sprite.h"

#include <memory>

namespace {
constexpr int kScaleTrack = 6;
constexpr int kAngleTrack = 7;
constexpr int kAlphaTrack = 8;
constexpr int kAdditiveBlend = 2;

// Keys as (time, curve, values); the curve is that of the segment ending at the key.
constexpr float kRingScale[] = {0, 0, 1.0f, 1.0f, 1.0f, 1, 0.75f, 0.75f, 2.0f, 2, 1.0f, 1.0f};
// The star grows from 0.8 to 1 over 3 s. The ring shrinks to 0.75 at 1 s and returns to 1 at 2 s.
constexpr float kStarScale[] = {0, 0, 0.8f, 0.8f, 3.0f, 0, 1.0f, 1.0f};
// The star's angle runs from 1 to -20 over 3 s, the longest track, so Finished turns true only
// then.
constexpr float kStarAngle[] = {0, 0, 1.0f, 3.0f, 0, -20.0f};
// Holds full alpha while the ring pulses, over whatever alpha the sprite had.
constexpr float kHoldAlpha[] = {0, 0, 1.0f, 2.0f, 0, 1.0f};

template <size_t N> void Start(zK_Object* object, int kind, const float (&keys)[N])
{
    // N is the number of floats, not of keys: the ring's scale passes 12 for its three keys.
    StartTrack(object, kind, false, false, "", keys, int(N));
}

zK_Sprite* AddSprite(zK_Object* parent, const std::string& spriteName, const char* texture, float z)
{
    auto sprite = std::make_unique<zK_Sprite>();
    sprite->name = spriteName;
    sprite->SetRes(texture);
    sprite->posZ = z;
    sprite->params.blendMode = kAdditiveBlend;
    sprite->input = false;
    sprite->visible = false;
    zK_Sprite* raw = sprite.get();
    AddChild(parent, std::move(sprite));
    return raw;
}
} // namespace

nG_HoHintEffect::nG_HoHintEffect(const std::string& effectName)
{
    name = effectName;
    input = false;
    ring_ = zK_ObjectLink(AddSprite(this, name + "ng_eff_2", "assets/interface/hint/hint_effect_1", 9));
    star_ = zK_ObjectLink(AddSprite(this, name + "_eff_3", "assets/interface/hint/hint_effect_2", 10));
}

zK_Sprite* nG_HoHintEffect::Ring() const
{
    return static_cast<zK_Sprite*>(ring_.get());
}

zK_Sprite* nG_HoHintEffect::Star() const
{
    return static_cast<zK_Sprite*>(star_.get());
}

void nG_HoHintEffect::Place(float x, float y)
{
    // A sprite destroyed elsewhere is skipped, and the other one still starts.
    for (zK_Sprite* sprite : {Ring(), Star()})
        if (sprite)
        {
            sprite->posX = x;
            sprite->posY = y;
            sprite->visible = true;
        }
    if (zK_Sprite* ring = Ring())
    {
        Start(ring, kScaleTrack, kRingScale);
        Start(ring, kAlphaTrack, kHoldAlpha);
    }
    if (zK_Sprite* star = Star())
    {
        Start(star, kAlphaTrack, kHoldAlpha);
        Start(star, kAngleTrack, kStarAngle);
        Start(star, kScaleTrack, kStarScale);
    }
}

bool nG_HoHintEffect::Finished() const
{
    // Both sprites gone also counts as finished.
    for (const zK_Sprite* sprite : {Ring(), Star()})
        if (sprite && !sprite->tracks.empty())
            return false;
    return true;
}
