// What starting a sound costs the frame: opening streamed versus whole sounds, starting a
// stream (its first buffers are decoded at Play), and one manager update with many voices.
// The device benchmarks use OpenAL Soft's output-less driver when no other device is set.
#include "vxcore/internal.h"
#include "vxcore/sound.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {

// A 20 s stereo 44.1 kHz tone: the size of a soundtrack excerpt.
std::string MakeLongSound()
{
    static std::string base;
    if (!base.empty())
        return base;
    char pattern[] = "/tmp/zk_bench_sound_XXXXXX";
    base = std::string(::mkdtemp(pattern)) + "/music";
    const int rate = 44100, frames = rate * 20;
    std::ofstream out(base + ".raw", std::ios::binary);
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = int16_t(6000 * std::sin(i * 0.0627));
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    out.close();
    const std::string encode = "oggenc -Q -r -B 16 -C 2 -R 44100 -o '" + base + ".ogg' '" + base + ".raw'";
    if (std::system(encode.c_str()) != 0)
        base.clear();
    return base;
}

bool StartDevice()
{
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    internal::SoundStart(false);
    return TSoundManager::GetInstance()->HasDevice();
}

void BM_GetStreamed(benchmark::State& state)
{
    const std::string name = MakeLongSound();
    StartDevice();
    for (auto _ : state)
        benchmark::DoNotOptimize(TSound::Get(name, false)); // released at once: opened anew each time
    internal::SoundStop();
}
BENCHMARK(BM_GetStreamed)->Unit(benchmark::kMillisecond);

void BM_GetWholeWithDevice(benchmark::State& state)
{
    const std::string name = MakeLongSound();
    if (!StartDevice())
        state.SkipWithError("no audio device");
    for (auto _ : state)
        benchmark::DoNotOptimize(TSound::Get(name, true));
    internal::SoundStop();
}
BENCHMARK(BM_GetWholeWithDevice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlayStreamedWithDevice(benchmark::State& state)
{
    const std::string name = MakeLongSound();
    if (!StartDevice())
        state.SkipWithError("no audio device");
    auto sound = TSound::Get(name, false);
    for (auto _ : state)
        sound->Play(false, 0)->Kill();
    internal::SoundStop();
}
BENCHMARK(BM_PlayStreamedWithDevice)->Unit(benchmark::kMillisecond);

void BM_SilentUpdateWith32Voices(benchmark::State& state)
{
    const std::string name = MakeLongSound();
    internal::SoundStart(true);
    auto sound = TSound::Get(name, false);
    std::vector<std::shared_ptr<TSoundInstance>> playing;
    for (int i = 0; i < 32; ++i)
        playing.push_back(sound->Play(true, 0));
    for (auto _ : state)
        TSoundManager::GetInstance()->Update();
    internal::SoundStop();
}
BENCHMARK(BM_SilentUpdateWith32Voices)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
