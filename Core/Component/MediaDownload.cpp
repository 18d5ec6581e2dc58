/*
 * Runs one transfer from opening a URL to its end, turning a failure that no stop caused into a
 * log entry and a last sink call. Start gives the object a reference to itself, Run takes that
 * over and calls Transfer, which reads chunk by chunk and passes the bytes on through Report. Two
 * locks serve the calls from other threads: one covers the sink pointer and the calls made on it,
 * the other the provider that a stop aborts.
 */
#include "Core/Component/MediaDownload.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/DownloadRateMeter.h"
#include "Core/Utility/Thread.h"
#include "IO/IOError.h"
#include "IO/StreamProviderFactory.h"

#include <array>
#include <exception>
#include <utility>

namespace {

constexpr const char16_t* kMediaDownloadSource = u"Core\\Component\\MediaStream";
constexpr const char16_t* kFailedText = u"\"COMPONENT: Media stream download of %s failed: %s\"";

} // namespace

MediaDownload::MediaDownload(const Url& url, MediaDownloadSink& sink, FrameTimer::Clock rateClock)
    : url_(url), rateClock_(std::move(rateClock)), sink_(&sink)
{
}

MediaDownload::~MediaDownload() = default;

void MediaDownload::Start(const std::shared_ptr<MediaDownload>& download, Thread& thread)
{
    download->keepAlive_ = download;
    try {
        thread.Start();
    } catch (...) {
        // Without a running thread nobody would take this reference over, and the object would
        // keep itself alive for good.
        download->keepAlive_.reset();
        throw;
    }
}

void MediaDownload::RequestStop()
{
    // Set before the lock is taken: MakeProvider checks it after storing the provider under the
    // same lock, so a stop that comes before there is a provider still aborts it.
    stop_ = true;
    std::lock_guard hold(providerLock_);
    if (provider_)
        provider_->Abort();
}

void MediaDownload::Disconnect()
{
    std::lock_guard hold(sinkLock_);
    sink_ = nullptr;
}

template <typename Call>
void MediaDownload::Report(Call&& call)
{
    // Held during the call itself, which is what makes Disconnect wait; the mutex is recursive, so
    // a sink may disconnect from inside its own call.
    std::lock_guard hold(sinkLock_);
    if (sink_)
        call(*sink_);
}

int32_t MediaDownload::Run(int32_t)
{
    // Lives until this returns, even when its owner has let go.
    const std::shared_ptr<MediaDownload> self = std::move(keepAlive_);
    WideString reason;
    try {
        Transfer();
        return 0;
    } catch (const CIOException& error) {
        reason = error.GetReason().IsEmpty() ? WideString(error.GetMessage()) : error.GetReason();
    } catch (const CTuvikException& error) {
        reason = error.GetMessage();
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = u"unknown exception";
    }
    // Aborting the provider can make the read raise, so an error after a stop is not reported as a
    // failure.
    if (stop_)
        return 0;
    QVLogAuthorNotice(1, kMediaDownloadSource, __LINE__, QVLOG_COMPONENT, kFailedText, url_.ToString(), reason);
    Swallowing([this] { Report([](MediaDownloadSink& sink) { sink.OnDownloadEnded(false); }); });
    return 0;
}

void MediaDownload::Transfer()
{
    Stream* input = MakeProvider().GetInputStream();
    if (!input)
        ThrowIOException(u"the URL gave no stream");
    Report([](MediaDownloadSink& sink) { sink.OnDownloadConnected(); });

    DownloadRateMeter meter = rateClock_ ? DownloadRateMeter(rateClock_) : DownloadRateMeter();
    meter.Start();
    std::array<uint8_t, kReadSize> chunk;
    while (!stop_) {
        const int32_t count = input->Read(chunk.data(), kReadSize);
        // A larger count would send the sink past the end of chunk; zero is valid and means the
        // end of the data.
        if (count < 0 || count > kReadSize)
            ThrowIOException(u"the stream answered an impossible byte count");
        meter.Add(count);
        if (count == 0) {
            Report([](MediaDownloadSink& sink) { sink.OnDownloadEnded(true); });
            return;
        }
        Report([&](MediaDownloadSink& sink) { sink.OnDownloadData(chunk.data(), count, meter.GetRate()); });
    }
}

StreamProvider& MediaDownload::MakeProvider()
{
    std::unique_ptr<StreamProvider> made = CreateStreamProvider(url_);
    std::lock_guard hold(providerLock_);
    provider_ = std::move(made);
    if (stop_)
        provider_->Abort();
    return *provider_;
}
