/*
 * Exercises the search for the version note in ELF files that BuildElf makes in memory, then in
 * files on disk. Find wraps the bytes in a MemoryByteSource, so a test can alter a header field
 * and search again without touching a file. The tests cover both routes to the note, through
 * section headers and through program headers, the exact match of name, type and size, and damaged
 * or cut files. The last test goes through ReadFileVersionNote, which takes a path.
 */
#include "Platform/Version/ElfVersionNote.h"
#include "Platform/Version/MemoryByteSource.h"

#include "tests/support/ElfFileBuilder.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The last part is above 2147483647, so a reader that took it as signed or cut it to 16 bits would
// fail the comparison.
constexpr std::array<uint32_t, 4> kParts = {2, 0, 7, 4000000000u};
// This is 16 below 2^64, so an end computed as offset plus size wraps: adding 64 gives 48, which
// looks as if it lay inside the file.
constexpr uint64_t kHuge = 0xFFFFFFFFFFFFFFF0u;

bool Find(const std::vector<uint8_t>& bytes, FileVersionNote& note)
{
    return FindElfVersionNote(MemoryByteSource(bytes), note);
}

TEST(ElfVersionNote, FoundThroughSectionsOrSegmentsAtEitherPadding)
{
    // A foreign note comes first, so the search must step over it by its padded sizes. Its 12-byte
    // header, 4-byte name and 20-byte description end at 36, where the next note starts with
    // 4-byte padding; with 8-byte padding it starts at 40.
    const ElfNote other{"GNU", 3, std::vector<uint8_t>(20, 0xAB)};
    struct Case {
        const char* what;
        ElfLayout layout;
    };
    const Case cases[] = {
        {"sections and segments", {true, true, 4}},
        {"sections only", {true, false, 4}},
        {"segments only (section headers stripped)", {false, true, 4}},
        {"8-byte padding", {true, true, 8}},
    };
    for (const Case& c : cases) {
        for (uint32_t flags : {0u, 1u}) {
            const BuiltElf elf = BuildElf({other, VersionNote(kParts, flags)}, c.layout);
            FileVersionNote note;
            ASSERT_TRUE(Find(elf.bytes, note)) << c.what;
            EXPECT_EQ(note.parts, kParts) << c.what;
            EXPECT_EQ(note.selfRegister, flags == 1) << c.what;
        }
    }
}

TEST(ElfVersionNote, OnlyOurNameTypeAndSizeCount)
{
    const std::vector<uint8_t> desc = VersionNoteDescription(kParts, 1);
    struct Case {
        const char* what;
        ElfNote note;
    };
    // Each note differs from a valid one in a single respect. "Tuvix" has the right length but
    // another letter, while "TuvikX" begins with the whole right name, so comparing only a prefix
    // would accept it.
    const Case cases[] = {
        {"another name", {"Tuvix", 1, desc}},
        {"a longer name", {"TuvikX", 1, desc}},
        {"another type", {"Tuvik", 2, desc}},
        {"a short description", {"Tuvik", 1, std::vector<uint8_t>(desc.begin(), desc.end() - 4)}},
        {"a long description", {"Tuvik", 1, std::vector<uint8_t>(24, 0)}},
    };
    for (const Case& c : cases) {
        FileVersionNote note;
        EXPECT_FALSE(Find(BuildElf({c.note}).bytes, note)) << c.what;
    }
}

// Each spoils one field of a valid file; none may be read past its end.
TEST(ElfVersionNote, HostileFilesAreRefusedWithoutReadingPastTheEnd)
{
    using Spoil = std::function<void(BuiltElf&)>;
    struct Case {
        const char* what;
        ElfLayout layout;
        Spoil spoil;
    };
    // Cases that spoil a section field use a layout without segments, and the other way round;
    // otherwise the untouched route could still lead to the note. Cases that spoil the note itself
    // keep both routes, since neither may accept it. Size 11 is one short of the 12-byte note
    // header. The last case takes the area size, subtracts 12 for the header and 8 for the padded
    // name, and claims one byte more than remains.
    const Case cases[] = {
        {"32-bit class", {}, [](BuiltElf& e) { e.bytes[ElfField::kClass] = 1; }},
        {"big-endian", {}, [](BuiltElf& e) { e.bytes[ElfField::kData] = 2; }},
        {"not ELF", {}, [](BuiltElf& e) { e.bytes[1] = 'X'; }},
        {"section table past the end", {true, false, 4},
         [](BuiltElf& e) { e.Put64(ElfField::kSectionOffset, e.bytes.size() - 64); }},
        {"section table offset wraps", {true, false, 4},
         [](BuiltElf& e) { e.Put64(ElfField::kSectionOffset, kHuge); }},
        {"huge section count", {true, false, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kSectionCount, 0xFFFE); }},
        {"extended section count", {true, false, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kSectionCount, 0xFFFF); }},
        {"section entry size 0", {true, false, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kSectionEntrySize, 0); }},
        {"section entry size 65535", {true, false, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kSectionEntrySize, 0xFFFF); }},
        {"note section past the end", {true, false, 4},
         [](BuiltElf& e) { e.Put64(e.noteSectionEntryOffset + ElfField::kSectionFileOffset, e.bytes.size()); }},
        {"note section offset wraps", {true, false, 4},
         [](BuiltElf& e) { e.Put64(e.noteSectionEntryOffset + ElfField::kSectionFileOffset, kHuge); }},
        {"note section size huge", {true, false, 4},
         [](BuiltElf& e) { e.Put64(e.noteSectionEntryOffset + ElfField::kSectionSize, kHuge); }},
        {"note section size one byte past the end", {true, false, 4},
         [](BuiltElf& e) {
             // The distance from the note area to the end of the file would still fit; the added 1
             // makes this the smallest size that does not.
             e.Put64(e.noteSectionEntryOffset + ElfField::kSectionSize,
                     e.bytes.size() - e.noteAreaOffset + 1);
         }},
        {"note section too small for a note", {true, false, 4},
         [](BuiltElf& e) { e.Put64(e.noteSectionEntryOffset + ElfField::kSectionSize, 11); }},
        {"note section cut inside the description", {true, false, 4},
         [](BuiltElf& e) { e.Put64(e.noteSectionEntryOffset + ElfField::kSectionSize, e.noteAreaSize - 4); }},
        {"segment past the end", {false, true, 4},
         [](BuiltElf& e) { e.Put64(e.programTableOffset + ElfField::kSegmentFileOffset, e.bytes.size() - 4); }},
        {"segment size huge", {false, true, 4},
         [](BuiltElf& e) { e.Put64(e.programTableOffset + ElfField::kSegmentFileSize, kHuge); }},
        {"program table past the end", {false, true, 4},
         [](BuiltElf& e) { e.Put64(ElfField::kProgramOffset, e.bytes.size() - 8); }},
        {"huge program count", {false, true, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kProgramCount, 0xFFFE); }},
        {"program entry size 0", {false, true, 4},
         [](BuiltElf& e) { e.Put16(ElfField::kProgramEntrySize, 0); }},
        {"note name size huge", {true, true, 4},
         [](BuiltElf& e) { e.Put32(e.noteAreaOffset, 0xFFFFFFFFu); }},
        {"note description size huge", {true, true, 4},
         [](BuiltElf& e) { e.Put32(e.noteAreaOffset + 4, 0xFFFFFFFFu); }},
        {"note description size just past the area", {true, true, 4},
         [](BuiltElf& e) { e.Put32(e.noteAreaOffset + 4, static_cast<uint32_t>(e.noteAreaSize - 12 - 8 + 1)); }},
    };
    for (const Case& c : cases) {
        BuiltElf elf = BuildElf({VersionNote(kParts, 0)}, c.layout);
        // Read before spoiling, so a refusal afterwards is due to the one changed field and not to
        // a file that was never valid.
        FileVersionNote control;
        ASSERT_TRUE(Find(elf.bytes, control)) << c.what << ": the unspoilt file";
        c.spoil(elf);
        // An exact-size copy, so the sanitizer sees any read past the end.
        const std::vector<uint8_t> exact(elf.bytes.begin(), elf.bytes.end());
        FileVersionNote note;
        // Marker values that no valid note here holds: a search that stored some parts before it
        // failed would overwrite them.
        note.parts = {9, 9, 9, 9};
        EXPECT_FALSE(Find(exact, note)) << c.what;
        EXPECT_EQ(note.parts, (std::array<uint32_t, 4>{9, 9, 9, 9})) << c.what << ": left untouched";
    }
}

TEST(ElfVersionNote, EveryTruncationOfAValidFileIsRefused)
{
    // Built without segments, so no program header can still lead to the note when the section
    // table is cut off.
    const BuiltElf elf = BuildElf({VersionNote(kParts, 1)}, {true, false, 4});
    // The note lies before the section table: any cut leaves the table outside.
    for (size_t length = 0; length < elf.bytes.size(); ++length) {
        const std::vector<uint8_t> cut(elf.bytes.begin(), elf.bytes.begin() + length);
        FileVersionNote note;
        EXPECT_FALSE(Find(cut, note)) << length;
    }
}

TEST(ElfVersionNote, NoteAreasBeyondTheCapAreNotRead)
{
    // The padding note's description alone is as large as the cap, which puts the version note
    // behind it out of reach.
    std::vector<ElfNote> notes(1, ElfNote{"pad", 9, std::vector<uint8_t>(kMaxNoteAreaBytes, 0)});
    notes.push_back(VersionNote(kParts, 0));
    FileVersionNote note;
    EXPECT_FALSE(Find(BuildElf(notes).bytes, note));
    // With 64 bytes less, the padding note's 12-byte header and 4-byte name leave 48 bytes under
    // the cap for the version note, and it is found again.
    notes.front().desc.resize(kMaxNoteAreaBytes - 64);
    EXPECT_TRUE(Find(BuildElf(notes).bytes, note));
}

TEST(ElfVersionNote, FilesThatAreNotRegularOrMissingGiveFalse)
{
    TempDirectory directory;
    const std::string fifo = directory.FilePath("pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FileVersionNote note;
    // A FIFO would block an ordinary open until a writer came.
    EXPECT_FALSE(ReadFileVersionNote(fifo.c_str(), note));
    EXPECT_FALSE(ReadFileVersionNote(directory.GetPath().c_str(), note));
    EXPECT_FALSE(ReadFileVersionNote(directory.FilePath("missing").c_str(), note));
    // A null path is an ordinary failure here, like a missing file.
    EXPECT_FALSE(ReadFileVersionNote(nullptr, note));
    const BuiltElf elf = BuildElf({VersionNote(kParts, 1)});
    // Built from a pair of iterators because the file holds zero bytes, at which a string made
    // from a plain char pointer would end.
    const auto path = directory.WriteFile("lib.so", std::string(elf.bytes.begin(), elf.bytes.end()));
    ASSERT_TRUE(ReadFileVersionNote(path.c_str(), note));
    EXPECT_EQ(note.parts, kParts);
    EXPECT_TRUE(note.selfRegister);
}

}  // namespace
