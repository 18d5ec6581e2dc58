#pragma once
// Cabinet files written byte by byte, independently of any cabinet reader:
// one folder of stored (uncompressed) data, with names, sizes and stamps
// exactly as a test gives them, also those no cabinet tool would write.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t kCabinetReadOnly = 0x01;
constexpr uint16_t kCabinetArchived = 0x20;
constexpr uint16_t kCabinetExecutable = 0x40;

uint16_t CabinetDosDate(int year, int month, int day);
uint16_t CabinetDosTime(int hour, int minute, int second);

struct CabinetFileEntry {
    CabinetFileEntry(std::string entryName, std::string bytes, uint16_t attributeBits = kCabinetArchived,
                     uint16_t dosDate = CabinetDosDate(2020, 1, 2), uint16_t dosTime = CabinetDosTime(3, 4, 6))
        : name(std::move(entryName)), data(std::move(bytes)), attributes(attributeBits), date(dosDate), time(dosTime)
    {
    }

    std::string name;
    std::string data;
    uint16_t attributes;
    uint16_t date;
    uint16_t time;
    // The size the entry's header declares, in place of the data's.
    std::optional<uint32_t> declaredSize;
};

// The cabinet's bytes: header, one folder, the entries in order, and their
// data in blocks of at most 32 KiB.
std::string BuildCabinetFile(const std::vector<CabinetFileEntry>& entries);
