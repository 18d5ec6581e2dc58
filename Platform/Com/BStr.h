#pragma once
// Length-prefixed UTF-16 text: the pointer is to the first code unit, the
// count of bytes is stored just before it, and a zero unit follows the text.
// The text may hold zeros of its own; its length is the stored one. A null
// BSTR is the empty text.
#include "Common/Code/HResult.h"

#include <cstdint>
#include <string>
#include <string_view>

using BSTR = char16_t*;

// The longest text a BSTR holds, in code units.
constexpr uint32_t kMaxBStrLength = 0x3FFFFFF0u;

// A copy of the zero-terminated text; null for a null text or when memory
// runs out.
BSTR SysAllocString(const char16_t* text);
// A copy of length units from text (zeros included); text may be null for
// uninitialised content of that length (zero-filled). Null for a length
// over kMaxBStrLength or when memory runs out.
BSTR SysAllocStringLen(const char16_t* text, uint32_t length);
void SysFreeString(BSTR text) noexcept;
// Length in code units (0 for null).
uint32_t SysStringLen(const BSTR text) noexcept;
uint32_t SysStringByteLen(const BSTR text) noexcept;
// The whole text, zeros included.
std::u16string_view BStrView(const BSTR text) noexcept;

// An owned BSTR.
class BStr {
public:
    BStr() noexcept = default;
    explicit BStr(std::u16string_view text);
    // From UTF-8; malformed sequences become U+FFFD.
    static BStr FromUtf8(std::string_view text);
    // Takes over a BSTR the caller owns.
    static BStr Adopt(BSTR text) noexcept;
    BStr(const BStr& other);
    BStr(BStr&& other) noexcept;
    BStr& operator=(const BStr& other);
    BStr& operator=(BStr&& other) noexcept;
    ~BStr();

    BSTR Get() const noexcept { return text_; }
    std::u16string_view View() const noexcept { return BStrView(text_); }
    uint32_t Length() const noexcept { return SysStringLen(text_); }
    bool IsEmpty() const noexcept { return Length() == 0; }
    // UTF-8; unpaired surrogates become U+FFFD.
    std::string ToUtf8() const;
    // A new BSTR copy for an out parameter (the caller frees it).
    BSTR Copy() const;
    BSTR Detach() noexcept;
    BSTR* Put() noexcept;  // frees what is held

    bool operator==(const BStr& other) const noexcept { return View() == other.View(); }

private:
    BSTR text_ = nullptr;
};
