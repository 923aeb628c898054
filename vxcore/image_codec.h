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

// Each returns false and sets `error` (one line, no path) when the file is missing or corrupt.
bool DecodePngFile(const std::string& path, DecodedImage& out, std::string& error);
bool DecodeJpegFile(const std::string& path, DecodedImage& out, std::string& error);
// Chooses the decoder from the file's signature, so a misnamed file still loads.
bool DecodeImageFile(const std::string& path, DecodedImage& out, std::string& error);

} // namespace VX40::internal
