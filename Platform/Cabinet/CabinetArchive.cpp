#include "Platform/Cabinet/CabinetArchive.h"

#include "Platform/Cabinet/CabinetEntryName.h"
#include "Platform/Cabinet/CabinetIo.h"
#include "Platform/Cabinet/CabinetLimits.h"
#include "Platform/Cabinet/CabinetTime.h"

#include <mspack.h>

#include <set>

struct CabinetArchive::Library {
    explicit Library(const std::string& path) : io(path) {}
    ~Library()
    {
        if (decompressor != nullptr) {
            if (cabinet != nullptr)
                decompressor->close(decompressor, cabinet);
            mspack_destroy_cab_decompressor(decompressor);
        }
    }

    CabinetIo io;
    mscab_decompressor* decompressor = nullptr;
    mscabd_cabinet* cabinet = nullptr;
    std::vector<mscabd_file*> files;  // in the order of entries_
};

namespace {

bool LibraryMatchesThisBuild()
{
    int result = MSPACK_ERR_OK;
    MSPACK_SYS_SELFTEST(result);
    return result == MSPACK_ERR_OK;
}

CabinetDateTime StampOf(const mscabd_file& file)
{
    return {file.date_y, file.date_m, file.date_d, file.time_h, file.time_m, file.time_s};
}

} // namespace

CabinetArchive::CabinetArchive() = default;

CabinetArchive::~CabinetArchive() = default;

void CabinetArchive::Close()
{
    library_.reset();
    entries_.clear();
}

CabinetOpenResult CabinetArchive::Open(const std::string& path)
{
    Close();
    if (!LibraryMatchesThisBuild())
        return CabinetOpenResult::Unreadable;
    library_ = std::make_unique<Library>(path);
    Library& library = *library_;
    library.decompressor = mspack_create_cab_decompressor(library.io.GetSystem());
    if (library.decompressor == nullptr) {
        Close();
        return CabinetOpenResult::Unreadable;
    }
    library.cabinet = library.decompressor->open(library.decompressor, library.io.GetCabinetPath().c_str());
    if (library.cabinet == nullptr) {
        const int error = library.decompressor->last_error(library.decompressor);
        Close();
        return error == MSPACK_ERR_OPEN || error == MSPACK_ERR_NOMEMORY ? CabinetOpenResult::Unreadable
                                                                        : CabinetOpenResult::Damaged;
    }
    const CabinetOpenResult result = ReadEntries();
    if (result != CabinetOpenResult::Opened)
        Close();
    return result;
}

CabinetOpenResult CabinetArchive::ReadEntries()
{
    std::set<std::string> upperCaseNames;
    uint64_t total = 0;
    for (mscabd_file* file = library_->cabinet->files; file != nullptr; file = file->next) {
        if (file->filename == nullptr || file->folder == nullptr)
            return CabinetOpenResult::Damaged;
        const std::string name = file->filename;
        if (!IsPlainCabinetEntryName(name) || !upperCaseNames.insert(UpperCaseCabinetName(name)).second)
            return CabinetOpenResult::Refused;
        const uint64_t size = file->length;
        total += size;
        if (size > kCabinetEntrySizeCap || total > kCabinetTotalSizeCap)
            return CabinetOpenResult::Refused;
        entries_.push_back({name, size, (file->attribs & MSCAB_ATTRIB_RDONLY) != 0, CabinetTimeToUnix(StampOf(*file))});
        library_->files.push_back(file);
    }
    return CabinetOpenResult::Opened;
}

bool CabinetArchive::ExtractTo(size_t index, int file)
{
    if (library_ == nullptr || index >= entries_.size() || file < 0)
        return false;
    const uint64_t size = entries_[index].size;
    library_->io.SetOutput(file, size);
    const int error = library_->decompressor->extract(library_->decompressor, library_->files[index], CabinetIo::kOutputName);
    const bool whole = error == MSPACK_ERR_OK && library_->io.GetWritten() == size;
    library_->io.SetOutput(-1, 0);
    return whole;
}
