#pragma once
// Inflates a zlib stream straight from an input stream into the caller's
// buffers, a piece of compressed input at a time, so a mesh block is never
// held whole, compressed or inflated. Both ends are bounded: at most the
// given compressed bytes are taken from the input and at most the given
// inflated bytes come out. Any breach, a broken stream or one that ends
// early raises E_FAIL.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class InputStream;

class InflatingReader {
public:
    InflatingReader(InputStream& input, uint64_t compressedBytes, uint64_t inflatedLimit);
    ~InflatingReader();
    InflatingReader(const InflatingReader&) = delete;
    InflatingReader& operator=(const InflatingReader&) = delete;

    // Exactly count inflated bytes.
    void Read(void* out, size_t count);
    // Inflates and drops what is left; the stream must end within the limits.
    void Finish();
    uint64_t CompressedTaken() const noexcept { return taken_; }
    uint64_t Produced() const noexcept { return stream_.total_out; }

private:
    void Step();
    void Refill();

    InputStream& input_;
    uint64_t compressed_;
    uint64_t inflatedLimit_;
    uint64_t taken_ = 0;
    bool ended_ = false;
    z_stream stream_{};
    std::unique_ptr<uint8_t[]> piece_;
};
