#include "engine/media/alpha_source_zalpha.h"

#include <zlib.h>

ZAlphaSource::ZAlphaSource(int width, int height)
    : width_(width), height_(height), alpha_(size_t(width) * size_t(height))
{
}

ZAlphaSource::~ZAlphaSource()
{
    if (file_)
        std::fclose(file_);
}

bool ZAlphaSource::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    std::fseek(file_, 0, SEEK_END);
    fileSize_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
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
    return size_t(compressBound(uLong(alpha_.size()))) + 64;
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
    uLongf size = uLongf(alpha_.size());
    // A record must fill the frame exactly: a short one or one with bytes to spare is damaged.
    if (std::fread(packed_.data(), 1, count, file_) != count ||
        uncompress(alpha_.data(), &size, packed_.data(), uLong(count)) != Z_OK || size != alpha_.size())
    {
        ended_ = true;
        return nullptr;
    }
    return alpha_.data();
}
