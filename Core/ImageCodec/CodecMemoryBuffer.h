#pragma once
// The memory the PNG and JPEG coders read from and write to: one buffer of
// `Capacity` bytes, `Size` of them in use, read or written at `Position`.
// Written from callbacks of C libraries, so nothing here throws.
#include <cstddef>
#include <cstdint>

class CodecMemoryBuffer {
public:
    static constexpr size_t kInitialCapacity = 100000;

    CodecMemoryBuffer() = default;
    CodecMemoryBuffer(const CodecMemoryBuffer&) = delete;
    CodecMemoryBuffer& operator=(const CodecMemoryBuffer&) = delete;
    ~CodecMemoryBuffer();

    // Keeps the bytes in use; false when memory runs out.
    bool Reserve(size_t capacity) noexcept;
    // Doubles the capacity until `extra` more bytes fit after Size.
    bool GrowFor(size_t extra) noexcept;
    // Appends at Size; false when memory runs out.
    bool Append(const void* data, size_t count) noexcept;
    // Copies `count` bytes from Position; false, copying nothing, when fewer are left.
    bool Take(void* out, size_t count) noexcept;

    uint8_t* Data() const noexcept { return data_; }
    size_t Capacity() const noexcept { return capacity_; }
    size_t Size() const noexcept { return size_; }
    void SetSize(size_t size) noexcept { size_ = size <= capacity_ ? size : capacity_; }
    size_t Position() const noexcept { return position_; }
    void SetPosition(size_t position) noexcept { position_ = position <= size_ ? position : size_; }
    size_t Remaining() const noexcept { return size_ - position_; }

private:
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
    size_t position_ = 0;
};
