#include "engine/media/subtitle_track.h"

#include "engine/frame/data_file.h"
#include "engine/frame/mediator.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace {

constexpr size_t kMaxLine = 1023;
// Text lines one cue may have; a longer group is garbage without blank lines, not a subtitle.
constexpr size_t kMaxCueTextLines = 16;

// One line without its line ending; lines longer than kMaxLine keep their start and are flagged,
// and the rest of such a line is consumed so the lines after it stay in step.
bool ReadLine(FILE* file, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF)
    {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxLine)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    // Up to two trailing carriage returns (a line feed already ended the line).
    for (int i = 0; i < 2 && !line.empty() && (line.back() == '\r' || line.back() == '\n'); ++i)
        line.pop_back();
    return any;
}

bool Blank(const std::string& line)
{
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool Digits(const std::string& text, size_t at, size_t count, int& value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "HH:MM:SS,mmm" at `at`.
bool ParseTime(const std::string& text, size_t at, double& seconds)
{
    int h, m, s, ms;
    if (!Digits(text, at, 2, h) || text[at + 2] != ':' || !Digits(text, at + 3, 2, m) ||
        text[at + 5] != ':' || !Digits(text, at + 6, 2, s) || (text[at + 8] != ',' && text[at + 8] != '.') ||
        !Digits(text, at + 9, 3, ms))
        return false;
    seconds = h * 3600.0 + m * 60.0 + s + ms / 1000.0;
    return true;
}

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

bool ParseSubtitleTiming(const std::string& line, double& start, double& end)
{
    static const char kArrow[] = " --> ";
    return line.size() >= 29 && ParseTime(line, 0, start) && line.compare(12, 5, kArrow) == 0 &&
           ParseTime(line, 17, end);
}

bool SubtitleTrack::Load(const std::string& path, const std::string& label)
{
    cues_.clear();
    index_ = 0;
    shown_ = false;
    label_ = label;
    std::unique_ptr<FILE, FileCloser> file(OpenDataFile(path));
    if (!file)
        return false;

    int skipped = 0, firstBadLine = 0, lineNumber = 0;
    std::vector<std::string> group;
    int groupLine = 0;
    bool groupTooLong = false;
    // A cue is the group of lines up to a blank line; grouping this way keeps one bad cue from
    // shifting every cue after it.
    auto closeGroup = [&]() {
        if (group.empty())
            return;
        Cue cue;
        if (group.size() >= 3 && group.size() <= 2 + kMaxCueTextLines && !groupTooLong &&
            ParseSubtitleTiming(group[1], cue.start, cue.end))
        {
            // Dialogue of two speakers, or one long sentence, spans several rows; the text layout
            // breaks the line where the file does.
            cue.text = group[2];
            for (size_t i = 3; i < group.size(); ++i)
                cue.text += "\n" + group[i];
            cues_.push_back(std::move(cue));
        }
        else if (skipped++ == 0)
        {
            firstBadLine = groupLine;
        }
        group.clear();
        groupTooLong = false;
    };

    std::string line;
    bool tooLong = false;
    while (ReadLine(file.get(), line, tooLong))
    {
        ++lineNumber;
        if (!tooLong && Blank(line))
        {
            closeGroup();
            continue;
        }
        if (group.empty())
            groupLine = lineNumber;
        groupTooLong = groupTooLong || tooLong;
        // A runaway group (garbage without blank lines) is bad anyway; keep only what decides that.
        if (group.size() < 3 + kMaxCueTextLines)
            group.push_back(line);
    }
    closeGroup();

    if (skipped > 0)
    {
        const std::string detail = std::to_string(skipped) + (skipped == 1 ? " cue" : " cues") +
                                   " skipped, the first at line " + std::to_string(firstBadLine);
        ReportError("Error: subtitles \"%s\" have malformed cues: %s!", path.c_str(), detail.c_str());
    }
    return true;
}

void SubtitleTrack::Advance(double t)
{
    if (index_ >= cues_.size())
        return;
    if (!shown_)
    {
        while (cues_[index_].end < t && index_ + 1 < cues_.size())
            ++index_;
        const Cue& cue = cues_[index_];
        // The last cue can also lie wholly behind the clock (after a jump): it is over, not due.
        if (cue.end < t)
        {
            index_ = cues_.size();
            return;
        }
        if (t >= cue.start)
        {
            shown_ = true;
            Announce(true, cue.text, t);
        }
        return;
    }
    if (t >= cues_[index_].end)
    {
        Announce(false, std::string(), t);
        ++index_;
        shown_ = false;
    }
}

void SubtitleTrack::Reset()
{
    if (shown_)
        Announce(false, std::string(), -1);
    index_ = 0;
    shown_ = false;
}

void SubtitleTrack::Announce(bool show, const std::string& text, double t)
{
    zK_SubtitleMsg message;
    message.show = show ? 1 : 0;
    message.text = text;
    if (zK_Mediator* mediator = GetMediator())
        mediator->Broadcast(MSG_SUBTITLE, &message);
    char trace[1200];
    if (t < 0)
        std::snprintf(trace, sizeof trace, "video %s: subtitle hidden", label_.c_str());
    else if (show)
        std::snprintf(trace, sizeof trace, "video %s: subtitle shown at %.3f s: %s", label_.c_str(), t,
                      text.c_str());
    else
        std::snprintf(trace, sizeof trace, "video %s: subtitle hidden at %.3f s", label_.c_str(), t);
    WriteDebugLog(trace);
}
