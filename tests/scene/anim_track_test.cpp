#include "engine/scene/anim_track.h"
#include "tests/scene/scene_fixture.h"

#include <cmath>

using TrackTest = CoreTest;

TEST(AnimTrackCurves, ValuesAtFractions)
{
    struct Case
    {
        int curve;
        float t, expected;
    };
    const Case cases[] = {
        {zK_AnimTrack::CURVE_LINEAR, 0.25f, 0.25f},
        {zK_AnimTrack::CURVE_EASE_IN, 0.5f, 1 - std::sin(0.785398f)},
        {zK_AnimTrack::CURVE_EASE_OUT, 0.5f, std::sin(0.785398f)},
        {zK_AnimTrack::CURVE_EASE_IN_OUT, 0.25f, (std::sin(0.785398f - 1.570796f) + 1) / 2},
        {zK_AnimTrack::CURVE_EASE_IN_OUT, 0.5f, 0.5f},
        {zK_AnimTrack::CURVE_EASE_OUT, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zK_AnimTrack::Interpolate(0, 1, c.t, c.curve), c.expected, 1e-5) << c.curve << " " << c.t;
    EXPECT_NEAR(zK_AnimTrack::Interpolate(2, 6, 0.5f, zK_AnimTrack::CURVE_LINEAR), 4, 1e-6);
}

TEST_F(TrackTest, AbsoluteTrackSetsThePropertyClampsAndQueuesItsEndCallOnce)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    // Alpha 0 -> 2 over one second, the segment eased out.
    const float keys[] = {0, 0, 0, 1, 2, 2};
    ASSERT_TRUE(StartTrack(a, 8, false, false, "*note(zk_params.sender .. '.end')", keys, 6));
    Tick(0.25f);
    EXPECT_NEAR(a->params.alpha, 2 * std::sin(0.25f * 1.570796f), 1e-5);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(a->params.alpha, 1); // clamped from the middle on
    EXPECT_EQ(RunNotes(), "");
    Tick(0.5f); // passes the last key: end call queued, track removed
    EXPECT_TRUE(a->tracks.empty());
    EXPECT_EQ(RunNotes(), "a.end ");
    Tick(0.5f);
    EXPECT_EQ(RunNotes(), "");
}

TEST_F(TrackTest, RelativeTrackAddsOnTopWithoutChangingTheProperty)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    a->ang = 1;
    const float turn[] = {0, 0, 0, 1, 0, 6.283185f};
    StartTrack(a, 7, true, true, " ", turn, 6);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(a->ang, 1);
    EXPECT_NEAR(a->anim.angle, 3.1415925f, 1e-5);
    Tick(0.5f); // last key: loops back to the start
    Tick(0.25f);
    EXPECT_NEAR(a->anim.angle, 6.283185f / 4, 1e-5);
    EXPECT_EQ(a->tracks.size(), 1u);
    EXPECT_TRUE(errors.texts.empty()); // a blank end call queues nothing

    // Scale x and scale y tracks run side by side; a second track of a kind replaces the first.
    const float sx[] = {0, 0, 2, 1, 0, 2};
    const float sy[] = {0, 0, 3, 1, 0, 3};
    StartTrack(a, 4, true, true, "", sx, 6);
    StartTrack(a, 5, true, true, "", sy, 6);
    StartTrack(a, 5, true, true, "", sy, 6);
    EXPECT_EQ(a->tracks.size(), 3u);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(a->anim.scaleX, 2);
    EXPECT_FLOAT_EQ(a->anim.scaleY, 3);
    EXPECT_FLOAT_EQ(a->scaleX, 1);
    StopTrack(a, 7);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(a->anim.angle, 0); // deltas are reset every update
}

TEST_F(TrackTest, RefusesUnknownKindsAndDropsTracksWithoutKeys)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    const float keys[] = {0, 0, 1, 1, 0, 2};
    EXPECT_FALSE(StartTrack(a, 15, false, false, "", keys, 6));
    EXPECT_FALSE(StartTrack(a, -1, false, false, "", keys, 6));
    EXPECT_TRUE(a->tracks.empty());

    ASSERT_TRUE(StartTrack(a, 0, false, false, "*note('never')", keys, 2)); // fewer numbers than a key
    Tick();
    EXPECT_TRUE(a->tracks.empty());
    EXPECT_EQ(RunNotes(), "");
}
