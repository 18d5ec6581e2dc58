#pragma once
// The bytes of an http or https media URL for FFmpeg's demuxers, read
// through the engine's own pull stream, so a video is held to the trust
// every other transfer is held to: the peer verified, https never left for
// http, the same redirect caps and the same reasons. A seek asks for the
// body from there (a range); from a server that serves no ranges the body
// is read again from its start up to the place. A read that brings nothing
// for the stall time fails. Belongs to the thread that reads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVIOContext;
class HttpPullStream;

namespace Media {

class HttpMediaReader {
public:
    struct Settings {
        // A PEM file trusted instead of the system's certificates; empty for
        // the system's.
        std::string trustedCertificates;
        // True ends a wait for the network (a stop, a deadline).
        std::function<bool()> shouldStop;
        std::chrono::milliseconds stallTime{30000};
    };

    HttpMediaReader(std::string url, Settings settings);
    ~HttpMediaReader();
    HttpMediaReader(const HttpMediaReader&) = delete;
    HttpMediaReader& operator=(const HttpMediaReader&) = delete;

    // Whether the URL is one this reader reads (http or https).
    static bool Reads(const std::string& url);

    // Sends the request; raises MediaError with the reason when it fails.
    void Open();
    // The context FFmpeg reads through; valid once opened.
    AVIOContext* GetContext() const { return context_; }
    // Why the last read or seek failed; empty when none did.
    const std::string& GetFailure() const { return failure_; }

private:
    static int ReadInto(void* reader, uint8_t* buffer, int capacity);
    static int64_t SeekTo(void* reader, int64_t offset, int whence);
    int Read(uint8_t* buffer, int capacity);
    int64_t Seek(int64_t offset, int whence);
    // A new request for the body from the position; false with the failure.
    bool RequestFrom(int64_t position);
    bool Skip(int64_t bytes);
    bool Fail(const std::string& why);
    bool ShouldAbort();

    const std::string url_;
    const Settings settings_;
    std::unique_ptr<HttpPullStream> stream_;
    AVIOContext* context_ = nullptr;
    int64_t position_ = 0;
    // -1 while unknown.
    int64_t size_ = -1;
    // Steady-clock time a read began; 0 outside reads.
    std::chrono::steady_clock::time_point readSince_{};
    bool stalled_ = false;
    std::string failure_;
};

} // namespace Media
