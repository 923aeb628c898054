// Damaged and missing files: reported where a message is named, playback ends cleanly, memory stays
// bounded.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/alpha_source_zalpha.h"
#include "engine/media/subtitle_track.h"
#include "engine/media/video.h"
#include "engine/scene/factory.h"
#include "engine/script/trigger_manager.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vfix;

// SetUp registers the engine kinds before any video is opened, and TearDown destroys the core
// after every test.
class VideoBadInput : public ::testing::Test
{
protected:
    void SetUp() override { RegisterEngineKinds(); }
    void TearDown() override { DestroyCore(); }

    // Goes through vfix::OpenVideo, which names each video "vid"; that name appears in the
    // expected error texts.
    static std::unique_ptr<zK_Video> Open(const std::string& res) { return OpenVideo(res); }
    // Plays out and checks that playback ended rather than ran out of updates.
    static int PlayOut(zK_Video& video)
    {
        // Inside these tests this wrapper hides vfix::PlayOut, so every play-out here also asserts
        // that playback stopped. Without that check, a video still playing after the helper's 100
        // updates would look the same as one that ended.
        const int frame = vfix::PlayOut(video);
        EXPECT_FALSE(video.IsPlaying());
        return frame;
    }
};

TEST_F(VideoBadInput, MissingOggIsReportedAndDrawsNothing)
{
    // Messages is constructed before Open, so the report made while the video opens is collected
    // in it.
    Messages messages;
    auto video = Open("absent/intro");
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Error: video vid could not find \"absent/intro\" ogg file!"}));
    EXPECT_FALSE(video->IsOpen());
    EXPECT_EQ(video->GetTextureRef(), nullptr);
    EXPECT_EQ(video->GetDrawRect().width, 0);
    // Play and Update on a video that never opened must simply return. Reaching the end of the
    // test is the check.
    video->Play("x");
    UpdateTime time;
    time.rawElapsed = 1;
    video->Update(time);
}

TEST_F(VideoBadInput, AFileThatIsNotOggOpensNothing)
{
    WriteText("text.ogg", std::string(20000, 'x'));
    WriteText("empty.ogg", "");
    Messages messages;
    for (const char* res : {"text", "empty"})
    {
        auto video = Open(res);
        EXPECT_FALSE(video->IsOpen()) << res;
        EXPECT_EQ(video->GetTextureRef(), nullptr);
    }
    // One report for each file, the empty one included.
    EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(VideoBadInput, AStreamCutMidPageEndsWhereTheDataEnds)
{
    Clip clip;
    clip.frames = 30;
    MakeClip("whole.ogg", clip);
    const std::string whole = ReadFile("whole.ogg");
    // The headers take the first few kilobytes; cutting 150 bytes off the end lands inside a data page.
    WriteText("cut.ogg", whole.substr(0, whole.size() - 150));
    // Only the first 300 bytes of the clip are kept.
    WriteText("headers_only.ogg", whole.substr(0, 300));
    auto cut = Open("cut");
    ASSERT_TRUE(cut->IsOpen());
    const int last = PlayOut(*cut);
    // The last frame lies strictly between 0 and 29: some frames of the 30 were decoded, but not
    // all of them.
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 29);
    // Too short to hold even the headers: nothing opens, nothing crashes.
    auto stub = Open("headers_only");
    // Either outcome is accepted: the file fails to open, or it opens without a texture.
    EXPECT_FALSE(stub->IsOpen() && stub->GetTextureRef());
}

TEST_F(VideoBadInput, AnAlphaFileShorterThanTheVideoEndsPlaybackThere)
{
    Clip clip;
    clip.frames = 20;
    MakeClip("clip.ogg", clip);
    MakeZAlpha("clip.zalpha", 64, 48, 8, [](int, int, int) { return uint8_t(255); });
    auto video = Open("clip");
    // 8 alpha records for 20 frames. Playback stops at frame 7, the last index that still has a
    // record.
    EXPECT_EQ(PlayOut(*video), 7);
}

TEST_F(VideoBadInput, DamagedZAlphaRecordsEndTheStream)
{
    // Each case: a good first record followed by a damaged one.
    MakeZAlpha("good.zalpha", 8, 4, 1, [](int, int, int) { return uint8_t(9); });
    const std::string good = ReadFile("good.zalpha");
    // MakeZAlpha writes each record as a 4-byte little-endian compressed size followed by zlib
    // data. Dropping those first four bytes leaves only the packed record, so it can be reused
    // after a different count.
    const std::string record = good.substr(4);
    struct Case
    {
        const char* what;
        std::string second;
    };
    // Each case provides the bytes appended after the good record. In the second case, 1 MiB of
    // filler makes the file long enough that only the frame's bound can refuse the count.
    const Case cases[] = {
        {"count far beyond the file", std::string("\xF0\xFF\xFF\x7F", 4) + record},
        {"count larger than any record of the frame",
         std::string("\x00\x00\x10\x00", 4) + std::string(0x100000, 'z')},
        {"truncated record", good.substr(0, good.size() - 3)},
        {"truncated count", std::string("\x05\x00", 2)},
        {"not zlib data", good.substr(0, 4) + std::string(record.size(), '\x55')},
        {"inflates to too few bytes",
         [] {
             // The lambda is called immediately. It writes a side file whose 4×4 plane inflates to
             // 16 bytes where an 8×4 frame needs 32, and returns that whole file as the second
             // record.
             MakeZAlpha("small.zalpha", 4, 4, 1, [](int, int, int) { return uint8_t(1); });
             return ReadFile("small.zalpha");
         }()},
        {"inflates to too many bytes",
         [] {
             // Same as above, but the 8×8 plane inflates to 64 bytes, more than the 32 the frame
             // needs.
             MakeZAlpha("large.zalpha", 8, 8, 1, [](int, int, int) { return uint8_t(1); });
             return ReadFile("large.zalpha");
         }()},
    };
    for (const Case& c : cases)
    {
        WriteText("damaged.zalpha", good + c.second);
        // The source expects 8×4 planes, which is 32 bytes per record.
        ZAlphaSource source(8, 4);
        ASSERT_TRUE(source.Open("damaged.zalpha"));
        const uint8_t* first = source.Next();
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_EQ(first[0], 9);
        EXPECT_EQ(source.Next(), nullptr) << c.what;
        EXPECT_EQ(source.Next(), nullptr) << c.what; // stays ended
        ASSERT_TRUE(source.Rewind());
        // After rewinding, the first Skip passes over the good record.
        EXPECT_TRUE(source.Skip()) << c.what;
        // Skipping reads only the count; it refuses counts beyond the file or the frame's bound.
        const bool countIsSane = std::string(c.what).find("count") == std::string::npos;
        // The count cases and the truncated record refuse the second skip, because their count
        // lies beyond the file or the bound. The not-zlib and wrong-size cases are accepted,
        // because Skip never inflates the record.
        EXPECT_EQ(source.Skip(), countIsSane && std::string(c.what) != "truncated record") << c.what;
    }
}

TEST_F(VideoBadInput, AnUnusableAlphaCompanionLeavesTheVideoOpaque)
{
    MakeClip("clip.ogg", Clip());
    WriteText("clip.oggalpha", "not a video at all");
    Clip other;
    other.width = 32;
    MakeClip("sized.ogg", Clip());
    // The companion is a valid Ogg but with a different width, so it is rejected just like the
    // text companion.
    MakeClip("sized.oggalpha", other); // a different picture size
    for (const char* res : {"clip", "sized"})
    {
        auto video = Open(res);
        ASSERT_TRUE(video->IsOpen());
        EXPECT_EQ(TexturePixel(*video, 8, 8).a, 255) << res;
        EXPECT_EQ(PlayOut(*video), 19) << res;
    }
}

TEST(SubtitleTrackFile, BadCuesAreSkippedAndReportedOnceWithoutShiftingTheRest)
{
    // One text row of 3000 characters, used to make cue 4 too long.
    const std::string longLine(3000, 'w');
    vfix::WriteText("mixed.srt", "1\n00:00:01,000 --> 00:00:02,000\nfirst\n\n"
                                 "2\n00:00:03,000 --> 00:00:04,000\n\n"           // no text line
                                 "3\n00:00:0x,000 --> 00:00:06,000\nbad_time\n\n" // malformed time
                                 "4\n00:00:07,000 --> 00:00:08,000\n" +
                                     longLine +
                                     "\n\n" // too long
                                     "5\r\n00:00:09,000 --> 00:00:10,500\r\nlast\r\n");
    Messages messages;
    SubtitleTrack track;
    ASSERT_TRUE(track.Load("mixed.srt", "vid"));
    ASSERT_EQ(track.Cues().size(), 2u);
    EXPECT_EQ(track.Cues()[0].text, "first");
    EXPECT_EQ(track.Cues()[1].text, "last");
    EXPECT_DOUBLE_EQ(track.Cues()[1].start, 9.0);
    EXPECT_DOUBLE_EQ(track.Cues()[1].end, 10.5);
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{
                  "Error: subtitles \"mixed.srt\" have malformed cues: 3 cues skipped, the first "
                  "at line 5!"}));
}

TEST(SubtitleTrackFile, GarbageAndEmptyFilesGiveNoCues)
{
    std::string garbage;
    for (int i = 0; i < 50000; ++i)
        garbage.push_back(char((i * 7919) & 0xFF));
    vfix::WriteText("garbage.srt", garbage);
    vfix::WriteText("empty.srt", "");
    Messages messages;
    SubtitleTrack track;
    ASSERT_TRUE(track.Load("garbage.srt", "vid"));
    track.Advance(100);
    EXPECT_TRUE(messages.subtitles.empty());
    ASSERT_TRUE(track.Load("empty.srt", "vid"));
    EXPECT_TRUE(track.Cues().empty());
    // A missing file is the only case here where Load returns false; unreadable content still
    // loads, with no cues.
    EXPECT_FALSE(track.Load("absent.srt", "vid"));
}

TEST(SubtitleTrackFile, TimingLines)
{
    struct Case
    {
        const char* line;
        bool ok;
        double start, end;
    };
    // Comma and period are both accepted before the milliseconds, and text after the end time is
    // ignored. The second case works out to 1·3600 + 2·60 + 3 + 0.004 = 3723.004. A one-digit
    // hour, a "->" arrow and a missing milliseconds part are all refused.
    const Case cases[] = {
        {"00:00:01,500 --> 00:00:03,250", true, 1.5, 3.25},
        {"01:02:03,004 --> 10:00:00,000 X1:10", true, 3723.004, 36000},
        {"00:00:01.500 --> 00:00:03.250", true, 1.5, 3.25},
        {"00:00:01,500 -> 00:00:03,250", false, 0, 0},
        {"0:00:01,500 --> 00:00:03,250", false, 0, 0},
        {"00:00:01,500 --> 00:00:03", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The -1 values are only checked when parsing succeeds.
        double start = -1, end = -1;
        EXPECT_EQ(ParseSubtitleTiming(c.line, start, end), c.ok) << c.line;
        if (c.ok)
        {
            EXPECT_NEAR(start, c.start, 1e-9) << c.line;
            EXPECT_NEAR(end, c.end, 1e-9) << c.line;
        }
    }
}

TEST(SubtitleTrackClock, CuesShowFromTheirStartAndHideAtTheirEnd)
{
    vfix::WriteText("cues.srt", "1\n00:00:01,500 --> 00:00:03,250\na\n\n"
                                "2\n00:00:04,000 --> 00:00:04,500\nb\n\n"
                                "3\n00:00:06,000 --> 00:00:07,000\nc\n\n");
    Messages messages;
    SubtitleTrack track;
    ASSERT_TRUE(track.Load("cues.srt", "vid"));
    struct Step
    {
        double t;
        std::vector<std::string> after;
    };
    // Start and end are both inclusive: cue a shows at exactly 1.5 and hides at exactly 3.25. Cue
    // b lies entirely between 3.25 and 5.0, so no advance lands inside it. At 10.0 nothing new is
    // sent.
    const Step steps[] = {
        {1.499, {}},
        {1.5, {"show:a"}},
        {3.249, {"show:a"}},
        {3.25, {"show:a", "hide"}},
        {5.0, {"show:a", "hide"}}, // cue b passed wholly between two advances: skipped
        {6.5, {"show:a", "hide", "show:c"}},
        {9.0, {"show:a", "hide", "show:c", "hide"}},
        {10.0, {"show:a", "hide", "show:c", "hide"}},
    };
    for (const Step& step : steps)
    {
        track.Advance(step.t);
        EXPECT_EQ(messages.subtitles, step.after) << "at " << step.t;
    }
    // After a jump past the last cue nothing is shown for a cue that is already over.
    track.Reset();
    messages.subtitles.clear();
    track.Advance(20.0);
    track.Advance(20.1);
    EXPECT_TRUE(messages.subtitles.empty());
}

} // namespace
