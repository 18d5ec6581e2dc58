/*
 * Searches an ELF file for the project's version note and decodes it. The file header gives the
 * place of the section and program header tables; each table is read whole, its note entries
 * become areas, and each area is read and walked note by note until one matches. The program
 * headers are tried only when the sections gave nothing. A failure at any step means "not found
 * here", and the caller's note is written only at the end, on success.
 */
#include "Platform/Version/ElfVersionNote.h"

#include "Platform/Version/FileByteSource.h"
#include "Platform/Version/VersionNoteFormat.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// ELF64 layout (little-endian).
constexpr size_t kFileHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
constexpr size_t kProgramHeaderSize = 56;
constexpr size_t kNoteHeaderSize = 12;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kLittleEndian = 1;
constexpr uint32_t kSectionNote = 7;
constexpr uint32_t kSegmentNote = 4;
// A count of 0xFFFF means the real count is elsewhere; we do not follow it.
constexpr uint16_t kExtendedCount = 0xFFFF;

uint16_t Read16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The casts come before the shifts: a top byte of 0x80 or more, shifted by 24 as a signed int,
// would not fit.
uint32_t Read32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint64_t Read64(const uint8_t* bytes)
{
    return static_cast<uint64_t>(Read32(bytes)) | static_cast<uint64_t>(Read32(bytes + 4)) << 32;
}

// Rounds up to a multiple of alignment, which must not be zero: 18 becomes 20 for 4 and 24 for 8.
uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Notes are padded to 8 bytes where their area is 8-aligned, else to 4.
uint64_t NotePadding(uint64_t areaAlignment)
{
    return areaAlignment == 8 ? 8 : 4;
}

// Where a header says a run of notes lies. The values come straight from the file and stay
// unchecked until FindInArea.
struct Area {
    uint64_t offset;
    uint64_t size;
    uint64_t alignment;
};

// Needs all 20 bytes of a description, so the caller compares its size first. The flags word
// follows the four parts, at byte 16.
FileVersionNote DecodeDescription(const uint8_t* desc)
{
    FileVersionNote note;
    for (size_t i = 0; i < note.parts.size(); ++i)
        note.parts[i] = Read32(desc + 4 * i);
    note.selfRegister = (Read32(desc + 16) & kVersionNoteSelfRegister) != 0;
    return note;
}

// Walks the notes of one area (already read); the first of ours wins.
std::optional<FileVersionNote> FindInNotes(const std::vector<uint8_t>& notes, uint64_t padding)
{
    const uint64_t size = notes.size();
    uint64_t position = 0;
    // position never passes size, so the subtraction cannot wrap; a tail shorter than a note
    // header ends the walk.
    while (size - position >= kNoteHeaderSize) {
        const uint8_t* header = notes.data() + position;
        const uint64_t nameSize = Read32(header);
        const uint64_t descSize = Read32(header + 4);
        const uint32_t type = Read32(header + 8);
        const uint64_t nameStart = position + kNoteHeaderSize;
        // Sizes are compared with the bytes left. One that does not fit ends the walk of this
        // area, because the place of the next note depends on it.
        if (nameSize > size - nameStart)
            return std::nullopt;
        // Name and description each end on the padding, counted from the
        // area's start (which is itself aligned).
        const uint64_t descStart = AlignUp(nameStart + nameSize, padding);
        if (descStart > size || descSize > size - descStart)
            return std::nullopt;
        if (type == kVersionNoteType && nameSize == kVersionNoteNameSize && descSize == kVersionNoteDescSize &&
            std::memcmp(notes.data() + nameStart, kVersionNoteName, kVersionNoteNameSize) == 0)
            return DecodeDescription(notes.data() + descStart);
        // With padding 4, our 6-byte name runs from 12 to 18, the description from 20 to 40, and
        // the next note starts at 40. With padding 8 the description runs from 24 to 44 and the
        // next note starts at 48.
        const uint64_t next = AlignUp(descStart + descSize, padding);
        if (next >= size)
            return std::nullopt;
        position = next;
    }
    return std::nullopt;
}

std::optional<FileVersionNote> FindInArea(const ByteSource& file, const Area& area)
{
    // The limit is applied before the buffer is allocated, so a size claimed by a header can cost
    // at most 1 MiB.
    if (area.size < kNoteHeaderSize || area.size > kMaxNoteAreaBytes || !file.Contains(area.offset, area.size))
        return std::nullopt;
    std::vector<uint8_t> notes(static_cast<size_t>(area.size));
    if (!file.Read(area.offset, notes.data(), notes.size()))
        return std::nullopt;
    return FindInNotes(notes, NotePadding(area.alignment));
}

// Reads a table of count entries of entrySize bytes; empty when it does not
// lie wholly inside the file.
std::vector<uint8_t> ReadTable(const ByteSource& file, uint64_t offset, uint16_t count, size_t entrySize)
{
    // The 16-bit count bounds this: 65534 entries of 64 bytes stay just under 4 MiB.
    const uint64_t bytes = static_cast<uint64_t>(count) * entrySize;
    std::vector<uint8_t> table;
    if (count == 0 || count == kExtendedCount || !file.Contains(offset, bytes))
        return table;
    table.resize(static_cast<size_t>(bytes));
    if (!file.Read(offset, table.data(), table.size()))
        table.clear();
    return table;
}

struct FileHeader {
    uint64_t programOffset = 0;
    uint64_t sectionOffset = 0;
    uint16_t programEntrySize = 0;
    uint16_t programCount = 0;
    uint16_t sectionEntrySize = 0;
    uint16_t sectionCount = 0;
};

bool ReadFileHeader(const ByteSource& file, FileHeader& header)
{
    uint8_t bytes[kFileHeaderSize];
    if (!file.Read(0, bytes, sizeof bytes))
        return false;
    // Bytes 4 and 5 hold the class and the byte order. The field offsets and the little-endian
    // reads below are right only for this pair.
    if (std::memcmp(bytes, "\x7f" "ELF", 4) != 0 || bytes[4] != kClass64 || bytes[5] != kLittleEndian)
        return false;
    header.programOffset = Read64(bytes + 32);
    header.sectionOffset = Read64(bytes + 40);
    header.programEntrySize = Read16(bytes + 54);
    header.programCount = Read16(bytes + 56);
    header.sectionEntrySize = Read16(bytes + 58);
    header.sectionCount = Read16(bytes + 60);
    return true;
}

// Where a section or program header keeps what the search needs.
struct HeaderLayout {
    size_t entrySize;
    uint32_t noteType;
    size_t typeAt;
    size_t offsetAt;
    size_t sizeAt;
    size_t alignmentAt;
};
// The last four numbers are the byte offsets of type, offset, size and alignment within an entry;
// they let one search serve both tables.
constexpr HeaderLayout kSectionHeaders{kSectionHeaderSize, kSectionNote, 4, 24, 32, 48};
constexpr HeaderLayout kProgramHeaders{kProgramHeaderSize, kSegmentNote, 0, 8, 32, 48};

std::optional<FileVersionNote> FindInTable(const ByteSource& file, uint64_t offset, uint16_t count,
                                           uint16_t entrySize, const HeaderLayout& layout)
{
    // The walk steps by the layout's size, so a table with entries of another size cannot be read
    // with these offsets.
    if (entrySize != layout.entrySize)
        return std::nullopt;
    const std::vector<uint8_t> table = ReadTable(file, offset, count, layout.entrySize);
    for (size_t at = 0; at < table.size(); at += layout.entrySize) {
        const uint8_t* entry = table.data() + at;
        if (Read32(entry + layout.typeAt) != layout.noteType)
            continue;
        const Area area{Read64(entry + layout.offsetAt), Read64(entry + layout.sizeAt),
                        Read64(entry + layout.alignmentAt)};
        // An area that is unreadable or lacks our note does not end the search; the next note
        // entry is tried.
        if (auto note = FindInArea(file, area))
            return note;
    }
    return std::nullopt;
}

}  // namespace

bool FindElfVersionNote(const ByteSource& file, FileVersionNote& note)
{
    FileHeader header;
    if (!ReadFileHeader(file, header))
        return false;
    // Sections first; a stripped file may keep only its segments.
    std::optional<FileVersionNote> found =
        FindInTable(file, header.sectionOffset, header.sectionCount, header.sectionEntrySize, kSectionHeaders);
    if (!found)
        found = FindInTable(file, header.programOffset, header.programCount, header.programEntrySize, kProgramHeaders);
    if (!found)
        return false;
    note = *found;
    return true;
}

bool ReadFileVersionNote(const char* path, FileVersionNote& note)
{
    const FileByteSource file(path);
    return file.IsOpen() && FindElfVersionNote(file, note);
}
