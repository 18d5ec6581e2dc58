/*
 * Pulls a response body through a request that Open creates, Read draws from and Close drops. Open
 * has to succeed before a read of one byte or more can. An abort travels two ways: through the
 * aborted_ flag, offered to the request as a callback, and through a direct call once the request
 * is stored. The flag is not reset, so an aborted stream stays aborted.
 */
#include "IO/InetInputStream.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "IO/IOError.h"
#include "IO/UrlEscaping.h"
#include "Platform/Net/HttpPullStream.h"

namespace {

constexpr const char16_t* kInetInputStreamSource = u"IO\\InetInputStream";
// The longest URL a request is made for.
constexpr size_t kMaxRequestUrlLength = 2083;

WideString ReasonOf(const std::string& error)
{
    std::u16string text;
    if (error.empty() || !TryUtf8ToUtf16(error, text))
        return u"the transfer failed";
    return WideString(text.c_str());
}

} // namespace

InetInputStream::InetInputStream() = default;

InetInputStream::~InetInputStream() = default;

int32_t InetInputStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (!request_ || !buffer)
        ThrowIOException(u"the stream is closed");
    const int64_t read = request_->Read(buffer, static_cast<size_t>(count));
    if (read < 0)
        ThrowIOException(ReasonOf(request_->GetError()));
    return static_cast<int32_t>(read);
}

void InetInputStream::Close()
{
    // Declared before the lock and so destroyed after it is released: ending the transfer does not
    // keep Abort waiting.
    std::unique_ptr<HttpPullStream> closing;
    std::lock_guard hold(requestLock_);
    closing = std::move(request_);
}

void InetInputStream::Open(const Url& url)
{
    std::string escaped;
    const WideString text = url.ToString();
    // The limit applies to the escaped form, which can be longer than the URL as given.
    const bool sendable = TryEscapeUrlForRequest(text.View(), escaped) && escaped.size() <= kMaxRequestUrlLength;
    if (!sendable)
        RaiseQVException(kInetInputStreamSource, __LINE__, E_FAIL, 1, u"the URL cannot be sent");

    // Local until it has opened, so the lock is not held while Open blocks, and a failure leaves
    // request_ as it was.
    auto request = std::make_unique<HttpPullStream>();
    HttpPullStream::Options options;
    options.shouldAbort = [this] { return aborted_.load(); };
    if (!request->Open(escaped, options))
        RaiseQVException(kInetInputStreamSource, __LINE__, E_FAIL, 1, ReasonOf(request->GetError()));
    std::lock_guard hold(requestLock_);
    request_ = std::move(request);
    // An abort that came before the request was stored found nothing to stop, so it is carried out
    // here.
    if (aborted_)
        request_->Abort();
}

void InetInputStream::Abort()
{
    // Set before request_ is looked at: if this call gets the lock first, Open sees the flag
    // afterwards; if Open does, the request is found here.
    aborted_ = true;
    std::lock_guard hold(requestLock_);
    if (request_)
        request_->Abort();
}
