/*
 * Turns UTF-8 text into code points and back, and wraps code points into lines without knowing any
 * font. DecodeUtf8 gives the code points. LayoutText cuts them into pieces that end just after a
 * break character, as IsBreakCharacter decides. It asks the caller's measure function for each
 * piece's width and inserts a newline wherever a piece does not fit. It counts lines and the
 * widest line as it goes. AppendUtf8 is the way back from a code point to bytes.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <climits>

namespace {
constexpr uint32_t kNewline = 10;
constexpr uint32_t kCjkFirst = 11905; // U+2E81
constexpr uint32_t kCjkLast = 40958;  // U+9FFE
} // namespace

// The byte count follows the code point's range. For example, U+00E9 (233) takes two bytes: 0xC0 |
// (233 >> 6) = 0xC3 and 0x80 | (233 & 0x3F) = 0xA9.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return;
    if (code < 0x80)
        out += char(code);
    else if (code < 0x800)
    {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    else
    {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::vector<uint32_t> DecodeUtf8(const std::string& text)
{
    std::vector<uint32_t> codes;
    // Each code point uses at least one byte, so the count never exceeds the byte count and this
    // reserve is enough.
    codes.reserve(text.size());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const uint8_t lead = uint8_t(text[i]);
        size_t length = 1;
        uint32_t code = lead;
        if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
        }
        ++i;
        // Takes up to length - 1 following bytes, whatever their top bits, and stops early at the
        // end of the text.
        for (size_t n = 1; n < length && i < size; ++n, ++i)
            code = (code << 6) | (uint8_t(text[i]) & 0x3F);
        codes.push_back(code);
    }
    return codes;
}

bool IsBreakCharacter(uint32_t code)
{
    switch (code)
    {
    case ' ':
    case kNewline:
    case '.':
    case ',':
    case '!':
    case '?':
    case ':':
    case ';':
        return true;
    default:
        return code >= kCjkFirst && code <= kCjkLast;
    }
}

TextLayout LayoutText(const std::vector<uint32_t>& codes, int maxWidth, const MeasureFn& measure)
{
    TextLayout layout;
    // Leaves extra room for inserted newlines; the vector still grows if more are needed.
    layout.codes.reserve(codes.size() + codes.size() / 8 + 1);
    // With INT_MAX as the limit, a piece wraps only if its width reaches INT_MAX.
    const int limit = maxWidth <= 0 ? INT_MAX : maxWidth;
    int lineWidth = 0;
    int room = limit;
    for (size_t start = 0; start < codes.size();)
    {
        size_t end = start;
        // A piece always holds at least one code point: if start is itself a break character, the
        // loop stops at once and the increment below takes it.
        while (end < codes.size() && !IsBreakCharacter(codes[end]))
            ++end;
        if (end < codes.size())
            ++end; // the break character belongs to the piece it ends
        const int width = measure(codes.data() + start, end - start);
        // The comparison is strict, so a piece that exactly fills the room wraps. With limit 100
        // and pieces of 60 and 40, the second sees room 40, is not < 40, and starts line two.
        if (width < room)
        {
            lineWidth += width;
            room -= width;
        }
        else
        {
            // The finished line's width counts toward the widest before the new line begins with
            // this piece's width.
            layout.widest = std::max(layout.widest, lineWidth);
            layout.codes.push_back(kNewline);
            ++layout.lines;
            lineWidth = width;
            room = limit - width;
        }
        layout.codes.insert(layout.codes.end(), codes.begin() + long(start), codes.begin() + long(end));
        // An explicit newline ends the line: the room is reset and the next piece starts at width
        // 0.
        if (codes[end - 1] == kNewline)
        {
            ++layout.lines;
            room = limit;
            layout.widest = std::max(layout.widest, lineWidth);
            lineWidth = 0;
        }
        start = end;
    }
    // The last line never passes through either branch above, so its width is taken here.
    layout.widest = std::max(layout.widest, lineWidth);
    return layout;
}
