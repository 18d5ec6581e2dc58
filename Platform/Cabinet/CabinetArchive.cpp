/*
 * Opens a cabinet through libmspack, checks its whole list of entries before reporting success,
 * and unpacks single entries into an open file. Open makes the Library, then ReadEntries fills
 * entries_ and the library's files in step, so one index serves both. A failure while opening goes
 * through Fail, which closes the archive and leaves no partial list. A failed ExtractTo keeps the
 * archive open; failure_ tells the reason in both cases.
 */
#include "Platform/Cabinet/CabinetArchive.h"

#include "Platform/Cabinet/CabinetEntryName.h"
#include "Platform/Cabinet/CabinetIo.h"
#include "Platform/Cabinet/CabinetLimits.h"
#include "Platform/Cabinet/CabinetTime.h"

#include <mspack.h>

#include <set>

struct CabinetArchive::Library {
    explicit Library(const std::string& path) : io(path) {}
    // The cabinet was made by the decompressor and has to be closed by it first. Either may be
    // null when opening stopped halfway. The io member is destroyed only after this body, so the
    // decompressor can still use it here.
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
    // Points into the cabinet's own list, so the pointers are valid only until the cabinet is
    // closed, and are not freed on their own.
    std::vector<mscabd_file*> files;  // in the order of entries_
};

namespace {

// The self test compares the size of off_t in the library with the one used here; a mismatch would
// garble the file offsets passed between them.
bool LibraryMatchesThisBuild()
{
    int result = MSPACK_ERR_OK;
    MSPACK_SYS_SELFTEST(result);
    return result == MSPACK_ERR_OK;
}

// libmspack's error code in words.
std::string MspackReason(int error)
{
    const char* text = "unknown error";
    switch (error) {
    case MSPACK_ERR_OK: text = "no error"; break;
    case MSPACK_ERR_ARGS: text = "bad arguments"; break;
    case MSPACK_ERR_OPEN: text = "cannot open the file"; break;
    case MSPACK_ERR_READ: text = "read error"; break;
    case MSPACK_ERR_WRITE: text = "write error"; break;
    case MSPACK_ERR_SEEK: text = "seek error"; break;
    case MSPACK_ERR_NOMEMORY: text = "out of memory"; break;
    case MSPACK_ERR_SIGNATURE: text = "bad signature, not a cabinet"; break;
    case MSPACK_ERR_DATAFORMAT: text = "bad data format"; break;
    case MSPACK_ERR_CHECKSUM: text = "checksum error"; break;
    case MSPACK_ERR_CRUNCH: text = "compression error"; break;
    case MSPACK_ERR_DECRUNCH: text = "decompression error"; break;
    }
    return std::string("libmspack: ") + text;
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

CabinetOpenResult CabinetArchive::Fail(CabinetOpenResult result, std::string why)
{
    // Closing leaves failure_ alone, so the reason is stored without being lost again.
    Close();
    failure_ = std::move(why);
    return result;
}

CabinetOpenResult CabinetArchive::Open(const std::string& path)
{
    Close();
    failure_.clear();
    if (!LibraryMatchesThisBuild())
        return Fail(CabinetOpenResult::Unreadable, "libmspack does not match this build");
    library_ = std::make_unique<Library>(path);
    Library& library = *library_;
    library.decompressor = mspack_create_cab_decompressor(library.io.GetSystem());
    // Without a decompressor there is no last_error to ask, so lack of memory is reported.
    if (library.decompressor == nullptr)
        return Fail(CabinetOpenResult::Unreadable, MspackReason(MSPACK_ERR_NOMEMORY));
    library.cabinet = library.decompressor->open(library.decompressor, library.io.GetCabinetPath().c_str());
    if (library.cabinet == nullptr) {
        // Read before Fail, which destroys the decompressor. A file that cannot be opened, or too
        // little memory, says nothing about the content and counts as Unreadable; every other code
        // counts as Damaged.
        const int error = library.decompressor->last_error(library.decompressor);
        return Fail(error == MSPACK_ERR_OPEN || error == MSPACK_ERR_NOMEMORY ? CabinetOpenResult::Unreadable
                                                                             : CabinetOpenResult::Damaged,
                    MspackReason(error));
    }
    return ReadEntries();
}

CabinetOpenResult CabinetArchive::ReadEntries()
{
    std::set<std::string> upperCaseNames;
    uint64_t total = 0;
    for (mscabd_file* file = library_->cabinet->files; file != nullptr; file = file->next) {
        if (file->filename == nullptr || file->folder == nullptr)
            return Fail(CabinetOpenResult::Damaged, "an entry without a name or a folder");
        const std::string name = file->filename;
        if (!IsPlainCabinetEntryName(name))
            return Fail(CabinetOpenResult::Refused, "an entry name that is not a plain file name");
        // The insert fails when the upper-case form is already there, so "Setup.ini" and
        // "SETUP.INI" cannot both be listed.
        if (!upperCaseNames.insert(UpperCaseCabinetName(name)).second)
            return Fail(CabinetOpenResult::Refused, "two entries named " + name + " but for case");
        const uint64_t size = file->length;
        // The length is an unsigned int added in 64 bits, and the loop stops once a cap is passed,
        // so the total cannot wrap around.
        total += size;
        if (size > kCabinetEntrySizeCap || total > kCabinetTotalSizeCap)
            return Fail(CabinetOpenResult::Refused, "entries larger than a cabinet may unpack to");
        // Both lists grow together only after all tests have passed; ExtractTo depends on their
        // equal order.
        entries_.push_back({name, size, (file->attribs & MSCAB_ATTRIB_RDONLY) != 0, CabinetTimeToUnix(StampOf(*file))});
        library_->files.push_back(file);
    }
    return CabinetOpenResult::Opened;
}

// Unpacks one entry into the caller's open file, which stays open here. On failure the file may
// already hold part of the entry.
bool CabinetArchive::ExtractTo(size_t index, int file)
{
    failure_.clear();
    if (library_ == nullptr || index >= entries_.size() || file < 0) {
        failure_ = "no such entry";
        return false;
    }
    const uint64_t size = entries_[index].size;
    library_->io.SetOutput(file, size);
    const int error = library_->decompressor->extract(library_->decompressor, library_->files[index], CabinetIo::kOutputName);
    // Taken before the output is changed again, so the count belongs to this entry.
    const uint64_t written = library_->io.GetWritten();
    library_->io.SetOutput(-1, 0);
    const std::string& name = entries_[index].name;
    // The library's success is not enough: an entry listed with 100 bytes that gave 90 also fails.
    if (error != MSPACK_ERR_OK)
        failure_ = MspackReason(error) + " in entry " + name;
    else if (written != size)
        failure_ = "entry " + name + " gave " + std::to_string(written) + " bytes, not " + std::to_string(size);
    // failure_ was cleared at the start, so empty means that both tests passed.
    return failure_.empty();
}
