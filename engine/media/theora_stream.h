// One Theora stream in an Ogg file, read in 4096-byte chunks: headers, frames, rewinding.
#pragma once

#include "engine/media/yuv_convert.h"

#include <cstdio>
#include <memory>
#include <string>

// The largest coded frame a stream may declare, per side and in pixels. A few bytes of header can
// claim 16384 x 16384, which the decoder would back with gigabytes of frame buffers; no cut-scene
// comes near 4096 x 4096.
constexpr int kMaxVideoSide = 4096;
constexpr long long kMaxVideoPixels = 4096LL * 4096;

class TheoraStream
{
public:
    TheoraStream();
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    // Opens the file and reads the three header packets of its first Theora stream. False when the
    // file is missing, is not Ogg, holds no Theora stream, its headers are incomplete or its frame
    // is larger than kMaxVideoSide / kMaxVideoPixels (then Problem says so).
    bool Open(const std::string& path);
    // Why the last Open or Rewind refused a stream that is otherwise Theora; empty if it did not.
    const std::string& Problem() const { return problem_; }
    // Back to the first frame: the file is read again from its start, headers included.
    bool Rewind();
    void Close();
    bool IsOpen() const;

    // Decodes the next frame; with `image` the picture's planes are handed out (valid until the next
    // call), without it the frame is only decoded, which inter-frame prediction needs anyway. False
    // at the end of the stream, on a page cut short or on a packet the decoder refuses.
    bool NextFrame(YCbCrImage* image);

    // The visible picture's size, and the frame rate as a fraction.
    int Width() const;
    int Height() const;
    // The coded frame (whole macroblocks) and where the picture lies in it, from the top left.
    int FrameWidth() const;
    int FrameHeight() const;
    int PictureX() const;
    int PictureY() const;
    int FpsNumerator() const;
    int FpsDenominator() const;
    ChromaFormat Format() const;

private:
    struct State;
    bool ReadHeaders();
    std::string path_;
    std::string problem_;
    FILE* file_ = nullptr;
    std::unique_ptr<State> state_;
};
