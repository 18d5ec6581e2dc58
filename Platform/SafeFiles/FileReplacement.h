#pragma once
// A new version of a file, written to a temporary file beside it (in the
// same folder, reached as RootedPath.h says) and renamed over it only when
// committed, so the file is either the old one or the whole new one. The
// new file keeps the old one's permissions. A link in the file's place is
// replaced, never followed; a folder, pipe, device or socket there is
// refused. An uncommitted temporary file is removed.
#include "Platform/SafeFiles/FileDescriptor.h"

#include <sys/types.h>

#include <string>
#include <string_view>

class FileReplacement {
public:
    // target: UTF-8 path of the file to replace (it need not exist).
    explicit FileReplacement(std::string target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file in the target's folder with the target's
    // permissions (newFileMode when there is no regular file there yet);
    // false (errno set) when it cannot be made.
    bool Open(mode_t newFileMode = 0644);
    bool Write(std::string_view bytes);
    bool SetMode(mode_t mode);
    // The temporary file's path; empty before Open.
    const std::string& GetTemporaryPath() const { return temporaryPath_; }
    // The target's folder, open from Open on, and the target's name in it.
    int GetFolder() const { return folder_.Get(); }
    const std::string& GetTargetName() const { return targetName_; }
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

private:
    std::string target_;
    FileDescriptor folder_;
    std::string targetName_;
    std::string temporaryName_;
    std::string temporaryPath_;
    FileDescriptor file_;
};

// Replaces the file's bytes whole; false (the file unchanged) on failure.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
