// Cues whose text spans several rows of the ".srt" file keep every row.
#include "engine/media/subtitle_track.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SubtitleRows, EveryRowOfACueIsKeptAndShownTogether)
{
    // The third cue uses CRLF endings. Its rows must be joined with "\n" and their CRs dropped.
    vfix::WriteText("rows.srt", "1\n00:00:01,000 --> 00:00:02,000\none row\n\n"
                                "2\n00:00:03,000 --> 00:00:04,000\n- Who is there?\n- Only me.\n\n"
                                "3\r\n00:00:05,000 --> 00:00:06,000\r\nfirst\r\nsecond\r\nthird\r\n");
    vfix::Messages messages;
    SubtitleTrack track;
    ASSERT_TRUE(track.Load("rows.srt", "vid"));
    ASSERT_EQ(track.Cues().size(), 3u);
    EXPECT_EQ(track.Cues()[0].text, "one row");
    EXPECT_EQ(track.Cues()[1].text, "- Who is there?\n- Only me.");
    EXPECT_EQ(track.Cues()[2].text, "first\nsecond\nthird");
    EXPECT_DOUBLE_EQ(track.Cues()[2].start, 5.0);
    EXPECT_TRUE(messages.texts.empty());

    // 3.5 falls inside cue 2 (3 s to 4 s), so one show message carries both of its rows.
    track.Advance(3.5);
    EXPECT_EQ(messages.subtitles, std::vector<std::string>{"show:- Who is there?\n- Only me."});
}

TEST(SubtitleRows, AGroupTooLongForACueIsStillSkipped)
{
    std::string runaway = "1\n00:00:01,000 --> 00:00:02,000\n";
    for (int i = 0; i < 40; ++i)
        runaway += "row\n";
    // The blank line after the 40 rows ends the oversized group, so cue 2 is still parsed, and the
    // skip is reported once.
    vfix::WriteText("runaway.srt", runaway + "\n2\n00:00:03,000 --> 00:00:04,000\nafter\n");
    vfix::Messages messages;
    SubtitleTrack track;
    ASSERT_TRUE(track.Load("runaway.srt", "vid"));
    ASSERT_EQ(track.Cues().size(), 1u);
    EXPECT_EQ(track.Cues()[0].text, "after");
    EXPECT_EQ(messages.texts.size(), 1u);
}

} // namespace
