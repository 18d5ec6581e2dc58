#include "Platform/Media/HttpMediaReader.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/ReadContext.h"
#include "Platform/Net/HttpPullStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <strings.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace Media {

namespace {

// One read asks for no more than this, so a slow but moving body is no
// stall: at least this many bytes must come within the stall time.
constexpr int kReadPiece = 4096;
// A seek this far ahead reads on rather than asking again.
constexpr int64_t kSkipAhead = 256 * 1024;
// From a server without ranges, a place further than this from the start
// is not reached by reading up to it.
constexpr int64_t kLongestSkipFromStart = int64_t{64} << 20;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

} // namespace

HttpMediaReader::HttpMediaReader(std::string url, Settings settings)
    : url_(std::move(url))
    , settings_(std::move(settings))
{
}

HttpMediaReader::~HttpMediaReader()
{
    FreeReadContext(context_);
}

bool HttpMediaReader::Reads(const std::string& url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

void HttpMediaReader::Open()
{
    if (!RequestFrom(0))
        ThrowMediaError("the media does not open: " + failure_);
    context_ = NewReadContext(this, &HttpMediaReader::ReadInto, &HttpMediaReader::SeekTo);
    context_->seekable = size_ >= 0 ? AVIO_SEEKABLE_NORMAL : 0;
}

bool HttpMediaReader::ShouldAbort()
{
    if (settings_.shouldStop && settings_.shouldStop())
        return true;
    if (readSince_ != std::chrono::steady_clock::time_point{}
        && std::chrono::steady_clock::now() - readSince_ > settings_.stallTime) {
        stalled_ = true;
        return true;
    }
    return false;
}

bool HttpMediaReader::Fail(const std::string& why)
{
    failure_ = why.empty() ? std::string("the transfer failed") : why;
    return false;
}

bool HttpMediaReader::RequestFrom(int64_t position)
{
    const auto start = [this](int64_t from) {
        auto stream = std::make_unique<HttpPullStream>();
        HttpPullStream::Options options;
        options.trustedCertificates = settings_.trustedCertificates;
        options.shouldAbort = [this] { return ShouldAbort(); };
        options.startAt = from;
        if (!stream->Open(url_, options)) {
            Fail(stream->GetError());
            return std::unique_ptr<HttpPullStream>();
        }
        return stream;
    };
    std::unique_ptr<HttpPullStream> stream = start(position);
    if (!stream && position == 0)
        return false;
    // A server that serves no ranges answers with the whole body (or
    // libcurl refuses its answer): the place is reached by reading.
    const bool ranged = stream && (position == 0 || stream->GetStatus() == 206);
    int64_t from = position;
    if (!ranged) {
        if (position > kLongestSkipFromStart)
            return Fail("the server serves no ranges, and the place asked for lies too far from the start");
        stream = start(0);
        if (!stream)
            return false;
        from = 0;
    }
    const int64_t length = stream->GetContentLength();
    stream_ = std::move(stream);
    // A ranged request the server failed is not the reason of what follows.
    failure_.clear();
    position_ = from;
    if (length >= 0)
        size_ = from + length;
    return Skip(position - from);
}

bool HttpMediaReader::Skip(int64_t bytes)
{
    std::array<uint8_t, kReadPiece> scratch;
    while (bytes > 0) {
        const int got = Read(scratch.data(), static_cast<int>(std::min<int64_t>(bytes, kReadPiece)));
        if (got == AVERROR_EOF)
            return Fail("the body ended before the place asked for, byte " + std::to_string(position_ + bytes));
        if (got < 0)
            return false;
        bytes -= got;
    }
    return true;
}

int HttpMediaReader::ReadInto(void* reader, uint8_t* buffer, int capacity)
{
    try {
        return static_cast<HttpMediaReader*>(reader)->Read(buffer, capacity);
    } catch (...) {
        return AVERROR(ENOMEM);
    }
}

int64_t HttpMediaReader::SeekTo(void* reader, int64_t offset, int whence)
{
    try {
        return static_cast<HttpMediaReader*>(reader)->Seek(offset, whence);
    } catch (...) {
        return AVERROR(ENOMEM);
    }
}

int HttpMediaReader::Read(uint8_t* buffer, int capacity)
{
    if (!stream_ || capacity <= 0)
        return AVERROR(EIO);
    // A reason belongs to the read or request that failed, never to a later
    // error of the decoder's.
    failure_.clear();
    stalled_ = false;
    readSince_ = std::chrono::steady_clock::now();
    const int64_t got = stream_->Read(buffer, static_cast<size_t>(std::min(capacity, kReadPiece)));
    readSince_ = {};
    if (got < 0) {
        if (stalled_)
            Fail("nothing came for " + std::to_string(settings_.stallTime.count() / 1000) + " s: the transfer stalled");
        else
            Fail(stream_->GetError());
        stream_.reset();
        return AVERROR(EIO);
    }
    if (got == 0)
        return AVERROR_EOF;
    position_ += got;
    return static_cast<int>(got);
}

int64_t HttpMediaReader::Seek(int64_t offset, int whence)
{
    if (whence & AVSEEK_SIZE)
        return size_ >= 0 ? size_ : AVERROR(ENOSYS);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position_; break;
    case SEEK_END:
        if (size_ < 0)
            return AVERROR(ENOSYS);
        base = size_;
        break;
    default: return AVERROR(EINVAL);
    }
    if (offset > INT64_MAX / 2 || offset < -(INT64_MAX / 2))
        return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (target < 0 || (size_ >= 0 && target > size_))
        return AVERROR(EINVAL);
    if (target == position_ && stream_)
        return target;
    const bool readOn = stream_ && target > position_ && target - position_ <= kSkipAhead;
    if (readOn ? !Skip(target - position_) : !RequestFrom(target))
        return AVERROR(EIO);
    return target;
}

} // namespace Media
