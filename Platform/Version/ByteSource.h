#pragma once
// Random access to the bytes of a file or a buffer, for parsers that must not
// trust the lengths and offsets they find inside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual uint64_t Size() const = 0;
    // Copies exactly count bytes from offset; false, with out unspecified,
    // when any of them lies past the end or cannot be read.
    virtual bool Read(uint64_t offset, void* out, size_t count) const = 0;

    bool Contains(uint64_t offset, uint64_t count) const
    {
        const uint64_t size = Size();
        return count <= size && offset <= size - count;
    }
};

// Bytes already in memory; the caller keeps them alive.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* out, size_t count) const override
    {
        if (!Contains(offset, count))
            return false;
        if (count != 0)
            std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
};
