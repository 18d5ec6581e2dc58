/*
 * Turns a curl transfer, which delivers through callbacks, into a blocking stream the caller reads
 * from. Open sets the transfer up and drives it until the final response's headers are in; Read
 * drives it further whenever too few bytes are buffered. Curl's callbacks run inside those steps,
 * on the calling thread, and fill the transfer's buffer and flags without a lock. Abort is the
 * call meant for another thread: it touches only the flag and the wake handle, which a mutex
 * protects against a transfer being closed.
 */
#include "Platform/Net/HttpPullStream.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

// Also bounds how late the caller's abort check is asked again while the network is silent.
constexpr int kWaitSliceMs = 100;
constexpr size_t kCompactAfterBytes = 1 << 16;

void InitialiseCurlOnce()
{
    // Global initialisation must not run twice at once, and streams may be opened from several
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The prefix must be given in lower case, since only the text is folded. The text needs no
// terminating zero, as curl's header lines have none.
bool StartsWithNoCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (size_t i = 0; i < prefixLength; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

// State of one transfer. Curl holds raw pointers to this object and to its error buffer, so it
// lives on the heap and keeps its address when its owner is moved.
struct HttpPullStream::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::function<bool()> shouldAbort;
    std::atomic<bool>* abortRequested = nullptr;
    std::string pending;
    size_t readOffset = 0;
    bool finalHeaders = false;
    bool blockHasLocation = false;
    // Where the last redirect pointed; why the transfer was refused here.
    std::string location;
    std::string refusal;
    bool done = false;
    CURLcode result = CURLE_OK;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }

    size_t Unread() const { return pending.size() - readOffset; }

    // Why the transfer failed, in words, with the system's reason when
    // there is one ("Connection refused") and the URL it failed at when a
    // redirect led there.
    std::string Failure() const
    {
        // Curl would report a refusal made in OnHeader only as a failed write, so our own text
        // comes first.
        if (!refusal.empty())
            return refusal;
        std::string text = Reason();
        long osError = 0;
        if (curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0) {
            const std::string system = std::generic_category().message(static_cast<int>(osError));
            // Curl's message often contains the system's reason already; it is added only when
            // absent.
            if (text.find(system) == std::string::npos)
                text += " (" + system + ")";
        }
        long redirects = 0;
        const char* reached = nullptr;
        // The address reached is left out when the reason itself names the redirect's target.
        if (!NamesTheRedirect() && curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK
            && redirects > 0 && curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &reached) == CURLE_OK && reached)
            text += ", after a redirect to " + std::string(reached);
        return text;
    }

    // The failure is the last redirect's, which its reason names.
    bool NamesTheRedirect() const
    {
        // For these two results the trouble lies in the target not followed, which the effective
        // URL would not show.
        return (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_TOO_MANY_REDIRECTS) && !location.empty();
    }

    std::string Reason() const
    {
        // Past the headers' cap libcurl only says it ran out of memory.
        if (result == CURLE_OUT_OF_MEMORY && !finalHeaders)
            return "the server's answer has a header too large";
        if (NamesTheRedirect()) {
            const std::string target = "a redirect to \"" + location + "\"";
            return result == CURLE_TOO_MANY_REDIRECTS
                ? "the server redirected too many times (in a loop?); the last was " + target
                : target + " is not followed: only http and https are, and from https only https";
        }
        // Curl fills the buffer only for some failures; the generic text for the code covers the
        // others.
        return errorText[0] ? errorText : curl_easy_strerror(result);
    }

    bool AbortWanted() const
    {
        // The flag comes first, so an Abort counts even when the caller gave no check.
        if (abortRequested->load())
            return true;
        return shouldAbort && shouldAbort();
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // Body bytes mean the headers are over, so Open can stop waiting.
        transfer->finalHeaders = true;
        try {
            transfer->pending.append(data, bytes);
        } catch (...) {
            // Exceptions must not pass through curl's C code. Failure is any count other than the
            // one offered, hence 1 for an empty piece.
            return bytes == 0 ? 1 : 0; // a short count makes curl fail the transfer
        }
        return bytes;
    }

    // Notes where a header block ends and whether it is the final response:
    // not informational, and not a redirect that will be followed.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // A status line starts a new block: with redirects or a 100 response several blocks arrive
        // in one transfer. The location text is kept, so a later failure can still name the last
        // redirect.
        if (StartsWithNoCase(data, bytes, "http/")) {
            transfer->blockHasLocation = false;
        } else if (StartsWithNoCase(data, bytes, "location:")) {
            transfer->blockHasLocation = true;
            // Skips the nine characters of "location:" and then trims, so "Location: /a" with its
            // line end yields "/a".
            std::string_view value(data + 9, bytes - 9);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
                value.remove_suffix(1);
            // A short count makes curl fail the transfer.
            try {
                if (value.size() > kMaxUrlLength) {
                    transfer->refusal = "the server redirected to a URL longer than "
                        + std::to_string(kMaxUrlLength) + " characters, which is not followed";
                    return 0;
                }
                transfer->location.assign(value);
            } catch (...) {
                return 0;
            }
        } else if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n')) {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            const bool redirect = status >= 300 && status < 400 && transfer->blockHasLocation;
            if (status >= 200 && !redirect)
                transfer->finalHeaders = true;
        }
        return bytes;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        try {
            // A value other than 0 makes curl abort the transfer. A check that throws counts as a
            // wish to abort, as it does in ShouldStop.
            return static_cast<Transfer*>(self)->AbortWanted() ? 1 : 0;
        } catch (...) {
            return 1;
        }
    }
};

HttpPullStream::HttpPullStream() = default;

HttpPullStream::~HttpPullStream()
{
    Close();
}

// Returns once the final headers are in, not the body. A false return always leaves an error text,
// which makes Read answer -1 even where the transfer object is still held. The abort flag is not
// reset here, so an Abort made earlier ends the new transfer at its first step.
bool HttpPullStream::Open(const std::string& url, const Options& options)
{
    Close();
    error_.clear();
    status_ = 0;
    // -1 stands for an unknown length, the value curl reports as well.
    contentLength_ = -1;
    if (!(StartsWithNoCase(url.data(), url.size(), "http://") || StartsWithNoCase(url.data(), url.size(), "https://"))) {
        Fail("only http and https are spoken");
        return false;
    }
    InitialiseCurlOnce();

    auto transfer = std::make_unique<Transfer>();
    transfer->shouldAbort = options.shouldAbort;
    transfer->abortRequested = &abortRequested_;
    transfer->multi = curl_multi_init();
    transfer->easy = curl_easy_init();
    if (!transfer->multi || !transfer->easy) {
        Fail("the transfer could not be set up");
        return false;
    }
    CURL* easy = transfer->easy;
    // Each option is set only if the ones before it were accepted, so one refusal, such as of a
    // protocol list, fails the open instead of running with curl's defaults.
    bool set = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A transfer that began over https never continues in the clear.
    const bool secure = StartsWithNoCase(url.data(), url.size(), "https://");
    set = set && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str()) == CURLE_OK;
    // Keeps curl from using signals for its timeouts, which would affect the whole process and its
    // other threads.
    set = set && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (options.startAt > 0)
        set = set && curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(options.startAt)) == CURLE_OK;
    if (!options.trustedCertificates.empty())
        set = set && curl_easy_setopt(easy, CURLOPT_CAINFO, options.trustedCertificates.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get()) == CURLE_OK;
    // Curl calls the progress function only when this is off, and that function is what lets an
    // abort take effect inside a long step.
    set = set && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (!set || curl_multi_add_handle(transfer->multi, easy) != CURLM_OK) {
        Fail("the transfer could not be set up");
        return false;
    }
    {
        // The wake handle is published only for a complete transfer, and together with it, so
        // Abort finds either none or one it can wake.
        std::lock_guard lock(wakeMutex_);
        transfer_ = std::move(transfer);
        wakeHandle_ = transfer_->multi;
    }

    // Ends on the final headers or on the end of the transfer, whichever comes first; an abort
    // also counts as an end.
    while (!transfer_->finalHeaders && !transfer_->done)
        WaitForMore();
    // A transfer that failed after the final headers came (a body cut
    // short) opens; its reads hand out what came and then fail.
    if (!transfer_->finalHeaders && transfer_->result != CURLE_OK) {
        Fail(transfer_->Failure());
        return false;
    }
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status_);
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        contentLength_ = length;
    // Redirects were followed already, so a 3xx seen here is one without a target and fails like a
    // 404.
    if (status_ < 200 || status_ > 299) {
        Fail("the server answered with status " + std::to_string(status_));
        return false;
    }
    return true;
}

// One step of the transfer: lets curl move what it can, then waits a slice
// for the network (or a wake-up from Abort). False once the transfer is done.
bool HttpPullStream::WaitForMore()
{
    Transfer& transfer = *transfer_;
    if (transfer.done)
        return false;
    if (ShouldStop()) {
        // Marked as done with a result, so that Open and Read find a failure to report and not a
        // normal end.
        transfer.done = true;
        transfer.result = CURLE_ABORTED_BY_CALLBACK;
        return false;
    }
    int running = 0;
    // An error here concerns the multi handle itself; a transfer's own failure arrives as a
    // message below.
    if (curl_multi_perform(transfer.multi, &running) != CURLM_OK) {
        transfer.done = true;
        transfer.result = CURLE_FAILED_INIT;
        return false;
    }
    int queued = 0;
    // The message is valid only until the next call to curl, so its result is copied out at once.
    while (CURLMsg* message = curl_multi_info_read(transfer.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == transfer.easy) {
            transfer.done = true;
            transfer.result = message->data.result;
        }
    }
    if (transfer.done)
        return false;
    // Returns early on network activity or a wake-up. Coming after the perform and the message
    // check, it never delays a transfer that has just finished.
    curl_multi_poll(transfer.multi, nullptr, 0, kWaitSliceMs, nullptr);
    return true;
}

bool HttpPullStream::ShouldStop() const
{
    try {
        return transfer_->AbortWanted();
    } catch (...) {
        return true;
    }
}

// Blocks until the whole count is buffered or the transfer ends, so a short result means the end
// is near. Returns 0 at a normal end and -1 on failure, and goes on returning -1 after that.
int64_t HttpPullStream::Read(void* buffer, size_t count)
{
    if (!transfer_ || !error_.empty())
        return -1;
    Transfer& transfer = *transfer_;
    // Drives the transfer only while bytes are lacking, so the buffer does not run far ahead of
    // the reader.
    while (transfer.Unread() < count && WaitForMore()) {
    }
    const size_t copied = std::min(count, transfer.Unread());
    if (copied > 0) {
        std::memcpy(buffer, transfer.pending.data() + transfer.readOffset, copied);
        transfer.readOffset += copied;
        // Erasing shifts what is left to the front, so it waits until the buffer is used up or
        // more than 65536 bytes were read; doing it on each small read would move the same bytes
        // again and again.
        if (transfer.readOffset == transfer.pending.size() || transfer.readOffset > kCompactAfterBytes) {
            transfer.pending.erase(0, transfer.readOffset);
            transfer.readOffset = 0;
        }
        return static_cast<int64_t>(copied);
    }
    // The bytes that arrived before a failure are handed out first.
    if (transfer.done && transfer.result != CURLE_OK) {
        error_ = transfer.Failure();
        return -1;
    }
    return 0;
}

long HttpPullStream::GetStatus() const
{
    return status_;
}

int64_t HttpPullStream::GetContentLength() const
{
    return contentLength_;
}

const std::string& HttpPullStream::GetError() const
{
    return error_;
}

void HttpPullStream::Abort()
{
    // Set before the wake-up, so a poll that it ends finds the flag at the next step.
    abortRequested_ = true;
    // Close must take the same mutex to withdraw the handle, so the handle cannot be destroyed
    // during the wake-up.
    std::lock_guard lock(wakeMutex_);
    if (wakeHandle_)
        curl_multi_wakeup(static_cast<CURLM*>(wakeHandle_));
}

void HttpPullStream::Close()
{
    // Declared outside the locked block: the transfer is destroyed after the mutex is released,
    // and Abort need not wait for curl's cleanup.
    std::unique_ptr<Transfer> closing;
    {
        std::lock_guard lock(wakeMutex_);
        wakeHandle_ = nullptr;
        closing = std::move(transfer_);
    }
}

void HttpPullStream::Fail(const std::string& why)
{
    // Read takes a non-empty text as the mark of failure, so an empty reason is replaced.
    error_ = why.empty() ? std::string("the transfer failed") : why;
}
