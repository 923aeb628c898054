#include "engine/text/font_scrambler.h"

#include <algorithm>

#ifndef ZK_FONT_KEY
#error "ZK_FONT_KEY comes from the build: the CMake cache variable of the same name"
#endif

namespace {
constexpr size_t kKeyLength = 35;
constexpr size_t kPieceCount = 5;
constexpr size_t kPieceLength = kKeyLength / kPieceCount;

constexpr bool IsPrintableAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] < 32 || text[i] > 126)
            return false;
    return true;
}
static_assert(sizeof(ZK_FONT_KEY) - 1 == kKeyLength, "ZK_FONT_KEY must be exactly 35 characters");
static_assert(IsPrintableAscii(ZK_FONT_KEY, kKeyLength), "ZK_FONT_KEY must be printable ASCII");

// One fifth of the key, masked with its own byte: the whole key never lies in the binary as
// one readable string, and each piece is its own object.
struct KeyPiece
{
    uint8_t bytes[kPieceLength];
};

constexpr KeyPiece MakePiece(const char* key, size_t index, uint8_t mask)
{
    KeyPiece piece{};
    for (size_t i = 0; i < kPieceLength; ++i)
        piece.bytes[i] = uint8_t(uint8_t(key[index * kPieceLength + i]) ^ uint8_t(mask + 13 * i));
    return piece;
}

constexpr uint8_t kMask[kPieceCount] = {0x5A, 0xC3, 0x17, 0x8E, 0x61};
// Declared out of order on purpose; FontKey puts them back in sequence.
constexpr KeyPiece kPiece3 = MakePiece(ZK_FONT_KEY, 3, kMask[3]);
constexpr KeyPiece kPiece0 = MakePiece(ZK_FONT_KEY, 0, kMask[0]);
constexpr KeyPiece kPiece4 = MakePiece(ZK_FONT_KEY, 4, kMask[4]);
constexpr KeyPiece kPiece1 = MakePiece(ZK_FONT_KEY, 1, kMask[1]);
constexpr KeyPiece kPiece2 = MakePiece(ZK_FONT_KEY, 2, kMask[2]);

// The key stream's step. Signed 32-bit state that wraps on overflow (computed in unsigned
// arithmetic, where wrapping is defined); divisions truncate toward zero as int division does.
int32_t Advance(int32_t state)
{
    const uint32_t s = uint32_t(state);
    const uint32_t third = uint32_t(state / 3);
    const uint32_t seventh = uint32_t(state / 7);
    const uint32_t thirteenth = uint32_t(state / 13);
    return int32_t(s * 29u + third * 11u - seventh * 5u + thirteenth * 17u + 40503u);
}

struct KeyStream
{
    explicit KeyStream(const std::string& key) : states(key.size())
    {
        for (size_t i = 0; i < key.size(); ++i)
            states[i] = int32_t(uint8_t(key[i]));
    }
    void AdvanceAll()
    {
        for (int32_t& state : states)
            state = Advance(state);
    }
    uint8_t Byte(size_t position) const { return uint8_t(uint32_t(states[position]) & 0xFFu); }

    std::vector<int32_t> states;
};
} // namespace

std::string FontKey()
{
    const KeyPiece* pieces[kPieceCount] = {&kPiece0, &kPiece1, &kPiece2, &kPiece3, &kPiece4};
    std::string key(kKeyLength, '\0');
    for (size_t p = 0; p < kPieceCount; ++p)
        for (size_t i = 0; i < kPieceLength; ++i)
            key[p * kPieceLength + i] = char(pieces[p]->bytes[i] ^ uint8_t(kMask[p] + 13 * i));
    return key;
}

std::vector<uint8_t> ScrambleFont(const uint8_t* data, size_t size, const std::string& key)
{
    const size_t k = key.size();
    if (k == 0)
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> out;
    out.reserve(size + size / k + 1);
    KeyStream stream(key);
    for (size_t start = 0; start < size; start += k)
    {
        stream.AdvanceAll();
        const size_t count = std::min(k, size - start);
        for (size_t i = 0; i < count; ++i)
            out.push_back(uint8_t(data[start + i] + stream.Byte(i)));
        // The loader drops the filler unread; deriving it from the stream keeps the tool's output
        // reproducible without looking like a run of constant bytes.
        if (count == k)
            out.push_back(uint8_t(uint32_t(stream.states[k - 1]) >> 8));
    }
    return out;
}

std::vector<uint8_t> DescrambleFont(const uint8_t* data, size_t size, const std::string& key)
{
    const size_t k = key.size();
    if (k == 0)
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> out;
    out.reserve(size - size / (k + 1));
    KeyStream stream(key);
    size_t counter = k + 1;
    for (size_t i = 0; i < size; ++i, ++counter)
    {
        if (counter == k + 1)
        {
            stream.AdvanceAll();
            counter = 0;
        }
        if (counter < k)
            out.push_back(uint8_t(data[i] - stream.Byte(counter)));
    }
    return out;
}
