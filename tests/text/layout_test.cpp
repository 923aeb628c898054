// UTF-8 decoding and the piece-based line breaking, measured with a fixed advance per character.
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

namespace {
// Ten pixels per code point; newlines and zeros add nothing, as the font's measure does.
int TenEach(const uint32_t* codes, size_t count)
{
    int width = 0;
    for (size_t i = 0; i < count; ++i)
        width += codes[i] == 10 || codes[i] == 0 ? 0 : 10;
    return width;
}

std::string Encode(const std::vector<uint32_t>& codes)
{
    std::string text;
    for (uint32_t c : codes)
    {
        if (c < 0x80)
            text += char(c);
        else if (c < 0x800)
            text += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else
            text += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return text;
}
} // namespace

TEST(TextLayout, DecodesUtf8WithoutValidating)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> codes;
    };
    const Case cases[] = {
        {"", {}},
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},                      // é
        {"\xE4\xB8\xAD", {0x4E2D}},                // 中
        {"\xF0\x9F\x98\x80", {0x1F600}},           // a four-byte sequence
        {"\x80x", {0x80, 'x'}},                    // a stray continuation byte stands for itself
        {"\xFF", {0xFF}},                          // not a lead byte
        {"\xC3(", {(0x03u << 6) | 0x28}},          // continuation bits taken without checking
        {"a\xE4\xB8", {'a', (0x04u << 6) | 0x38}}, // cut short by the end of the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.text), c.codes) << c.text;
}

TEST(TextLayout, BreaksAfterPiecesThatNoLongerFit)
{
    struct Case
    {
        const char* name;
        std::string text;
        int maxWidth;
        std::string laidOut;
        int lines, widest;
    };
    const std::string cjk = Encode({0x4E2D, 0x6587, 0x5B57, 0x4F53}); // four CJK characters
    const Case cases[] = {
        {"no break character, too wide: an empty line first", "abcdefghij", 50, "\nabcdefghij", 2, 100},
        {"the trailing space stays on the first line", "ab cd", 35, "ab \ncd", 2, 30},
        {"both words fit", "ab cd", 60, "ab cd", 1, 50},
        {"a piece exactly as wide as the room breaks", "abc", 30, "\nabc", 2, 30},
        {"punctuation ends pieces", "ab,cd.ef!gh", 35, "ab,\ncd.\nef!\ngh", 4, 30},
        {"CJK wraps between any two characters", cjk, 25, Encode({0x4E2D, 0x6587, '\n', 0x5B57, 0x4F53}), 2,
         20},
        {"width 0 never wraps", "ab cd ef gh", 0, "ab cd ef gh", 1, 110},
        {"negative width never wraps", "ab cd ef gh", -1, "ab cd ef gh", 1, 110},
        {"explicit newlines still break", "ab\ncdef\ng", 0, "ab\ncdef\ng", 3, 40},
        {"a newline resets the room", "abc\nabc", 35, "abc\nabc", 2, 30},
        {"empty text is one empty line", "", 100, "", 1, 0},
    };
    for (const Case& c : cases)
    {
        const TextLayout layout = LayoutText(DecodeUtf8(c.text), c.maxWidth, TenEach);
        EXPECT_EQ(layout.codes, DecodeUtf8(c.laidOut)) << c.name;
        EXPECT_EQ(layout.lines, c.lines) << c.name;
        EXPECT_EQ(layout.widest, c.widest) << c.name;
    }
}
