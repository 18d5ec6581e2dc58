#pragma once
// Bytes already in memory as a ByteSource; the caller keeps them alive.
#include "Platform/Version/ByteSource.h"

#include <cstring>
#include <span>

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
