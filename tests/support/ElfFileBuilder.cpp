/*
 * Lays out a small ELF file in one pass: space for the header, the encoded notes, then the
 * optional program and section tables. The header is filled in last, because it needs the table
 * offsets found on the way. Those offsets are also returned, and the Put methods let a test
 * overwrite fields at them afterwards.
 */
#include "tests/support/ElfFileBuilder.h"

namespace {

void Append(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    // Low byte first: 0x1234 in two bytes gives 34 12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PadTo(std::vector<uint8_t>& out, size_t alignment)
{
    // Adds nothing when the size is already a multiple. The alignment must not be zero.
    while (out.size() % alignment != 0)
        out.push_back(0);
}

std::vector<uint8_t> EncodeNotes(const std::vector<ElfNote>& notes, uint32_t alignment)
{
    std::vector<uint8_t> area;
    for (const ElfNote& note : notes) {
        // The name's size counts its terminating zero but no padding. For "Tuvik" it is 6, so the
        // name ends at 12 + 6 = 18 and the description starts at 20 with alignment 4, or at 24
        // with alignment 8.
        Append(area, note.name.size() + 1, 4);
        Append(area, note.desc.size(), 4);
        Append(area, note.type, 4);
        area.insert(area.end(), note.name.begin(), note.name.end());
        area.push_back(0);
        PadTo(area, alignment);
        area.insert(area.end(), note.desc.begin(), note.desc.end());
        PadTo(area, alignment);
    }
    return area;
}

}  // namespace

void BuiltElf::Put16(size_t offset, uint16_t value)
{
    // Overwrites in place and never grows the file; at() throws when the offset lies past the end.
    for (int i = 0; i < 2; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void BuiltElf::Put32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void BuiltElf::Put64(size_t offset, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> VersionNoteDescription(std::array<uint32_t, 4> parts, uint32_t flags)
{
    // Five words of four bytes, 20 bytes in all.
    std::vector<uint8_t> desc;
    for (uint32_t part : parts)
        Append(desc, part, 4);
    Append(desc, flags, 4);
    return desc;
}

ElfNote VersionNote(std::array<uint32_t, 4> parts, uint32_t flags)
{
    return {"Tuvik", 1, VersionNoteDescription(parts, flags)};
}

BuiltElf BuildElf(const std::vector<ElfNote>& notes, ElfLayout layout)
{
    const std::vector<uint8_t> area = EncodeNotes(notes, layout.alignment);
    BuiltElf built;
    std::vector<uint8_t>& out = built.bytes;
    out.resize(64);
    // The area starts at 64, a multiple of 8, so padding counted from its own start also holds for
    // file offsets.
    built.noteAreaOffset = out.size();
    built.noteAreaSize = area.size();
    out.insert(out.end(), area.begin(), area.end());
    PadTo(out, 8);
    if (layout.segments) {
        built.programTableOffset = out.size();
        Append(out, 4, 4);  // PT_NOTE
        Append(out, 4, 4);  // readable
        // File offset, virtual address and physical address are all the same, as are the file and
        // memory sizes that follow. The entry comes to 2 * 4 + 6 * 8 = 56 bytes, the entry size
        // given in the header.
        Append(out, built.noteAreaOffset, 8);
        Append(out, built.noteAreaOffset, 8);
        Append(out, built.noteAreaOffset, 8);
        Append(out, area.size(), 8);
        Append(out, area.size(), 8);
        Append(out, layout.alignment, 8);
    }
    if (layout.sections) {
        built.sectionTableOffset = out.size();
        out.resize(out.size() + 64);  // the null section
        built.noteSectionEntryOffset = out.size();
        // Name offset 0, since the file has no string table; readers must find the section by its
        // type. The fields below have to add up to 64 bytes, the entry size given in the header.
        Append(out, 0, 4);  // name
        Append(out, 7, 4);  // SHT_NOTE
        Append(out, 2, 8);  // SHF_ALLOC
        Append(out, built.noteAreaOffset, 8);
        Append(out, built.noteAreaOffset, 8);
        Append(out, area.size(), 8);
        Append(out, 0, 4);
        Append(out, 0, 4);
        Append(out, layout.alignment, 8);
        Append(out, 0, 8);
    }
    // Class 2 is 64-bit, data 1 is little-endian, then the version; the other nine bytes are zero.
    const uint8_t ident[16] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
    std::copy(std::begin(ident), std::end(ident), out.begin());
    built.Put16(16, 3);   // ET_DYN
    built.Put16(18, 62);  // x86-64
    built.Put32(20, 1);
    // A table left out has offset 0 and count 0, though its entry size is still written.
    built.Put64(ElfField::kProgramOffset, built.programTableOffset);
    built.Put64(ElfField::kSectionOffset, built.sectionTableOffset);
    built.Put16(52, 64);
    built.Put16(ElfField::kProgramEntrySize, 56);
    built.Put16(ElfField::kProgramCount, layout.segments ? 1 : 0);
    built.Put16(ElfField::kSectionEntrySize, 64);
    built.Put16(ElfField::kSectionCount, layout.sections ? 2 : 0);
    return built;
}
