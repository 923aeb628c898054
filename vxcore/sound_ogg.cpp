// Ogg Vorbis decoding for the sound backends.
#include "vxcore/sound_ogg.h"

#include "vxcore/file.h"

#include <algorithm>
#include <cstdio>

namespace VX40::internal {

OggReader::~OggReader()
{
    if (open_)
        ov_clear(&file_);
}

// Reopening clears any file already held first, so one reader can be reused for several paths.
bool OggReader::Open(const str& path, str& error)
{
    if (open_)
    {
        ov_clear(&file_);
        open_ = false;
    }
    std::FILE* stream = vxOpenRegularStream(path);
    // On success the OggVorbis_File owns the stream and ov_clear closes it; a null stream is
    // mapped to -1 so it gets the first message.
    const int result = stream ? ov_open(stream, &file_, nullptr, 0) : -1;
    if (result != 0)
    {
        // A failed ov_open has cleared itself but leaves the stream to us.
        if (stream)
            std::fclose(stream);
        error = result == -1              ? "missing, unreadable or not a regular file"
                : result == OV_ENOTVORBIS ? "not an Ogg Vorbis file"
                                          : "damaged Ogg Vorbis headers";
        return false;
    }
    // Marked open before the length and channel checks, so a file rejected below is still cleared
    // by the next Open or the destructor.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    const ogg_int64_t frames = ov_pcm_total(&file_, -1);
    const double seconds = ov_time_total(&file_, -1);
    if (!info || frames < 0 || seconds < 0)
    {
        error = "unknown length (damaged or not seekable)";
        return false;
    }
    // Two channels are what every backend plays without remixing; the game ships mono or stereo.
    if (info->channels < 1 || info->channels > 2)
    {
        error = "unsupported channel count " + std::to_string(info->channels);
        return false;
    }
    channels_ = info->channels;
    rate_ = info->rate;
    totalFrames_ = frames;
    duration_ = seconds;
    return true;
}

long OggReader::Read(int16_t* out, long frames)
{
    if (!open_)
        return 0;
    char* bytes = reinterpret_cast<char*>(out);
    // Byte count for ov_read, for example 1024 stereo frames give 1024 * 2 * 2 = 4096 bytes.
    const long wanted = frames * channels_ * long(sizeof(int16_t));
    long filled = 0;
    while (filled < wanted)
    {
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples; the result is a byte count, and the
        // buffer is filled over several calls because one call may return less.
        const long got = ov_read(&file_, bytes + filled, int(wanted - filled), 0, 2, 1, &section);
        if (got == 0)
            break;
        if (got == OV_HOLE) // a gap in the data: skip it, as players do
            continue;
        // Frames already decoded are returned first; the error then shows on the next call.
        if (got < 0)
            return filled > 0 ? filled / (channels_ * long(sizeof(int16_t))) : -1;
        filled += got;
    }
    // Integer division drops a trailing partial frame.
    return filled / (channels_ * long(sizeof(int16_t)));
}

bool OggReader::Rewind()
{
    return open_ && ov_pcm_seek(&file_, 0) == 0;
}

bool OggReader::ReadAll(std::vector<int16_t>& out)
{
    // Sized from the header's length; the resize at the end trims it when decoding stops short.
    out.assign(size_t(totalFrames_) * size_t(channels_), 0);
    size_t done = 0; // frames
    while (done < size_t(totalFrames_))
    {
        // At most 65536 frames per Read call.
        const size_t chunk = std::min<size_t>(size_t(totalFrames_) - done, 1 << 16);
        const long got = Read(out.data() + done * size_t(channels_), long(chunk));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += size_t(got);
    }
    out.resize(done * size_t(channels_));
    return true;
}

} // namespace VX40::internal
