/*
 * Decodes the companion Theora stream frame by frame and turns each picture's red values into one
 * width x height buffer, which Next reuses on every call.
 */
#include "engine/media/alpha_source_ogg.h"

OggAlphaSource::OggAlphaSource(int width, int height)
    : width_(width), height_(height), alpha_(size_t(width) * size_t(height))
{
}

bool OggAlphaSource::Open(const std::string& path)
{
    // A stream whose chroma layout is reported as other is refused too.
    return stream_.Open(path) && stream_.Width() == width_ && stream_.Height() == height_ &&
           stream_.Format() != ChromaFormat::kOther;
}

bool OggAlphaSource::Rewind()
{
    return stream_.Rewind();
}

bool OggAlphaSource::Skip()
{
    return stream_.NextFrame(nullptr);
}

const uint8_t* OggAlphaSource::Next()
{
    YCbCrImage image;
    if (!stream_.NextFrame(&image) || !ExtractRedAsAlpha(image, alpha_.data()))
        return nullptr;
    return alpha_.data();
}
