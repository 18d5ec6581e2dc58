#pragma once
// Random access to the bytes of a file or a buffer, for parsers that must not
// trust the lengths and offsets they find inside.
#include <cstddef>
#include <cstdint>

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
