/*
 * Builds and compares byte payloads whose copies share one counted block. The copying constructor
 * duplicates the bytes and delegates to the owning one, which checks the arguments before it makes
 * the block. With neither bytes nor companion no block is made, and the getters then give null and
 * 0.
 */
#include "Core/Utility/ByteBlock.h"

#include "Common/Code/QVExceptionClass.h"

#include <cstring>

namespace {
std::unique_ptr<uint8_t[]> CopyOf(const uint8_t* bytes, int32_t length)
{
    if (length <= 0 || !bytes)
        return nullptr;
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(length));
    std::memcpy(copy.get(), bytes, static_cast<size_t>(length));
    return copy;
}
} // namespace

// A null buffer with length 4 is passed on as length -1, so the delegated check raises.
ByteBlock::ByteBlock(const uint8_t* bytes, int32_t length, std::shared_ptr<void> companion)
    : ByteBlock(CopyOf(bytes, length), bytes || length <= 0 ? length : -1, std::move(companion))
{
}

ByteBlock::ByteBlock(std::unique_ptr<uint8_t[]> bytes, int32_t length, std::shared_ptr<void> companion)
{
    ThrowIfFalse(length >= 0 && (bytes || length == 0), u"Core\\Utility\\ByteBlock", __LINE__, E_INVALIDARG);
    if (length == 0 && !companion)
        return;
    auto shared = std::make_shared<Shared>();
    // With length 0 the block carries just the companion, and its buffer stays null.
    if (length > 0) {
        shared->bytes = std::move(bytes);
        shared->length = length;
    }
    shared->companion = std::move(companion);
    shared_ = std::move(shared);
}

void ByteBlock::Get(const uint8_t*& buffer, void*& companion, int32_t& length) const noexcept
{
    buffer = GetBuffer();
    companion = GetCompanion();
    length = GetLength();
}

bool ByteBlock::operator==(const ByteBlock& other) const noexcept
{
    if (shared_ == other.shared_)
        return true;
    const int32_t length = GetLength();
    if (length != other.GetLength())
        return false;
    // Length 0 is settled first because the buffers may be null then.
    return length == 0 || std::memcmp(GetBuffer(), other.GetBuffer(), static_cast<size_t>(length)) == 0;
}
