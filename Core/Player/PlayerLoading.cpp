// How a presentation gets from a URL into the player: the stream opened on
// the host's thread, the load run on the control thread (or the caller's,
// when asked), the progress the file reader reports, and the activation
// that ends a successful load.
#include "Common/Code/QVLog.h"
#include "Core/Player/Player.h"
#include "Core/Player/PlayerCommandRecords.h"
#include "Core/Player/PlayerLoadSink.h"
#include "Core/Presentation/Presentation.h"
#include "IO/StreamProviderFactory.h"
#include "IO/Url.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>

using namespace PlayerErrors;

namespace {
constexpr int32_t kProgressRunning = 2;
constexpr int32_t kProgressComplete = 3;
constexpr int32_t kProgressFailed = 4;
// Head-room kept on top of the reader's total for the ready phase.
constexpr double kReadyShare = 0.4;

int32_t ProgressCount(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}
} // namespace

int32_t Player::Load(const char16_t* url, int32_t flags)
{
    WideString failure;
    WideString combined(url ? url : u"");
    try {
        combined = Url::Combine(baseUrl_, url ? url : u"").ToString();
        std::unique_ptr<StreamProvider> provider = OpenUrlStream(Url(combined));
        if (!provider)
            ThrowQVException(kSource, 707, kNoStream);
        // The host's thread never waits for a server: an asynchronous load
        // connects where it reads. A local file opens now, so a missing one
        // is answered at once.
        const bool openOnFirstRead = provider->OpensOverNetwork() && !(flags & kLoadSynchronous);
        auto source = std::make_shared<LoadSource>(std::move(provider), openOnFirstRead);
        return StartLoad(source->GetInput(), combined, flags, source);
    } catch (const CIOException& error) {
        failure = error.GetReason();
    } catch (const CQVExceptionClass& error) {
        failure = error.GetMessage();
    } catch (...) {
        // Any other failure: the load answers 0 with no reason to give.
    }
    QVLogMessage(1, kSource, 711, QVLOG_PLAYER, u"\"PLAYER: Cannot load %s: %s\"", combined, failure);
    std::lock_guard hold(loadLock_);
    loadFailure_ = failure;
    return 0;
}

std::u16string Player::GetLoadFailure() const
{
    std::lock_guard hold(loadLock_);
    return std::u16string(loadFailure_.View());
}

void Player::OnStopRequested()
{
    EndControlThreadScripts();
    // A load blocked on a stalled server would outlast the stop's wait.
    std::vector<std::shared_ptr<LoadSource>> reading;
    {
        std::lock_guard hold(loadLock_);
        for (const std::weak_ptr<LoadSource>& open : openSources_) {
            if (std::shared_ptr<LoadSource> source = open.lock())
                reading.push_back(std::move(source));
        }
    }
    for (const std::shared_ptr<LoadSource>& source : reading)
        source->Abort();
}

int32_t Player::LoadStream(InputStream* stream, const char16_t* url, int32_t flags)
{
    try {
        return StartLoad(stream, url ? url : u"", flags, nullptr);
    } catch (...) {
        return 0;
    }
}

void Player::SupersedeEarlierLoads(const std::shared_ptr<LoadSource>& source)
{
    // One load at a time: an earlier one still waiting for the network
    // stops, so the control thread is free to make this load's script
    // world. A local file never waits: its load runs to its end first.
    std::vector<std::shared_ptr<LoadSource>> earlier;
    {
        std::lock_guard hold(loadLock_);
        std::erase_if(openSources_, [&](const std::weak_ptr<LoadSource>& open) {
            std::shared_ptr<LoadSource> held = open.lock();
            if (!held)
                return true;
            if (!held->WaitsForNetwork())
                return false;
            earlier.push_back(std::move(held));
            return true;
        });
        if (source) {
            streamProvider_ = source;
            openSources_.push_back(source);
        }
        loadFailure_ = WideString();
    }
    for (const std::shared_ptr<LoadSource>& load : earlier)
        load->Supersede();
}

int32_t Player::StartLoad(InputStream* stream, const WideString& url, int32_t flags,
                          const std::shared_ptr<LoadSource>& source)
{
    SupersedeEarlierLoads(source);
    // A presentation without its script world would play without its
    // behaviors: the load fails instead, saying why.
    const int32_t id = manager_.CreatePresentation();
    if (id == 0)
        ThrowQVException(kSource, 743, kNoPresentationMade);
    presentationId_ = id;
    if (flags & kLoadSynchronous) {
        LoadAndWait(id, stream, url, source);
        return id;
    }
    RefHolder<LoadRecord> record(new LoadRecord(id, url, stream, source));
    // A refused post loads nothing: no id is promised.
    if (!controller_ || !controller_->PostCommand(kLoadPresentation, record.Get(), nullptr))
        return 0;
    return id;
}

void Player::LoadAndWait(int32_t presentationId, InputStream* stream, const WideString& url,
                         const std::shared_ptr<LoadSource>& source)
{
    // The parse announces each new component to the presentation's script
    // world, which only its own thread may touch: the load runs there, and
    // this thread waits without the frame lock the control thread needs.
    std::exception_ptr failure;
    const bool ran = RunOnControlThread([&] {
        try {
            LoadOnThisThread(presentationId, stream, url, source);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    if (!ran)
        ThrowQVException(kSource, 690, kLoadFailed, url);
}

void Player::LoadOnThisThread(int32_t presentationId, InputStream* stream, const WideString& url,
                              const std::shared_ptr<LoadSource>& source)
{
    QVLogMessage(1, kSource, 660, QVLOG_PLAYER, u"\"PLAYER: Loading presentation file: %s\"", url);
    dirty_ = true;
    // No frame runs meanwhile: the ready step makes the new presentation the
    // active one before the load builds its instances.
    std::unique_lock<CriticalSection> noFrames;
    if (CriticalSection* frames = controller_ ? controller_->GetFrameLock() : nullptr)
        noFrames = std::unique_lock<CriticalSection>(*frames);
    PlayerLoadSink sink(*this, presentationId, source.get(), url);
    try {
        Guid documentId;
        manager_.ParseInto(&documentId, presentationId, stream, url, &sink, true, nullptr, nullptr);
    } catch (...) {
        ThrowQVException(kSource, 676, kLoadFailed, url);
    }
}

void Player::ReportProgress(int32_t state, int32_t done, int32_t total)
{
    hostProxy_.LoadProgress(state, u"", done, total);
}

void Player::StartLoadProgress()
{
    Reporting(257, false, [&] {
        QVLogMessage(1, kSource, 240, QVLOG_PLAYER, u"\"PLAYER: Client load state started.\"");
        loadCount_ = 0;
        loadTotal_ = 100;
        return true;
    });
}

void Player::AdvanceLoadProgress(uint32_t count, uint32_t total)
{
    Reporting(257, false, [&] {
        // A file without a record total reports none; the default stays.
        if (total == 0)
            return true;
        loadTotal_ = ProgressCount(int64_t{total} + static_cast<int64_t>(total * kReadyShare));
        // The reader's final call (count = total) only sizes the ready
        // phase: a file of fewer than 100 records still ends on its own
        // total.
        if (count >= total)
            return true;
        loadCount_ = ProgressCount(count);
        ReportProgress(kProgressRunning, loadCount_, loadTotal_);
        return true;
    });
}

void Player::FinishReady(int32_t id, HRESULT result)
{
    Reporting(304, false, [&] {
        dirty_ = true;
        QVLogMessage(1, kSource, 270, QVLOG_PLAYER, u"\"PLAYER: Begin Client load state ready.\"");
        if (result < 0)
            RaiseQVException(kSource, 273, kLoadFailed, result);
        const int32_t total = loadTotal_;
        const int32_t step = static_cast<int32_t>(total * kReadyShare) / 2;
        const auto advance = [&] {
            loadCount_ = static_cast<int32_t>(std::min<int64_t>(int64_t{loadCount_} + step, total));
            ReportProgress(kProgressRunning, loadCount_, total);
        };
        advance();
        if (!manager_.FindPresentation(id))
            ThrowQVException(kSource, 283, kPlayerFailure);
        advance();
        ReportProgress(kProgressComplete, total, total);
        manager_.SetActivePresentation(id);
        if (!activePresentation_)
            ThrowQVException(kSource, 299, kNothingActivated);
        QVLogMessage(1, kSource, 301, QVLOG_PLAYER, u"\"PLAYER: End Client load state ready.\"");
        return true;
    });
}

void Player::FinishComplete(const LoadSource* source, HRESULT result, const WideString& url, const WideString& cause)
{
    Reporting(327, false, [&] {
        dirty_ = true;
        QVLogMessage(1, kSource, 315, QVLOG_PLAYER, u"\"PLAYER: Client load state complete (0x%08X).\"",
                     static_cast<uint32_t>(result));
        if (result < 0) {
            QVLogMessage(1, kSource, 316, QVLOG_PLAYER, u"\"PLAYER: Cannot load %s: %s\"", url, cause);
            hostProxy_.LoadFailed(result, url.GetText(), cause.GetText());
            ReportProgress(kProgressFailed, result, result);
        }
        // The load lets go of its own source; a later load's stays.
        std::lock_guard hold(loadLock_);
        if (!source || streamProvider_.get() == source)
            streamProvider_.reset();
        return true;
    });
}
