#pragma once
// Reads through another stream in pieces of 65535 bytes. The inner stream
// belongs to its owner; the reader closes it when destroyed.
#include "IO/Stream.h"

#include <memory>

class BufferedReader : public Stream {
public:
    static constexpr int32_t kCapacity = 65535;

    explicit BufferedReader(Stream* inner);
    ~BufferedReader() override;
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;

    // Fills the request unless the inner stream ends first.
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override;
    bool IsOpen() const override;

    // Adds bytes behind the buffered ones; raises CIOException when they do not fit.
    void Append(const void* data, int32_t count);

private:
    int32_t Refill();

    Stream* inner_;
    std::unique_ptr<unsigned char[]> buffer_;
    int32_t position_ = 0;
    int32_t end_ = 0;
};
