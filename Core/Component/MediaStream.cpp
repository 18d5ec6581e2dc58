/*
 * Holds a media download in one growing memory buffer while a decoder reads it from another
 * thread. Open starts a MediaDownload with this object as its sink; the sink calls append bytes on
 * the download's thread, and Read copies them out, waiting while too few are ahead. One lock
 * guards the shared state, and changed_ wakes both a reader short of data and a download held back
 * for being too far ahead. The functions that set single flags, such as OnError and OnComplete,
 * expect the lock to be held already. Close ends both waits, cuts the download off and only then
 * resets the state.
 */
#include "Core/Component/MediaStream.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "IO/IOError.h"
#include "IO/Seekable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr const char16_t* kMediaStreamSource = u"Core\\Component\\MediaStream";
constexpr const char16_t* kNotStartedText = u"\"COMPONENT: Media stream download of %s did not start.\"";
constexpr const char16_t* kStalledText =
    u"\"COMPONENT: Media stream download of %s stalled: nothing came for %lu s; it is given up.\"";
constexpr const char16_t* kNotStoppedText =
    u"\"COMPONENT: Media stream download of %s did not stop in %lu ms; left to end by itself.\"";
// A frame header is four bytes: a scan resumes this far before where the
// last one ended, so a header cut by a chunk's end is still found.
constexpr int32_t kHeaderOverlap = 3;

} // namespace

MediaStream::MediaStream(const MediaStreamLimits& limits) : limits_(limits) {}

MediaStream::~MediaStream()
{
    Close();
}

// Moves only within the bytes already received and never waits for more: with 10000 received,
// position 9999 is accepted and 10000 gives -1. Any origin other than start or current means the
// last byte, and the offset is then ignored. The sum is made in 64 bits so that it cannot
// overflow.
int32_t MediaStream::Seek(int32_t origin, int32_t offset)
{
    std::lock_guard hold(lock_);
    int64_t position = 0;
    if (origin == kSeekFromStart) {
        position = offset;
    } else if (origin == kSeekFromCurrent) {
        position = int64_t{readPosition_} + offset;
    } else {
        // Until the download completes nobody knows where the end is.
        if (!complete_)
            return -1;
        position = int64_t{totalLength_} - 1;
    }
    if (position < 0 || position >= received_)
        return -1;
    readPosition_ = static_cast<int32_t>(position);
    // Moving forward leaves fewer bytes ahead, which may let a held-back download go on.
    changed_.notify_all();
    return 0;
}

int32_t MediaStream::Tell()
{
    std::lock_guard hold(lock_);
    return readPosition_;
}

int32_t MediaStream::Read(void* buffer, int32_t count)
{
    std::unique_lock hold(lock_);
    if (count > kMaxReadCount) {
        OnError();
        return 0;
    }
    if (count <= 0 || !buffer)
        return 0;
    // MayHandOut can clear ready_, so it is asked with the lock held, and again after each
    // wake-up.
    while (!readerReleased_ && !MayHandOut())
        changed_.wait(hold);
    // A closed stream has nothing more to give, whatever is still held.
    if (!open_ || readerReleased_)
        return 0;
    // May be less than asked for: with 10000 bytes received, all of the media, and the position at
    // 9500, a request for 4096 gets 500 and the next one 0.
    const int32_t handed = static_cast<int32_t>(std::min<int64_t>(count, BytesAhead()));
    if (handed <= 0)
        return 0;
    std::memcpy(buffer, buffer_.get() + readPosition_, static_cast<size_t>(handed));
    readPosition_ += handed;
    // A download held back by this reader may go on.
    changed_.notify_all();
    return handed;
}

// Once the download is over, whatever is held may be read. Before that the stream must be ready
// and more than kBufferingAhead bytes ahead; falling to that mark clears ready_, and the reader
// then waits until OnDownloadData finds the stream ready again or the download ends.
bool MediaStream::MayHandOut()
{
    if (complete_ || !downloading_)
        return true;
    if (ready_ && BytesAhead() > kBufferingAhead)
        return true;
    if (ready_)
        ClearReady();
    return false;
}

int64_t MediaStream::BytesAhead() const
{
    return std::max<int64_t>(0, int64_t{received_} - readPosition_);
}

void MediaStream::Close()
{
    std::shared_ptr<MediaDownload> download = std::move(download_);
    std::unique_ptr<Thread> thread = std::move(thread_);
    {
        // First: a download held back by the reader waits inside its sink
        // call, which disconnecting waits for.
        std::lock_guard hold(lock_);
        open_ = false;
        downloading_ = false;
        changed_.notify_all();
    }
    // Done without lock_: a sink call under way may need it to return, and Disconnect waits for
    // that call. Afterwards no sink call can touch the buffer that Reset frees.
    if (download) {
        download->RequestStop();
        download->Disconnect();
    }
    if (thread)
        WaitForDownloadThread(*thread);
    Reset();
}

void MediaStream::Abandon()
{
    // A download that failed first was told already: its cut is why the
    // reader failed.
    const bool told = HasError();
    Close();
    std::lock_guard hold(lock_);
    // Close has cleared the flag, so an earlier error is put back silently; OnError runs only for
    // a new one.
    if (told)
        error_ = true;
    else
        OnError();
}

bool MediaStream::FailIfStalled()
{
    WideString url;
    {
        std::lock_guard hold(lock_);
        // Time spent held back by the reader is no stall. With stallMs at 30000, 29999 ms without
        // progress still passes and 30000 fails. Clearing downloading_ below makes a stall count
        // once and lets a waiting reader have the bytes that are left.
        if (!downloading_ || complete_ || error_ || heldBack_ || NowMs() - progressMs_ < limits_.stallMs)
            return false;
        downloading_ = false;
        changed_.notify_all();
        url = url_.ToString();
        OnError();
    }
    // Told outside the lock: the download and the decoder need it meanwhile.
    QVLogAuthorNotice(1, kMediaStreamSource, __LINE__, QVLOG_COMPONENT, kStalledText, url,
                      static_cast<unsigned long>(limits_.stallMs / 1000));
    // The thread ends once its read is aborted; whatever it still hands
    // over changes nothing.
    if (download_)
        download_->RequestStop();
    return true;
}

int64_t MediaStream::NowMs() const
{
    return limits_.stallClock ? limits_.stallClock() : FrameTimer::SteadyClockMs();
}

void MediaStream::WaitForDownloadThread(Thread& thread)
{
    // The thread is disconnected: it touches nothing of this stream any more,
    // so one that will not end is let go rather than waited for.
    if (thread.GetHandle() == std::this_thread::get_id()) {
        // Closing from inside a sink call runs on the download's own thread, which cannot join
        // itself.
        thread.Detach();
        return;
    }
    bool stopped = false;
    // A join that raises leaves stopped false, so the thread is detached like one that ran out of
    // time.
    Swallowing([&] { stopped = thread.JoinFor(limits_.closeWaitMs); });
    if (stopped)
        return;
    QVLogMessage(1, kMediaStreamSource, __LINE__, QVLOG_COMPONENT, kNotStoppedText, url_.ToString(), limits_.closeWaitMs);
    thread.Detach();
}

bool MediaStream::IsOpen() const
{
    return ReadFlag(&MediaStream::open_);
}

// Makes a waiting Read, and later ones, return 0 without closing the stream or dropping its bytes,
// until TakeReader or a reset.
void MediaStream::ReleaseReader()
{
    std::lock_guard hold(lock_);
    readerReleased_ = true;
    changed_.notify_all();
}

void MediaStream::TakeReader()
{
    std::lock_guard hold(lock_);
    readerReleased_ = false;
}

void MediaStream::SetDecodedByteAccount(std::shared_ptr<DecodedByteAccount> account)
{
    std::lock_guard hold(lock_);
    if (account_ == account)
        return;
    if (account_)
        account_->Refund(chargedBytes_);
    // Blocks already held are not charged to the new account; only those added from now on are.
    chargedBytes_ = 0;
    account_ = std::move(account);
}

void MediaStream::Fail()
{
    std::lock_guard hold(lock_);
    OnError();
}

void MediaStream::Open(const WideString& url, Pacing pacing)
{
    Close();
    // Held until download_ and thread_ are stored: the sink calls take the same lock, so the first
    // report waits for that. Whatever raises while starting is logged and shows as the error flag
    // instead of reaching the caller.
    std::lock_guard hold(lock_);
    try {
        url_ = Url(url);
        open_ = true;
        downloading_ = true;
        pacing_ = pacing;
        // The stall time runs from here, so a connection that never answers counts as a stall too.
        progressMs_ = NowMs();
        MediaDownloadSink& sink = *this;
        auto download = std::make_shared<MediaDownload>(url_, sink, limits_.rateClock);
        auto thread = std::make_unique<Thread>(download.get(), 0, false);
        MediaDownload::Start(download, *thread);
        download_ = std::move(download);
        thread_ = std::move(thread);
    } catch (...) {
        downloading_ = false;
        QVLogMessage(1, kMediaStreamSource, __LINE__, QVLOG_COMPONENT, kNotStartedText, url_.ToString());
        OnError();
    }
}

WideString MediaStream::GetUrlText() const
{
    std::lock_guard hold(lock_);
    return url_.ToString();
}

bool MediaStream::ReadFlag(bool MediaStream::*flag) const
{
    std::lock_guard hold(lock_);
    return this->*flag;
}

bool MediaStream::IsComplete() const
{
    return ReadFlag(&MediaStream::complete_);
}

bool MediaStream::IsReady() const
{
    return ReadFlag(&MediaStream::ready_);
}

bool MediaStream::HasError() const
{
    return ReadFlag(&MediaStream::error_);
}

bool MediaStream::IsConnected() const
{
    return ReadFlag(&MediaStream::connected_);
}

bool MediaStream::HasFailedAfterConnecting() const
{
    // Both flags are read under one lock; two separate getters could see states from different
    // moments.
    std::lock_guard hold(lock_);
    return connected_ && error_;
}

void MediaStream::OnBuffered()
{
    ready_ = true;
}

void MediaStream::ClearReady()
{
    ready_ = false;
}

void MediaStream::OnComplete()
{
    complete_ = true;
    totalLength_ = received_;
    // Media too short to reach the ready mark becomes ready by being complete.
    if (!ready_)
        OnBuffered();
}

void MediaStream::OnError()
{
    error_ = true;
}

void MediaStream::OnConnect()
{
    connected_ = true;
}

void MediaStream::OnDownloadConnected()
{
    std::lock_guard hold(lock_);
    OnConnect();
}

void MediaStream::OnDownloadData(const uint8_t* bytes, int32_t count, double bytesPerSecond)
{
    std::unique_lock hold(lock_);
    Append(bytes, count);
    if (neededRate_ == kUnknownRate)
        Sniff();
    progressMs_ = NowMs();
    changed_.notify_all();
    const bool fullAhead = pacing_ == Pacing::ByReader && BytesAhead() >= limits_.maxAheadBytes;
    // A full buffer counts as ready even at a slow rate; otherwise the reader would wait for
    // ready_ while the download waited for the reader.
    if (!ready_ && ((bytesPerSecond > neededRate_ && BytesAhead() >= kReadyAhead) || fullAhead))
        OnBuffered();
    if (!fullAhead)
        return;
    // Far enough ahead: the download waits for the reader (or the close).
    heldBack_ = true;
    changed_.wait(hold, [this] { return !open_ || !downloading_ || BytesAhead() < limits_.maxAheadBytes; });
    heldBack_ = false;
    // Restarted so that a long wait for the reader is not taken for a stall as soon as the
    // download goes on.
    progressMs_ = NowMs();
}

void MediaStream::OnDownloadEnded(bool complete)
{
    std::lock_guard hold(lock_);
    // Also on failure: the reader can still use up the bytes that arrived before it.
    downloading_ = false;
    changed_.notify_all();
    if (complete)
        OnComplete();
    else
        OnError();
}

void MediaStream::Append(const uint8_t* bytes, int32_t count)
{
    if (count <= 0)
        return;
    // An exception from here leaves through the sink call and ends the download as failed.
    if (int64_t{received_} + count > limits_.maxBytes)
        ThrowIOException(u"the media is larger than a stream may hold");
    // Grown a block at a time and never shrunk while open.
    while (int64_t{blocks_} * kBlockSize < int64_t{received_} + count) {
        if (account_ && !account_->TryCharge(kBlockSize))
            ThrowIOException(u"the media's downloaded bytes pass the presentation's budget of bytes held (its decoded "
                             u"items and downloaded media together)");
        // Noted before the allocation, so that Reset refunds the charge even if realloc fails.
        chargedBytes_ += account_ ? kBlockSize : 0;
        // If a block were 10000 bytes, 9000 held and 8000 new bytes would need 17000, so a second
        // block would bring the size to 20000.
        const size_t size = static_cast<size_t>(blocks_ + 1) * kBlockSize;
        void* grown = std::realloc(buffer_.get(), size);
        if (!grown)
            ThrowIOException(u"out of memory for the media");
        // A successful realloc has already taken over the old memory; resetting the pointer
        // without releasing it first would free that memory twice.
        static_cast<void>(buffer_.release());
        buffer_.reset(static_cast<uint8_t*>(grown));
        ++blocks_;
    }
    std::memcpy(buffer_.get() + received_, bytes, static_cast<size_t>(count));
    received_ += count;
}

void MediaStream::Sniff()
{
    // Each byte is looked at once: the earlier bytes held no header.
    const int32_t from = std::max(0, sniffedTo_ - kHeaderOverlap);
    // After 8000 bytes have been looked at, the next scan starts at 7997; the first starts at 0.
    sniffer_.Analyse(buffer_.get() + from, int64_t{received_} - from);
    sniffedTo_ = received_;
    // Bits become bytes to compare with the download rate: 128000 bits per second need 16000 bytes
    // per second. Once the rate is known, later chunks are not scanned.
    if (sniffer_.Found())
        neededRate_ = sniffer_.GetBitRate() * 0.125;
}

void MediaStream::Reset()
{
    std::lock_guard hold(lock_);
    url_ = Url();
    buffer_.reset();
    // Refunded before the count is cleared. The account itself stays, so the next Open charges the
    // same one.
    if (account_)
        account_->Refund(chargedBytes_);
    chargedBytes_ = 0;
    received_ = 0;
    readPosition_ = 0;
    blocks_ = 0;
    ready_ = false;
    complete_ = false;
    error_ = false;
    connected_ = false;
    open_ = false;
    readerReleased_ = false;
    downloading_ = false;
    pacing_ = Pacing::ByReader;
    progressMs_ = 0;
    heldBack_ = false;
    neededRate_ = kUnknownRate;
    totalLength_ = kUnknownLength;
    sniffer_ = MpegAudioSniffer();
    sniffedTo_ = 0;
}
