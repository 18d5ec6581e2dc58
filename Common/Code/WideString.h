#pragma once
// The engine's string: UTF-16 code units in a copy-on-write buffer shared by
// reference counting. Lengths of -2 mean "up to the terminating zero";
// searches answer -2 when nothing is found.
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int32_t kWideNotFound = -2;
constexpr int32_t kWideToTerminator = -2;

// Text helpers shared by the string and its users.
int32_t TextLength(const char16_t* text) noexcept;        // 0 for null
int32_t NarrowTextLength(const char* text) noexcept;      // 0 for null
void CopyWide(char16_t* dest, const char16_t* source, int32_t count) noexcept;
// Each byte becomes the code unit of the same value (no code page).
void WidenCopy(char16_t* dest, const char* source, int32_t count) noexcept;

class WideString {
public:
    WideString() noexcept;
    WideString(const char16_t* text, int32_t length = kWideToTerminator);
    WideString(const char* narrow, int32_t length = kWideToTerminator);
    WideString(std::u16string_view text);
    // Concatenation of two texts with explicit counts.
    WideString(const char16_t* a, int32_t lengthA, const char16_t* b, int32_t lengthB);
    WideString(const WideString& other) noexcept;
    WideString(WideString&& other) noexcept;
    ~WideString();

    WideString& operator=(const WideString& other) noexcept;
    WideString& operator=(WideString&& other) noexcept;
    WideString& operator=(const char16_t* text) { Assign(text, kWideToTerminator); return *this; }
    WideString& operator=(const char* text) { Assign(text, kWideToTerminator); return *this; }
    void Assign(const char16_t* text, int32_t length);
    void Assign(const char* narrow, int32_t length);

    int32_t GetLength() const noexcept;
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    const char16_t* GetText() const noexcept { return text_; }
    std::u16string_view View() const noexcept { return {text_, static_cast<size_t>(GetLength())}; }
    // Low 8 bits of each code unit; valid until the string next changes.
    const char* GetNarrow() const;
    char16_t* MakeUnique();
    char16_t* GetBufferAt(int32_t index);
    // A new block of 2 * length + 2 bytes; the caller frees it with FreeDuplicate.
    char16_t* Duplicate() const;
    static void FreeDuplicate(char16_t* block) noexcept;

    bool Equals(const char16_t* text, int32_t length, bool caseSensitive) const noexcept;
    bool Equals(const WideString& other, bool caseSensitive) const noexcept;
    bool EqualsNoCase(const WideString& other) const noexcept { return Equals(other, false); }
    bool EqualsText(const char16_t* text) const noexcept { return Equals(text, kWideToTerminator, true); }
    bool EqualsNarrowText(const char* text) const;
    bool operator==(const WideString& other) const noexcept { return Equals(other, true); }
    bool operator!=(const WideString& other) const noexcept { return !Equals(other, true); }
    // Byte order of the little-endian buffers, terminator included.
    bool operator<(const WideString& other) const noexcept;

    int32_t ReverseFind(char character) const noexcept;
    int32_t Find(const WideString& pattern) const noexcept;

    void SetLength(int32_t length);
    void Append(const char16_t* text, int32_t length);
    WideString& operator+=(const WideString& other);
    WideString& operator+=(const char16_t* text) { return AppendText(text); }
    WideString& operator+=(const char* text) { return AppendNarrow(text); }
    WideString& AppendText(const char16_t* text);
    WideString& AppendNarrow(const char* text);
    void MakeUpper();
    void MakeLower();
    void Release() noexcept;

    WideString Mid(int32_t start, int32_t count = kWideToTerminator) const;
    friend WideString operator+(const WideString& a, const WideString& b);
    static void Format(WideString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t ToLong() const noexcept;

    // Buffer facts, for diagnostics and tests.
    static int32_t BufferCapacity(int32_t sizeInBytes) noexcept;
    int32_t GetBufferSize() const noexcept;
    int32_t GetBufferCapacity() const noexcept { return BufferCapacity(GetBufferSize()); }
    int32_t GetShareCount() const noexcept;
    bool SharesBufferWith(const WideString& other) const noexcept { return text_ == other.text_; }
    bool UsesSharedEmptyBuffer() const noexcept;

private:
    void DropNarrow() const noexcept;
    void AddRefBuffer() const noexcept;

    char16_t* text_;
    mutable char* narrow_ = nullptr;
};
