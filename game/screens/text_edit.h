// The text edit: a one-line entry field with a blinking caret moved by the arrow keys, optional
// letters-and-digits and capitals filters, a length limit and a trigger run on Enter.
#pragma once

#include "engine/text/text.h"

#include <cstdint>
#include <string>
#include <vector>

class nG_TextEdit : public zK_Text
{
public:
    // Platform key codes the field answers.
    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyLeft = -126;
    static constexpr int kKeyRight = -125;
    // The same keys as the SDL-based platform library reports them.
    static constexpr int kKeyLeftSdl = 0x40000050;
    static constexpr int kKeyRightSdl = 0x4000004F;
    static constexpr int kKeyEnterPad = 0x40000058;

    nG_TextEdit();

    // Keeps the first maxChars characters (invalid UTF-8 and control characters are dropped); the
    // caret goes to the end.
    void SetText(const std::string& text, const std::string& param0 = "", const std::string& param1 = "",
                 const std::string& param2 = "", const std::string& param3 = "",
                 const std::string& param4 = "") override;
    // Rasterises the line and measures where each character ends, so the caret follows any change
    // of text, size or font.
    void Render() override;

    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    void Reset() override;
    void OnAttach() override;
    void OnDetach() override;
    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    void Clear();
    // Clamps the caret and puts the caret line at it.
    void PlaceCaret();

    int Caret() const { return caret_; }
    // Characters, not bytes.
    int Length() const { return int(codes_.size()); }
    const std::vector<float>& CharRight() const { return charRight_; }
    float CaretX() const { return caretX_; }
    float CaretY() const { return caretY_; }
    float CaretAlpha() const { return caretAlpha_; }
    int MaxChars() const { return maxChars_; }
    bool ClearedOnFirstInput() const { return clearedOnFirstInput_; }

private:
    bool TypeCharacter(uint32_t code);
    bool Backspace();
    // The edited code points become the text; the line is rendered once.
    void Commit();
    void WipeOnFirstInput();
    // Makes the text what a field may hold (see SetText) and the characters follow it; true when
    // the text had to change.
    bool SyncCodes();
    void Measure();

    int maxChars_ = 40;
    bool clearOnFirstInput_ = false;
    bool clearedOnFirstInput_ = false;
    bool onlyLettersAndNumbers_ = true;
    bool onlyCapitalLetters_ = false;
    std::string enterTrigger_;

    std::vector<uint32_t> codes_; // the text, one entry per character
    int caret_ = 0;
    std::vector<float> charRight_; // right edge of each character from the image's left edge
    float textStart_ = 0;          // left edge of the first character from the image's left edge
    float caretX_ = 0, caretY_ = 0, caretZ_ = 0;
    float caretHeight_ = 0;
    float blinkTime_ = 0;
    float caretAlpha_ = 0;
};
