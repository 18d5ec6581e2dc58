#pragma once
// The bytes behind an http or https URL, read as they arrive. Open blocks
// until the server has answered; Read blocks until the request is filled or
// the body ends.
#include "IO/Stream.h"
#include "IO/Url.h"

#include <memory>

class HttpPullStream;

class InetInputStream : public Stream {
public:
    InetInputStream();
    ~InetInputStream() override;
    InetInputStream(const InetInputStream&) = delete;
    InetInputStream& operator=(const InetInputStream&) = delete;

    // Raises CIOException when the transfer fails or the stream is closed.
    int32_t Read(void* buffer, int32_t count) override;
    // Ends the request; later reads raise.
    void Close() override;
    bool IsOpen() const override { return true; }

    // Raises E_FAIL (source "IO\InetInputStream") when the URL cannot be sent,
    // the request fails, or the final status is not 2xx.
    virtual void Open(const Url& url);

private:
    std::unique_ptr<HttpPullStream> request_;
};
