// The subtitle line of the cut-scene frame: one text line that fades in when a cue is shown and
// out when it is hidden.
#pragma once

#include "engine/scene/object.h"

#include <string>

class zK_Text;

class nG_Subtitles : public zK_Object
{
public:
    enum State : int
    {
        FadingIn = 0,
        FadingOut = 1,
    };
    static constexpr float kFadeSpeed = 4.0f; // alpha per second
    static constexpr int kFontSize = 26;
    static constexpr int kMaxWidth = 900;

    explicit nG_Subtitles(const std::string& lineName);

    // A string-table key is shown translated; a text the table does not know (a cue written out in
    // the subtitle file) is shown as it is.
    void ShowText(const std::string& text);
    void HideText();

    void Update(const UpdateTime& time) override;

    State GetState() const { return state_; }
    const std::string& Text() const { return text_; }
    zK_Text* TextObject() const { return line_; }

private:
    State state_ = FadingOut;
    std::string text_;
    zK_Text* line_ = nullptr;
};
