#pragma once
// A byte source and a byte sink whose behaviour a test sets, for checking
// what the engine's readers and writers ask of them.
#include "IO/OutputSink.h"
#include "IO/Stream.h"

#include <string>
#include <vector>

// Delivers its bytes at most `piece` at a time and records every request.
class TrickleStream : public Stream {
public:
    explicit TrickleStream(std::string bytes, int32_t piece = 0x7FFFFFFF);

    int32_t Seek(int32_t origin, int32_t offset) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override { closed_ = true; }
    bool IsOpen() const override { return !closed_; }

    const std::vector<int32_t>& GetRequests() const { return requests_; }
    bool WasClosed() const { return closed_; }

private:
    std::string bytes_;
    size_t position_ = 0;
    int32_t piece_;
    std::vector<int32_t> requests_;
    bool closed_ = false;
};

// Records what it is given; takes at most `accept` bytes per write, and
// raises CIOException once `failing` is set.
class RecordingSink : public OutputSink {
public:
    explicit RecordingSink(int32_t accept = 0x7FFFFFFF) : accept_(accept) {}

    int32_t Write(const void* data, int32_t count) override;
    void Flush() override {}
    void Close() override { closed_ = true; }
    bool IsOpen() const override { return !closed_; }

    void SetFailing(bool failing) { failing_ = failing; }
    const std::string& GetBytes() const { return bytes_; }
    const std::vector<int32_t>& GetWrites() const { return writes_; }
    bool WasClosed() const { return closed_; }

private:
    int32_t accept_;
    bool failing_ = false;
    bool closed_ = false;
    std::string bytes_;
    std::vector<int32_t> writes_;
};
