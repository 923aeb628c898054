/*
 * A subtitle line: a container that is input-transparent and starts fully transparent, with one
 * white text child whose width and font size are fixed. ShowText sets the text and starts a
 * fade-in, HideText starts a fade-out, and Update moves the container's alpha toward 1 or 0 at
 * kFadeSpeed.
 */
#include "game/screens/subtitles.h"

#include "engine/frame/engine_types.h"
#include "engine/text/string_table.h"
#include "engine/text/text.h"

#include <algorithm>
#include <memory>

nG_Subtitles::nG_Subtitles(const std::string& lineName)
{
    name = lineName;
    input = false;
    params.alpha = 0;
    auto line = std::make_unique<zK_Text>(name + "_text");
    line->SetRes("assets/fonts/aparaj");
    line->params.red = line->params.green = line->params.blue = 1;
    line->input = false;
    line->SetMaxWidth(kMaxWidth);
    line->SetFontSize(kFontSize);
    // The text object is left inactive; it is drawn through its parent, whose alpha controls
    // visibility.
    line->active = false;
    line_ = line.get();
    AddChild(this, std::move(line));
}

void nG_Subtitles::ShowText(const std::string& text)
{
    text_ = text;
    state_ = FadingIn;
    const StringTable* table = GetStringTable();
    // Raw display only when a table exists and lacks the text; with no table the text is not
    // marked raw.
    line_->SetDispRawText(table && !table->Has(text));
    line_->SetText(text, "", "", "", "", "");
}

void nG_Subtitles::HideText()
{
    state_ = FadingOut;
}

void nG_Subtitles::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float step = kFadeSpeed * time.elapsed;
    // At 4 per second and dt 0.1, alpha moves 0.4 per frame and is clamped, so a full fade takes a
    // quarter second.
    params.alpha =
        state_ == FadingIn ? std::min(1.0f, params.alpha + step) : std::max(0.0f, params.alpha - step);
}
