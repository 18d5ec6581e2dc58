#pragma once
// A new version of a file, written to a temporary file beside it (in the
// same folder, reached as RootedPath.h says), synced, and renamed over it
// only when committed, so the file is either the old one or the whole new
// one. Only a regular file is replaced, and the new one keeps its
// permissions; a folder, pipe, device or socket in its place is refused, and
// so is a link unless the caller asks for the link itself to give way (it is
// never followed). An uncommitted temporary file is removed.
#include "Platform/SafeFiles/FileDescriptor.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

// A folder that several replacements hold open at once.
using SharedFolder = std::shared_ptr<const FileDescriptor>;

// What becomes of a link standing where the file goes.
enum class LinkAtTarget {
    Refuse,   // the replacement fails with ELOOP
    Replace,  // the link itself is replaced by the new file
};

struct ReplacementOptions {
    LinkAtTarget link = LinkAtTarget::Refuse;
    // A folder on the target's file system to write the temporary file in
    // instead of beside the target. A file staged there may be written long
    // before it is placed, so what stands at the target is judged only when
    // it is committed.
    SharedFolder staging;
};

class FileReplacement {
public:
    // target: UTF-8 path of the file to replace (it need not exist).
    explicit FileReplacement(std::string target, ReplacementOptions options = {});
    // The file of that plain name in a folder the caller has open.
    FileReplacement(SharedFolder folder, std::string name, ReplacementOptions options = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file with the permissions of the regular file at
    // the target, or, when there is none, newFileMode less the umask. False,
    // errno set and nothing left behind, when the target's folder cannot be
    // reached, the target is refused (ELOOP for a link, EINVAL for anything
    // else but a regular file) or the file cannot be made.
    bool Open(mode_t newFileMode = 0644);
    // A temporary file is open for writing.
    bool IsOpen() const { return file_.IsOpen(); }
    // Its descriptor, for writers that take one; -1 when none is open.
    int GetFile() const { return file_.Get(); }
    bool Write(std::string_view bytes);
    bool SetMode(mode_t mode);
    // A regular file stood at the target when it was opened.
    bool ReplacesFile() const { return replacesFile_; }
    // The temporary file's path while there is one, for a replacement made
    // from a path and written beside it; empty otherwise.
    const std::string& GetTemporaryPath() const { return temporaryPath_; }
    // The target's folder (-1 before Open) and the target's name in it.
    int GetFolder() const { return folder_ ? folder_->Get() : -1; }
    const std::string& GetTargetName() const { return targetName_; }

    // Syncs and closes the temporary file, which then waits for Commit
    // without holding a descriptor. False (the file discarded) on failure.
    bool FinishWriting();
    // Finishes writing when that is not done, and renames the temporary file
    // over the target. False, errno set, the target as it was and the
    // temporary file gone, when that fails or the target is refused now.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

    // Open, Write and Commit in one.
    bool ReplaceWhole(std::string_view bytes, mode_t newFileMode = 0644);

private:
    int StagingFolder() const { return options_.staging ? options_.staging->Get() : folder_->Get(); }
    bool ReachTarget();
    bool CreateTemporary(mode_t mode);

    std::string target_;
    ReplacementOptions options_;
    SharedFolder folder_;
    std::string targetName_;
    bool replacesFile_ = false;
    std::string temporaryName_;
    std::string temporaryPath_;
    FileDescriptor file_;
};

// Replaces the file's bytes whole; false (the file unchanged) on failure. A
// link in the file's place is replaced, never followed.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
