#pragma once
// Where the registry's stores live: the system's root directory is
// TUVIK_ROOT when it is set (a relative path taken from the directory the
// program started in), else $XDG_DATA_HOME/tuvik (when absolute), else
// ~/.local/share/tuvik. Paths are UTF-8, without a trailing '/'.
#include "Platform/Registry/Registry.h"

#include <string>

std::string TuvikRootDirectory();

// The store file that holds the root (HKEY_CLASSES_ROOT lives in the
// machine store); empty for a handle that is not a root.
std::string RegistryStorePath(HKEY root);

// Whether this process may write the store: the file (when it exists) and
// its directory (where the store's journal lives) are writable, and neither
// is marked read-only by its permission bits. The bits count for every user,
// the superuser too, as a read-only attribute would.
bool IsRegistryStoreWritable(HKEY root);
bool IsRegistryStoreFileWritable(const std::string& storePath);
// Why a store that is not writable is not: its file's or its folder's
// permission bits, or the system's refusal.
std::string WhyRegistryStoreIsReadOnly(const std::string& storePath);

// The program files directory that a new machine store is seeded with
// (value "ProgramFilesDir" of "SOFTWARE\Microsoft\Windows\CurrentVersion"):
// the "programs" directory under the root directory.
std::string DefaultProgramFilesDirectory();
std::string ProgramFilesDirectoryUnder(const std::string& rootDirectory);
