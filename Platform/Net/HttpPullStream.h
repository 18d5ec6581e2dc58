#pragma once
// A blocking pull stream over HTTP and HTTPS: open a URL, then read its body
// in requests that are filled whole unless the body ends first. Only http and
// https are spoken, redirects included, and a transfer that began over https
// follows redirects to https only; TLS peers are verified; a final status
// outside 2xx is a failure. A redirect whose Location is longer than a
// request URL may be is not followed.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class HttpPullStream {
public:
    // The longest URL a request is made for, redirects included.
    static constexpr size_t kMaxUrlLength = 2083;

    struct Options {
        long connectTimeoutSeconds = 30;
        // A transfer slower than this many bytes per second for
        // lowSpeedSeconds is given up.
        long lowSpeedBytesPerSecond = 1;
        long lowSpeedSeconds = 60;
        long maxRedirects = 10;
        std::string userAgent = "X";
        // A PEM file of the certificates that are trusted instead of the
        // system's; empty for the system's.
        std::string trustedCertificates;
        // Asks for the body from this byte on (a range); a server that
        // serves ranges answers 206.
        int64_t startAt = 0;
        // Asked while the stream waits for the network, on the waiting
        // thread; true ends the transfer as a failure. Must not throw.
        std::function<bool()> shouldAbort;
    };

    HttpPullStream();
    ~HttpPullStream();
    HttpPullStream(const HttpPullStream&) = delete;
    HttpPullStream& operator=(const HttpPullStream&) = delete;

    // Sends the request (the URL as UTF-8, already escaped) and waits for
    // the final response's headers. False when the transfer fails or is
    // aborted, or the final status is not 2xx; GetError tells why.
    bool Open(const std::string& url, const Options& options);
    // Bytes read: count unless the body ended first, 0 at its end, -1 when
    // the transfer failed (a body cut short included) or the stream is closed.
    int64_t Read(void* buffer, size_t count);
    // The final status; 0 before a response.
    long GetStatus() const;
    // The announced body length; -1 when unknown.
    int64_t GetContentLength() const;
    const std::string& GetError() const;
    // Ends the transfer for good, from any thread: a blocked Open or Read
    // fails, and so does every later one.
    void Abort();
    void Close();

private:
    struct Transfer;
    bool WaitForMore();
    bool ShouldStop() const;
    void Fail(const std::string& why);

    std::unique_ptr<Transfer> transfer_;
    std::atomic<bool> abortRequested_{false};
    // Guards the handle Abort wakes, which Open makes and Close ends.
    std::mutex wakeMutex_;
    void* wakeHandle_ = nullptr;
    std::string error_;
    long status_ = 0;
    int64_t contentLength_ = -1;
};
