// The report of every item of the update list that the engine writes to
// the install log when it finishes.
#include "Installer/ClientInstaller.h"

namespace {

// Brings the step's result to the unsigned 32 bits that %08X expects, so a negative code prints as
// its bit pattern: -1 becomes FFFFFFFF.
uint32_t ResultText(const UpdateItem& item, uint32_t step)
{
    return static_cast<uint32_t>(item.GetResult(step));
}

} // namespace

// The passes share one vector, so each relies on SelectItems replacing what the pass before it
// left there.
void CClientInstaller::WriteItemReport()
{
    std::vector<UpdateItem*> items;
    SelectItems(::Download, items);
    // %-15s pads short names to 15 columns and does not cut longer ones. If the paths bring a line
    // to 1024 bytes or more, Write logs the bare format in its place.
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s %s %s\r\n", "DOWNLOAD: ", ResultText(*item, ::Download),
                          item->GetName().GetText(), item->GetStagingPath().GetText(), item->GetTargetPath().GetText());
    SelectItems(Extract, items);
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s %s %s %s\r\n", "EXTRACT : ", ResultText(*item, Extract),
                          item->GetName().GetText(), item->GetSourceFile().GetText(), item->GetStagingPath().GetText(),
                          item->GetTargetPath().GetText());
    SelectItems(Copy, items);
    // The two numbers at the end are the item's CopyOnReboot and UpToDate results, cast to match
    // %ld.
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s %s (%s) %s (%s) %ld %ld\r\n", "COPY    : ", ResultText(*item, Copy),
                          item->GetName().GetText(), item->GetStagingPath().GetText(),
                          item->GetInstalledVersion().ToString().GetText(), item->GetTargetPath().GetText(),
                          item->GetOfferedVersion().ToString().GetText(), static_cast<long>(item->GetResult(CopyOnReboot)),
                          static_cast<long>(item->GetResult(UpToDate)));
    SelectItems(Register, items);
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s\r\n", "REGISTER: ", ResultText(*item, Register), item->GetName().GetText());
    // Files and folders are deleted under the same tag but selected apart, because a file is told
    // by its staging path and a folder by its item name.
    SelectItems(FileItem | Delete, items);
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s\r\n", "DELETE  : ", ResultText(*item, Delete),
                          item->GetStagingPath().GetText());
    SelectItems(DirectoryItem | Delete, items);
    for (const UpdateItem* item : items)
        installLog_.Write("%s(0x%08X) : %-15s\r\n", "DELETE  : ", ResultText(*item, Delete), item->GetName().GetText());
}
