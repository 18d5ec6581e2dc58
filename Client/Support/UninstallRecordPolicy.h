#pragma once
// Which uninstall records may be acted on. The records file lies in a
// folder anyone with the user's rights can write, so what it names is
// checked before the uninstaller deletes it: files and directories only
// under the client's own folders, registry keys only under the system's own
// key and its uninstall key.
#include "Platform/Registry/Registry.h"

#include <string>
#include <string_view>
#include <vector>

class UninstallRecordPolicy {
public:
    // Paths equal to or below one of the owned directories, or below one of
    // the contained roots, are accepted.
    UninstallRecordPolicy(std::vector<std::string> ownedDirectories, std::vector<std::string> containedRoots);

    // The client directory and the maker directory are owned; the system's
    // root directory contains.
    static UninstallRecordPolicy ForThisSystem();

    // An absolute path without "." or ".." parts or empty parts inside,
    // inside the directories both as written and with its links resolved,
    // and not one of the registry's store files.
    bool AcceptsPath(std::string_view path) const;

    // HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, and a key path equal to or
    // below "Software\Tuvik" or the client's uninstall key, without empty
    // parts.
    static bool AcceptsRegistryKey(HKEY root, std::string_view keyPath);

private:
    bool IsInside(const std::string& path, bool resolved) const;

    std::vector<std::string> owned_;
    std::vector<std::string> contained_;
    std::vector<std::string> ownedResolved_;
    std::vector<std::string> containedResolved_;
    std::vector<std::string> storesResolved_;
};
