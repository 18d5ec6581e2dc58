#pragma once
// Caps on what a media source may make us allocate or hold.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Media {

// A video wider or higher than this is refused before its frames are
// allocated.
constexpr int32_t kMaxVideoSide = 4096;
// Decoded frames waiting for the reader: at most this many, and no more
// than fit the bytes below, but at least two (one shown, one coming).
constexpr size_t kFrameQueueCapacity = 8;
constexpr size_t kFrameQueueBytes = size_t{32} << 20;
constexpr size_t kFrameQueueLeast = 2;
// Decoded audio the source keeps while its sink is full (seconds).
constexpr double kMaxPendingAudioSeconds = 10.0;
// Packets in a row that fail to decode before the source gives up.
constexpr int32_t kMaxConsecutiveDecodeErrors = 64;
// Channel and rate limits of the audio we resample.
constexpr int32_t kMaxAudioChannels = 16;
constexpr int32_t kMaxAudioRate = 384000;
// How long a stop waits for the worker before leaving it to end alone.
constexpr int32_t kStopWaitMs = 2000;
// How long opening and probing a source may take (a server that trickles
// its headers or its first bytes fails the open then).
constexpr std::chrono::milliseconds kOpenTimeout{30000};
// How long one network read (a few KB) may take while the media plays: a
// transfer slower than that has stalled, and fails.
constexpr std::chrono::milliseconds kReadTimeout{30000};

} // namespace Media
