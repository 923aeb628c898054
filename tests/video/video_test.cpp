// The video object: frame timing, looping, end triggers, alpha companions, subtitles, script
// functions, repositioning and texture restore.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/subtitle_track.h"
#include "engine/media/video.h"
#include "engine/media/yuv_convert.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/trigger_manager.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

using namespace vfix;

// Each test registers the engine's kinds first and destroys the core afterwards, and the core's
// Lua state holds the globals the tests read back, such as `ends`.
class VideoTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterEngineKinds(); }
    void TearDown() override { DestroyCore(); }

    // An attached video object on res, as the scene would make it.
    std::unique_ptr<zK_Video> Open(const std::string& res, bool countFrames = false)
    {
        // The object is built here by hand, not through the factory. Its name "vid" is what the
        // script triggers look up with ObjGet and VidPlay.
        auto video = std::make_unique<zK_Video>();
        video->name = "vid";
        video->SetRes(res);
        // The resource and the count flag are set before Activate because attaching is what opens
        // the files. An object opened without the flag reports a frame count of 0 and ignores
        // SetFrame.
        video->SetCountFrames(countFrames);
        Activate(video.get());
        return video;
    }
    static void Step(zK_Video& video, double seconds)
    {
        // The video's clock follows rawElapsed, not the capped elapsed. A 0.2 s step moves it five
        // frames even though elapsed stays at 0.05 s.
        UpdateTime time;
        time.rawElapsed = float(seconds);
        time.elapsed = std::min(time.rawElapsed, 0.05f);
        video.Update(time);
    }
    // The grey level frame k of the ramp shows.
    static int Grey(int frame)
    {
        // The ramp's luma goes through the reference conversion with neutral chroma, and red
        // stands for the grey. For frame 2 the luma is 30 + 10 * 2 = 50.
        uint8_t b, g, r;
        ReferencePixel(RampLuma(frame), 128, 128, b, g, r);
        return r;
    }
    static void ExpectShows(zK_Video& video, int frame)
    {
        // The point (32, 24) is the centre of the default 64 x 48 clip. A flat frame makes any
        // point equally good, but the centre keeps clear of the edges.
        const int grey = Grey(frame);
        EXPECT_TRUE(Near(TexturePixel(video, 32, 24), grey, grey, grey, kTolerance)) << "frame " << frame;
    }
    int LuaInt(const char* global)
    {
        // lua_tointeger answers 0 for nil, so a global that no trigger ever set reads as 0. The
        // pop keeps the Lua stack balanced for the next call.
        lua_State* L = GetCore().lua();
        lua_getglobal(L, global);
        const int value = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    // End triggers run in the update that ends the stream: nothing is left queued.
    int Ends()
    {
        EXPECT_EQ(GetCore().triggers().QueuedCount(), 0u);
        return LuaInt("ends");
    }
    // Each run of the end trigger adds one to the Lua global `ends`. The `or 0` starts the count
    // from nil on the first run.
    static constexpr const char* kCountEnds = "*ends = (ends or 0) + 1";
};

// Left half of the picture alpha 0, right half the given level.
uint8_t HalfAlpha(int x, uint8_t level)
{
    // x < 32 is the left half of the 64-pixel-wide clip.
    return x < 32 ? 0 : level;
}

TEST_F(VideoTest, OpeningShowsTheFirstFrameAndSizesTheObject)
{
    MakeClip("clip.ogg", Clip());
    auto video = Open("clip");
    ASSERT_TRUE(video->IsOpen());
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->Frame(), 0);
    // The duration comes from the clip's default 25 fps. With no alpha companion every pixel is
    // opaque, at 255.
    EXPECT_DOUBLE_EQ(video->FrameDuration(), 1.0 / 25);
    ExpectShows(*video, 0);
    EXPECT_EQ(TexturePixel(*video, 5, 5).a, 255);
    // The draw rectangle and the input rectangle both take the clip's 64 x 48 size.
    const zK_Rect rect = video->GetDrawRect();
    EXPECT_EQ(rect.width, 64);
    EXPECT_EQ(rect.height, 48);
    EXPECT_EQ(video->inputRect.width, 64);
    EXPECT_STREQ(video->GetType(), "video");
}

TEST_F(VideoTest, OneLongUpdateSkipsLateFramesAndShowsTheDueOne)
{
    MakeClip("clip.ogg", Clip());
    auto video = Open("clip");
    video->Play("");
    Step(*video, 0.2); // 25 fps: frames 1-4 are decoded only, frame 5 is shown
    EXPECT_EQ(video->Frame(), 5);
    ExpectShows(*video, 5);
    // Small steps below one frame duration show nothing new; crossing the next boundary does.
    Step(*video, 0.01);
    EXPECT_EQ(video->Frame(), 5);
    // The clock is at 0.2 + 0.01 + 0.031 = 0.241 s. That just passes 6 / 25 = 0.24 s, so frame 6
    // falls due.
    Step(*video, 0.031);
    EXPECT_EQ(video->Frame(), 6);
    ExpectShows(*video, 6);
}

TEST_F(VideoTest, EndOfStreamStopsOnTheLastFrameAndRunsTheTriggerOnce)
{
    Clip clip;
    clip.frames = 10;
    MakeClip("clip.ogg", clip);
    auto video = Open("clip");
    video->Play(kCountEnds);
    // 40 steps of 0.02 s give 0.8 s, twice the 0.4 s clip. The video must stop on frame 9 and
    // count the end only once, not on each later update.
    for (int i = 0; i < 40; ++i)
        Step(*video, 0.02);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->Frame(), 9);
    ExpectShows(*video, 9);
    EXPECT_EQ(Ends(), 1);
}

TEST_F(VideoTest, LoopedVideoRunsItsTriggerAtEveryWrapAndKeepsPlaying)
{
    Clip clip;
    clip.frames = 10;
    MakeClip("clip.ogg", clip);
    auto video = Open("clip");
    video->SetLooped(true);
    video->Play(kCountEnds);
    // 10 frames at 25 fps: the stream ends as frame 10 falls due, at 0.4 s, 0.8 s, 1.2 s.
    for (int i = 0; i < 65; ++i) // 1.3 s
        Step(*video, 0.02);
    EXPECT_EQ(Ends(), 3);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(video->EndTrigger(), kCountEnds);
    // 1.3 s is 0.1 s past the third wrap at 1.2 s. The clock is then about frame 2 of the new
    // pass.
    EXPECT_LT(video->Frame(), 4);
}

TEST_F(VideoTest, ALoopedVideosTriggerRunsBeforeItStartsOver)
{
    Clip clip;
    clip.frames = 5;
    MakeClip("clip.ogg", clip);
    auto owned = Open("clip");
    zK_Video* video = owned.get();
    // The scene takes ownership so that ObjGet('vid') inside the trigger finds the object. The raw
    // pointer stays valid while the scene holds the object.
    AddChild(GetCore().scene().Origin(), std::move(owned));
    video->SetLooped(true);
    // The trigger records `playing` and `frame` at the moment it runs. This shows the state it
    // sees at the wrap, before the restart.
    video->Play("*local v = ObjGet('vid') seen_playing = v.playing and 1 or 0 seen_frame = v.frame "
                "ends = (ends or 0) + 1");
    for (int i = 0; i < 12; ++i) // 0.24 s: the stream ends once, at 0.2 s
        Step(*video, 0.02);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(LuaInt("seen_playing"), 0);
    EXPECT_EQ(LuaInt("seen_frame"), 4); // still on the last frame
    // After the trigger has run, the looped video is playing again.
    EXPECT_TRUE(video->IsPlaying());
}

TEST_F(VideoTest, PlayWhilePlayingNeitherRestartsNorChangesTheTrigger)
{
    MakeClip("clip.ogg", Clip());
    auto video = Open("clip");
    video->Play("first");
    Step(*video, 0.1);
    const int frame = video->Frame();
    // A second Play while playing changes nothing. The frame, the 0.1 s of elapsed time and the
    // first end trigger all stay.
    video->Play("second");
    EXPECT_EQ(video->Frame(), frame);
    EXPECT_NEAR(video->Elapsed(), 0.1, 1e-6);
    EXPECT_EQ(video->EndTrigger(), "first");
}

TEST_F(VideoTest, PlayAfterTheEndStartsAgainFromTheFirstFrame)
{
    Clip clip;
    clip.frames = 5;
    MakeClip("clip.ogg", clip);
    auto video = Open("clip");
    video->Play("");
    // One second is far past the 0.2 s of a 5-frame clip, so the video ends and stops.
    Step(*video, 1.0);
    ASSERT_FALSE(video->IsPlaying());
    video->Play("");
    EXPECT_EQ(video->Frame(), 0);
    ExpectShows(*video, 0);
    // 0.05 s passes the 0.04 s boundary of frame 1.
    Step(*video, 0.05);
    EXPECT_EQ(video->Frame(), 1);
    ExpectShows(*video, 1);
}

TEST_F(VideoTest, PauseStopsTheClockAndStopReturnsToTheFirstFrame)
{
    MakeClip("clip.ogg", Clip());
    auto video = Open("clip");
    video->Play("");
    // 0.13 s reaches frame 3, since 3 / 25 = 0.12. While paused, the 0.5 s step adds nothing.
    Step(*video, 0.13);
    video->SetPaused(true);
    Step(*video, 0.5);
    EXPECT_EQ(video->Frame(), 3);
    video->SetPaused(false);
    // Resuming at 0.13 s, the clock reaches 0.17 s. That passes 4 / 25 = 0.16 s, so frame 4 shows.
    Step(*video, 0.04);
    EXPECT_EQ(video->Frame(), 4);
    // Stop clears the frame and the elapsed time and shows frame 0 on the texture again.
    video->Stop();
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->Frame(), 0);
    EXPECT_EQ(video->Elapsed(), 0);
    ExpectShows(*video, 0);
}

TEST_F(VideoTest, FrameCountingSetFrameAndDuration)
{
    Clip clip;
    clip.frames = 12;
    MakeClip("clip.ogg", clip);
    auto uncounted = Open("clip");
    EXPECT_EQ(uncounted->GetFrameCount(), 0);
    uncounted->SetFrame(3); // no count: nothing to go to
    EXPECT_EQ(uncounted->Frame(), 0);

    auto video = Open("clip", true);
    EXPECT_EQ(video->GetFrameCount(), 12);
    EXPECT_FLOAT_EQ(video->GetDuration(), 12 / 25.0f);
    ExpectShows(*video, 0);
    video->Play("");
    // SetFrame on a playing video leaves it not playing, so SetPaused(false) is what resumes it
    // below.
    video->SetFrame(7);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->Frame(), 7);
    ExpectShows(*video, 7);
    video->SetFrame(2); // backwards: rewinds and skips
    ExpectShows(*video, 2);
    video->SetFrame(12); // beyond the last frame: nothing
    EXPECT_EQ(video->Frame(), 2);
    // Resuming continues from the frame set, not from the start of the clock.
    video->SetPaused(false);
    Step(*video, 0.04);
    // From frame 2, a 0.04 s step reaches 3 / 25 = 0.12 s, so frame 3 shows.
    EXPECT_EQ(video->Frame(), 3);
    ExpectShows(*video, 3);
}

TEST_F(VideoTest, PropertiesRoundTripAndTakeEffectWhenOpened)
{
    MakeClip("clip.ogg", Clip());
    auto video = std::make_unique<zK_Video>();
    video->name = "vid";
    // The core must exist before its Lua state is fetched. ReadProps reads the table that
    // luaL_dostring left on top of the stack.
    GetCore();
    lua_State* L = GetCore().lua();
    luaL_dostring(L, "return { res = 'clip', playing = true, looped = true, endtrig = 'done', frame = 4 }");
    zK_SLHelper_Lua in(L);
    video->ReadProps(in);
    // The properties are only stored here, since the object is not open yet. The settop drops the
    // table.
    lua_settop(L, 0);
    EXPECT_FALSE(video->IsOpen());
    Activate(video.get());
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_TRUE(video->GetLooped());
    EXPECT_EQ(video->Frame(), 4);
    ExpectShows(*video, 4);
    // Starting at frame 4 puts the clock at that frame's start time, 4 / 25 = 0.16 s.
    EXPECT_NEAR(video->Elapsed(), 4 / 25.0, 1e-9);
    Step(*video, 0.04);
    ExpectShows(*video, 5);

    lua_newtable(L);
    zK_SLHelper_Lua out(L);
    // WriteProps fills the table on top of the stack, which setglobal then names `props`.
    video->WriteProps(out);
    lua_setglobal(L, "props");
    luaL_dostring(L, "result = props.res .. ',' .. tostring(props.playing) .. ',' .. tostring(props.looped) "
                     ".. ',' .. props.endtrig .. ',' .. props.frame");
    lua_getglobal(L, "result");
    // After one step the frame written back is 5, not the 4 that was read in.
    EXPECT_STREQ(lua_tostring(L, -1), "clip,true,true,done,5");
    lua_settop(L, 0);
}

TEST_F(VideoTest, RestoreDecodesTheCurrentFrameAgain)
{
    MakeClip("clip.ogg", Clip());
    auto video = Open("clip");
    video->Play("");
    Step(*video, 0.1);
    ASSERT_EQ(video->Frame(), 2);
    // Restore decodes frame 2 again. The clock snaps back to the start of that frame, 0.08 s, not
    // the 0.1 s that had passed.
    video->Restore(true);
    EXPECT_EQ(video->Frame(), 2);
    ExpectShows(*video, 2);
    EXPECT_NEAR(video->Elapsed(), 2 / 25.0, 1e-9);
    Step(*video, 0.04);
    ExpectShows(*video, 3);
}

TEST_F(VideoTest, AlphaComesFromTheZAlphaFileWhenBothCompanionsExist)
{
    MakeClip("clip.ogg", Clip());
    MakeZAlpha("clip.zalpha", 64, 48, 20, [](int, int x, int) { return HalfAlpha(x, 200); });
    // The Theora companion says fully opaque everywhere: it must not be used.
    MakeClip("clip.oggalpha", Clip(), [](int, int, int) { return Sample{235, 128, 128}; });
    auto video = Open("clip");
    const Bgra left = TexturePixel(*video, 8, 24), right = TexturePixel(*video, 56, 24);
    // Where alpha is 0 the colour is zeroed too. The pixel at alpha 200 keeps the full grey of
    // frame 0.
    EXPECT_EQ(left.a, 0);
    EXPECT_EQ(left.r + left.g + left.b, 0);
    EXPECT_EQ(right.a, 200);
    EXPECT_TRUE(Near(right, Grey(0), Grey(0), Grey(0), kTolerance));
}

TEST_F(VideoTest, AlphaFromATheoraCompanionIsItsRedValue)
{
    MakeClip("clip.ogg", Clip());
    // Luma 16 gives red 0 (transparent), luma 235 gives red 255 (opaque), luma 126 about half.
    MakeClip("clip.oggalpha", Clip(), [](int, int x, int) {
        return Sample{uint8_t(x < 24 ? 16 : x < 40 ? 126 : 235), 128, 128};
    });
    auto video = Open("clip");
    video->Play("");
    // One step shows frame 1, and the companion supplies the alpha for the same frame.
    Step(*video, 0.04);
    EXPECT_EQ(TexturePixel(*video, 8, 24).a, 0);
    EXPECT_NEAR(TexturePixel(*video, 32, 24).a, 128, 4);
    EXPECT_NEAR(TexturePixel(*video, 56, 24).a, 255, 2);
    ExpectShows(*video, 1);
}

TEST_F(VideoTest, SubsampledAndFullChromaStreamsDecode)
{
    // Left half red, right half blue: each format must keep the two apart.
    const PixelFn halves = [](int, int x, int) {
        // Both halves are given as Y'CbCr samples. The left half is checked against pure red, and
        // the right against the reference conversion of its own sample, within 6 levels.
        return x < 32 ? Sample{81, 90, 240} : Sample{41, 240, 110};
    };
    for (const char* format : {"yuv420p", "yuv422p", "yuv444p"})
    {
        Clip clip;
        clip.frames = 3;
        clip.pixelFormat = format;
        // Each format gets its own resource name, so each clip is a file of its own.
        const std::string res = std::string("clip_") + format;
        MakeClip(res + ".ogg", clip, halves);
        auto video = Open(res);
        ASSERT_TRUE(video->IsOpen()) << format;
        uint8_t b, g, r;
        ReferencePixel(41, 240, 110, b, g, r);
        EXPECT_TRUE(Near(TexturePixel(*video, 8, 24), 255, 0, 0, 6)) << format;
        EXPECT_TRUE(Near(TexturePixel(*video, 56, 24), r, g, b, 6)) << format;
    }
}

TEST_F(VideoTest, SubtitlesFollowTheVideosClockAndStopHidesAShownCue)
{
    Clip clip;
    clip.frames = 100; // 4 s
    MakeClip("clip.ogg", clip, [](int, int, int) { return Sample{120, 128, 128}; });
    // A single cue runs from 1.5 s to 3.25 s.
    WriteText("clip.srt", "1\n00:00:01,500 --> 00:00:03,250\nintro_line\n\n");
    Messages messages;
    auto video = Open("clip");
    video->Play("");
    double shownAt = -1, hiddenAt = -1;
    // 80 steps of 0.05 s cover the whole 4 s clip. The loop also stops as soon as the video ends.
    for (int i = 0; i < 80 && video->IsPlaying(); ++i)
    {
        const size_t before = messages.subtitles.size();
        Step(*video, 0.05);
        if (messages.subtitles.size() == before)
            continue;
        if (messages.subtitles.back() == "show:intro_line")
            shownAt = video->Elapsed();
        else if (messages.subtitles.back() == "hide")
            hiddenAt = video->Elapsed();
    }
    EXPECT_EQ(messages.subtitles, (std::vector<std::string>{"show:intro_line", "hide"}));
    // A message is sent in the first update at or after the cue time, so it arrives less than one
    // 0.05 s step late.
    EXPECT_GE(shownAt, 1.5 - 1e-6);
    EXPECT_LT(shownAt, 1.55);
    EXPECT_GE(hiddenAt, 3.25 - 1e-6);
    EXPECT_LT(hiddenAt, 3.30);

    // Again from the start; Stop while the cue is on screen hides it and rewinds the track.
    messages.subtitles.clear();
    video->Play("");
    // One 2.0 s step lands inside the cue, so only the show message has been sent.
    Step(*video, 2.0);
    EXPECT_EQ(messages.subtitles, (std::vector<std::string>{"show:intro_line"}));
    video->Stop();
    EXPECT_EQ(messages.subtitles, (std::vector<std::string>{"show:intro_line", "hide"}));
    EXPECT_FALSE(video->Subtitles()->Shown());
    // Stop rewinds the subtitle track to its first cue, so the next Play shows the cue again.
    EXPECT_EQ(video->Subtitles()->Index(), 0u);
}

TEST_F(VideoTest, ScriptFunctionsDriveVideosAndIgnoreOtherObjects)
{
    MakeClip("clip.ogg", Clip());
    auto owned = Open("clip");
    zK_Video* video = owned.get();
    AddChild(GetCore().scene().Origin(), std::move(owned));
    auto plain = CreateObject("obj", "plain");
    AddChild(GetCore().scene().Origin(), std::move(plain));
    lua_State* L = GetCore().lua();
    // VidPlay on an object that is not a video, or on a name that does not exist, must not raise a
    // Lua error. luaL_dostring answers 0 only when the chunk ran without one.
    ASSERT_EQ(luaL_dostring(L, "VidPlay('vid', 'done') VidPlay('plain', 'x') VidPlay('absent', 'x')"), 0);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(video->EndTrigger(), "done");
    ASSERT_EQ(luaL_dostring(L, "VidPause('vid', 1)"), 0);
    EXPECT_FALSE(video->IsPlaying());
    ASSERT_EQ(luaL_dostring(L, "VidPause('vid', 0)"), 0);
    EXPECT_TRUE(video->IsPlaying());
    Step(*video, 0.1);
    ASSERT_EQ(luaL_dostring(L, "VidStop('vid') VidStop('plain') VidPause('plain', 1)"), 0);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->Frame(), 0);
    // None of the script functions leaves values behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
