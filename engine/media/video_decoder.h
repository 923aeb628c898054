// The open streams of one video: the main Theora stream and at most one alpha companion, kept in
// step frame by frame.
#pragma once

#include "engine/media/alpha_source.h"
#include "engine/media/theora_stream.h"

#include <cstdint>
#include <memory>
#include <string>

class VideoDecoder
{
public:
    // Opens the main stream; false when it cannot be decoded (Problem may say why).
    bool Open(const std::string& path);
    const std::string& Problem() const { return main_.Problem(); }
    // Opens the alpha companion (".zalpha" or ".oggalpha" by its name); false (and opaque playback)
    // when it cannot be used, its first frame included.
    bool OpenAlpha(const std::string& path);
    bool HasAlpha() const { return alpha_ != nullptr; }

    // Every stream back to its first frame; position 0.
    void Rewind();
    // Rewinds when n lies behind, then skips frames until position is n or a stream fails.
    void Seek(int n);
    // Decodes one frame of every stream without converting it; false (and atEnd) when one fails.
    bool Skip();
    // Decodes one frame of every stream; false (and atEnd) when a stream fails.
    bool DecodeNext();
    // Converts the frame DecodeNext delivered into `pixels`: Width() x Height() pixels, rows `pitch`
    // pixels apart. A pixel format that cannot be converted writes nothing.
    void Convert(uint8_t* pixels, int pitch) const;
    // Frames that can still be skipped from here (counting reads the streams to their end).
    int CountRemaining();

    int Width() const { return main_.Width(); }
    int Height() const { return main_.Height(); }
    // Seconds per frame.
    double FrameDuration() const;
    int Position() const { return position_; }
    bool AtEnd() const { return atEnd_; }

private:
    TheoraStream main_;
    std::unique_ptr<AlphaSource> alpha_;
    YCbCrImage image_;
    const uint8_t* alphaBytes_ = nullptr;
    int position_ = 0;
    bool atEnd_ = false;
};
