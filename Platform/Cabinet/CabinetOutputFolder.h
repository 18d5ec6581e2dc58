#pragma once
// Where the entries of a cabinet are written: files are made in a private
// folder inside the destination (never following a link) and renamed into
// the destination once whole, so a file there is either the earlier one or
// the whole new one, and nothing is written through a link planted there.
// Each file is a FileReplacement staged in the private folder.
#include "Platform/SafeFiles/FileReplacement.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>

class CabinetOutputFolder {
public:
    CabinetOutputFolder() = default;
    // Removes the private folder with every file not moved into place.
    ~CabinetOutputFolder();
    CabinetOutputFolder(const CabinetOutputFolder&) = delete;
    CabinetOutputFolder& operator=(const CabinetOutputFolder&) = delete;

    // Opens the destination folder (reached as RootedPath.h says: no link
    // on the way or in its place) and makes the private folder in it
    // (readable by the owner only); false when either fails.
    bool Open(const std::string& destination);

    // A new file of that plain name in the private folder, open for writing
    // (owned here, until sealed); -1 when it cannot be made.
    int Create(const std::string& name);

    // Gives the written file its permissions (read and write for the owner,
    // read for the rest; no write permission when read-only; never execute)
    // and its time, syncs and closes it. False when that fails.
    bool Seal(const std::string& name, bool readOnly, std::optional<std::time_t> modified);

    // Renames the sealed file over the destination's file of that name.
    // False, leaving the destination as it was, when something other than
    // a regular file has that name there or the rename fails.
    bool Commit(const std::string& name);

private:
    SharedFolder destination_;
    SharedFolder private_;
    std::string privateName_;
    std::map<std::string, FileReplacement> created_;  // until committed
};
