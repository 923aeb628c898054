// What makes one playing instance audible (an OpenAL source) or keeps its time (the silent voice).
#pragma once

#include "vxcore/types.h"

#include <cstdint>
#include <memory>

namespace VX40::internal {

// A sound as loaded: the Ogg file's facts, plus the decoded data when it was loaded whole
// while a device was open.
struct SoundClip
{
    str path;
    bool whole = false;
    int channels = 0;
    long rate = 0;
    int64_t frames = 0;
    double duration = 0.0; // seconds
    unsigned alBuffer = 0; // 0: none (streamed, or no device when it was loaded)
    int generation = 0;    // the device the buffer belongs to

    SoundClip() = default;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
    ~SoundClip();
};

// What a voice did since it was last asked.
struct VoiceProgress
{
    int wraps = 0;      // a looping voice started over this many times
    bool ended = false; // a voice that does not loop played its last frame
};

class Voice
{
public:
    // Releases whatever the voice holds on the device; the sound stops at once.
    virtual ~Voice() = default;
    virtual void SetGain(float gain) = 0;
    virtual void Pause(bool pause) = 0;
    // Called once per frame on the main thread: feeds streams and reports progress.
    virtual VoiceProgress Update() = 0;
    virtual double PositionSeconds() const = 0;
};

// Plays against the platform clock (vxTimeMs), so a fixed-step run times its sounds exactly.
std::unique_ptr<Voice> MakeSilentVoice(std::shared_ptr<const SoundClip> clip, bool loop);

// --- OpenAL (sound_openal.cpp) ---
// Starts opening the default device (and making its context current) on another thread; the
// first use of the device waits for it. When none opens, that first use logs it and sounds play
// silently.
void OpenAlStartOpening();
void OpenAlClose();
bool OpenAlIsOpen();
// Changes every time a device is opened, so data made for an older device is never used.
int OpenAlGeneration();
void OpenAlSetListenerGain(float gain);
// Uploads interleaved 16-bit frames; 0 on failure.
unsigned OpenAlMakeBuffer(const int16_t* samples, int64_t frames, int channels, long rate);
void OpenAlDeleteBuffer(unsigned buffer, int generation);
// A source playing the clip (its buffer when loaded whole, otherwise a stream of the file).
// Null when the device cannot give one; the caller then falls back to a silent voice.
std::unique_ptr<Voice> MakeOpenAlVoice(std::shared_ptr<const SoundClip> clip, bool loop);

} // namespace VX40::internal
