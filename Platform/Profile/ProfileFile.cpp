/*
 * Reads a whole profile file, and edits one by reading, changing and replacing it under a single
 * lock on its folder. The document edit is the text edit with a parse before it and a join after
 * it, so both follow the same locking and writing path.
 */
#include "Platform/Profile/ProfileFile.h"

#include "Platform/SafeFiles/FileReplacement.h"
#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

std::optional<std::string> ReadOpened(const FileDescriptor& file)
{
    // Relies on errno as the failed open left it, so no other call may come between the two. Just
    // ENOENT counts as an empty file.
    if (!file.IsOpen())
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    return ReadAllBytes(file.Get(), kMaxProfileFileBytes);
}

} // namespace

std::optional<std::string> ReadProfileFile(const std::string& path)
{
    return ReadOpened(OpenRegularFile(path, O_RDONLY));
}

bool EditProfileFileText(const std::string& path, const std::function<bool(std::string&)>& edit)
{
    std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry)
        return false;
    // The new text goes to the folder that was locked and read, not to one
    // reached anew.
    const SharedFolder folder = std::make_shared<const FileDescriptor>(std::move(entry->folder));
    while (flock(folder->Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    std::optional<std::string> text = ReadOpened(OpenRegularFileAt(folder->Get(), entry->name, O_RDONLY));
    if (!text)
        return false;
    // An edit that changed nothing succeeds without a write, so a missing file is not created.
    if (!edit(*text))
        return true;
    // A path that names a folder is no file to write.
    if (path.back() == '/')
        return false;
    return FileReplacement(folder, entry->name).ReplaceWhole(*text);
}

bool EditProfileFile(const std::string& path, const std::function<bool(ProfileDocument&)>& edit)
{
    return EditProfileFileText(path, [&edit](std::string& text) {
        ProfileDocument document(text);
        if (!edit(document))
            return false;
        text = document.Text();
        return true;
    });
}
