/*
 * Makes, orders, prints and parses 16-byte identifiers. Generation draws four numbers from one
 * locked, process-wide generator and packs them through the four-word constructor. That
 * constructor and the ordering share one little-endian view of the last eight bytes, so the order
 * does not depend on the machine's byte order. Printing and parsing use the record's fields
 * directly and agree on a fixed 38-character shape.
 */
#include "Core/Utility/Guid.h"

#include "Core/Utility/Timestamp.h"

#include <cstring>
#include <mutex>

namespace {
constexpr int64_t kMillisecondsPerDay = 86400000;

// Fifteen-bit values from one linear congruential generator for the whole
// process, seeded on first use.
class GuidRandomSource {
public:
    static GuidRandomSource& Instance()
    {
        // Never destroyed: threads left running may still make ids.
        static GuidRandomSource* const source = new GuidRandomSource;
        return *source;
    }

    void Draw(uint32_t words[4])
    {
        // Held for all four steps, so one identifier gets consecutive values and two threads
        // cannot both seed.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!seeded_) {
            const Timestamp now;
            state_ = static_cast<uint32_t>(now.GetValue() % kMillisecondsPerDay);
            seeded_ = true;
        }
        for (int i = 0; i < 4; ++i) {
            state_ = state_ * 214013u + 2531011u;
            // Keeps bits 16 to 30 of the state: a state of 0 steps to 2531011, which yields 38.
            words[i] = (state_ >> 16) & 0x7FFFu;
        }
    }

private:
    std::mutex mutex_;
    bool seeded_ = false;
    uint32_t state_ = 0;
};

uint32_t LittleEndianWord(const uint8_t* bytes) noexcept
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreLittleEndian(uint32_t word, uint8_t* bytes) noexcept
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

int HexDigitValue(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    // Zero is a valid digit, so a negative value has to mark the failure.
    return -1;
}

// Reads `digits` hexadecimal digits at text[at]; false on any other character.
bool ReadHex(const char16_t* text, int at, int digits, uint32_t& value) noexcept
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigitValue(text[at + i]);
        if (digit < 0)
            return false;
        // Each digit shifts the earlier ones up four bits: "1F" goes from 1 to 1 * 16 + 15 = 31.
        // Eight digits just fill the word.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

constexpr int kTextLength = 38; // {8-4-4-4-12}
} // namespace

Guid::Guid(uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4) noexcept
{
    record_.Data1 = word1;
    // The low half goes to Data2 and the high half to Data3, the same split operator< puts back
    // together. Generated words stay below 0x8000, so a generated identifier has a Data3 of 0.
    record_.Data2 = static_cast<uint16_t>(word2 & 0xFFFFu);
    record_.Data3 = static_cast<uint16_t>(word2 >> 16);
    StoreLittleEndian(word3, record_.Data4);
    StoreLittleEndian(word4, record_.Data4 + 4);
}

Guid& Guid::operator=(const GuidRecord& record) noexcept
{
    record_ = record;
    return *this;
}

void Guid::Clear() noexcept { std::memset(&record_, 0, sizeof record_); }

void Guid::Generate()
{
    uint32_t words[4];
    GuidRandomSource::Instance().Draw(words);
    *this = Guid(words[0], words[1], words[2], words[3]);
}

void Guid::GetWords(uint32_t words[4]) const noexcept
{
    words[0] = record_.Data1;
    words[1] = uint32_t{record_.Data2} | uint32_t{record_.Data3} << 16;
    words[2] = LittleEndianWord(record_.Data4);
    words[3] = LittleEndianWord(record_.Data4 + 4);
}

bool Guid::IsNull() const noexcept { return *this == Guid(); }

bool Guid::operator<(const Guid& other) const noexcept
{
    // Word by word, each made only when the ones before are equal: maps by
    // id compare often, and ids mostly differ in their first word.
    if (record_.Data1 != other.record_.Data1)
        return record_.Data1 < other.record_.Data1;
    const uint32_t mine = uint32_t{record_.Data2} | uint32_t{record_.Data3} << 16;
    const uint32_t theirs = uint32_t{other.record_.Data2} | uint32_t{other.record_.Data3} << 16;
    if (mine != theirs)
        return mine < theirs;
    // The last eight bytes compare as two little-endian words, so byte 3 outweighs byte 0 within
    // the first; a plain memcmp would order them differently.
    for (int offset = 0; offset < 8; offset += 4) {
        const uint32_t a = LittleEndianWord(record_.Data4 + offset);
        const uint32_t b = LittleEndianWord(other.record_.Data4 + offset);
        if (a != b)
            return a < b;
    }
    // Equal identifiers are not less than each other, as ordered containers require.
    return false;
}

WideString Guid::ToString() const
{
    const uint8_t* b = record_.Data4;
    WideString text;
    WideString::Format(text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", record_.Data1,
                       unsigned{record_.Data2}, unsigned{record_.Data3}, b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                       b[7]);
    return text;
}

// The length check here also refuses a longer string whose first 38 characters, up to an embedded
// terminator, would parse.
bool Guid::Parse(const WideString& text) { return text.GetLength() == kTextLength && Parse(text.GetText()); }

bool Guid::Parse(const char16_t* text)
{
    if (!text)
        return false;
    // Bounded look at the text: never read past its terminator.
    int length = 0;
    // Stops at 39 at the latest, which is enough to tell that a text is too long without walking
    // the rest of it.
    while (length <= kTextLength && text[length] != 0)
        ++length;
    if (length != kTextLength || text[0] != u'{' || text[9] != u'-' || text[14] != u'-' || text[19] != u'-' ||
        text[24] != u'-' || text[37] != u'}')
        return false;

    // Filled apart from record_, so a bad digit found late still leaves the identifier unchanged.
    GuidRecord parsed;
    uint32_t value;
    if (!ReadHex(text, 1, 8, parsed.Data1))
        return false;
    if (!ReadHex(text, 10, 4, value))
        return false;
    parsed.Data2 = static_cast<uint16_t>(value);
    if (!ReadHex(text, 15, 4, value))
        return false;
    parsed.Data3 = static_cast<uint16_t>(value);
    // Where each byte's two digits start; the step from 22 to 25 skips the dash at 24.
    static const int kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteOffsets[i], 2, value))
            return false;
        parsed.Data4[i] = static_cast<uint8_t>(value);
    }
    record_ = parsed;
    return true;
}
