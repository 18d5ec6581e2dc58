#pragma once
// What a media source and its decode worker share. Everything but the stop
// flag is guarded by `lock`; the sink is used only under `sinkLock`, so a
// stop that clears it is never followed by a call into it. The worker holds
// the state too, so the state outlives a worker left to end alone.
#include "Platform/Media/MediaAudioSink.h"
#include "Platform/Media/MediaLimits.h"
#include "Platform/Media/VideoFrameQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace Media {

struct MediaSourceState {
    // Read by FFmpeg's interrupt callback while a read blocks.
    std::atomic<bool> stopping{false};

    std::mutex lock;
    // Wakes the worker: a command, room in the queue, a stop.
    std::condition_variable wake;
    // Tells a stop that the worker ended.
    std::condition_variable ended;
    bool paused = true;
    // Decode until one picture is queued even while paused (the picture at
    // the start or at a seek target).
    bool fillOnePicture = true;
    std::optional<double> seekTarget;
    // Counts seeks: frames decoded before the latest one are not queued.
    uint64_t seekCount = 0;
    bool drained = false;
    bool endReported = false;
    bool failed = false;
    std::string error;
    bool workerEnded = false;
    VideoFrameQueue frames{kFrameQueueCapacity};

    std::mutex sinkLock;
    MediaAudioSink* sink = nullptr;
};

} // namespace Media
