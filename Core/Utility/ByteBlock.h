#pragma once
// The payload of a byte-block value: a byte buffer, its length and an
// optional companion object (for instance what makes readers over the
// bytes). The buffer and companion are immutable and shared by every copy
// through one counted block, so copying never takes them from the source;
// they are freed with the last block that shares them.
#include <cstdint>
#include <memory>

class ByteBlock {
public:
    ByteBlock() noexcept = default;
    // Copies `length` bytes. A negative length, or a null buffer with a
    // positive length, raises E_INVALIDARG.
    ByteBlock(const uint8_t* bytes, int32_t length, std::shared_ptr<void> companion = nullptr);
    // Takes the buffer of `length` bytes as it is. A negative length, or a
    // null buffer with a positive length, raises E_INVALIDARG.
    ByteBlock(std::unique_ptr<uint8_t[]> bytes, int32_t length, std::shared_ptr<void> companion = nullptr);

    void Get(const uint8_t*& buffer, void*& companion, int32_t& length) const noexcept;
    const uint8_t* GetBuffer() const noexcept { return shared_ ? shared_->bytes.get() : nullptr; }
    void* GetCompanion() const noexcept { return shared_ ? shared_->companion.get() : nullptr; }
    int32_t GetLength() const noexcept { return shared_ ? shared_->length : 0; }
    bool SharesBufferWith(const ByteBlock& other) const noexcept { return shared_ == other.shared_; }

    // Same length and the same bytes; companions are not compared.
    bool operator==(const ByteBlock& other) const noexcept;
    bool operator!=(const ByteBlock& other) const noexcept { return !(*this == other); }

private:
    struct Shared {
        std::unique_ptr<uint8_t[]> bytes;
        int32_t length = 0;
        std::shared_ptr<void> companion;
    };

    std::shared_ptr<const Shared> shared_;
};
