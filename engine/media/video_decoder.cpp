#include "engine/media/video_decoder.h"

bool VideoDecoder::Open(const std::string& path)
{
    alpha_.reset();
    position_ = 0;
    atEnd_ = false;
    return main_.Open(path);
}

bool VideoDecoder::OpenAlpha(const std::string& path)
{
    AlphaGeometry geometry;
    geometry.width = main_.Width();
    geometry.height = main_.Height();
    geometry.frameWidth = main_.FrameWidth();
    geometry.frameHeight = main_.FrameHeight();
    geometry.pictureX = main_.PictureX();
    geometry.pictureY = main_.PictureY();
    alpha_ = OpenAlphaSource(path, geometry);
    // A companion whose first frame cannot be read would end the video before it is shown; it is
    // refused here instead, and the video plays opaque. Later damage still ends playback there.
    if (alpha_ && (!alpha_->Next() || !alpha_->Rewind()))
        alpha_.reset();
    return alpha_ != nullptr;
}

void VideoDecoder::Rewind()
{
    bool ok = main_.Rewind();
    if (alpha_)
        ok = alpha_->Rewind() && ok;
    position_ = 0;
    atEnd_ = !ok;
}

void VideoDecoder::Seek(int n)
{
    if (n < position_)
        Rewind();
    while (position_ < n && Skip())
    {
    }
}

bool VideoDecoder::Skip()
{
    if (atEnd_)
        return false;
    // Both streams always move together, so an alpha file shorter than the video ends both.
    const bool mainOk = main_.NextFrame(nullptr);
    const bool alphaOk = !alpha_ || alpha_->Skip();
    if (!mainOk || !alphaOk)
    {
        atEnd_ = true;
        return false;
    }
    ++position_;
    return true;
}

bool VideoDecoder::DecodeNext()
{
    if (atEnd_)
        return false;
    const bool mainOk = main_.NextFrame(&image_);
    alphaBytes_ = alpha_ ? alpha_->Next() : nullptr;
    if (!mainOk || (alpha_ && !alphaBytes_))
    {
        atEnd_ = true;
        return false;
    }
    ++position_;
    return true;
}

void VideoDecoder::Convert(uint8_t* pixels, int pitch) const
{
    ConvertToBgra(image_, alphaBytes_, pixels, pitch);
}

int VideoDecoder::CountRemaining()
{
    int count = 0;
    while (Skip())
        ++count;
    return count;
}

double VideoDecoder::FrameDuration() const
{
    const int numerator = main_.FpsNumerator();
    return numerator > 0 ? double(main_.FpsDenominator()) / double(numerator) : 0.0;
}
