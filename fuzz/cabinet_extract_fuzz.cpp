// Cabinet extraction of arbitrary cabinet bytes into a staging folder:
// whatever is staged is there under the upper-cased names of the cabinet's
// entries, whole, without execute permission, and nothing else is left
// anywhere beside it.
#include "Installer/CabinetExtractor.h"

#include "Platform/Cabinet/CabinetArchive.h"
#include "Platform/Cabinet/CabinetEntryName.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Inputs that would unpack to more are skipped: the caps are tested
// elsewhere, and a fuzzing run should not fill the disk.
constexpr uint64_t kFuzzOutputBudget = uint64_t{16} << 20;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A folder of its own for each input, removed after it: a run that ends
// without running exit handlers leaves nothing behind.
class FuzzRoot {
public:
    FuzzRoot()
    {
        char path[] = "/tmp/tuvik-cabinet-fuzz-XXXXXX";
        if (!mkdtemp(path))
            std::abort();
        path_ = path;
        std::filesystem::create_directory(path_ / "staging");
    }
    ~FuzzRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzRoot root;
    const std::filesystem::path cabinet = root.Path() / "input.cab";
    const std::filesystem::path staging = root.Path() / "staging";
    std::FILE* file = std::fopen(cabinet.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::map<std::string, uint64_t> sizes;  // upper-cased name to size
    {
        CabinetArchive archive;
        if (archive.Open(cabinet) == CabinetOpenResult::Opened) {
            uint64_t total = 0;
            for (const CabinetEntry& entry : archive.GetEntries()) {
                Check(IsPlainCabinetEntryName(entry.name));
                Check(sizes.emplace(UpperCaseCabinetName(entry.name), entry.size).second);
                total += entry.size;
            }
            if (total > kFuzzOutputBudget)
                return 0;
        }
    }

    CabinetExtractor extractor;
    const HRESULT result = extractor.Extract(cabinet.c_str(), staging.c_str());
    Check((result == S_OK) == !extractor.GetExtractedFiles().empty());
    Check(result == S_OK || result == E_FAIL);

    size_t staged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(staging)) {
        const std::string name = entry.path().filename().string();
        const auto found = sizes.find(name);
        Check(found != sizes.end());
        Check(entry.is_regular_file() && !entry.is_symlink());
        Check(entry.file_size() == found->second);
        Check((entry.status().permissions() & std::filesystem::perms::all &
               (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                std::filesystem::perms::others_exec)) == std::filesystem::perms::none);
        Check(extractor.GetExtractedFiles().count(entry.path().string()) == 1);
        ++staged;
    }
    Check(staged == extractor.GetExtractedFiles().size());
    size_t beside = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root.Path()))
        ++beside;
    Check(beside == 2);  // the input and the staging folder
    return 0;
}
