// One Theora stream in an Ogg file, read in 4096-byte chunks: headers, frames, rewinding.
#pragma once

#include "engine/media/yuv_convert.h"

#include <cstdio>
#include <memory>
#include <string>

class TheoraStream
{
public:
    TheoraStream();
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    // Opens the file and reads the three header packets of its first Theora stream. False when the
    // file is missing, is not Ogg, holds no Theora stream or its headers are incomplete.
    bool Open(const std::string& path);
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
    int FpsNumerator() const;
    int FpsDenominator() const;
    ChromaFormat Format() const;

private:
    struct State;
    bool ReadHeaders();
    std::string path_;
    FILE* file_ = nullptr;
    std::unique_ptr<State> state_;
};
