/*
 * Turns a loaded version file into the items an install must handle. items_ owns them in the order
 * added, and index_ points into it by name. Build compares each component's installed version with
 * the offered one and adds a download item for the files that outdated components need.
 */
#include "Client/Support/UpdateList.h"

UpdateItem& UpdateList::AddItem(const NarrowString& name, const NarrowString& destination, uint32_t extraFlags)
{
    items_.push_back(std::unique_ptr<UpdateItem>(new UpdateItem(name, destination)));
    UpdateItem& item = *items_.back();
    item.SetFlags(extraFlags);
    // The first item of a name stays the one FindItem returns. The pointer survives growth of the
    // vector, since the item itself lives on the heap.
    if (!index_.Find(item.GetName().View()))
        index_.Set(item.GetName().View(), &item);
    return item;
}

UpdateItem& UpdateList::AddFile(const NarrowString& path, uint32_t extraFlags)
{
    int32_t last = path.ReverseFind('/');
    if (const int32_t backslash = path.ReverseFind('\\'); backslash > last)
        last = backslash;
    // "sub/a.cab" gives last = 3, so the folder is "sub/" and the name "a.cab". Without a
    // separator last is -1, the folder is empty and UpdateItem puts in the client directory.
    return AddItem(path.Mid(last + 1), path.Left(last + 1), extraFlags);
}

UpdateItem* UpdateList::FindItem(std::string_view name) const
{
    UpdateItem* const* found = index_.Find(name);
    return found ? *found : nullptr;
}

int32_t UpdateList::Build(const VersionFile& file)
{
    int32_t workFound = 0;
    for (const auto& [name, record] : file.GetComponents()) {
        UpdateItem& item = AddItem(NarrowString(name.c_str()), record.destinationDirectory, 0);
        item.offeredVersion_ = record.version;
        item.sourceFile_ = record.downloadFile;
        if (record.registerServer)
            item.SetFlags(Register);
        if (record.required)
            item.SetFlags(Required);
        // An installed version equal to a default VersionNumber counts as not installed, whatever
        // is offered. UpToDate serves here as the key of a result, not as a flag.
        if (!(item.GetInstalledVersion() < record.version) && item.GetInstalledVersion() != VersionNumber()) {
            item.SetResult(UpToDate, 1);
            continue;
        }
        item.SetFlags(Copy | Extract);
        const int32_t* size = file.GetDownloadSizes().Find(record.downloadFile.View());
        // Components sharing a download file get one download item, made by the first that needs
        // it.
        if (!FindItem(record.downloadFile.View()) && size) {
            UpdateItem& download = AddFile(record.downloadFile, Download);
            download.size_ = *size;
            download.sha256_ = record.sha256;
        }
        workFound = 1;
    }
    return workFound;
}
