// The companion that supplies a video's per-pixel alpha: ".zalpha" records or a second Theora stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class AlphaSource
{
public:
    virtual ~AlphaSource() = default;

    // Back to the first frame.
    virtual bool Rewind() = 0;
    // Passes over the next frame without producing its alpha; false when the stream has ended.
    virtual bool Skip() = 0;
    // The next frame's alpha, width x height bytes row by row (valid until the next call); null when
    // the stream has ended or the frame is damaged.
    virtual const uint8_t* Next() = 0;
};

// Where a video's visible picture lies in its coded frame; a frame of 0 x 0 means the picture's size.
struct AlphaGeometry
{
    int width = 0, height = 0;           // the picture
    int frameWidth = 0, frameHeight = 0; // the coded frame
    int pictureX = 0, pictureY = 0;      // the picture's offset in the frame
};

// Opens the companion at `path` for a video of that geometry: a name ending in ".zalpha" gives
// record-file alpha, one ending in ".oggalpha" a Theora stream of the same picture size. Null when
// the file cannot be used (the video then plays opaque). Whatever the source, Next hands out the
// picture's alpha, width x height bytes.
std::unique_ptr<AlphaSource> OpenAlphaSource(const std::string& path, const AlphaGeometry& geometry);
