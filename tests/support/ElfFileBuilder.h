#pragma once
// Writes small 64-bit little-endian ELF files byte by byte, independently of
// the engine's reader: a file header, one note area, a program header table
// with one note segment and a section header table with a null section and
// one note section. The offsets are returned so a test can spoil a field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ElfNote {
    std::string name;  // without its terminating zero; the builder adds it
    uint32_t type = 0;
    std::vector<uint8_t> desc;
};

struct ElfLayout {
    bool sections = true;
    bool segments = true;
    // 4 or 8: the note area's alignment and the notes' padding.
    uint32_t alignment = 4;
};

struct BuiltElf {
    std::vector<uint8_t> bytes;
    size_t noteAreaOffset = 0;
    size_t noteAreaSize = 0;
    size_t programTableOffset = 0;  // 0 when there is none
    size_t sectionTableOffset = 0;  // 0 when there is none
    // The note section's entry (the second of the table).
    size_t noteSectionEntryOffset = 0;

    void Put16(size_t offset, uint16_t value);
    void Put32(size_t offset, uint32_t value);
    void Put64(size_t offset, uint64_t value);
};

// The description of the project's version note: four parts, then flags.
std::vector<uint8_t> VersionNoteDescription(std::array<uint32_t, 4> parts, uint32_t flags);
// The project's version note (name "Tuvik", type 1).
ElfNote VersionNote(std::array<uint32_t, 4> parts, uint32_t flags);

BuiltElf BuildElf(const std::vector<ElfNote>& notes, ElfLayout layout = {});

// Field offsets of the ELF64 file header, section and program headers.
namespace ElfField {
constexpr size_t kClass = 4;
constexpr size_t kData = 5;
constexpr size_t kProgramOffset = 32;
constexpr size_t kSectionOffset = 40;
constexpr size_t kProgramEntrySize = 54;
constexpr size_t kProgramCount = 56;
constexpr size_t kSectionEntrySize = 58;
constexpr size_t kSectionCount = 60;
constexpr size_t kSectionType = 4;
constexpr size_t kSectionFileOffset = 24;
constexpr size_t kSectionSize = 32;
constexpr size_t kSegmentFileOffset = 8;
constexpr size_t kSegmentFileSize = 32;
}  // namespace ElfField
