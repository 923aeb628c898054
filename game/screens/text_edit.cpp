/*
 * A one-line text entry built on the text object. codes_ holds the text as code points and is the
 * source of truth; Commit re-encodes it into text_ and renders. Each render is followed by
 * Measure, which records where every character ends in the rasterised image. PlaceCaret turns the
 * caret index and those edges into the caret line that Draw paints. Key and character events edit
 * codes_ and then place the caret, and filters, the length limit and clear-on-first-input are
 * applied as characters arrive.
 */
#include "game/screens/text_edit.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/generated_texture.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/trigger_manager.h"
#include "engine/text/font.h"
#include "game/screens/unicode_chars.h"

#include <algorithm>

using namespace unicode_chars;

nG_TextEdit::nG_TextEdit()
{
    // Qualified so this class's Reset runs; a virtual call from a constructor would reach no
    // further override anyway.
    nG_TextEdit::Reset();
}

void nG_TextEdit::Reset()
{
    zK_Text::Reset();
    maxChars_ = 40;
    clearOnFirstInput_ = false;
    clearedOnFirstInput_ = false;
    onlyLettersAndNumbers_ = true;
    onlyCapitalLetters_ = false;
    enterTrigger_.clear();
    codes_.clear();
    caret_ = 0;
    charRight_.clear();
    textStart_ = 0;
    caretX_ = caretY_ = caretZ_ = caretHeight_ = 0;
    blinkTime_ = 0;
    caretAlpha_ = 0;
    // What the player types is shown as typed, never looked up in the string table.
    dispRawText_ = true;
}

const char* nG_TextEdit::GetType() const
{
    return "textedit";
}

namespace {
// The first `limit` characters of the text that a field may hold; invalid UTF-8 and control
// characters are dropped.
std::vector<uint32_t> TypeableCodes(const std::string& text, int limit)
{
    // With limit 3, "ab\ncd" keeps a, b, c; a negative limit gives an empty result.
    std::vector<uint32_t> codes = DecodeUtf8Strict(text);
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](uint32_t code) { return !IsTypeable(code); }),
                codes.end());
    codes.resize(std::min(codes.size(), size_t(std::max(limit, 0))));
    return codes;
}
} // namespace

bool nG_TextEdit::SyncCodes()
{
    codes_ = TypeableCodes(text_, maxChars_);
    // A text that loses nothing re-encodes to itself, which is how the change is detected.
    std::string clean = EncodeUtf8(codes_.data(), codes_.size());
    if (clean == text_)
        return false;
    text_ = std::move(clean);
    return true;
}

void nG_TextEdit::SetText(const std::string& text, const std::string& param0, const std::string& param1,
                          const std::string& param2, const std::string& param3, const std::string& param4)
{
    std::vector<uint32_t> codes = TypeableCodes(text, maxChars_);
    // Before the base renders: the measuring follows the characters of the new text.
    codes_ = codes;
    zK_Text::SetText(EncodeUtf8(codes.data(), codes.size()), param0, param1, param2, param3, param4);
    // After typing-filtering, Length counts the kept characters, so the caret lands after the last
    // one.
    caret_ = Length();
    PlaceCaret();
}

void nG_TextEdit::Render()
{
    zK_Text::Render();
    Measure();
}

void nG_TextEdit::Measure()
{
    charRight_.clear();
    textStart_ = 0;
    // Without a usable font or image every edge is 0, which keeps charRight_ the same length as
    // codes_ for PlaceCaret.
    if (!font_ || !texture_ || !font_->SetPixelSize(fontSize_))
    {
        charRight_.assign(codes_.size(), 0.0f);
        return;
    }
    // Offsets inside the rasterised image, placed the way the font lays out a single line.
    int total = 0;
    charRight_.reserve(codes_.size());
    for (uint32_t code : codes_)
    {
        total += font_->MeasureText(&code, 1, true);
        charRight_.push_back(float(total));
    }
    const int width = int(texture_->Width());
    // Start offsets: left uses a quarter of the font size (size 20 gives 5); centre splits the
    // spare width (200 wide, total 80 gives 60); right leaves a quarter size at the right edge. A
    // negative start is clamped to 0.
    int start = fontSize_ / 4;
    if (align_ == zK_Font::kAlignCentre)
        start = (width - total) / 2;
    else if (align_ == zK_Font::kAlignRight)
        start = width - fontSize_ / 4 - total;
    textStart_ = float(std::max(start, 0));
    for (float& right : charRight_)
        right += textStart_;
}

void nG_TextEdit::PlaceCaret()
{
    caret_ = std::clamp(caret_, 0, Length());
    const zK_Rect rect = GetDrawRect();
    const size_t before = size_t(caret_);
    // The caret sits after character caret_-1: with edges 15, 27, 40 and caret 2 the offset is 27,
    // and caret 0 uses textStart_.
    const float offset = before == 0 || before > charRight_.size() ? textStart_ : charRight_[before - 1];
    caretX_ = rect.x + offset;
    caretY_ = rect.y;
    caretHeight_ = rect.height;
    // Left alignment adds half the draw rectangle's width to the caret, right alignment subtracts
    // it, and centre alignment leaves it unchanged.
    if (align_ == zK_Font::kAlignLeft)
        caretX_ += rect.width / 2;
    else if (align_ == zK_Font::kAlignRight)
        caretX_ -= rect.width / 2;
}

void nG_TextEdit::Commit()
{
    text_ = EncodeUtf8(codes_.data(), codes_.size());
    Render();
}

void nG_TextEdit::Clear()
{
    codes_.clear();
    text_.clear();
    caret_ = 0;
    charRight_.clear();
    Render();
    PlaceCaret();
}

void nG_TextEdit::WipeOnFirstInput()
{
    if (clearOnFirstInput_ && !clearedOnFirstInput_)
    {
        Clear();
        clearedOnFirstInput_ = true;
    }
}

bool nG_TextEdit::TypeCharacter(uint32_t code)
{
    // Filters are checked before any wipe, so a rejected key leaves a clear-on-first-input field
    // intact.
    if (!IsTypeable(code) || (onlyLettersAndNumbers_ && !IsLetterOrDigit(code)))
        return false;
    // Wiping before the length check lets a full field that is cleared take the character.
    WipeOnFirstInput();
    if (Length() >= maxChars_)
        return false;
    if (onlyCapitalLetters_)
        code = ToUpper(code);
    codes_.insert(codes_.begin() + caret_, code);
    Commit();
    // Restarting the blink keeps the caret solid while typing.
    blinkTime_ = 0;
    ++caret_;
    return true;
}

bool nG_TextEdit::Backspace()
{
    if (codes_.empty() || caret_ <= 0)
        return false;
    codes_.erase(codes_.begin() + (caret_ - 1));
    --caret_;
    Commit();
    blinkTime_ = 0;
    // After the erase, so a first Backspace on a clear-on-first-input field empties it entirely.
    WipeOnFirstInput();
    return true;
}

bool nG_TextEdit::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    bool consumed = false;
    if (event.type == EngineEvent::KeyDown)
    {
        switch (event.key)
        {
        case kKeyEnter:
        case kKeyEnterPad:
            // Queued, as every call input makes: the trigger may well close the screen holding
            // this field while the event is still being routed through it.
            if (!enterTrigger_.empty() && HasCore())
                GetCore().triggers().QueueCall(name, enterTrigger_);
            consumed = true;
            break;
        case kKeyLeft:
        case kKeyLeftSdl:
            // May reach -1 or pass Length; PlaceCaret after the switch clamps it back.
            --caret_;
            blinkTime_ = 0;
            consumed = true;
            break;
        case kKeyRight:
        case kKeyRightSdl:
            ++caret_;
            blinkTime_ = 0;
            consumed = true;
            break;
        case kKeyBackspace:
            consumed = Backspace();
            break;
        default:
            break;
        }
    }
    else if (event.type == EngineEvent::Char && event.character >= 0)
        consumed = TypeCharacter(uint32_t(event.character));

    // Unconsumed events go to the base, and the caret is not moved.
    if (!consumed)
        return zK_Text::HandleInput(event, alreadyHit, state);
    PlaceCaret();
    return true;
}

void nG_TextEdit::Update(const UpdateTime& time)
{
    zK_Text::Update(time);
    blinkTime_ += time.elapsed;
    // On for the first half second, then off for the next: blinkTime 0.3 gives (0+1)%2 = 1, and
    // 0.7 gives (1+1)%2 = 0.
    caretAlpha_ = float((int(2 * blinkTime_) + 1) % 2);
}

void nG_TextEdit::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    zK_Text::Draw(renderer, state);
    // Nothing is drawn in the off half of the blink.
    if (caretAlpha_ <= 0)
        return;
    const float colour[4] = {1, 1, 1, caretAlpha_};
    renderer.DrawLine(VX40::TVec3{caretX_, caretY_, caretZ_},
                      VX40::TVec3{caretX_, caretY_ + caretHeight_, caretZ_}, colour, state);
}

void nG_TextEdit::OnAttach()
{
    zK_Text::OnAttach();
    // Without a font the text was not measured, so the caret is left as it is.
    if (font_)
    {
        caret_ = Length();
        PlaceCaret();
    }
    // Re-arms the wipe, so each attach clears the field on its first input.
    if (clearOnFirstInput_)
        clearedOnFirstInput_ = false;
}

void nG_TextEdit::OnDetach()
{
    zK_Text::OnDetach();
    charRight_.clear();
}

void nG_TextEdit::ReadProps(zK_SLHelper& sl)
{
    zK_Text::ReadProps(sl);
    sl.ReadInt("maxchars", maxChars_);
    sl.ReadBool("clearonfirstinput", clearOnFirstInput_);
    sl.ReadBool("clearedonfirstinput", clearedOnFirstInput_);
    sl.ReadString("trg_enter", enterTrigger_);
    sl.ReadBool("only_letters_and_numbers", onlyLettersAndNumbers_);
    sl.ReadBool("only_capital_letters", onlyCapitalLetters_);
    // The text read above may be longer than the limit read after it, or hold what cannot be typed.
    if (SyncCodes())
        Render();
    else if (font_)
        Measure();
    PlaceCaret();
}

void nG_TextEdit::WriteProps(zK_SLHelper& sl)
{
    zK_Text::WriteProps(sl);
    sl.WriteInt("maxchars", maxChars_);
    sl.WriteBool("clearonfirstinput", clearOnFirstInput_);
    sl.WriteBool("clearedonfirstinput", clearedOnFirstInput_);
    sl.WriteString("trg_enter", enterTrigger_);
    sl.WriteBool("only_letters_and_numbers", onlyLettersAndNumbers_);
    sl.WriteBool("only_capital_letters", onlyCapitalLetters_);
}
