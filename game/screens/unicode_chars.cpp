/*
 * Classifies, upper-cases and converts code points for typed text without depending on the process
 * locale. For code points below U+0250 and in U+0370..U+052F, letter tests use the kOwnLetters
 * ranges, and upper-casing checks the kSingles exceptions before the arithmetic rules of
 * UpperOfRegular. Outside those blocks, letters come from the C.UTF-8 locale, which is opened
 * once, and ToUpper returns the code unchanged. DecodeUtf8Strict skips malformed input rather than
 * stopping, so its output holds only scalar values, which EncodeUtf8 hands one by one to
 * AppendUtf8.
 */
#include "game/screens/unicode_chars.h"

#include <locale.h>
#include <wctype.h>

namespace unicode_chars {
namespace {

// An inclusive span of code points: a code matches when first <= code <= last, so {0xAA, 0xAA}
// holds a single code point.
struct Range
{
    uint32_t first, last;
};

// Letters of the blocks the upper-case table covers, so that those scripts never depend on the
// locales installed on the player's machine.
constexpr Range kOwnLetters[] = {
    {0xAA, 0xAA},   {0xB5, 0xB5},   {0xBA, 0xBA},   {0xC0, 0xD6},   {0xD8, 0xF6},   {0xF8, 0x24F},
    {0x370, 0x374}, {0x376, 0x377}, {0x37A, 0x37D}, {0x37F, 0x37F}, {0x386, 0x386}, {0x388, 0x38A},
    {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3F5}, {0x3F7, 0x481}, {0x48A, 0x52F},
};

// The blocks our tables cover: Basic Latin to Latin Extended-B, and Greek to Cyrillic Supplement.
bool InOwnTable(uint32_t code)
{
    // Must match the spans of kOwnLetters and kSingles: a code inside this test is judged only by
    // those tables. A code outside it goes to the locale, or is returned unchanged by ToUpper.
    return code < 0x250 || (code >= 0x370 && code < 0x530);
}

bool InRanges(uint32_t code)
{
    // Linear scan over the table; the order of the ranges does not affect the result.
    for (const Range& range : kOwnLetters)
        if (code >= range.first && code <= range.last)
            return true;
    return false;
}

// The C library's Unicode classification, independent of the process's own locale. Null when the
// C.UTF-8 locale is not installed: then only our own table counts.
locale_t UnicodeLocale()
{
    // Function-local static, so newlocale runs once on first use; on failure it yields
    // locale_t(0), and every later call returns that same null.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

// Case pairs laid out alternately: upper at one parity, lower at the next code point.
bool PairLower(uint32_t code, uint32_t first, uint32_t last, bool lowerOdd)
{
    // Example: 0x13A against {0x139, 0x148, lowerOdd false} is even, so (0 != 0) == false holds
    // and the code counts as the lower one of its pair.
    return code >= first && code <= last && ((code & 1) != 0) == lowerOdd;
}

struct Single
{
    uint32_t lower, upper;
};

// The irregular ones, sorted by the lower-case code point.
constexpr Single kSingles[] = {
    {0xB5, 0x39C},   {0xFF, 0x178},   {0x131, 0x49},  {0x17F, 0x53},  {0x180, 0x243}, {0x183, 0x182},
    {0x185, 0x184},  {0x188, 0x187},  {0x18C, 0x18B}, {0x192, 0x191}, {0x195, 0x1F6}, {0x199, 0x198},
    {0x19A, 0x23D},  {0x19E, 0x220},  {0x1A1, 0x1A0}, {0x1A3, 0x1A2}, {0x1A5, 0x1A4}, {0x1A8, 0x1A7},
    {0x1AD, 0x1AC},  {0x1B0, 0x1AF},  {0x1B4, 0x1B3}, {0x1B6, 0x1B5}, {0x1B9, 0x1B8}, {0x1BD, 0x1BC},
    {0x1BF, 0x1F7},  {0x1C5, 0x1C4},  {0x1C6, 0x1C4}, {0x1C8, 0x1C7}, {0x1C9, 0x1C7}, {0x1CB, 0x1CA},
    {0x1CC, 0x1CA},  {0x1DD, 0x18E},  {0x1F2, 0x1F1}, {0x1F3, 0x1F1}, {0x1F5, 0x1F4}, {0x23C, 0x23B},
    {0x23F, 0x2C7E}, {0x240, 0x2C7F}, {0x242, 0x241}, {0x371, 0x370}, {0x373, 0x372}, {0x377, 0x376},
    {0x37B, 0x3FD},  {0x37C, 0x3FE},  {0x37D, 0x3FF}, {0x3AC, 0x386}, {0x3AD, 0x388}, {0x3AE, 0x389},
    {0x3AF, 0x38A},  {0x3C2, 0x3A3},  {0x3CC, 0x38C}, {0x3CD, 0x38E}, {0x3CE, 0x38F}, {0x3D0, 0x392},
    {0x3D1, 0x398},  {0x3D5, 0x3A6},  {0x3D6, 0x3A0}, {0x3D7, 0x3CF}, {0x3F0, 0x39A}, {0x3F1, 0x3A1},
    {0x3F2, 0x3F9},  {0x3F3, 0x37F},  {0x3F5, 0x395}, {0x3F8, 0x3F7}, {0x3FB, 0x3FA}, {0x4CF, 0x4C0},
};

// Handles only the regular cases, after ToUpper has looked in kSingles. Example: 'a' (0x61) gives
// 0x41, and 0xE9 gives 0xC9.
uint32_t UpperOfRegular(uint32_t code)
{
    if (code >= 'a' && code <= 'z')
        return code - 32;
    // 0xF7 lies inside this run but is excluded, so it falls through and comes back unchanged.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        return code - 32;
    if ((code >= 0x3B1 && code <= 0x3C1) || (code >= 0x3C3 && code <= 0x3CB))
        return code - 32;
    if (code >= 0x430 && code <= 0x44F)
        return code - 32;
    // A run whose upper partners are 80 below rather than 32: 0x450 - 80 = 0x400.
    if (code >= 0x450 && code <= 0x45F)
        return code - 80;
    // Example: 0x101 is odd within 0x100..0x12F, where the lower ones are odd, so it maps to
    // 0x100. The even 0x100 matches no range and comes back as itself.
    const bool pairedLower = PairLower(code, 0x100, 0x12F, true) || PairLower(code, 0x132, 0x137, true) ||
                             PairLower(code, 0x139, 0x148, false) || PairLower(code, 0x14A, 0x177, true) ||
                             PairLower(code, 0x179, 0x17E, false) || PairLower(code, 0x1CD, 0x1DC, false) ||
                             PairLower(code, 0x1DE, 0x1EF, true) || PairLower(code, 0x1F8, 0x21F, true) ||
                             PairLower(code, 0x222, 0x233, true) || PairLower(code, 0x246, 0x24F, true) ||
                             PairLower(code, 0x3D8, 0x3EF, true) || PairLower(code, 0x460, 0x481, true) ||
                             PairLower(code, 0x48A, 0x4BF, true) || PairLower(code, 0x4C1, 0x4CE, false) ||
                             PairLower(code, 0x4D0, 0x52F, true);
    return pairedLower ? code - 1 : code;
}

} // namespace

bool IsValidCodePoint(uint32_t code)
{
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

bool IsTypeable(uint32_t code)
{
    // Rejects C0 controls (below 0x20) and DEL through C1 (0x7F..0x9F), on top of the surrogates
    // and out-of-range values that IsValidCodePoint rejects.
    if (!IsValidCodePoint(code) || code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return false;
    // Noncharacters: U+FDD0..U+FDEF and the last two code points of every plane.
    if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

bool IsLetterOrDigit(uint32_t code)
{
    // ASCII is decided here without the tables, so kOwnLetters needs no entries below 0x80.
    if (code < 0x80)
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    // Inside the covered blocks the table decides alone. For example, 0xD7 falls between {0xC0,
    // 0xD6} and {0xD8, 0xF6} and is not a letter, whatever the locale says.
    if (InOwnTable(code))
        return InRanges(code);
    if (!IsTypeable(code))
        return false;
    const locale_t locale = UnicodeLocale();
    // Without the C.UTF-8 locale, no code point outside the own blocks counts as a letter or
    // digit.
    return locale != locale_t(0) && iswalnum_l(wint_t(code), locale) != 0;
}

uint32_t ToUpper(uint32_t code)
{
    if (!InOwnTable(code))
        return code;
    // The exceptions are searched first, so an entry here takes precedence over the arithmetic in
    // UpperOfRegular.
    for (const Single& single : kSingles)
        if (single.lower == code)
            return single.upper;
    return UpperOfRegular(code);
}

std::vector<uint32_t> DecodeUtf8Strict(const std::string& text)
{
    std::vector<uint32_t> codes;
    // An upper bound: each code point takes at least one byte.
    codes.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = uint8_t(text[i]);
        size_t length = 0;
        uint32_t code = 0, minimum = 0;
        // The lead byte sets the sequence length, its payload bits and the smallest value that
        // length may encode; any smaller result is an overlong form.
        if (lead < 0x80)
            length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        else
        {
            ++i; // a stray continuation byte or an impossible lead byte
            continue;
        }
        size_t taken = 1;
        // Stops at the first byte that is not a continuation, or at the end of the text. That byte
        // is not consumed, so it is read again as the next lead.
        while (taken < length && i + taken < text.size() && (uint8_t(text[i + taken]) & 0xC0) == 0x80)
            code = (code << 6) | (uint8_t(text[i + taken++]) & 0x3F);
        i += taken;
        // Example: C0 80 decodes to 0, which is below the minimum of 0x80 and is dropped. ED A0 80
        // decodes to 0xD800, a surrogate, and is dropped. A cut-short sequence fails taken ==
        // length.
        if (taken == length && code >= minimum && IsValidCodePoint(code))
            codes.push_back(code);
    }
    return codes;
}

std::string EncodeUtf8(const uint32_t* codes, size_t count)
{
    std::string out;
    // A lower bound: each code point adds at least one byte.
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        AppendUtf8(out, codes[i]);
    return out;
}

size_t CountCodePoints(const std::string& text)
{
    size_t count = 0;
    // Counts every byte that is not a 10xxxxxx continuation. Example: C3 A9 counts 1.
    for (char byte : text)
        count += (uint8_t(byte) & 0xC0) != 0x80;
    return count;
}

} // namespace unicode_chars
