#include "Platform/Profile/ProfileFile.h"

#include "Platform/SafeFiles/FileReplacement.h"
#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace {

std::optional<std::string> ReadOpened(const FileDescriptor& file)
{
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
    const std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry)
        return false;
    while (flock(entry->folder.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    std::optional<std::string> text = ReadOpened(OpenRegularFileAt(entry->folder.Get(), entry->name, O_RDONLY));
    if (!text)
        return false;
    if (!edit(*text))
        return true;
    return ReplaceFileContents(path, *text);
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
