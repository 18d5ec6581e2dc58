#pragma once
// The download behind a media stream, run on a thread of its own: it opens
// the URL through the IO library's provider for its scheme, reads the bytes
// 8000 at a time and hands them, with the measured download rate, to its
// sink. Stopping aborts a read that waits for the network. The sink can be
// disconnected at any time; after that the download touches nothing outside
// itself, so its owner may go while the thread still runs out.
#include "Core/Utility/FrameTimer.h"
#include "Core/Utility/Runnable.h"
#include "IO/StreamProvider.h"
#include "IO/Url.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class Thread;

// What a download reports, always on its own thread and one call at a time.
// The calls may raise: the download then ends as failed.
class MediaDownloadSink {
public:
    // The URL answered and its bytes can be read.
    virtual void OnDownloadConnected() = 0;
    virtual void OnDownloadData(const uint8_t* bytes, int32_t count, double bytesPerSecond) = 0;
    // The end of the data (complete) or a failure; not called when the
    // download was stopped.
    virtual void OnDownloadEnded(bool complete) = 0;

protected:
    ~MediaDownloadSink() = default;
};

class MediaDownload final : public Runnable {
public:
    static constexpr int32_t kReadSize = 8000;

    // The rate is measured on the clock given, or on the steady clock.
    MediaDownload(const Url& url, MediaDownloadSink& sink, FrameTimer::Clock rateClock = {});
    ~MediaDownload();
    MediaDownload(const MediaDownload&) = delete;
    MediaDownload& operator=(const MediaDownload&) = delete;

    // Starts the thread, which must run this download. The download keeps
    // itself alive until its run ends, whoever lets go of it first.
    static void Start(const std::shared_ptr<MediaDownload>& download, Thread& thread);
    // From any thread: ends the download soon (a network read that waits is
    // aborted); it reports nothing more about its end.
    void RequestStop();
    // From any thread: no sink call is made once this returns (one under
    // way is waited for).
    void Disconnect();

    int32_t Run(int32_t argument) override;

private:
    void Transfer();
    StreamProvider& MakeProvider();
    template <typename Call>
    void Report(Call&& call);

    Url url_;
    const FrameTimer::Clock rateClock_;
    std::atomic<bool> stop_{false};
    // Set before the thread starts; the thread takes it over.
    std::shared_ptr<MediaDownload> keepAlive_;

    std::recursive_mutex sinkLock_;
    MediaDownloadSink* sink_;

    // Guards provider_ against RequestStop from another thread.
    std::mutex providerLock_;
    std::unique_ptr<StreamProvider> provider_;
};
