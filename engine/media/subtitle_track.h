// Timed subtitle cues from an ".srt" file, announced on the mediator as the video's clock passes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Payload of MSG_SUBTITLE: show (1) with the cue's text, or hide (0) with an empty text.
struct zK_SubtitleMsg
{
    int show = 0;
    std::string text;
};

class SubtitleTrack
{
public:
    struct Cue
    {
        double start = 0, end = 0; // seconds of the video's clock
        std::string text;
    };

    // Reads the cues of the file; false when it cannot be opened. A cue is a number line, a timing
    // line and one to 16 text lines, closed by a blank line (or the end of the file); the text lines
    // are joined by line feeds. A cue of another shape, with malformed times or with a line longer
    // than 1023 characters, is skipped; the skipped cues of a file are reported once. `label` names
    // the track in the debug log (the video's name).
    bool Load(const std::string& path, const std::string& label);
    // Shows the cue whose time has come and hides the one whose time is over.
    void Advance(double t);
    // Hides a shown cue and starts again from the first.
    void Reset();

    const std::vector<Cue>& Cues() const { return cues_; }
    size_t Index() const { return index_; }
    bool Shown() const { return shown_; }

private:
    void Announce(bool show, const std::string& text, double t);

    std::vector<Cue> cues_;
    size_t index_ = 0;
    bool shown_ = false;
    std::string label_;
};

// Parses "HH:MM:SS,mmm --> HH:MM:SS,mmm"; false when the line does not have that shape.
bool ParseSubtitleTiming(const std::string& line, double& start, double& end);
