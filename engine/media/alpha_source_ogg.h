// ".oggalpha" files: a second Theora stream whose picture's red value is the alpha.
#pragma once

#include "engine/media/alpha_source.h"
#include "engine/media/theora_stream.h"

#include <vector>

class OggAlphaSource : public AlphaSource
{
public:
    OggAlphaSource(int width, int height);

    // False when the file is no Theora stream, or its picture size differs from the video's.
    bool Open(const std::string& path);
    bool Rewind() override;
    bool Skip() override;
    const uint8_t* Next() override;

private:
    int width_, height_;
    TheoraStream stream_;
    std::vector<uint8_t> alpha_;
};
