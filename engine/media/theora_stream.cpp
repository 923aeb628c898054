/*
 * Reads one Theora stream out of an Ogg file for the video decoder. A private State holds the
 * libogg sync and stream state and the libtheora decoder, and ReadHeaders builds a fresh one on
 * every Open and Rewind. NextPage feeds the sync 4096-byte chunks until a page comes out, and
 * NextPacket takes packets of the chosen stream only. ReadHeaders takes the first start-of-stream
 * page whose first packet is a Theora header, reads the other two headers, checks the frame size
 * and allocates the decoder. NextFrame then decodes one packet per call and points the caller's
 * image at the visible picture inside the decoder's planes.
 */
#include "engine/media/theora_stream.h"

#include "engine/frame/data_file.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

namespace {
constexpr long kChunkSize = 4096;
}

// Everything one pass over the file needs; it is destroyed and rebuilt on each ReadHeaders, so a
// rewind never inherits buffered bytes or decoder state from the pass before.
struct TheoraStream::State
{
    ogg_sync_state sync;
    ogg_stream_state stream;
    // `stream` is only initialised once a Theora start page is found; this flag tells the
    // destructor whether it may clear it.
    bool streamOpen = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // Set once decoding fails; NextFrame keeps returning false until a new State replaces this
    // one.
    bool ended = false;

    State()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State()
    {
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        if (streamOpen)
            ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
    }

    // The next page of any stream; false at the end of the file (a page cut short never completes).
    bool NextPage(FILE* file, ogg_page& page)
    {
        for (;;)
        {
            const int got = ogg_sync_pageout(&sync, &page);
            if (got > 0)
                return true;
            if (got < 0)
                continue; // bytes that are not a page were skipped
            // A null buffer is treated like a read of zero bytes, which ends the stream.
            char* buffer = ogg_sync_buffer(&sync, kChunkSize);
            const size_t read = buffer ? std::fread(buffer, 1, kChunkSize, file) : 0;
            if (read == 0)
                return false;
            ogg_sync_wrote(&sync, long(read));
        }
    }

    // The next packet of our stream; pages of other streams (sound) are passed over.
    bool NextPacket(FILE* file, ogg_packet& packet)
    {
        for (;;)
        {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got > 0)
                return true;
            if (got < 0)
                continue; // a hole in the data: carry on with what follows
            ogg_page page;
            if (!NextPage(file, page))
                return false;
            if (ogg_page_serialno(&page) == stream.serialno)
                ogg_stream_pagein(&stream, &page);
        }
    }
};

TheoraStream::TheoraStream() = default;

TheoraStream::~TheoraStream()
{
    Close();
}

bool TheoraStream::Open(const std::string& path)
{
    Close();
    path_ = path;
    file_ = OpenDataFile(path);
    if (!file_)
        return false;
    if (!ReadHeaders())
    {
        Close();
        return false;
    }
    return true;
}

bool TheoraStream::ReadHeaders()
{
    problem_.clear();
    // Replacing the State frees the old decoder and stream; Rewind relies on this after seeking
    // the file back to 0.
    state_ = std::make_unique<State>();
    State& s = *state_;
    int headers = 0;
    ogg_page page;
    // Streams start with their first pages (BOS) before any other page: find the Theora one there.
    while (!s.streamOpen)
    {
        // Start pages come before all others, so a non-start page reached before a Theora one
        // means the file holds no Theora stream.
        if (!s.NextPage(file_, page) || !ogg_page_bos(&page))
            return false;
        ogg_stream_state probe;
        ogg_stream_init(&probe, ogg_page_serialno(&page));
        ogg_stream_pagein(&probe, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&probe, &packet) > 0 &&
            th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0)
        {
            // The struct copy takes over the probe's buffers, which is why the probe is cleared
            // only when it is not Theora.
            s.stream = probe;
            s.streamOpen = true;
            headers = 1;
        }
        else
        {
            ogg_stream_clear(&probe);
        }
    }
    while (headers < 3)
    {
        ogg_packet packet;
        if (!s.NextPacket(file_, packet))
            return false;
        const int result = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
        // th_decode_headerin returns a positive value only for header packets.
        if (result <= 0)
            return false; // a data packet or garbage before the third header
        ++headers;
    }
    const th_info& info = s.info;
    // Sides are compared as unsigned and the area in long long, so 4096 x 4096 passes exactly at
    // the limit and 4097 x 16 fails.
    if (info.frame_width > unsigned(kMaxVideoSide) || info.frame_height > unsigned(kMaxVideoSide) ||
        static_cast<long long>(info.frame_width) * info.frame_height > kMaxVideoPixels)
    {
        problem_ = "its frame of " + std::to_string(info.frame_width) + "x" +
                   std::to_string(info.frame_height) + " is larger than " + std::to_string(kMaxVideoSide) +
                   "x" + std::to_string(kMaxVideoSide);
        return false;
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    // A zero picture size or frame rate is refused, since FrameDuration divides by the rate's
    // numerator.
    return s.decoder != nullptr && s.info.pic_width > 0 && s.info.pic_height > 0 &&
           s.info.fps_numerator > 0 && s.info.fps_denominator > 0;
}

bool TheoraStream::Rewind()
{
    if (!file_)
        return false;
    std::fseek(file_, 0, SEEK_SET);
    if (!ReadHeaders())
    {
        // ReadHeaders always creates a State first, so it exists here; marking it ended makes
        // NextFrame fail while the file stays open.
        state_->ended = true;
        return false;
    }
    return true;
}

void TheoraStream::Close()
{
    state_.reset();
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

bool TheoraStream::IsOpen() const
{
    return file_ && state_ && state_->decoder;
}

bool TheoraStream::NextFrame(YCbCrImage* image)
{
    if (!IsOpen() || state_->ended)
        return false;
    State& s = *state_;
    ogg_packet packet;
    ogg_int64_t granule = 0;
    // Each call consumes exactly one packet of the stream, and with it one frame.
    if (!s.NextPacket(file_, packet) || th_decode_packetin(s.decoder, &packet, &granule) < 0)
    {
        s.ended = true;
        return false;
    }
    if (!image)
        return true;
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(s.decoder, planes) != 0)
    {
        s.ended = true;
        return false;
    }
    const th_info& info = s.info;
    // 4:2:0 halves chroma in both directions, 4:2:2 only across, 4:4:4 in neither. With 4:2:0 and
    // a picture at (3, 5), chroma starts at (1, 2) with phase (1, 1).
    const int shiftX = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int shiftY = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int x = int(info.pic_x), y = int(info.pic_y);
    image->width = int(info.pic_width);
    image->height = int(info.pic_height);
    image->format = Format();
    image->yStride = planes[0].stride;
    image->cbStride = planes[1].stride;
    image->crStride = planes[2].stride;
    // These pointers point into the decoder's own buffers, so they change on the next decoded
    // frame.
    image->y = planes[0].data + std::ptrdiff_t(y) * planes[0].stride + x;
    image->cb = planes[1].data + std::ptrdiff_t(y >> shiftY) * planes[1].stride + (x >> shiftX);
    image->cr = planes[2].data + std::ptrdiff_t(y >> shiftY) * planes[2].stride + (x >> shiftX);
    image->chromaPhaseX = x & shiftX;
    image->chromaPhaseY = y & shiftY;
    return true;
}

int TheoraStream::Width() const
{
    // Without a State, before Open or after Close, each getter returns 0.
    return state_ ? int(state_->info.pic_width) : 0;
}

int TheoraStream::Height() const
{
    return state_ ? int(state_->info.pic_height) : 0;
}

int TheoraStream::FrameWidth() const
{
    return state_ ? int(state_->info.frame_width) : 0;
}

int TheoraStream::FrameHeight() const
{
    return state_ ? int(state_->info.frame_height) : 0;
}

int TheoraStream::PictureX() const
{
    return state_ ? int(state_->info.pic_x) : 0;
}

int TheoraStream::PictureY() const
{
    return state_ ? int(state_->info.pic_y) : 0;
}

int TheoraStream::FpsNumerator() const
{
    return state_ ? int(state_->info.fps_numerator) : 0;
}

int TheoraStream::FpsDenominator() const
{
    return state_ ? int(state_->info.fps_denominator) : 0;
}

ChromaFormat TheoraStream::Format() const
{
    if (!state_)
        return ChromaFormat::kOther;
    switch (state_->info.pixel_fmt)
    {
    case TH_PF_420:
        return ChromaFormat::k420;
    case TH_PF_422:
        return ChromaFormat::k422;
    case TH_PF_444:
        return ChromaFormat::k444;
    // Any other pixel format is reported as kOther.
    default:
        return ChromaFormat::kOther;
    }
}
