#pragma once
// The bytes behind an http or https URL, read as they arrive. Open blocks
// until the server has answered; Read blocks until the request is filled or
// the body ends. Abort ends either from another thread.
#include "IO/Stream.h"
#include "IO/Url.h"

#include <atomic>
#include <memory>
#include <mutex>

class HttpPullStream;

class InetInputStream : public Stream {
public:
    InetInputStream();
    ~InetInputStream() override;
    InetInputStream(const InetInputStream&) = delete;
    InetInputStream& operator=(const InetInputStream&) = delete;

    // Raises CIOException, with the reason, when the transfer fails or the
    // stream is closed.
    int32_t Read(void* buffer, int32_t count) override;
    // Ends the request; later reads raise.
    void Close() override;
    bool IsOpen() const override { return true; }

    // Raises E_FAIL (source "IO\InetInputStream"), with the reason as its
    // message, when the URL cannot be sent, the request fails, or the final
    // status is not 2xx.
    virtual void Open(const Url& url);
    // From any thread: a blocked Open or Read fails soon, and so does every
    // later one.
    void Abort();

private:
    std::atomic<bool> aborted_{false};
    // Guards request_ against Abort from another thread; the reading thread
    // alone replaces it.
    std::mutex requestLock_;
    std::unique_ptr<HttpPullStream> request_;
};
