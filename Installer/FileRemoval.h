#pragma once
// Removes one regular file the installer put under the system's root,
// reaching it from the root through real directories only: a link on the
// way, or in the file's place, is never followed, and anything that is not
// a regular file is left alone.
#include <string_view>

enum class FileRemovalResult {
    Removed,
    // Nothing is there (or a folder on the way is missing).
    Missing,
    // Outside the root, a link on the way, or not a regular file: left alone.
    Refused,
    // A regular file that could not be removed (see the error number).
    Failed,
};

struct FileRemoval {
    FileRemovalResult result = FileRemovalResult::Failed;
    // The system's error number of a failure; 0 otherwise.
    int error = 0;
};

FileRemoval RemoveInstalledFile(std::string_view path);
