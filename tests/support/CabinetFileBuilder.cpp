/*
 * Lays out an uncompressed cabinet in memory. BuildCabinetFile first gathers the file records and
 * the joined data, as the header needs their sizes and offsets, then writes header, folder,
 * records and data blocks. Numbers are stored low byte first.
 */
#include "tests/support/CabinetFileBuilder.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kHeaderSize = 36;
constexpr size_t kFolderSize = 8;
constexpr size_t kDataHeaderSize = 8;
constexpr size_t kBlockSize = 32768;

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

// Packs the years since 1980, month and day: 2020-01-02 gives 40 * 512 + 32 + 2 = 20514.
uint16_t CabinetDosDate(int year, int month, int day)
{
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are kept in steps of two, so an odd second is rounded down.
uint16_t CabinetDosTime(int hour, int minute, int second)
{
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::string BuildCabinetFile(const std::vector<CabinetFileEntry>& entries)
{
    std::string data;
    std::string files;
    for (const CabinetFileEntry& entry : entries) {
        // A declared size changes this field only; the offset after it counts the real data, so
        // later entries still point at their own bytes.
        Put32(files, entry.declaredSize.value_or(static_cast<uint32_t>(entry.data.size())));
        Put32(files, static_cast<uint32_t>(data.size()));
        Put16(files, 0);  // the first folder
        Put16(files, entry.date);
        Put16(files, entry.time);
        Put16(files, entry.attributes);
        files += entry.name;
        files += '\0';
        data += entry.data;
    }
    // Rounds up: 32769 bytes take two blocks, and no data takes none.
    const size_t blockCount = (data.size() + kBlockSize - 1) / kBlockSize;
    const size_t filesOffset = kHeaderSize + kFolderSize;
    const size_t dataOffset = filesOffset + files.size();
    const size_t total = dataOffset + blockCount * kDataHeaderSize + data.size();

    std::string out = "MSCF";
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(total));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(filesOffset));
    Put32(out, 0);
    out += '\3';  // version 1.3
    out += '\1';
    Put16(out, 1);  // folders
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, 0);  // flags
    Put16(out, 0x1234);  // set id
    Put16(out, 0);  // index in the set

    Put32(out, static_cast<uint32_t>(dataOffset));
    Put16(out, static_cast<uint32_t>(blockCount));
    Put16(out, 0);  // stored, not compressed

    out += files;
    for (size_t start = 0; start < data.size(); start += kBlockSize) {
        const size_t length = std::min(kBlockSize, data.size() - start);
        Put32(out, 0);  // no checksum
        // Stored data has equal packed and unpacked sizes, so the length is written twice.
        Put16(out, static_cast<uint32_t>(length));
        Put16(out, static_cast<uint32_t>(length));
        out.append(data, start, length);
    }
    return out;
}
