#pragma once
// A byte sink.
#include <cstdint>

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Writes count bytes; the number written.
    virtual int32_t Write(const void* data, int32_t count) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

protected:
    OutputSink() = default;
    OutputSink(const OutputSink&) = default;
    OutputSink& operator=(const OutputSink&) = default;
};
