/*
 * Keeps each BSTR in one malloc block of byte count, code units and closing zero, and hands out
 * the address just past the count. Freeing and measuring step back from that address to the block,
 * so they must be given only null or pointers made here. BStr owns at most one such pointer:
 * copying it allocates anew, moving it exchanges pointers.
 */
#include "Platform/Com/BStr.h"

#include "Common/Code/Utf8.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The byte count sits just before the text.
constexpr size_t kPrefixBytes = sizeof(uint32_t);

// The text must not be null; the callers test that first.
char* BlockOf(const BSTR text) noexcept
{
    return reinterpret_cast<char*>(text) - kPrefixBytes;
}

}  // namespace

BSTR SysAllocString(const char16_t* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<uint32_t>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const char16_t* text, uint32_t length)
{
    if (length > kMaxBStrLength)
        return nullptr;
    // For a length of 3 this is 6 bytes, and the block takes 4 + 6 + 2 = 12. The longest length
    // gives 0x7FFFFFE0, which still fits the 32-bit count.
    const uint64_t bytes = uint64_t{length} * sizeof(char16_t);
    char* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    const uint32_t byteCount = static_cast<uint32_t>(bytes);
    std::memcpy(block, &byteCount, kPrefixBytes);
    auto* units = reinterpret_cast<char16_t*>(block + kPrefixBytes);
    if (text)
        std::memcpy(units, text, bytes);
    else
        std::memset(units, 0, bytes);
    units[length] = u'\0';
    return units;
}

void SysFreeString(BSTR text) noexcept
{
    if (text)
        std::free(BlockOf(text));
}

uint32_t SysStringByteLen(const BSTR text) noexcept
{
    if (!text)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, BlockOf(text), kPrefixBytes);
    return bytes;
}

uint32_t SysStringLen(const BSTR text) noexcept
{
    return SysStringByteLen(text) / sizeof(char16_t);
}

std::u16string_view BStrView(const BSTR text) noexcept
{
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

BStr::BStr(std::u16string_view text)
{
    // Tested before the cast below, which would cut a larger size down to 32 bits.
    if (text.size() > kMaxBStrLength)
        throw std::bad_alloc();
    text_ = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    if (!text_)
        throw std::bad_alloc();
}

BStr BStr::FromUtf8(std::string_view text)
{
    std::u16string wide;
    if (TryUtf8ToUtf16(text, wide))
        return BStr(wide);
    // Decode one sequence at a time; each byte that starts no valid one
    // becomes U+FFFD.
    wide.clear();
    size_t position = 0;
    while (position < text.size()) {
        const auto lead = static_cast<unsigned char>(text[position]);
        // The length is guessed from the lead byte alone and the decoder judges the sequence. For
        // E2 82 41, three bytes fail at E2 and two fail at 82, giving U+FFFD twice, and then 41
        // decodes as 'A'.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::u16string piece;
        if (position + length <= text.size() && TryUtf8ToUtf16(text.substr(position, length), piece)) {
            wide += piece;
            position += length;
        } else {
            wide.push_back(u'\xFFFD');
            ++position;
        }
    }
    return BStr(wide);
}

BStr BStr::Adopt(BSTR text) noexcept
{
    BStr result;
    result.text_ = text;
    return result;
}

BStr::BStr(const BStr& other) : BStr(other.View()) {}

BStr::BStr(BStr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}

BStr& BStr::operator=(const BStr& other)
{
    if (this != &other) {
        // The copy comes first: if it throws, the held text is unchanged. After the swap the old
        // text is freed with the copy.
        BStr copy(other);
        std::swap(text_, copy.text_);
    }
    return *this;
}

BStr& BStr::operator=(BStr&& other) noexcept
{
    // The old text is not freed here but passes to other, which frees it in its turn.
    std::swap(text_, other.text_);
    return *this;
}

BStr::~BStr()
{
    SysFreeString(text_);
}

std::string BStr::ToUtf8() const
{
    return Utf16ToUtf8Lossy(View());
}

BSTR BStr::Copy() const
{
    // A null text_ has length 0, so the result is an allocated empty text; null comes back only
    // when memory runs out.
    return SysAllocStringLen(text_, Length());
}

BSTR BStr::Detach() noexcept
{
    return std::exchange(text_, nullptr);
}

BSTR* BStr::Put() noexcept
{
    // Clearing text_ as it is freed leaves null, not a dangling pointer, if the callee stores
    // nothing through the address.
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
}
