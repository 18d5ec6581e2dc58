#pragma once
// Paths under the system's root, reached without ever following a link:
// the root is opened as the system gives it (it is the machine's), and every
// folder below it is entered one part at a time from the folder above with
// O_NOFOLLOW (or by the kernel's openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS where it has it), so a link or anything but a real
// folder on the way stops the walk. A path outside the root is reached through its own folder as the
// system gives it; only its last part is guarded there.
#include "Platform/SafeFiles/FileDescriptor.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The last part of a path and the folder that holds it, open.
struct RootedEntry {
    FileDescriptor folder;
    std::string name;
};

// Told of each folder made on the way, by its path.
using FolderMade = std::function<void(const std::string& path)>;

// Whether the path lies below the system's root (the root itself is not).
bool IsUnderRoot(std::string_view path);

// Where the path's last part lives. The path is absolute, and below the
// root its parts are real names (no "", "." or ".."; one trailing '/' is
// allowed). None, with errno set, when a folder on the way is missing
// (ENOENT), is a link or no folder (ELOOP, ENOTDIR), or the path is not
// such a path (EINVAL). With made, missing folders below the root are made
// and reported.
std::optional<RootedEntry> ReachEntry(std::string_view path, const FolderMade* made = nullptr);

// The folder the path names, open, reached the same way; a link in its
// place is refused as well.
FileDescriptor OpenRootedFolder(std::string_view path, const FolderMade* made = nullptr);

// Enters the named folder below the open one, never through a link; false
// (errno set) when it is not a real folder.
bool EnterFolder(FileDescriptor& folder, const std::string& name);
