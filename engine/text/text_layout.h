// UTF-8 decoding and line breaking of text into pieces, independent of any font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Lead bytes 11110xxx, 1110xxxx and 110xxxxx start 4-, 3- and 2-byte sequences, anything else is
// one byte; continuation bytes give 6 bits each and are not validated. A sequence cut short by
// the end of the text takes only the bytes that are there. No terminating zero is added.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

// Appends the code point as UTF-8; code points beyond U+10FFFF and surrogates are left out.
void AppendUtf8(std::string& out, uint32_t code);

// A piece ends after each of these: space, newline, . , ! ? : ; and every CJK code point
// (U+2E81 ... U+9FFE, so each such character is a piece of its own).
bool IsBreakCharacter(uint32_t code);

// Width in pixels of `count` code points; newlines add nothing.
using MeasureFn = std::function<int(const uint32_t* codes, size_t count)>;

struct TextLayout
{
    std::vector<uint32_t> codes; // the text with a newline inserted before every wrapped piece
    int lines = 1;
    int widest = 0;
};

// Appends pieces to a line while each is strictly narrower than the room left; otherwise the piece
// starts a new line, even as the first piece of a line (so a piece wider than the maximum gets an
// empty line before it). maxWidth <= 0 means no wrapping.
TextLayout LayoutText(const std::vector<uint32_t>& codes, int maxWidth, const MeasureFn& measure);
