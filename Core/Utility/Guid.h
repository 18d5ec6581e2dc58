#pragma once
// The engine's 16-byte identifier, in the layout of a Windows GUID. For
// comparison and ordering it is four unsigned 32-bit words: the 32-bit value;
// the two 16-bit values (first in the low half); bytes 0-3; bytes 4-7.
#include "Common/Code/WideString.h"
#include "Core/Utility/HashSalt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The 16-byte record of an identifier as the platform lays it out.
struct GuidRecord {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GuidRecord) == 16);

class Guid {
public:
    Guid() noexcept { Clear(); }
    Guid(uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4) noexcept;
    Guid(const Guid& other) noexcept = default;
    Guid& operator=(const Guid& other) noexcept = default;
    Guid& operator=(const GuidRecord& record) noexcept;

    void Clear() noexcept;
    void CopyFrom(const GuidRecord& record) noexcept { record_ = record; }
    void CopyTo(Guid& other) const noexcept { other = *this; }
    void CopyOut(GuidRecord& record) const noexcept { record = record_; }

    // A new identifier of four 15-bit values from the process's one
    // generator, seeded once from the milliseconds since midnight UTC. Safe
    // to call from several threads.
    void Generate();

    bool operator==(const Guid& other) const noexcept { return Equals(other.record_); }
    bool operator!=(const Guid& other) const noexcept { return !(*this == other); }
    bool Equals(const GuidRecord& record) const noexcept { return std::memcmp(&record_, &record, sizeof record_) == 0; }
    bool IsNull() const noexcept;
    // Word by word, each as unsigned; the first difference decides.
    bool operator<(const Guid& other) const noexcept;
    // Mixes all sixteen bytes with the process's seed: generated ids differ
    // in a few bits of each word, and a file's ids must not be able to
    // collide on purpose. Each half goes through a keyed mix of its own, so
    // no choice of the two halves cancels the other out.
    size_t Hash() const noexcept
    {
        uint64_t low = 0;
        uint64_t high = 0;
        std::memcpy(&low, &record_, sizeof low);
        std::memcpy(&high, reinterpret_cast<const unsigned char*>(&record_) + sizeof low, sizeof high);
        const uint64_t seed = ProcessHashSeed();
        return static_cast<size_t>(MixBits64(MixBits64(low ^ seed) ^ high ^ (seed >> 32 | seed << 32)));
    }

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
    WideString ToString() const;
    // Reads exactly that shape, digits in either case. A text of any other
    // shape answers false and leaves the identifier unchanged.
    bool Parse(const char16_t* text);
    bool Parse(const WideString& text);

private:
    void GetWords(uint32_t words[4]) const noexcept;

    GuidRecord record_;
};

// For hashed containers keyed by id, where the order of the ids is never seen.
struct GuidHash {
    size_t operator()(const Guid& id) const noexcept { return id.Hash(); }
};
