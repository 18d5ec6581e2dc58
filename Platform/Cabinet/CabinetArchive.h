#pragma once
// One cabinet file read with libmspack: its entries, checked before any of
// them is written, and the bytes of each.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CabinetEntry {
    std::string name;  // a plain name (IsPlainCabinetEntryName)
    uint64_t size = 0;
    bool readOnly = false;
    std::optional<std::time_t> modified;  // none when the stored stamp names no real time
};

enum class CabinetOpenResult {
    Opened,
    Unreadable,  // no such file, not a regular file, no permission
    Damaged,     // not a cabinet, or its headers break off or contradict themselves
    Refused,     // an entry name that is not plain, two names that differ only by case,
                 // or sizes beyond the caps of CabinetLimits.h
};

class CabinetArchive {
public:
    CabinetArchive();
    ~CabinetArchive();
    CabinetArchive(const CabinetArchive&) = delete;
    CabinetArchive& operator=(const CabinetArchive&) = delete;

    // Reads the cabinet's headers. The entries are known only when opened.
    CabinetOpenResult Open(const std::string& path);
    const std::vector<CabinetEntry>& GetEntries() const { return entries_; }

    // Writes the whole of the entry to the file (open for writing); false
    // when the cabinet's data is damaged, does not make exactly the entry's
    // size, or the file cannot take it.
    bool ExtractTo(size_t index, int file);

    // Why the last Open or ExtractTo failed, in words (libmspack's reason
    // where it gave one); empty after a success.
    const std::string& GetFailure() const { return failure_; }

private:
    struct Library;

    CabinetOpenResult ReadEntries();
    void Close();
    CabinetOpenResult Fail(CabinetOpenResult result, std::string why);

    std::unique_ptr<Library> library_;
    std::vector<CabinetEntry> entries_;
    std::string failure_;
};
