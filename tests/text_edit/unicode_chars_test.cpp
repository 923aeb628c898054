// Code points of typed text: our own upper-case and letter tables against the C library's Unicode
// data, and strict UTF-8.
#include "game/screens/unicode_chars.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

using namespace unicode_chars;

namespace {

// Creates the locale once, on the first call, and returns that same handle for the rest of the
// process. newlocale gives a null locale_t when the system has no C.UTF-8, and each comparing test
// checks for that before it calls this.
locale_t Unicode()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

TEST(UnicodeChars, UpperCaseMatchesTheCLibraryForLatinGreekAndCyrillic)
{
    if (!Unicode())
        GTEST_SKIP() << "no C.UTF-8 locale to compare with";
    int compared = 0;
    // The step jumps from U+024F straight to U+0370, so the loop covers U+0000–U+024F and
    // U+0370–U+052F and skips the range between.
    for (uint32_t code = 0; code < 0x530; code = code == 0x24F ? 0x370 : code + 1)
    {
        const uint32_t theirs = uint32_t(towupper_l(wint_t(code), Unicode()));
        EXPECT_EQ(ToUpper(code), theirs) << std::hex << "U+" << code;
        // Counts only the code points the C library actually changes. The check below therefore
        // fails against a locale that maps everything to itself, where every comparison would pass
        // without proving anything.
        compared += theirs != code;
    }
    EXPECT_GT(compared, 400);
    // Beyond the table code points stay as they are.
    EXPECT_EQ(ToUpper(0x10D0), 0x10D0u);
    // U+0250 lies in the gap that the loop above skips.
    EXPECT_EQ(ToUpper(0x250), 0x250u);
}

TEST(UnicodeChars, LettersAndDigitsMatchTheCLibrary)
{
    if (!Unicode())
        GTEST_SKIP() << "no C.UTF-8 locale to compare with";
    // Every code point below U+0600 is compared. iswalnum_l returns a nonzero int rather than a
    // bool, hence the != 0.
    for (uint32_t code = 0; code < 0x600; ++code)
        EXPECT_EQ(IsLetterOrDigit(code), iswalnum_l(wint_t(code), Unicode()) != 0)
            << std::hex << "U+" << code;
    // These cases reach past U+05FF, which the loop does not cover, and include a surrogate and a
    // value above U+10FFFF.
    const struct
    {
        uint32_t code;
        bool letterOrDigit;
    } cases[] = {{'7', true},     {' ', false},     {'.', false},   {0xD7, false},   {0xEB, true},
                 {0x416, true},   {0x483, false},   {0x3B1, true},  {0x387, false},  {0x540, true},
                 {0x5D0, true},   {0x663, true},    {0x4E00, true}, {0x20AC, false}, {0x2665, false},
                 {0xD800, false}, {0x110000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsLetterOrDigit(c.code), c.letterOrDigit) << std::hex << "U+" << c.code;
}

TEST(UnicodeChars, TypeableRefusesControlsSurrogatesAndNoncharacters)
{
    // Each boundary is probed from both sides, for example U+1F refused and U+20 accepted, or U+9F
    // refused and U+A0 accepted.
    const struct
    {
        uint32_t code;
        bool typeable;
    } cases[] = {{0x1F, false},   {0x20, true},     {0x7E, true},    {0x7F, false},     {0x9F, false},
                 {0xA0, true},    {0xD7FF, true},   {0xD800, false}, {0xDFFF, false},   {0xFDD0, false},
                 {0xFFFE, false}, {0x1FFFF, false}, {0x1F600, true}, {0x10FFFF, false}, {0x110000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsTypeable(c.code), c.typeable) << std::hex << "U+" << c.code;
}

TEST(UnicodeChars, Utf8RoundTripsAndDropsMalformedSequences)
{
    const uint32_t codes[] = {'Z', 0xEB, 0x416, 0x4E00, 0x1F600};
    const std::string text = EncodeUtf8(codes, 5);
    EXPECT_EQ(text, "Z\xC3\xAB\xD0\x96\xE4\xB8\x80\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeUtf8Strict(text), std::vector<uint32_t>(codes, codes + 5));
    // The five code points take 1, 2, 2, 3 and 4 bytes, so the 12-byte text must count as 5.
    EXPECT_EQ(CountCodePoints(text), 5u);

    // Each malformed sequence must vanish whole, and decoding must resume at the next byte. The
    // literals are split because a letter such as b, c, d, e or f written straight after a \x
    // escape would be read as part of the hex escape.
    const struct
    {
        const char* bytes;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"a\x80"
         "b",
         {'a', 'b'}}, // stray continuation byte
        {"\xC0\xAF"
         "c",
         {'c'}}, // overlong slash
        {"\xED\xA0\x80"
         "d",
         {'d'}},              // encoded surrogate
        {"e\xE4\xB8", {'e'}}, // cut short at the end
        {"\xE4"
         "f",
         {'f'}}, // cut short before an ASCII byte
        {"\xF4\x90\x80\x80"
         "g",
         {'g'}}, // beyond U+10FFFF
        {"\xFF\xFE"
         "h",
         {'h'}}, // impossible lead bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8Strict(c.bytes), c.codes) << c.bytes;
}

} // namespace
