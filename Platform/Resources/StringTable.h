#pragma once
// A module's string resources, compiled in: each deliverable defines its own
// table of ids and texts and hands it where a string is loaded by id.
#include <cstdint>
#include <span>

struct StringTableEntry {
    uint32_t id;
    const char* text;
};

class StringTable {
public:
    constexpr explicit StringTable(std::span<const StringTableEntry> entries) noexcept
        : entries_(entries)
    {
    }

    // The text of the first entry with the id; null when there is none.
    const char* Find(uint32_t id) const noexcept;

private:
    std::span<const StringTableEntry> entries_;
};
