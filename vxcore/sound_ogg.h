// Reading Ogg Vorbis files as interleaved signed 16-bit frames (libvorbisfile).
#pragma once

#include "vxcore/types.h"

#include <cstdint>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace VX40::internal {

class OggReader
{
public:
    OggReader() = default;
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // Opens and checks the headers; only the end of the file is read to learn the length.
    // On failure returns false and says why in `error`.
    bool Open(const str& path, str& error);
    bool IsOpen() const { return open_; }

    int Channels() const { return channels_; }
    long Rate() const { return rate_; }
    int64_t TotalFrames() const { return totalFrames_; }
    double DurationSeconds() const { return duration_; }

    // Decodes up to `frames` frames into `out` (channels x frames samples). Returns the number
    // of frames decoded: 0 at the end of the stream, -1 when the data is damaged.
    long Read(int16_t* out, long frames);
    // Back to the first frame (for looping streams).
    bool Rewind();
    // Decodes everything from the current position; false when the data is damaged.
    bool ReadAll(std::vector<int16_t>& out);

private:
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    long rate_ = 0;
    int64_t totalFrames_ = 0;
    double duration_ = 0.0;
};

} // namespace VX40::internal
