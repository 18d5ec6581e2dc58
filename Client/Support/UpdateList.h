#pragma once
// The plan of an install: one item per component, per download file and
// per staging file or folder, in the order they were added, found by name.
#include "Client/Support/UpdateItem.h"
#include "Client/Support/VersionFile.h"

#include <memory>
#include <vector>

class UpdateList {
public:
    UpdateList() = default;
    UpdateList(const UpdateList&) = delete;
    UpdateList& operator=(const UpdateList&) = delete;

    // An empty name makes a directory item of the destination.
    UpdateItem& AddItem(const NarrowString& name, const NarrowString& destination, uint32_t extraFlags);
    // Splits the path after its last separator into folder and name; a
    // path ending in a separator makes a directory item.
    UpdateItem& AddFile(const NarrowString& path, uint32_t extraFlags);
    // The item of that exact name; null when there is none.
    UpdateItem* FindItem(std::string_view name) const;

    // Adds an item per component of the file, marks those installed at the
    // offered version up to date and adds one download item per download
    // file the others need. 1 when something is to be installed, else 0.
    int32_t Build(const VersionFile& file);

    const std::vector<std::unique_ptr<UpdateItem>>& GetItems() const { return items_; }

private:
    std::vector<std::unique_ptr<UpdateItem>> items_;
    OrderedTextMap<UpdateItem*> index_;
};
