#pragma once
// The client's folders, the update server's URLs and the replacement of
// files at the next start. Paths use '/' and directories end with one.
#include "Common/Code/PathString.h"

// The update server's base URL, used unless a debug build is given the
// preference DebugUpdateUrl.
inline constexpr const char* kBuiltInUpdateBaseUrl = "https://update.tuvik.example/client/version2/windows-ie/en/";

// The program files directory (the machine store's "ProgramFilesDir", or
// the programs directory under the system's root when the store has none)
// joined with "Tuvik/".
PathString GetMakerDirectory();

// Without a name, the maker directory joined with "Tuvik Client 2/"; with a
// name, that directory joined with the name's last part (any directory part
// of the name is dropped).
PathString GetClientDirectory(const char* fileName = nullptr);

// The installer's staging folder: the client directory joined with
// "Install/".
PathString GetInstallDirectory();

// Everything the system installs lies under this prefix: the system's root
// directory.
PathString GetInstallPrefix();

// Where components destined for the system directory go: "system/" under
// the install prefix.
PathString GetSystemDirectory();

// Makes the maker directory, then the client directory.
bool CreateClientDirectories();

// Makes the directory (one trailing separator ignored) when it is missing
// and records it in the uninstall records, made or not; true for an
// existing directory, which is not recorded, and for a path of 0 or 1
// characters. A link in its place or on the way to it is refused (false,
// not recorded): the folders are reached as Platform/SafeFiles says.
bool CreateDirectoryLogged(const char* directory);

// Deletes the directory with everything below it (links are removed, never
// followed; a link in its place or on the way to it is refused) and then
// drops its uninstall record. Refused for the system
// directory and what lies below it, and for the root.
bool DeleteDirectoryTree(const char* directory);

// The URL of the file on the update server: the base (a debug build's
// DebugUpdateUrl when set, else builtInBase), a '/' when the base lacks
// one, and the file name escaped as one path segment.
NarrowString GetUpdateUrl(const char* builtInBase, const char* fileName);

// "file://" with the running program's directory and the file name,
// escaped.
NarrowString GetLocalSourceUrl(const char* fileName);
