// The OpenAL backend: the device, whole-sound buffers and the sources that play instances.
#include "vxcore/log.h"
#include "vxcore/sound_ogg.h"
#include "vxcore/sound_voice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

namespace VX40::internal {
namespace {
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
int g_generation = 0;
// A device being opened off the main thread (a sound server may take a while to answer), and the
// listener gain asked for meanwhile. Never destroyed: a process may leave while it still runs.
std::thread* g_opening = nullptr;
float g_pendingGain = -1;

bool OpenDevice()
{
    g_device = alcOpenDevice(nullptr);
    if (!g_device)
        return false;
    g_context = alcCreateContext(g_device, nullptr);
    if (!g_context || !alcMakeContextCurrent(g_context))
    {
        if (g_context)
            alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_context = nullptr;
        g_device = nullptr;
        return false;
    }
    ++g_generation;
    return true;
}

void ReportNoDevice()
{
    static bool told = false;
    if (!told)
        vxWriteDbg("vxcore: no audio device could be opened; sounds play silently");
    told = true;
}

// Every use of the device first waits for an open still under way: from then on the device is
// exactly as if it had been opened on this thread.
void Settle()
{
    if (!g_opening)
        return;
    g_opening->join();
    delete g_opening;
    g_opening = nullptr;
    if (!g_device)
        ReportNoDevice();
    else if (g_pendingGain >= 0)
        alListenerf(AL_GAIN, g_pendingGain);
    g_pendingGain = -1;
}

ALenum FormatFor(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Sources start in the first Update after Play rather than at once: by then the caller has set
// the instance's volume, so a sound that fades in does not begin with a blip at full gain.

// A sound loaded whole: one source on the clip's shared buffer; OpenAL loops it without gaps.
class WholeVoice final : public Voice
{
public:
    WholeVoice(ALuint source, bool loop) : source_(source), loop_(loop)
    {
        alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    }

    ~WholeVoice() override
    {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }

    void SetGain(float gain) override { alSourcef(source_, AL_GAIN, gain); }

    void Pause(bool pause) override
    {
        if (pause == paused_)
            return; // playing a playing source would restart it
        paused_ = pause;
        if (pause)
            alSourcePause(source_);
        else
            alSourcePlay(source_);
    }

    VoiceProgress Update() override
    {
        VoiceProgress progress;
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_INITIAL)
        {
            if (!paused_)
                alSourcePlay(source_);
            return progress;
        }
        if (state == AL_STOPPED)
        {
            progress.ended = true;
            return progress;
        }
        if (loop_)
        {
            // The offset only falls back when the source went round since the last look.
            ALint offset = 0;
            alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
            progress.wraps = offset < lastOffset_ ? 1 : 0;
            lastOffset_ = offset;
        }
        return progress;
    }

    double PositionSeconds() const override
    {
        ALfloat seconds = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

private:
    ALuint source_;
    bool loop_;
    bool paused_ = false;
    ALint lastOffset_ = 0;
};

// A streamed sound: a few short buffers, refilled from the decoder as the source uses them up.
class StreamVoice final : public Voice
{
public:
    static constexpr int kBuffers = 4;
    static constexpr int kBuffersPerSecond = 4; // four quarter-second buffers: about 1 s queued
    static constexpr int kPrefill = 2;          // decoded at Play; the rest follow in the next Update

    StreamVoice(std::shared_ptr<const SoundClip> clip, bool loop, ALuint source)
        : clip_(std::move(clip)), loop_(loop), source_(source)
    {
    }

    ~StreamVoice() override
    {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0); // unqueues everything
        alDeleteSources(1, &source_);
        alDeleteBuffers(kBuffers, buffers_);
    }

    bool Start()
    {
        str error;
        if (!reader_.Open(clip_->path, error))
        {
            vxWriteDbg("vxcore: sound '%s' cannot be streamed: %s", clip_->path.c_str(), error.c_str());
            return false;
        }
        alGetError();
        alGenBuffers(kBuffers, buffers_);
        if (alGetError() != AL_NO_ERROR)
        {
            std::fill(std::begin(buffers_), std::end(buffers_), 0);
            return false;
        }
        framesPerBuffer_ = std::max<long>(1, reader_.Rate() / kBuffersPerSecond);
        scratch_.resize(size_t(framesPerBuffer_) * size_t(reader_.Channels()));
        free_.assign(std::rbegin(buffers_), std::rend(buffers_));
        for (int i = 0; i < kPrefill && Queue(); ++i)
        {
        }
        return true;
    }

    void SetGain(float gain) override { alSourcef(source_, AL_GAIN, gain); }

    void Pause(bool pause) override
    {
        if (pause == paused_)
            return; // playing a playing source would restart it
        paused_ = pause;
        if (pause)
            alSourcePause(source_);
        else
            alSourcePlay(source_);
    }

    VoiceProgress Update() override
    {
        VoiceProgress progress;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !queued_.empty(); --processed)
        {
            ALuint id = 0;
            alSourceUnqueueBuffers(source_, 1, &id);
            passFramesBeforeFront_ += queued_.front().frames;
            queued_.pop_front();
            free_.push_back(id);
            if (!queued_.empty() && queued_.front().startsPass)
            {
                ++progress.wraps;
                passFramesBeforeFront_ = 0;
            }
        }
        while (!free_.empty() && Queue())
        {
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL)
        {
            if (queued_.empty())
                progress.ended = true;
            else if (!paused_)
                alSourcePlay(source_); // the first frame, or the queue ran dry during a long one
        }
        return progress;
    }

    double PositionSeconds() const override
    {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        const double seconds = double(passFramesBeforeFront_ + offset) / double(reader_.Rate());
        return std::min(seconds, clip_->duration);
    }

private:
    struct Queued
    {
        long frames;
        bool startsPass; // the first buffer of a new pass through a looping sound
    };

    // Decodes the next buffer and queues it. Buffers never straddle the end of a pass, so the
    // start of each pass is seen when its buffer comes to the front of the queue.
    bool Queue()
    {
        if (decoderDone_ || free_.empty())
            return false;
        long frames = reader_.Read(scratch_.data(), framesPerBuffer_);
        if (frames == 0 && loop_ && reader_.Rewind())
        {
            nextStartsPass_ = true;
            frames = reader_.Read(scratch_.data(), framesPerBuffer_);
        }
        if (frames < 0)
            vxWriteDbg("vxcore: sound '%s' is damaged; it stops here", clip_->path.c_str());
        if (frames <= 0)
        {
            decoderDone_ = true;
            return false;
        }
        const ALuint id = free_.back();
        free_.pop_back();
        alBufferData(id, FormatFor(reader_.Channels()), scratch_.data(),
                     ALsizei(frames * reader_.Channels() * long(sizeof(int16_t))), ALsizei(reader_.Rate()));
        alSourceQueueBuffers(source_, 1, &id);
        queued_.push_back({frames, nextStartsPass_});
        nextStartsPass_ = false;
        return true;
    }

    std::shared_ptr<const SoundClip> clip_;
    bool loop_;
    ALuint source_;
    ALuint buffers_[kBuffers] = {};
    OggReader reader_;
    long framesPerBuffer_ = 0;
    std::vector<int16_t> scratch_;
    std::vector<ALuint> free_;
    std::deque<Queued> queued_;         // in the source's queue order
    int64_t passFramesBeforeFront_ = 0; // frames of the current pass before the front buffer
    bool decoderDone_ = false;
    bool nextStartsPass_ = false;
    bool paused_ = false;
};

} // namespace

SoundClip::~SoundClip()
{
    if (alBuffer)
        OpenAlDeleteBuffer(alBuffer, generation);
}

void OpenAlStartOpening()
{
    Settle();
    if (g_device)
        return;
    try
    {
        g_opening = new std::thread(OpenDevice);
    }
    catch (const std::system_error&)
    {
        if (!OpenDevice()) // no thread to spare: open it here
            ReportNoDevice();
    }
}

void OpenAlClose()
{
    Settle();
    if (!g_device)
        return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    // Buffers of sounds still held by the engine go with the device; their clips know it from
    // the generation and do not touch them again.
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

bool OpenAlIsOpen()
{
    Settle();
    return g_device != nullptr;
}

int OpenAlGeneration()
{
    Settle();
    return g_generation;
}

void OpenAlSetListenerGain(float gain)
{
    if (g_opening)
    {
        g_pendingGain = gain;
        return;
    }
    if (g_device)
        alListenerf(AL_GAIN, gain);
}

unsigned OpenAlMakeBuffer(const int16_t* samples, int64_t frames, int channels, long rate)
{
    Settle();
    if (!g_device)
        return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alBufferData(buffer, FormatFor(channels), samples, ALsizei(frames * channels * int64_t(sizeof(int16_t))),
                 ALsizei(rate));
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void OpenAlDeleteBuffer(unsigned buffer, int generation)
{
    Settle();
    if (g_device && generation == g_generation)
        alDeleteBuffers(1, &buffer);
}

std::unique_ptr<Voice> MakeOpenAlVoice(std::shared_ptr<const SoundClip> clip, bool loop)
{
    Settle();
    if (!g_device || (clip->whole && (!clip->alBuffer || clip->generation != g_generation)))
        return nullptr;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return nullptr; // every source is in use
    if (clip->whole)
    {
        alSourcei(source, AL_BUFFER, ALint(clip->alBuffer));
        return std::make_unique<WholeVoice>(source, loop);
    }
    auto voice = std::make_unique<StreamVoice>(std::move(clip), loop, source);
    if (!voice->Start())
        return nullptr;
    return voice;
}

} // namespace VX40::internal
