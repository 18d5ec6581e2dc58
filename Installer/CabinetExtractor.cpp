/*
 * Unpacks chosen cabinet entries in two passes. Extract opens the archive, selects entries by
 * name, writes each into a CabinetOutputFolder and seals it, then commits the sealed ones after
 * the last entry was read. A read error returns before the commit loop, while an entry that cannot
 * be created, sealed or committed is passed over.
 */
#include "Installer/CabinetExtractor.h"

#include "Platform/Cabinet/CabinetArchive.h"
#include "Platform/Cabinet/CabinetEntryName.h"
#include "Platform/Cabinet/CabinetOutputFolder.h"

#include <utility>
#include <vector>

namespace {

std::string DirectoryWithSeparator(std::string_view directory)
{
    std::string path(directory);
    if (!path.empty() && path.back() == '\\')
        path.back() = '/';
    else if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

HRESULT CabinetExtractor::Fail(std::string why)
{
    failure_ = std::move(why);
    return E_FAIL;
}

HRESULT CabinetExtractor::Extract(const NarrowString& cabinetPath, const NarrowString& destinationDirectory,
                                  const NarrowString& entryName)
{
    failure_.clear();
    // The filter takes the same upper-cased form as the entry names it is compared with, so
    // tool.dll finds Tool.DLL, staged as TOOL.DLL.
    const std::string filter = UpperCaseCabinetName(entryName.View());
    const std::string destination = DirectoryWithSeparator(destinationDirectory.View());

    CabinetArchive archive;
    if (archive.Open(std::string(cabinetPath.View())) != CabinetOpenResult::Opened)
        return Fail("cannot be read (" + archive.GetFailure() + ")");
    // Holds indexes because ExtractTo addresses an entry by its position in the archive.
    std::vector<size_t> chosen;
    for (size_t index = 0; index < archive.GetEntries().size(); ++index)
        if (filter.empty() || UpperCaseCabinetName(archive.GetEntries()[index].name) == filter)
            chosen.push_back(index);
    if (chosen.empty())
        return Fail(filter.empty() ? std::string("holds no entry") : "holds no entry named " + std::string(entryName.View()));

    // Every chosen entry is written whole before any is moved into place: a
    // damaged cabinet leaves the destination as it was.
    CabinetOutputFolder output;
    if (!output.Open(destination))
        return Fail("cannot write into " + destination);
    std::vector<std::string> written;
    for (const size_t index : chosen) {
        const CabinetEntry& entry = archive.GetEntries()[index];
        const std::string stagedName = UpperCaseCabinetName(entry.name);
        const int file = output.Create(stagedName);
        if (file < 0)
            continue;
        if (!archive.ExtractTo(index, file))
            return Fail("cannot be read (" + archive.GetFailure() + ")");
        // Only sealed files are queued, so Commit is not called for one that could not be
        // finished.
        if (output.Seal(stagedName, entry.readOnly, entry.modified))
            written.push_back(stagedName);
    }
    for (const std::string& stagedName : written)
        if (output.Commit(stagedName))
            extractedFiles_.insert(destination + stagedName);
    return extractedFiles_.empty() ? Fail("gave no file that could be staged in " + destination) : S_OK;
}
