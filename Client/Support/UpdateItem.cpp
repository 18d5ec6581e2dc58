/*
 * Works out where an item is staged and where it is installed, and reads the version found at the
 * installed path; an item without a name stands for a directory and uses its destination for name
 * and paths.
 */
#include "Client/Support/UpdateItem.h"

#include "Client/Support/ClientPaths.h"

UpdateItem::UpdateItem(const NarrowString& name, const NarrowString& destination)
    : name_(name)
    , destination_(destination)
{
    if (name.IsEmpty()) {
        // Assigned, not or-ed, so that the default FileItem bit goes away.
        flags_ = DirectoryItem;
        name_ = destination;
        targetPath_ = destination;
        stagingPath_ = destination;
        return;
    }
    if (destination_.IsEmpty())
        destination_ = GetClientDirectory();
    targetPath_ = destination_ + name_;
    stagingPath_ = GetInstallDirectory() + name_;
    installedVersion_.FromFile(targetPath_.GetText());
}

int32_t UpdateItem::GetResult(uint32_t step) const
{
    const auto found = results_.find(step);
    return found == results_.end() ? -1 : found->second;
}
