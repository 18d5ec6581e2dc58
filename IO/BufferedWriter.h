#pragma once
// Writes through another sink in pieces of 65535 bytes. The sink belongs to
// its owner. Errors surface through Write, Flush and Close; the destructor
// flushes what is left but never raises.
#include "IO/OutputSink.h"

#include <memory>

class BufferedWriter : public OutputSink {
public:
    static constexpr int32_t kCapacity = 65535;

    explicit BufferedWriter(OutputSink* sink);
    ~BufferedWriter() override;
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    int32_t Write(const void* data, int32_t count) override;
    // One write of the buffered bytes; what the sink does not take stays
    // buffered. Raises CIOException when the sink takes nothing.
    void Flush() override;
    void Close() override;
    bool IsOpen() const override;

private:
    OutputSink* sink_;
    std::unique_ptr<unsigned char[]> buffer_;
    int32_t fill_ = 0;
};
