#include "IO/InetInputStream.h"

#include "Common/Code/QVExceptionClass.h"
#include "IO/IOError.h"
#include "IO/UrlEscaping.h"
#include "Platform/Net/HttpPullStream.h"

namespace {

constexpr const char16_t* kSource = u"IO\\InetInputStream";
// The longest URL a request is made for.
constexpr size_t kMaxRequestUrlLength = 2083;

} // namespace

InetInputStream::InetInputStream() = default;

InetInputStream::~InetInputStream() = default;

int32_t InetInputStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (!request_ || !buffer)
        ThrowIOException();
    const int64_t read = request_->Read(buffer, static_cast<size_t>(count));
    if (read < 0)
        ThrowIOException();
    return static_cast<int32_t>(read);
}

void InetInputStream::Close()
{
    request_.reset();
}

void InetInputStream::Open(const Url& url)
{
    std::string escaped;
    const WideString text = url.ToString();
    const bool sendable = TryEscapeUrlForRequest(text.View(), escaped) && escaped.size() <= kMaxRequestUrlLength;
    ThrowIfFalse(sendable, kSource, __LINE__, E_FAIL);

    auto request = std::make_unique<HttpPullStream>();
    const bool opened = request->Open(escaped, HttpPullStream::Options{});
    ThrowIfFalse(opened, kSource, __LINE__, E_FAIL, request->GetError());
    request_ = std::move(request);
}
