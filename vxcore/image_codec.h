// Image decoders behind TTexture::Get: files straight to B,G,R,A rows, top row first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VX40::internal {

struct DecodedImage
{
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> bgra; // width * height * 4 bytes, rows packed
    bool opaque = false;             // every alpha is 255, learned during the decode
};

// The most pixels one decoded image may hold, whatever the device accepts: 64 Mpx is 256 MB of
// B,G,R,A, already far beyond any picture the games ship. A few hundred bytes of header can claim
// gigabytes, so the size is checked against this before anything is allocated.
constexpr uint64_t kMaxDecodedPixels = uint64_t(8192) * 8192;
// The longest side accepted when the caller names no device limit.
constexpr uint32_t kDefaultMaxSide = 16384;

// Each returns false and sets `error` (one line, no path) when the file is missing or corrupt, or
// when its header claims a side above `maxSide` or more than kMaxDecodedPixels pixels. None throws.
bool DecodePngFile(const std::string& path, DecodedImage& out, std::string& error,
                   uint32_t maxSide = kDefaultMaxSide);
// A damaged JPEG gives what could be decoded and a warning, which is logged, or left in `damage`
// for the caller to log when `damage` is given.
bool DecodeJpegFile(const std::string& path, DecodedImage& out, std::string& error,
                    uint32_t maxSide = kDefaultMaxSide, std::string* damage = nullptr);
// Chooses the decoder from the file's signature, so a misnamed file still loads.
bool DecodeImageFile(const std::string& path, DecodedImage& out, std::string& error,
                     uint32_t maxSide = kDefaultMaxSide, std::string* damage = nullptr);
// The line logged for a damaged file that was decoded in part.
void LogDamagedImage(const std::string& path, const std::string& damage);

} // namespace VX40::internal
