// ".zalpha" files: per frame, a 32-bit little-endian byte count and that many bytes of zlib data
// that inflate to exactly the coded frame's alpha bytes. Tools that know only the visible picture
// write picture-sized records instead; both are taken, each record by the size it inflates to.
#pragma once

#include "engine/media/alpha_source.h"

#include <cstdio>
#include <vector>

class ZAlphaSource : public AlphaSource
{
public:
    // A video whose coded frame is its picture.
    ZAlphaSource(int width, int height);
    explicit ZAlphaSource(const AlphaGeometry& geometry);
    ~ZAlphaSource() override;

    bool Open(const std::string& path);
    bool Rewind() override;
    bool Skip() override;
    const uint8_t* Next() override;

    // The largest record a frame may have: zlib's bound for the larger of frame and picture, plus a
    // little. A count above it (or above what the file still holds) ends the stream instead of
    // allocating.
    size_t MaxRecordSize() const;

private:
    // Reads the next count and checks it against the limits; false ends the stream.
    bool ReadCount(uint32_t& count);

    AlphaGeometry geometry_;
    FILE* file_ = nullptr;
    long fileSize_ = 0;
    bool ended_ = false;
    std::vector<uint8_t> packed_;
    std::vector<uint8_t> inflated_; // room for a frame-sized record
    std::vector<uint8_t> alpha_;    // the picture's alpha
};
