#pragma once
// Files that are in use are replaced or deleted at the installer's next
// start: the renames wait as lines "new=existing" ("NUL" for a deletion)
// in the [Rename] section of "WinInit.Ini" under the install prefix, the
// newest first. Only paths inside the install prefix are accepted, when a
// rename is scheduled and again when it is done, and they are reached as
// Platform/SafeFiles says: a link on the way is never followed. The list is
// read and written under the lock of the profile files' edits.
#include "Common/Code/PathString.h"

#include <cstdint>

// The list's file.
PathString GetRenameListPath();

// Schedules the rename of existing to newPath, or its deletion (of an empty
// folder too) when newPath is null. A rename is scheduled only when it can
// be done: existing is a regular file and newPath's folder is there. False
// when a path is refused or the list cannot be written.
bool MoveFileOnReboot(const char* existing, const char* newPath);

// Does the scheduled renames, oldest first, and empties the list; answers
// how many were done. A line naming a path outside the prefix is dropped;
// one naming the running program or its folder stays for the next start.
int32_t ApplyPendingRenames();
