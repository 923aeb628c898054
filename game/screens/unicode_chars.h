// Code points for typed text: UTF-8 encoding and decoding with validation, which characters count
// as letters and digits, and the upper case of the scripts players type names in.
#pragma once

#include "engine/text/text_layout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unicode_chars {

// A scalar value: at most U+10FFFF and not a surrogate.
bool IsValidCodePoint(uint32_t code);
// What a text field may hold: valid, not a C0 or C1 control, not DEL, not a noncharacter.
bool IsTypeable(uint32_t code);
// Letters and digits of every script: the Latin, Greek and Cyrillic blocks from our own table,
// the other scripts from the C library's Unicode classification.
bool IsLetterOrDigit(uint32_t code);
// The simple (one code point) upper case for ASCII, Latin-1, Latin Extended-A and -B, Greek and
// Cyrillic; other code points come back unchanged.
uint32_t ToUpper(uint32_t code);

// Appends the code point's UTF-8 bytes; nothing for an invalid code point.
using ::AppendUtf8;
// Strict decoding: overlong forms, surrogates, stray continuation bytes and sequences cut short are
// dropped, each as one code point's worth of bytes.
std::vector<uint32_t> DecodeUtf8Strict(const std::string& text);
std::string EncodeUtf8(const uint32_t* codes, size_t count);
// The number of code points of valid UTF-8 text.
size_t CountCodePoints(const std::string& text);

} // namespace unicode_chars
