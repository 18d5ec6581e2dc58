/*
 * Downloads one URL into a file or a string, and hashes local files. Both download calls run
 * inside Guarded, which turns exceptions into E_FAIL and a filled DownloadFailure. Transfer picks
 * the reader by scheme and feeds the pieces to a DownloadSink, which counts, hashes and stores
 * them; Verify then judges the whole body. For a file, the accept callback and Commit come only
 * after that, so an exception at an earlier step means the target is not replaced.
 */
#include "Client/Support/InternetUtils.h"

#include "Client/Support/PlainName.h"
#include "Client/Support/SodiumLibrary.h"
#include "Client/Support/VersionNumber.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Common/Code/WideString.h"
#include "Platform/Net/HttpPullStream.h"
#include "Platform/Profile/ProfileText.h"
#include "Platform/SafeFiles/FileReplacement.h"
#include "Platform/SafeFiles/RegularFile.h"

#include <sodium.h>

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char16_t* kInternetUtilsSource = u"_Win32\\Shared\\InternetUtils";
constexpr size_t kPieceBytes = 16 * 1024;

// Refusals in the transfer code leave through this exception; Guarded reads the code and the text
// back out of it.
[[noreturn]] void Raise(HRESULT code, const std::string& why)
{
    RaiseQVException(kInternetUtilsSource, __LINE__, code, 1, WideString(why.c_str()));
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ProfileText::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Where the bytes of a transfer go, with the checks made on the way.
class DownloadSink {
public:
    // A check that refuses the body is noted in failedCheck.
    DownloadSink(const DownloadOptions& options, IDownloadProgress* progress, DownloadCheck& failedCheck)
        : options_(options)
        , progress_(progress)
        , failedCheck_(failedCheck)
    {
        // The library has to be ready before the hash state is set up. Throwing here means no sink
        // exists without a usable hash.
        if (!SodiumReady())
            Raise(kErrorInternetSession, "the digest library cannot be set up");
        crypto_hash_sha256_init(&hash_);
    }
    virtual ~DownloadSink() = default;

    // The size is tested before the piece is hashed or stored, so the piece that breaks the limit
    // never reaches the file or string. With expectedSize 10 and pieces of 8 and 4 bytes, the
    // second brings the count to 12 and is refused with 8 bytes stored.
    void Take(const std::string& url, std::string_view bytes)
    {
        received_ += static_cast<int64_t>(bytes.size());
        // An exact size replaces maxBytes altogether, even when it is the larger of the two.
        const int64_t limit = options_.expectedSize >= 0 ? options_.expectedSize : options_.maxBytes;
        if (received_ > limit) {
            // Only a miss of the exact size is noted as a failed check; a body growing past
            // maxBytes leaves the note at None.
            if (options_.expectedSize >= 0)
                failedCheck_ = DownloadCheck::Size;
            Raise(kErrorInternetOpenUrl, url + ": the body is longer than " + std::to_string(limit) + " bytes");
        }
        crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        Store(bytes);
        if (progress_)
            progress_->StepProgress(static_cast<int32_t>(bytes.size()));
    }

    // The checks on the whole body.
    void Verify(const std::string& url)
    {
        // Take has already refused a longer body, so this catches one that ended short.
        if (options_.expectedSize >= 0 && received_ != options_.expectedSize) {
            failedCheck_ = DownloadCheck::Size;
            Raise(kErrorInternetOpenUrl, url + ": the body has " + std::to_string(received_) + " bytes, not "
                                             + std::to_string(options_.expectedSize));
        }
        // Finalising uses up the hash state, so Verify can run only once, after the last Take.
        Sha256Digest digest{};
        crypto_hash_sha256_final(&hash_, digest.data());
        if (options_.sha256 && digest != *options_.sha256) {
            failedCheck_ = DownloadCheck::Sha256;
            Raise(kErrorInternetOpenUrl, url + ": the body's SHA-256 is not the one expected");
        }
    }

protected:
    // Called by Take for a piece within the size limit. It returns nothing, so a failure to store
    // has to be thrown.
    virtual void Store(std::string_view bytes) = 0;

private:
    // Held by reference, like the check below: both must outlive the sink.
    const DownloadOptions& options_;
    IDownloadProgress* progress_;
    DownloadCheck& failedCheck_;
    crypto_hash_sha256_state hash_;
    int64_t received_ = 0;
};

// Sends the pieces into a FileReplacement. Commit is separate from Verify so that the caller can
// inspect the complete temporary file between the two.
class FileSink : public DownloadSink {
public:
    FileSink(const DownloadOptions& options, IDownloadProgress* progress, DownloadCheck& failedCheck, const char* path)
        : DownloadSink(options, progress, failedCheck)
        , replacement_(path)
    {
        if (!replacement_.Open())
            Raise(kErrorInternetCreateFile, std::string("cannot create a file beside ") + path);
    }
    const std::string& TemporaryPath() const { return replacement_.GetTemporaryPath(); }
    void Commit(const char* path)
    {
        if (!replacement_.Commit())
            Raise(kErrorInternetWrite, std::string("cannot put the download in place of ") + path);
    }

protected:
    void Store(std::string_view bytes) override
    {
        if (!replacement_.Write(bytes))
            Raise(kErrorInternetWrite, "cannot write " + replacement_.GetTemporaryPath());
    }

private:
    FileReplacement replacement_;
};

// Appends to the caller's string, which is emptied first. A failure midway leaves the pieces so
// far in it; DownloadUrlToMemory clears them.
class MemorySink : public DownloadSink {
public:
    MemorySink(const DownloadOptions& options, DownloadCheck& failedCheck, std::string& body)
        : DownloadSink(options, nullptr, failedCheck)
        , body_(body)
    {
        body_.clear();
    }

protected:
    void Store(std::string_view bytes) override { body_.append(bytes); }

private:
    std::string& body_;
};

void TransferHttp(const char* userAgent, const std::string& url, const DownloadOptions& options, DownloadSink& sink)
{
    HttpPullStream stream;
    HttpPullStream::Options streamOptions;
    streamOptions.userAgent = userAgent ? userAgent : "";
    streamOptions.connectTimeoutSeconds = options.connectTimeoutSeconds;
    // One byte a second is the lowest whole rate, so stallSeconds measures near silence and a slow
    // but steady transfer goes on.
    streamOptions.lowSpeedBytesPerSecond = 1;
    streamOptions.lowSpeedSeconds = options.stallSeconds;
    streamOptions.trustedCertificates = options.trustedCertificates;
    streamOptions.shouldAbort = options.shouldAbort;
    if (!stream.Open(url, streamOptions))
        Raise(kErrorInternetOpenUrl, url + ": " + stream.GetError());
    std::string piece(kPieceBytes, '\0');
    for (;;) {
        // A negative count is an error, zero the end of the body. A positive count may be less
        // than the buffer holds, so only that many bytes are passed on.
        const int64_t count = stream.Read(piece.data(), piece.size());
        if (count < 0)
            Raise(kErrorInternetOpenUrl, url + ": " + stream.GetError());
        if (count == 0)
            break;
        sink.Take(url, std::string_view(piece.data(), static_cast<size_t>(count)));
    }
}

// A local file named by a file URL ("file://" and an absolute path, with
// percent escapes).
void TransferFile(const std::string& url, const DownloadOptions& options, DownloadSink& sink)
{
    std::string path = PercentDecoded(std::string_view(url).substr(std::strlen("file://")));
    // A decoded %00 would end the path early once it is used as a C string, and a different file
    // would be opened from the one named.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        Raise(kErrorInternetOpenUrl, url + ": not a local absolute path");
    // A link, a pipe or a device in the file's place is refused.
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    if (!file.IsOpen())
        Raise(kErrorInternetOpenUrl, url + ": " + std::strerror(errno));
    std::string piece(kPieceBytes, '\0');
    for (;;) {
        // The HTTP stream is handed shouldAbort in its options; here it has to be asked before
        // each read.
        if (options.shouldAbort && options.shouldAbort())
            Raise(kErrorInternetOpenUrl, url + ": aborted");
        const ssize_t count = read(file.Get(), piece.data(), piece.size());
        // A signal interrupted the read before it delivered bytes, so it is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            Raise(kErrorInternetOpenUrl, url + ": " + std::strerror(errno));
        if (count == 0)
            break;
        sink.Take(url, std::string_view(piece.data(), static_cast<size_t>(count)));
    }
}

// Plain HTTP passes only with allowPlainHttp, and a null URL becomes empty text that matches no
// scheme. A normal return means that Verify has passed as well.
void Transfer(const char* userAgent, const char* url, const DownloadOptions& options, DownloadSink& sink)
{
    const std::string text = url ? url : "";
    if (StartsWith(text, "https://") || (options.allowPlainHttp && StartsWith(text, "http://")))
        TransferHttp(userAgent, text, options, sink);
    else if (StartsWith(text, "file://"))
        TransferFile(text, options, sink);
    else
        Raise(kErrorInternetSession, text + ": the scheme is not allowed");
    sink.Verify(text);
}

// The result is E_FAIL whatever the code; the specific code travels only in failure, so a caller
// that passes null learns no reason.
HRESULT Failed(DownloadFailure* failure, HRESULT code, std::string why)
{
    if (failure) {
        failure->code = code;
        failure->why = std::move(why);
    }
    return E_FAIL;
}

// Runs the work with the check it notes a refusal in.
template <typename Work>
HRESULT Guarded(DownloadFailure* failure, Work&& work)
{
    // Lives outside the try block, because the sink that writes to it is gone by the time the
    // exception is caught.
    DownloadCheck failedCheck = DownloadCheck::None;
    HRESULT result = S_OK;
    try {
        work(failedCheck);
        // Resets the whole record, so one reused from an earlier download keeps no stale reason.
        if (failure)
            *failure = {};
        return S_OK;
    } catch (const CQVExceptionClass& error) {
        result = Failed(failure, error.GetCode(), Utf16ToUtf8Lossy(error.GetMessage()));
    } catch (...) {
        result = Failed(failure, E_FAIL, "the download failed");
    }
    // Failed does not touch this member. None here means the failure was something other than a
    // miss of the expected size or digest.
    if (failure)
        failure->check = failedCheck;
    return result;
}

} // namespace

// Looks at the interfaces alone and contacts no host. When the list cannot be read, the answer is
// false, still with S_OK.
HRESULT IsInternetConnected(bool& connected)
{
    connected = false;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return S_OK;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        // An interface without an address can have a null ifa_addr, so the pointer is tested
        // before the family is read.
        const bool addressed = entry->ifa_addr
            && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        if (up && addressed && !(entry->ifa_flags & IFF_LOOPBACK))
            connected = true;
    }
    freeifaddrs(interfaces);
    return S_OK;
}

void GetUserAgent(const char* productName, NarrowString& agent)
{
    NarrowString module;
    module.SetModuleFileName();
    VersionNumber version;
    // Without a module name the version keeps its default value and is still printed between the
    // brackets.
    if (!module.IsEmpty())
        version.FromFile(module.GetText());
    agent = NarrowString(productName ? productName : "") + "[" + version.ToString() + "]";
}

HRESULT DownloadUrlToFile(const char* userAgent, const char* url, const char* filePath, IDownloadProgress* progress,
                          const DownloadOptions& options, DownloadFailure* failure)
{
    return Guarded(failure, [&](DownloadCheck& failedCheck) {
        if (!filePath || !*filePath)
            Raise(kErrorInternetCreateFile, "no file to download to");
        FileSink sink(options, progress, failedCheck, filePath);
        Transfer(userAgent, url, options, sink);
        // Asked after Transfer, so the callback sees a body that has already met the expected size
        // and digest. Its refusal throws before the commit and leaves the noted check at None.
        if (options.accept && !options.accept(sink.TemporaryPath()))
            Raise(kErrorInternetOpenUrl, std::string(url) + ": the content was refused");
        sink.Commit(filePath);
    });
}

HRESULT DownloadUrlToMemory(const char* userAgent, const char* url, std::string& body, const DownloadOptions& options,
                            DownloadFailure* failure)
{
    const HRESULT result = Guarded(failure, [&](DownloadCheck& failedCheck) {
        MemorySink sink(options, failedCheck, body);
        Transfer(userAgent, url, options, sink);
    });
    // The string may hold pieces from before the failure that never passed the final checks, so
    // none of them are handed back.
    if (FAILED(result))
        body.clear();
    return result;
}

// Hashes piece by piece, so memory use does not grow with the file. An empty file gives the digest
// of zero bytes, not an empty optional.
std::optional<Sha256Digest> Sha256OfFile(const std::string& path)
{
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    if (!file.IsOpen() || !SodiumReady())
        return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    unsigned char piece[kPieceBytes];
    for (;;) {
        const ssize_t count = read(file.Get(), piece, sizeof piece);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        crypto_hash_sha256_update(&state, piece, static_cast<size_t>(count));
    }
    Sha256Digest digest{};
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}
