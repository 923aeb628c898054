// The puppet's states and the chain of its videos.
#include "buttons_fixture.h"
#include "engine/media/video.h"
#include "game/interface/puppet.h"

#include <set>

namespace buttons_test {
namespace {

// The indices of the videos shown, in order.
std::vector<int> Shown(const nG_Puppet& puppet)
{
    // Indices are visited from 0 up to kVideoCount, so the result is always in ascending index
    // order, whatever order the videos were made visible in; expected vectors must be written that
    // way.
    std::vector<int> shown;
    for (int i = 0; i < nG_Puppet::kVideoCount; ++i)
        if (puppet.Video(i)->visible)
            shown.push_back(i);
    return shown;
}

bool IsIdle(int playing)
{
    // The idles are taken to be exactly three consecutive indices from kIdle0; a test below
    // expects all three to be seen, so adding an idle means changing both places.
    return playing >= nG_Puppet::kIdle0 && playing < nG_Puppet::kIdle0 + 3;
}

class PuppetTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        // The level is started before the lookup, and every test then works on this one puppet
        // pointer.
        StartLevel();
        puppet = Find<nG_Puppet>("ng_btn_map_puppet");
    }
    // Ticks until the main video changes (at most two seconds); the new one.
    int NextVideo()
    {
        const int from = puppet->Playing();
        // At one tick per 1/60 of a second, 120 ticks is the two-second cap; if the video never
        // changes, the loop ends and returns the unchanged index, so a test fails on its
        // comparison instead of hanging.
        for (int i = 0; i < 120 && puppet->Playing() == from; ++i)
            Tick();
        return puppet->Playing();
    }

    nG_Puppet* puppet = nullptr;
};

TEST_F(PuppetTest, StartsHiddenAndTakesNoInput)
{
    EXPECT_EQ(puppet->PuppetState(), nG_Puppet::kHidden);
    EXPECT_EQ(puppet->Playing(), nG_Puppet::kNone);
    EXPECT_TRUE(Shown(*puppet).empty());
    EXPECT_FALSE(puppet->input);
    EXPECT_FLOAT_EQ(puppet->posY, 668 - 36);
    const zK_Video* effect = puppet->Video(nG_Puppet::kEffect1);
    EXPECT_EQ(effect->name, "ng_btn_map_puppet_effect1");
    EXPECT_EQ(effect->GetRes(), "assets/interface/puppet/vd_disapear");
    EXPECT_FLOAT_EQ(effect->posX, -32);
    EXPECT_FLOAT_EQ(effect->posY, -100);
    EXPECT_EQ(effect->params.blendMode, 2);
}

TEST_F(PuppetTest, AppearsThenIdlesWithoutRepeatingAnIdle)
{
    // State 1 starts the appearance: the show video plays with the first effect video shown beside
    // it.
    RunLua("SetPuppetState(1)");
    EXPECT_EQ(puppet->Playing(), nG_Puppet::kShow);
    EXPECT_EQ(Shown(*puppet), (std::vector<int>{nG_Puppet::kShow, nG_Puppet::kEffect0}));
    EXPECT_TRUE(puppet->Video(nG_Puppet::kShow)->IsPlaying());

    // Each idle runs to its end and hands over to a different one.
    std::vector<int> idles{NextVideo()};
    for (int i = 0; i < 12; ++i)
        idles.push_back(NextVideo());
    // Asked for again and again, it never picks the idle that is playing.
    for (int i = 0; i < 30; ++i)
    {
        // Read with no tick in between, so state 3 must switch to a new idle immediately rather
        // than at the end of the current one.
        RunLua("SetPuppetState(3)");
        idles.push_back(puppet->Playing());
    }
    std::set<int> seen;
    for (size_t i = 0; i < idles.size(); ++i)
    {
        ASSERT_TRUE(IsIdle(idles[i])) << i;
        if (i > 0)
        {
            // This also compares the last natural hand-over with the first forced one across the
            // two loops.
            EXPECT_NE(idles[i], idles[i - 1]) << i;
        }
        seen.insert(idles[i]);
    }
    // LastIdle counts from kIdle0, e.g. a playing video of kIdle0 + 2 gives 2.
    EXPECT_EQ(puppet->LastIdle(), idles.back() - nG_Puppet::kIdle0);
    // 43 idles in all (1 + 12 + 30) must between them cover all three.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Shown(*puppet), std::vector<int>{idles.back()}) << "one video at a time";
}

TEST_F(PuppetTest, FacepalmAndCheerReturnToIdle)
{
    // The int casts make both pairs std::pair<int, int>, so they deduce as one initializer list
    // and `video` fits std::vector<int>{video}.
    for (const auto& [state, video] :
         {std::pair{4, int(nG_Puppet::kFacepalm)}, std::pair{5, int(nG_Puppet::kCheers)}})
    {
        SCOPED_TRACE(state);
        RunLua("SetPuppetState(" + std::to_string(state) + ")");
        EXPECT_EQ(puppet->PuppetState(), state);
        EXPECT_EQ(Shown(*puppet), std::vector<int>{video});
        // Facepalm and cheers play once, and when they end the main video becomes an idle and the
        // state falls back to kIdle.
        EXPECT_TRUE(IsIdle(NextVideo()));
        EXPECT_EQ(puppet->PuppetState(), nG_Puppet::kIdle);
    }
    // The same state again restarts its video from the start.
    RunLua("SetPuppetState(4)");
    // The 0.05 seconds let the facepalm advance first, so frame 0 afterwards shows a real restart.
    Run(0.05f);
    RunLua("SetPuppetState(4)");
    EXPECT_EQ(puppet->Video(nG_Puppet::kFacepalm)->Frame(), 0);
    EXPECT_TRUE(puppet->Video(nG_Puppet::kFacepalm)->IsPlaying());
}

TEST_F(PuppetTest, DisappearingEndsWithEveryVideoHidden)
{
    RunLua("SetPuppetState(1)");
    NextVideo();
    RunLua("SetPuppetState(2)");
    EXPECT_EQ(Shown(*puppet), (std::vector<int>{nG_Puppet::kHide, nG_Puppet::kEffect1}));
    // When the hide video ends, Playing becomes kNone, which is what NextVideo then returns.
    EXPECT_EQ(NextVideo(), nG_Puppet::kNone);
    EXPECT_EQ(puppet->PuppetState(), nG_Puppet::kHidden);
    EXPECT_TRUE(Shown(*puppet).empty());
    for (int i = 0; i < nG_Puppet::kVideoCount; ++i)
        EXPECT_FALSE(puppet->Video(i)->IsPlaying()) << i;

    // Values outside the handled states are stored as given but show no video, even after 0.2
    // seconds.
    for (int other : {0, 6, -1, 99})
    {
        RunLua("SetPuppetState(" + std::to_string(other) + ")");
        Run(0.2f);
        EXPECT_TRUE(Shown(*puppet).empty()) << other;
        EXPECT_EQ(puppet->PuppetState(), other);
    }
}

} // namespace
} // namespace buttons_test
