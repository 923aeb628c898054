/*
 * Reads ".zalpha" records one at a time. ReadCount takes each little-endian length and checks it
 * against MaxRecordSize and the bytes left in the file; Skip seeks past the record, and Next
 * inflates it. Any failed read, seek, bound or inflate sets ended_, and ReadCount then refuses
 * until Rewind succeeds. The geometry is checked once at construction, which sizes inflated_ for
 * the frame and alpha_ for the picture.
 */
#include "engine/media/alpha_source_zalpha.h"

#include "engine/frame/data_file.h"

#include <algorithm>
#include <zlib.h>

namespace {
AlphaGeometry PictureOnly(int width, int height)
{
    AlphaGeometry geometry;
    geometry.width = geometry.frameWidth = width;
    geometry.height = geometry.frameHeight = height;
    return geometry;
}

// A frame that cannot hold the picture at its offset is a broken header: use the picture alone.
AlphaGeometry Checked(AlphaGeometry g)
{
    // Example: a 100 x 50 picture at offset 8, 0 in a 104-wide frame fails 8 + 100 > 104, so it
    // falls back to a 100 x 50 frame at 0, 0.
    if (g.frameWidth <= 0 || g.frameHeight <= 0 || g.pictureX < 0 || g.pictureY < 0 ||
        g.pictureX + g.width > g.frameWidth || g.pictureY + g.height > g.frameHeight)
        return PictureOnly(g.width, g.height);
    return g;
}
} // namespace

ZAlphaSource::ZAlphaSource(int width, int height) : ZAlphaSource(PictureOnly(width, height))
{
}

// geometry_ is declared before both buffers, so they are sized from the checked geometry rather
// than from the argument.
ZAlphaSource::ZAlphaSource(const AlphaGeometry& geometry)
    : geometry_(Checked(geometry)),
      inflated_(size_t(geometry_.frameWidth) * size_t(geometry_.frameHeight)),
      alpha_(size_t(geometry_.width) * size_t(geometry_.height))
{
}

ZAlphaSource::~ZAlphaSource()
{
    if (file_)
        std::fclose(file_);
}

bool ZAlphaSource::Open(const std::string& path)
{
    file_ = OpenDataFile(path);
    if (!file_)
        return false;
    std::fseek(file_, 0, SEEK_END);
    fileSize_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    // ftell gives -1 on failure, which makes Open fail; fileSize_ is the bound ReadCount measures
    // counts against.
    return fileSize_ >= 0;
}

bool ZAlphaSource::Rewind()
{
    if (!file_)
        return false;
    ended_ = std::fseek(file_, 0, SEEK_SET) != 0;
    return !ended_;
}

size_t ZAlphaSource::MaxRecordSize() const
{
    return size_t(compressBound(uLong(inflated_.size()))) + 64;
}

bool ZAlphaSource::ReadCount(uint32_t& count)
{
    if (!file_ || ended_)
        return false;
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file_) != 4)
    {
        ended_ = true;
        return false;
    }
    count =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    const long position = std::ftell(file_);
    // Example: with 10 bytes left after the count, a count of 11 ends the stream before packed_ is
    // resized.
    if (position < 0 || count > MaxRecordSize() || long(count) > fileSize_ - position)
    {
        ended_ = true;
        return false;
    }
    return true;
}

bool ZAlphaSource::Skip()
{
    uint32_t count = 0;
    if (!ReadCount(count))
        return false;
    if (std::fseek(file_, long(count), SEEK_CUR) != 0)
    {
        ended_ = true;
        return false;
    }
    return true;
}

const uint8_t* ZAlphaSource::Next()
{
    uint32_t count = 0;
    if (!ReadCount(count))
        return nullptr;
    packed_.resize(count);
    uLongf size = uLongf(inflated_.size());
    // A record must fill the frame or the picture exactly: a short one or one with bytes to spare
    // is damaged. The frame is never smaller than the picture, so its buffer holds either.
    if (std::fread(packed_.data(), 1, count, file_) != count ||
        uncompress(inflated_.data(), &size, packed_.data(), uLong(count)) != Z_OK ||
        (size != inflated_.size() && size != alpha_.size()))
    {
        ended_ = true;
        return nullptr;
    }
    const AlphaGeometry& g = geometry_;
    // A frame-sized record is cropped row by row, with row y starting at (pictureY + y) *
    // frameWidth + pictureX. When frame and picture are the same size, the checked geometry forces
    // offset 0, so the inflated bytes are returned as they are.
    if (size == inflated_.size() && inflated_.size() != alpha_.size())
    {
        for (int y = 0; y < g.height; ++y)
            std::copy_n(inflated_.data() + size_t(g.pictureY + y) * size_t(g.frameWidth) + size_t(g.pictureX),
                        size_t(g.width), alpha_.data() + size_t(y) * size_t(g.width));
        return alpha_.data();
    }
    return inflated_.data(); // picture-sized: already the picture's alpha, rows packed
}
