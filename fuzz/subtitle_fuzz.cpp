// ".srt" subtitles: the cue scanner, then the track advanced over its whole time range.
#include "engine/media/subtitle_track.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("a/sub.srt", data, size);
    SubtitleTrack track;
    if (!track.Load("a/sub.srt", "fuzz"))
        return 0;
    double last = 0;
    for (const SubtitleTrack::Cue& cue : track.Cues())
        last = cue.end > last ? cue.end : last;
    for (int step = 0; step <= 40; ++step)
        track.Advance(last * step / 40.0);
    track.Reset();
    track.Advance(last);
    return 0;
}
