/*
 * Holds one process-wide finder in an atomic, so installing and looking up may happen on different
 * threads, and measures a stream by opening it briefly on an output.
 */
#include "Core/Component/SoundOutput.h"

#include "Platform/SoundKit/SoundStreamIds.h"

#include <atomic>

namespace {
std::atomic<SoundOutputs::Finder> g_finder{nullptr};
} // namespace

SoundOutputs::Finder SoundOutputs::Install(Finder finder)
{
    return g_finder.exchange(finder);
}

ISoundOutput* SoundOutputs::Find(int32_t playerId)
{
    const Finder finder = g_finder.load();
    return finder ? finder(playerId) : nullptr;
}

float SoundOutputs::ProbeLengthSeconds(ISoundOutput& output, Stream& stream)
{
    // Not the one shared probe id: two probes at once must not meet.
    const int32_t probe = SoundStreamIds::Instance().Acquire();
    float seconds = 0.0f;
    try {
        output.OpenStream(&stream, probe, false, 0.0f, 0.0f, 0.0f);
        // 2500 ms becomes 2.5 seconds.
        seconds = static_cast<float>(output.GetLengthMs(probe)) * 0.001f;
    } catch (...) {
        output.CloseStream(probe);
        SoundStreamIds::Instance().Release(probe);
        throw;
    }
    // Closed before the id is released, so no other caller can acquire the id while this stream is
    // still open under it.
    output.CloseStream(probe);
    SoundStreamIds::Instance().Release(probe);
    return seconds;
}
