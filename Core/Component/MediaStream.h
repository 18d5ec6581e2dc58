#pragma once
// A byte stream over a URL that downloads progressively on a thread of its
// own while it is read. A reader waits until enough has arrived: the stream
// is ready once the download outpaces the media's bit rate (learned from the
// first MPEG audio frame header in the data) with 20000 bytes ahead of the
// reader, and every read while downloading leaves more than 10000 bytes
// ahead; otherwise it goes back to buffering. Once the download has ended
// (complete or failed) readers get what is there; once the stream is closed,
// or its reader is let go, nothing.
//
// The download is paced by the reader: it runs no further than a few
// megabytes ahead of the read position and waits there (the stream is then
// ready whatever the rate), so a reader that stops reading (a decoder that
// failed, a music that is stopped) holds back the download rather than
// letting the body pile up in memory. A stream opened whole downloads to
// the end regardless. Bytes read stay, so a channel can start again from the
// first byte.
//
// A derived class hears the notices by overriding them; they are called
// with the stream's lock held and must not open, close or read the stream.
// A derived class closes the stream in its own destructor, so no notice
// reaches it half-destroyed.
#include "Core/Component/MediaDownload.h"
#include "Core/Component/MpegAudioSniffer.h"
#include "Core/Utility/CriticalSection.h"
#include "Core/Utility/DecodedByteAccount.h"
#include "Core/Utility/FrameTimer.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/Utility/Thread.h"
#include "IO/Stream.h"
#include "IO/Url.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <cstdlib>

struct MediaStreamLimits {
    // How long Close waits for the download thread once it has been told to
    // stop; a thread still running then is left to end by itself.
    uint32_t closeWaitMs = 5000;
    // A download that brings more fails.
    int32_t maxBytes = kMaxStreamedMediaBytes;
    // The clock the download's rate is measured on; empty for the steady
    // clock. Tests give their own.
    FrameTimer::Clock rateClock;
    // The clock stalls are measured on, likewise.
    FrameTimer::Clock stallClock;
    // How far the download may run ahead of the reader.
    int64_t maxAheadBytes = int64_t{4} << 20;
    // A download that brings nothing for this long, while it is not held
    // back by the reader, has stalled (FailIfStalled).
    int64_t stallMs = 30000;
};

class MediaStream : public Stream, private MediaDownloadSink {
public:
    // The most bytes one Read may ask for.
    static constexpr int32_t kMaxReadCount = 9999;
    // Bytes that must lie ahead of the reader before the stream is ready.
    static constexpr int64_t kReadyAhead = 20000;
    // While downloading, a reader that would leave this many or fewer bytes
    // ahead waits for the stream to be ready again.
    static constexpr int64_t kBufferingAhead = 10000;
    static constexpr int32_t kBlockSize = 100000;
    // Needed rate (bytes per second) while the media's bit rate is unknown.
    static constexpr double kUnknownRate = 5000000000.0;
    // The total length while the download runs.
    static constexpr int32_t kUnknownLength = 0x1FFFFFF;

    explicit MediaStream(const MediaStreamLimits& limits = {});
    ~MediaStream() override;
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    // Origin 1 from the start, 2 from the read position: accepted when the
    // new position lies within the bytes received. Origin 3 (and any other)
    // goes to the last byte once the download is complete, the offset
    // ignored; before that the length is unknown and the seek is refused.
    // 0 when accepted, -1 with the position kept.
    int32_t Seek(int32_t origin, int32_t offset) override;
    int32_t Tell() override;
    // Waits as the class comment says, then copies at most count bytes that
    // have arrived. A count above kMaxReadCount is an error (result 0).
    int32_t Read(void* buffer, int32_t count) override;
    // Stops the download, releases a waiting reader, waits a bounded time
    // for the thread and forgets everything received.
    void Close() override;
    // From Open until Close.
    bool IsOpen() const override;
    // Lets the reader go, from any thread: a read waiting for bytes returns
    // at once, and reads give nothing until TakeReader (or the next Open),
    // while the download goes on. So a decoder blocked in the stream ends
    // before its channel closes.
    void ReleaseReader();
    void TakeReader();
    // The download failed here: the error state, and the notice.
    void Fail();
    // What the next downloads charge the memory they hold to; a download
    // that does not fit fails.
    void SetDecodedByteAccount(std::shared_ptr<DecodedByteAccount> account);

    // Closes what was open and starts downloading the URL, paced by the
    // reader or whole; a failure to start is reported through OnError.
    enum class Pacing { ByReader, Whole };
    virtual void Open(const WideString& url, Pacing pacing = Pacing::ByReader);
    // The owner's check, made often (each frame): a download that has
    // brought nothing for the stall time is stopped, with an author's
    // notice and the error notice. True when it stalled now.
    bool FailIfStalled();
    // The reader failed for good (its decoder gave up): the download stops,
    // the bytes go, and the stream is in the error state, with the error
    // notice unless it was there already.
    void Abandon();
    // The URL last opened, as it was downloaded.
    WideString GetUrlText() const;
    bool IsComplete() const;
    bool IsReady() const;
    bool HasError() const;
    bool IsConnected() const;
    // Connected, then failed.
    bool HasFailedAfterConnecting() const;

protected:
    // The notices, each with the stream's lock held.
    virtual void OnBuffered();
    virtual void ClearReady();
    virtual void OnComplete();
    virtual void OnError();
    virtual void OnConnect();

private:
    void OnDownloadConnected() override;
    void OnDownloadData(const uint8_t* bytes, int32_t count, double bytesPerSecond) override;
    void OnDownloadEnded(bool complete) override;

    void Append(const uint8_t* bytes, int32_t count);
    void Sniff();
    int64_t BytesAhead() const;
    // Whether a reader may take bytes now rather than wait.
    bool MayHandOut();
    int64_t NowMs() const;
    void WaitForDownloadThread(Thread& thread);
    bool ReadFlag(bool MediaStream::*flag) const;
    void Reset();

    const MediaStreamLimits limits_;

    // Guards everything below it.
    mutable CriticalSection lock_;
    // Told of every change a waiting reader may care about.
    std::condition_variable_any changed_;
    struct FreeBytes {
        void operator()(uint8_t* bytes) const noexcept { std::free(bytes); }
    };
    std::unique_ptr<uint8_t, FreeBytes> buffer_;
    int32_t received_ = 0;
    int32_t readPosition_ = 0;
    int32_t blocks_ = 0;
    bool ready_ = false;
    bool complete_ = false;
    bool error_ = false;
    bool connected_ = false;
    bool open_ = false;
    bool readerReleased_ = false;
    // The download thread may still deliver.
    bool downloading_ = false;
    Pacing pacing_ = Pacing::ByReader;
    // When the download last brought bytes or was let go on by the reader.
    int64_t progressMs_ = 0;
    // The download waits for the reader to take bytes.
    bool heldBack_ = false;
    double neededRate_ = kUnknownRate;
    int32_t totalLength_ = kUnknownLength;
    std::shared_ptr<DecodedByteAccount> account_;
    // What the buffer holds charged to the account.
    uint64_t chargedBytes_ = 0;
    MpegAudioSniffer sniffer_;
    // Where the next scan for a frame header starts.
    int32_t sniffedTo_ = 0;
    Url url_;

    // The owner's alone (Open, Close).
    std::shared_ptr<MediaDownload> download_;
    std::unique_ptr<Thread> thread_;
};
