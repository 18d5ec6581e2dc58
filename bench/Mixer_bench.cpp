// The sound kit's mixer under a full load: 128 voices playing looping WAVE
// sounds through the null output, mixed in device-sized blocks of 1024
// frames. `mixer_share_of_real_time` is the mixing thread's CPU time over
// the length of audio mixed (0.01 = 1% of one core); the decoders run on
// threads of their own and are counted apart, with the mixer, in
// `kit_share_of_real_time` (the whole process's CPU time over the audio's
// length). At the output rate (resampling in the decoders) and at half of
// it.
#include "Platform/SoundKit/SoundKit.h"

#include "samples/GeneratedAudio.h"
#include "tests/support/NullOutputMix.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kVoices = SoundKit::kMaxVoices;
constexpr size_t kBlockFrames = 1024;
constexpr size_t kSecondFrames = kTestMixRate;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_Mix128Voices(benchmark::State& state)
{
    const auto sourceRate = static_cast<int32_t>(state.range(0));
    StartKitOnNullOutput();
    MemoryKitFiles::Install();
    std::vector<SoundKit::Stream*> streams;
    for (int32_t voice = 0; voice < kVoices; ++voice) {
        const double hertz = 110.0 + 7.0 * voice;
        SoundKit::Stream* stream = SoundKit::OpenStream(
            MemoryKitFiles::Add(WaveFile(SineSound(sourceRate, 2, static_cast<size_t>(sourceRate), hertz, 0.005))),
            SoundKit::kLoopNormal);
        const int32_t playing = stream ? SoundKit::PlayStream(stream, false) : SoundKit::kNoVoice;
        if (playing == SoundKit::kNoVoice)
            throw std::runtime_error("a voice did not start");
        SoundKit::SetVolume(playing, 200);
        streams.push_back(stream);
    }
    std::vector<float> block(2 * kBlockFrames);
    double mixerCpu = 0;
    double processCpu = 0;
    double audioSeconds = 0;
    for (auto _ : state) {
        const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (size_t done = 0; done < kSecondFrames; done += kBlockFrames)
            SoundKit::AdvanceNullOutput(block.data(), static_cast<int32_t>(kBlockFrames));
        mixerCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        audioSeconds += static_cast<double>((kSecondFrames + kBlockFrames - 1) / kBlockFrames * kBlockFrames) /
                        kTestMixRate;
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["mixer_share_of_real_time"] = mixerCpu / audioSeconds;
    state.counters["kit_share_of_real_time"] = processCpu / audioSeconds;
    for (SoundKit::Stream* stream : streams)
        SoundKit::CloseStream(stream);
    SoundKit::Close();
    MemoryKitFiles::Clear();
}

BENCHMARK(BM_Mix128Voices)->Arg(kTestMixRate)->Arg(kTestMixRate / 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
