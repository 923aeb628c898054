// The sound hub over fake platform sounds: fades, categories, the volume curve, names, pause and
// the script functions; and over the platform's silent backend: real files, ends and bad files.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/media/sound.h"
#include "engine/media/sound_hub.h"
#include "engine/platform/sound_hub_vx4.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "media_fixture.h"
#include "vxcore/sound.h"
#include "vxcore/system.h"

using namespace media;

namespace {
// A zK_Sound whose platform side is only a flag. Playback starts the base class fade only while
// that flag is set, so a refused sound stays in kCreated. Applying a volume stores the curve's
// output in heard instead of sending it anywhere, so tests can compare the linear volume with what
// the listener would get.
class FakeSound : public zK_Sound
{
public:
    FakeSound(const std::string& name, const std::string& category, bool refused)
        : zK_Sound(name, category), platform_(!refused)
    {
    }
    void Play(bool, const std::string& trigger, float fadeIn) override
    {
        if (platform_)
            StartFade(trigger, fadeIn);
    }
    // Clearing platform_ as well makes HasPlatformSound report false after a kill.
    void Kill() override
    {
        killed = true;
        platform_ = false;
    }
    void ApplyVolume(float v) override { heard = PerceivedVolume(v); }
    bool HasPlatformSound() const override { return platform_; }

    bool killed = false;
    // -1 means no volume has been applied yet; every level the tests expect lies between 0 and 1.
    float heard = -1;

private:
    bool platform_;
};

// Sounds named "refused..." are ones the platform could not make.
class FakeHub : public zK_SoundHub
{
public:
    // Records every request, empty names included, as name, category, the loop and load flags
    // written as two joined digits, trigger and fade. For example, SndPlay('rain', 'env', '1', 0,
    // 'on_rain', 0.5) becomes "rain|env|10|on_rain|0.500000".
    void Play(const std::string& name, const std::string& category, bool loop, bool load,
              const std::string& endTrigger, float fadeIn) override
    {
        calls.push_back(name + "|" + category + "|" + std::to_string(loop) + std::to_string(load) + "|" +
                        endTrigger + "|" + std::to_string(fadeIn));
        // An empty name is logged in calls but makes no sound.
        if (name.empty())
            return;
        // rfind starting at position 0 only matches the prefix, so "refused_crack" is refused and
        // "crack" is not. Adopt hands ownership to the hub, together with the loop flag, trigger
        // and fade.
        Adopt(std::make_unique<FakeSound>(name, category, name.rfind("refused", 0) == 0), loop, endTrigger,
              fadeIn);
    }
    void Mute(bool mute) override { muted = mute; }

    // The static_cast holds only because this hub adopts nothing but FakeSound. The index must be
    // in range, and removals shift later sounds down: after "step" is removed, "wind" is at 0.
    FakeSound& At(size_t i) const { return static_cast<FakeSound&>(*Sounds()[i]); }

    std::vector<std::string> calls;
    bool muted = false;
};

struct SoundTest : ::testing::Test
{
    // Creates the core first, so triggers and the Lua state exist before the test body runs.
    void SetUp() override { GetCore(); }
    // The on-demand hub is dropped and the test factory removed before the core goes, so neither
    // carries over into the next test.
    void TearDown() override
    {
        DestroySoundHub();
        SetSoundHubFactory(nullptr);
        DestroyCore();
    }

    // Updates in quarter seconds.
    static void Run(zK_SoundHub& hub, float seconds)
    {
        // With exact quarter steps, 0.75 s gives three updates (t = 0, 0.25, 0.5) and 1.0 s gives
        // four.
        for (float t = 0; t < seconds; t += 0.25f)
            hub.Update(0.25f);
    }

    FakeHub hub;
};
} // namespace

// A fifth of full volume is lost per halving: 0.5 gives 0.8 and 0.25 gives 0.6. 0.03 is below 1/32
// (0.03125) and is silent. Values outside 0 to 1 are clamped.
TEST_F(SoundTest, PerceivedVolumeLosesAFifthPerHalvingAndIsSilentBelowOneThirtySecond)
{
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.5f, 0.8f},  {0.25f, 0.6f}, {0.03f, 0.0f},
                                             {0.0f, 0.0f}, {-1.0f, 0.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(zK_Sound::PerceivedVolume(c.first), c.second, 1e-6) << c.first;
}

// Fade times are for the full range 0 to 1. A 2 s fade-in climbs 0.5 per second, so it reaches the
// category's 0.5 after 1 s, still fading at 0.75 s. A 1 s fade-out drops 1 per second: 0.5, then
// 0.25, then 0, and at 0 the sound is removed.
TEST_F(SoundTest, FadesInToTheCategoryVolumeAndOutToRemoval)
{
    hub.SetCategoryVolume("sfx", 0.5f);
    hub.Play("door", "sfx", false, true, "", 2.0f);
    FakeSound& door = hub.At(0);
    EXPECT_EQ(door.state, zK_Sound::kFadingIn);
    EXPECT_EQ(door.volume, 0.0f);
    EXPECT_EQ(door.heard, 0.0f);
    EXPECT_FALSE(hub.IsPlaying("door")); // fades do not count

    Run(hub, 0.75f);
    EXPECT_EQ(door.state, zK_Sound::kFadingIn);
    Run(hub, 0.25f);
    EXPECT_EQ(door.state, zK_Sound::kPlaying);
    EXPECT_FLOAT_EQ(door.volume, 0.5f);
    EXPECT_FLOAT_EQ(door.heard, 0.8f);
    EXPECT_TRUE(hub.IsPlaying("door"));

    hub.StopByName("door", 1.0f);
    EXPECT_EQ(door.state, zK_Sound::kFadingOut);
    hub.Update(0.25f);
    EXPECT_FLOAT_EQ(door.volume, 0.25f);
    EXPECT_FALSE(door.killed);
    hub.Update(0.25f);
    EXPECT_TRUE(hub.Sounds().empty());
}

// A 4 s fade-in gains 0.25 per second, so "wind" is at 0.25 after one second.
TEST_F(SoundTest, CategoryVolumesAreCreatedOnDemandAndSettingOneEndsItsFades)
{
    EXPECT_EQ(hub.GetCategoryVolume("never_seen"), 1.0f);
    hub.Play("wind", "env", true, false, "", 4.0f);
    hub.Play("step", "sfx", false, false, "", 0.0f);
    Run(hub, 1.0f);
    ASSERT_EQ(hub.Sounds().size(), 2u);
    EXPECT_FLOAT_EQ(hub.At(0).volume, 0.25f);

    // Setting the volume snaps the fading "env" sound to 0.75 at once. Its state turns to kPlaying
    // only at the next update.
    hub.SetCategoryVolume("env", 0.75f);
    EXPECT_FLOAT_EQ(hub.GetCategoryVolume("env"), 0.75f);
    EXPECT_FLOAT_EQ(hub.At(0).volume, 0.75f);
    EXPECT_FLOAT_EQ(hub.At(1).volume, 1.0f); // another category
    hub.Update(0.25f);
    EXPECT_EQ(hub.At(0).state, zK_Sound::kPlaying);
    EXPECT_FLOAT_EQ(hub.At(0).volume, 0.75f);

    // StopCategory kills "step" at once; removal waits for the next Update, even one of zero time.
    hub.StopCategory("sfx");
    EXPECT_TRUE(hub.At(1).killed);
    hub.Update(0.0f);
    ASSERT_EQ(hub.Sounds().size(), 1u);
    EXPECT_EQ(hub.At(0).name, "wind");
}

// PauseByName changes only the first sound with that name, but StopByName reaches every match.
TEST_F(SoundTest, TwoSoundsOfOneNameStopTogetherButPauseOneAtATime)
{
    hub.Play("bell", "sfx", false, false, "", 0.0f);
    hub.Play("bell", "sfx", false, false, "", 0.0f);
    hub.PauseByName("bell", true);
    EXPECT_TRUE(hub.At(0).paused);
    EXPECT_FALSE(hub.At(1).paused);

    hub.StopByName("bell", 0.0f);
    EXPECT_TRUE(hub.At(0).killed && hub.At(1).killed);
    EXPECT_EQ(hub.At(0).state, zK_Sound::kFinished);
    hub.Update(0.0f);
    EXPECT_TRUE(hub.Sounds().empty());
}

// A stop with fade 0 kills "gong" without queuing its trigger. OnFinished stands in for the
// platform's end notice, which queues "on_chime". Its script reads the sender as "zK_Sound".
TEST_F(SoundTest, EndTriggersComeOnlyFromThePlatformsEndNotice)
{
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>("on_chime", "chimed_by = zk_params.sender"));
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>("on_gong", "gonged = true"));
    hub.Play("chime", "sfx", false, false, "on_chime", 0.0f);
    hub.Play("gong", "sfx", false, false, "on_gong", 0.0f);
    hub.StopByName("gong", 0.0f); // an immediate stop runs no trigger
    hub.At(0).OnFinished();
    EXPECT_EQ(hub.At(0).state, zK_Sound::kFinished);
    EXPECT_EQ(GetCore().triggers().QueuedCount(), 1u);
    GetCore().triggers().RunQueued();
    lua_State* L = GetCore().lua();
    lua_getglobal(L, "chimed_by");
    EXPECT_STREQ(lua_tostring(L, -1), "zK_Sound");
    lua_settop(L, 0);
    hub.Update(0.0f);
    EXPECT_TRUE(hub.Sounds().empty());
}

// After 0.5 s of a 2 s fade, "line" is at 0.25, and pausing freezes it there through the next
// second. Resuming resets each sound to its category's volume: 0.5 for "voice", and 1.0 for
// "soundtrack" even though it was fading out.
TEST_F(SoundTest, ResumingEverythingResetsVolumesToTheirCategories)
{
    hub.SetCategoryVolume("voice", 0.5f);
    hub.Play("line", "voice", false, false, "", 2.0f);
    hub.Play("music", "soundtrack", true, false, "", 0.0f);
    hub.Update(0.5f);
    hub.StopByName("music", 4.0f);
    hub.PauseAll(true);
    Run(hub, 1.0f);
    EXPECT_TRUE(hub.At(0).paused && hub.At(1).paused);
    EXPECT_FLOAT_EQ(hub.At(0).volume, 0.25f); // a paused sound keeps its volume

    hub.PauseAll(false);
    EXPECT_FALSE(hub.At(0).paused || hub.At(1).paused);
    EXPECT_FLOAT_EQ(hub.At(0).volume, 0.5f);
    EXPECT_FLOAT_EQ(hub.At(1).volume, 1.0f);
    hub.Mute(true);
    EXPECT_TRUE(hub.muted);
    hub.Clear();
    EXPECT_TRUE(hub.Sounds().empty());
}

// Fifty plays of a refused name give a single error line. The sound never leaves kCreated, so it
// is not counted as playing, and the next update drops it.
TEST_F(SoundTest, ARefusedSoundIsReportedOnceAndDroppedAtTheNextUpdate)
{
    ErrorLog log;
    for (int i = 0; i < 50; ++i)
        hub.Play("refused_crack", "sfx", false, false, "", 0.0f);
    EXPECT_EQ(log.Count("Error:: sound could not play \"refused_crack\" file!"), 1);
    EXPECT_EQ(hub.At(0).state, zK_Sound::kCreated);
    EXPECT_FALSE(hub.IsPlaying("refused_crack"));
    hub.Update(0.0f);
    EXPECT_TRUE(hub.Sounds().empty());
}

TEST_F(SoundTest, ScriptFunctionsReachTheHubMadeOnDemand)
{
    // Static, so the capture-less factory lambda can store the hub it makes; it is reset at the
    // end so no later test sees a freed hub.
    static FakeHub* made = nullptr;
    SetSoundHubFactory([]() -> std::unique_ptr<zK_SoundHub> {
        auto fake = std::make_unique<FakeHub>();
        made = fake.get();
        return fake;
    });
    DestroySoundHub();
    lua_State* L = GetCore().lua();
    // The string '1' reads as a true loop flag. A missing fade reads as 0. SndStop with a time
    // fades out ("rain" in kFadingOut); without one it stops at once ("drip" in kFinished).
    // SndPauseAll pauses what is left.
    ASSERT_EQ(luaL_dostring(L, "SndPlay('rain', 'env', '1', 0, 'on_rain', 0.5)"
                               "SndPlay('drip', 'sfx', 0, 1, '')"
                               "SndStop('rain', 2) SndStop('drip') SndPauseAll(true)"),
              0);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->calls.size(), 2u);
    EXPECT_EQ(made->calls[0], "rain|env|10|on_rain|0.500000");
    EXPECT_EQ(made->calls[1], "drip|sfx|01||0.000000");
    EXPECT_EQ(made->At(0).state, zK_Sound::kFadingOut);
    EXPECT_EQ(made->At(1).state, zK_Sound::kFinished);
    EXPECT_TRUE(made->At(0).paused);
    made = nullptr;
}

// The fixed clock moves one tick per loop, with updates of 1/60 s. The quarter-second file should
// end after about fifteen, and the 120 cap keeps a sound that never ends from hanging the test.
// The platform manager's Update must run before the hub's, so the end notice is seen in the same
// frame.
TEST_F(SoundTest, PlatformSoundPlaysToItsEndOnTheSilentClockAndQueuesItsTrigger)
{
    MakeFolder("snd");
    ASSERT_TRUE(WriteOgg("snd/beep.ogg", 0.25));
    GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>("on_beep", "beeped = zk_params.sender"));
    zK_SoundHub_Vx4 real;
    VX40::vxSetFixedClock(true);
    real.Play("snd\\beep", "sfx", false, true, "on_beep", 0.0f);
    ASSERT_EQ(real.Sounds().size(), 1u);
    EXPECT_TRUE(real.IsPlaying("snd\\beep"));
    int frames = 0;
    while (!real.Sounds().empty() && frames < 120)
    {
        VX40::vxAdvanceFixedClock();
        VX40::TSoundManager::GetInstance()->Update();
        real.Update(1.0f / 60.0f);
        ++frames;
    }
    VX40::vxSetFixedClock(false);
    EXPECT_GE(frames, 14); // a quarter second is fifteen frames
    EXPECT_LE(frames, 17);
    EXPECT_TRUE(real.Sounds().empty());
    GetCore().triggers().RunQueued();
    lua_State* L = GetCore().lua();
    lua_getglobal(L, "beeped");
    EXPECT_STREQ(lua_tostring(L, -1), "zK_Sound");
    lua_settop(L, 0);

    // Mute works through the platform manager's master volume, 0 when muted and 1 otherwise.
    real.Mute(true);
    EXPECT_EQ(VX40::TSoundManager::GetInstance()->GetVolume(), 0.0f);
    real.Mute(false);
    EXPECT_EQ(VX40::TSoundManager::GetInstance()->GetVolume(), 1.0f);
}

// The empty name logs nothing. The absent file logs "could not find". The damaged file logs "could
// not play" once over three tries, so there are exactly two lines. Three sounds are held after
// these requests, and all go at the next update.
TEST_F(SoundTest, PlatformHubReportsMissingAndDamagedFilesAndIgnoresEmptyNames)
{
    MakeFolder("snd");
    WriteText("snd/damaged.ogg", "this is not an ogg stream");
    ErrorLog log;
    zK_SoundHub_Vx4 real;
    real.Play("", "sfx", false, false, "", 0.0f);
    real.Play("snd/absent", "sfx", false, false, "", 0.0f);
    for (int i = 0; i < 3; ++i)
        real.Play("snd/damaged", "sfx", false, true, "", 0.0f);
    EXPECT_EQ(log.Count("Error:: sound could not find \"snd/absent\" file!"), 1);
    EXPECT_EQ(log.Count("Error:: sound could not play \"snd/damaged\" file!"), 1);
    EXPECT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(real.Sounds().size(), 3u);
    real.Update(0.0f);
    EXPECT_TRUE(real.Sounds().empty());
}
