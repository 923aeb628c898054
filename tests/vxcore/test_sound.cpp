// Sounds on the silent backend under the test clock: ends, loops, pause, kill, volumes, streaming.
#include "vxcore/internal.h"
#include "vxcore/sound.h"
#include "vxcore/system.h"

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {

// Writes a mono 16-bit WAV of a sine tone.
void WriteToneWav(const std::string& path, double seconds, int rate)
{
    // The frame count is truncated, so 0.25 s at 22050 Hz gives 5512 frames, not 5512.5. Each mono
    // 16-bit frame takes two bytes, so the data chunk holds 11024 bytes.
    const uint32_t frames = uint32_t(seconds * rate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the value's bytes in the host's order, which matches the little-endian
    // WAV fields only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body
    // (8 + 16) and the data chunk header (8) make 36, plus the sample bytes.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(rate));
    // The byte rate is the sample rate times the block align; the block align is 2 because one
    // mono 16-bit frame is two bytes, and the next two fields give that align and 16 bits per
    // sample.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate))));
}

// Records each notification's name in arrival order, so tests can compare exact sequences. It also
// keeps the thread of the latest notification, to check that callbacks come on the thread that
// calls Update.
struct Recorder : TSoundCallBack
{
    std::vector<std::string> events;
    std::thread::id thread;
    void OnSoundEnd(TSoundInstance*) override { Note("end"); }
    void OnNextSound(TSoundInstance*) override { Note("next"); }
    void OnPlaybackComplete(TSoundInstance*) override { Note("complete"); }
    void Note(const char* what)
    {
        events.push_back(what);
        // Only the most recent thread is kept; a test reads it after all the events it expects.
        thread = std::this_thread::get_id();
    }
};

class Sounds : public ::testing::Test
{
protected:
    // Builds the sound files once for the whole suite: each tone is written as a WAV and then
    // encoded to Ogg Vorbis by the external oggenc tool. Tests hand TSound::Get the base path
    // without an extension.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/zk_sounds_XXXXXX";
        // mkdtemp fills in the X's of the buffer in place and returns it; folder_ keeps a copy for
        // every test and for the teardown.
        folder_ = ::mkdtemp(pattern);
        for (const auto& [name, seconds] : {std::pair{"tone", 0.25}, std::pair{"long", 0.6}})
        {
            const std::string base = folder_ + "/" + name;
            WriteToneWav(base + ".wav", seconds, 22050);
            // The paths are single-quoted for the shell. A failing encode stops the suite setup
            // with the message that names the needed tool.
            const std::string encode = "oggenc -Q -o '" + base + ".ogg' '" + base + ".wav'";
            ASSERT_EQ(std::system(encode.c_str()), 0) << "oggenc (vorbis-tools) makes the test sounds";
        }
        // The file starts with the Ogg capture pattern "OggS" and then has plain text, so a loader
        // must refuse it beyond a first check of the signature.
        std::ofstream(folder_ + "/corrupt.ogg") << "OggS but not really a Vorbis stream";
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Every test starts with the fixed test clock at zero and the sound system started with true.
    // The device test instead starts it again with false.
    void SetUp() override
    {
        vxSetClockForTests(0.0);
        internal::SoundStart(true);
    }
    void TearDown() override
    {
        // The sound system is stopped before the fixed clock is released, so its last update still
        // sees the test clock.
        internal::SoundStop();
        vxSetFixedClock(false);
    }

    // One loop turn: the clock moves one fixed step, then the manager updates.
    void Step(int turns = 1)
    {
        // The clock is advanced before Update, so each update sees a time exactly one fixed step
        // later than the previous one.
        for (int i = 0; i < turns; ++i)
        {
            vxAdvanceFixedClock();
            TSoundManager::GetInstance()->Update();
        }
    }

    // Runs turns until `done` holds; returns the number of turns taken (or -1 after `limit`).
    template <typename Done> int StepUntil(Done done, int limit = 600)
    {
        // Turns count from 1, so the returned value equals the number of updates made; for the
        // tone that is kToneTurns.
        for (int turn = 1; turn <= limit; ++turn)
        {
            Step();
            if (done())
                return turn;
        }
        return -1;
    }

    static std::string Tone() { return folder_ + "/tone"; }
    static std::string folder_;
};
// The suite-wide folder is shared by every test in the fixture.
std::string Sounds::folder_;

// 0.25 s at one 60 Hz step per turn: the end is seen in the 15th update.
constexpr int kToneTurns = 15;

TEST_F(Sounds, ShortSoundEndsInUpdateOnTheCallingThread)
{
    auto sound = TSound::Get(Tone(), true);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->DurationSeconds(), 0.25, 1e-3);
    auto instance = sound->Play(false, 0);
    Recorder recorder;
    instance->SetCallBack(&recorder);

    // 0.25 s divided by 1/60 s is 15 steps. Each step is a hair above 1/60 s, so the 15th update
    // is the first to reach the end, and never the 14th.
    EXPECT_EQ(StepUntil([&] { return !recorder.events.empty(); }), kToneTurns);
    // Both notifications arrive in the same update, with "end" before "complete".
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"end", "complete"}));
    EXPECT_EQ(recorder.thread, std::this_thread::get_id());
    EXPECT_FALSE(instance->IsPlaying());
    // After the end, the position rests at the full duration rather than past it.
    EXPECT_DOUBLE_EQ(instance->PositionSeconds(), sound->DurationSeconds());
    // Thirty more updates check that the end is not reported a second time.
    Step(30);
    EXPECT_EQ(recorder.events.size(), 2u); // reported once
}

TEST_F(Sounds, FireAndForgetInstanceKeepsPlayingUntilItsEnd)
{
    Recorder recorder;
    {
        // Both temporaries go out of scope right away, so the callback can only fire if the
        // manager keeps the playing instance alive on its own. The recorder is declared first so
        // it outlives the playback.
        auto instance = TSound::Get(Tone(), false)->Play(false, 0);
        instance->SetCallBack(&recorder);
    } // the caller lets go of both the sound and the instance
    EXPECT_EQ(StepUntil([&] { return !recorder.events.empty(); }), kToneTurns);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"end", "complete"}));
}

TEST_F(Sounds, PauseStopsProgressAndResumeContinues)
{
    auto instance = TSound::Get(Tone(), true)->Play(false, 0);
    Recorder recorder;
    instance->SetCallBack(&recorder);
    // Six steps of 1/60 s make 0.1 s of progress.
    Step(6);
    const double before = instance->PositionSeconds();
    EXPECT_NEAR(before, 0.1, 1e-3);

    instance->Pause(true, 0);
    EXPECT_TRUE(instance->IsPaused());
    // Sixty paused updates leave the position unchanged, yet the instance still counts as playing
    // and reports nothing.
    Step(60);
    EXPECT_DOUBLE_EQ(instance->PositionSeconds(), before);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_TRUE(recorder.events.empty());

    instance->Pause(false, 0);
    // Only the remaining 15 - 6 = 9 updates are needed, because the pause froze progress.
    EXPECT_EQ(StepUntil([&] { return !recorder.events.empty(); }), kToneTurns - 6);
}

TEST_F(Sounds, LoopingSoundStartsOverAndNeverEnds)
{
    auto instance = TSound::Get(Tone(), true)->Play(true, 0);
    Recorder recorder;
    instance->SetCallBack(&recorder);
    // A looping instance sends "next" on each wrap and never "end" or "complete".
    Step(60); // one second: four passes of 0.25 s
    EXPECT_EQ(recorder.events, (std::vector<std::string>(4, "next")));
    EXPECT_TRUE(instance->IsPlaying());
    // The position wraps back into the tone's length instead of growing.
    EXPECT_LT(instance->PositionSeconds(), 0.25);
}

TEST_F(Sounds, KillStopsAtOnceWithoutNotification)
{
    Recorder recorder;
    auto instance = TSound::Get(Tone(), true)->Play(false, 0);
    instance->SetCallBack(&recorder);
    Step(5);
    // Kill takes effect without waiting for an Update: IsPlaying is false at once, and no callback
    // follows later.
    instance->Kill();
    EXPECT_FALSE(instance->IsPlaying());
    Step(60);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Sounds, VolumesAreClampedAndKept)
{
    auto instance = TSound::Get(Tone(), true)->Play(false, 0);
    TSoundManager* manager = TSoundManager::GetInstance();
    // Each pair is {input, expected}: values above 1 clamp to 1, negatives to 0, and NaN also
    // gives 0, both for the instance and for the manager.
    const float cases[][2] = {{0.8f, 0.8f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& c : cases)
    {
        instance->SetVolume(c[0]);
        EXPECT_FLOAT_EQ(instance->GetVolume(), c[1]) << c[0];
        manager->SetVolume(c[0]);
        EXPECT_FLOAT_EQ(manager->GetVolume(), c[1]) << c[0];
    }
    // The manager's volume is set back to full. HasDevice is false on the backend this fixture
    // starts.
    manager->SetVolume(1.0f);
    EXPECT_FALSE(manager->HasDevice());
}

TEST_F(Sounds, StreamedSoundEndsWithTheWholeOne)
{
    // A whole and a streamed copy of the same tone start in the same turn; when the whole one has
    // ended, the streamed one must have ended too.
    auto whole = TSound::Get(Tone(), true)->Play(false, 0);
    auto streamed = TSound::Get(Tone(), false)->Play(false, 0);
    EXPECT_EQ(StepUntil([&] { return !whole->IsPlaying(); }), kToneTurns);
    EXPECT_FALSE(streamed->IsPlaying());
}

TEST_F(Sounds, MissingOrCorruptOggGivesNoSound)
{
    for (bool whole : {true, false})
    {
        // Both loading modes return an empty result, both for a path with no file and for the
        // corrupt Ogg file.
        EXPECT_FALSE(TSound::Get(folder_ + "/absent", whole));
        EXPECT_FALSE(TSound::Get(folder_ + "/corrupt", whole));
    }
}

// The engine's callback drops its instance and destroys itself when it hears of the end.
struct SelfReleasing : TSoundCallBack
{
    // The callback holds the only strong reference to its instance once the test has handed it
    // over.
    std::shared_ptr<TSoundInstance> instance;
    // The counters are static so the test can read them after the object has deleted itself.
    static inline int ends = 0, completions = 0, destroyed = 0;
    ~SelfReleasing() override { ++destroyed; }
    void OnSoundEnd(TSoundInstance*) override
    {
        ++ends;
        // Releasing the instance and deleting the object inside the notification requires the
        // manager to touch neither of them after OnSoundEnd returns.
        instance.reset();
        delete this;
    }
    void OnPlaybackComplete(TSoundInstance*) override { ++completions; }
};

TEST_F(Sounds, CallbackMayReleaseTheInstanceAndItselfWhileNotified)
{
    auto* callback = new SelfReleasing;
    callback->instance = TSound::Get(Tone(), true)->Play(false, 0);
    callback->instance->SetCallBack(callback);
    // Another sound that the end callback's release must not disturb.
    auto other = TSound::Get(Tone(), false)->Play(true, 0);
    // Five steps beyond the tone's end leave room for any late or repeated notification.
    Step(kToneTurns + 5);
    EXPECT_EQ(SelfReleasing::ends, 1);
    EXPECT_EQ(SelfReleasing::destroyed, 1);
    // No completion is counted, because the callback no longer exists when one would be sent.
    EXPECT_EQ(SelfReleasing::completions, 0);
    // The looping streamed sound keeps playing after the other instance and its callback are torn
    // down in the middle of an update.
    EXPECT_TRUE(other->IsPlaying());
}

// Only where a device opens (set ALSOFT_DRIVERS=null to use OpenAL Soft's output-less one).
TEST_F(Sounds, DeviceBackendPlaysWholeAndStreamedSoundsToTheirEnds)
{
    // The device opens off this thread; a volume set meanwhile still reaches it.
    internal::SoundStart(false);
    // The current volume is saved so it can be restored on both the skip path and the normal path.
    const float volume = TSoundManager::GetInstance()->GetVolume();
    // The volume is set right after the start, while the device may still be opening on another
    // thread.
    TSoundManager::GetInstance()->SetVolume(0.25f);
    // When no device opened, the saved volume is restored before the test is skipped.
    if (!TSoundManager::GetInstance()->HasDevice())
    {
        TSoundManager::GetInstance()->SetVolume(volume);
        GTEST_SKIP() << "no audio device";
    }
    ALfloat gain = 0;
    // The OpenAL listener gain must match the manager volume set before the device was ready.
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    TSoundManager::GetInstance()->SetVolume(volume);
    Recorder whole, streamed, looping;
    auto a = TSound::Get(Tone(), true)->Play(false, 0);
    auto b = TSound::Get(Tone(), false)->Play(false, 0);
    // The 0.6 s sound is played looping and streamed; the wait below asks for at least two of its
    // notifications.
    auto c = TSound::Get(folder_ + "/long", false)->Play(true, 0); // streamed over several buffers
    a->SetCallBack(&whole);
    b->SetCallBack(&streamed);
    c->SetCallBack(&looping);
    a->SetVolume(0.5f);
    // The device plays in real time, so the loop is bounded by a 10-second wall-clock deadline
    // instead of test-clock steps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((a->IsPlaying() || b->IsPlaying() || looping.events.size() < 2) &&
           std::chrono::steady_clock::now() < deadline)
    {
        // Updates are polled about every 10 ms of real time.
        TSoundManager::GetInstance()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(whole.events, (std::vector<std::string>{"end", "complete"}));
    EXPECT_EQ(streamed.events, (std::vector<std::string>{"end", "complete"}));
    EXPECT_GE(looping.events.size(), 2u);
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_FLOAT_EQ(a->GetVolume(), 0.5f);
    // The looping instance is stopped before TearDown stops the sound system.
    c->Kill();
}

} // namespace
