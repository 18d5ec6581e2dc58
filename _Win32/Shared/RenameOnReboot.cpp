/*
 * Keeps deletions and renames for later in the [Rename] section of WinInit.Ini under the install
 * prefix, and carries them out on request. MoveFileOnReboot adds each "target=source" line
 * directly below the header, so the newest stands first. ApplyPendingRenames first takes the
 * section out of the file and then works its lines from the last to the first. Both accept only
 * paths below the install prefix, and both replace the list file whole.
 */
#include "_Win32/Shared/RenameOnReboot.h"

#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/FileReplacement.h"
#include "_Win32/Shared/PlainName.h"

#include "Platform/Profile/ProfileFile.h"
#include "Platform/Profile/ProfileText.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kHeader = "[Rename]";
constexpr std::string_view kDeletion = "NUL";

// An absolute path below the prefix, without empty, "." or ".." parts, that
// a list line can hold.
bool IsInsidePrefix(std::string_view path)
{
    const NarrowString prefix = GetInstallPrefix();
    // The prefix itself is refused as well, so no entry can move or delete the whole install
    // directory.
    if (!path.starts_with(prefix.View()) || path.size() == prefix.View().size())
        return false;
    // A "=" in a path would split the line at the wrong place, and a line break would start
    // another entry.
    return path.find_first_of("=\r\n") == std::string_view::npos && IsPlainAbsolutePath(path);
}

struct TextLines {
    std::vector<std::string> lines;
    std::string ending = "\r\n";
};

TextLines SplitLines(std::string_view text)
{
    TextLines result;
    // Bare LF is used only when the text has LF and no CRLF at all; mixed text and text without
    // line breaks get CRLF.
    if (text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos)
        result.ending = "\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        result.lines.emplace_back(line);
        // A final line break adds no empty line: for "a\n" the next start is 2, the size of the
        // text, and the loop ends.
        start = end + 1;
    }
    return result;
}

std::string JoinLines(const TextLines& text)
{
    std::string joined;
    // The last line gets an ending too, even if the text that was split had none there.
    for (const std::string& line : text.lines)
        joined += line + text.ending;
    return joined;
}

bool IsSectionHeader(std::string_view line)
{
    line = ProfileText::Trim(line);
    return line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos;
}

bool IsRenameHeader(std::string_view line)
{
    line = ProfileText::Trim(line);
    // Only the first eight characters are compared, so "[rename] ; note" is a rename header too.
    return line.size() >= kHeader.size() && ProfileText::EqualNoCase(line.substr(0, kHeader.size()), kHeader);
}

} // namespace

PathString GetRenameListPath()
{
    return PathString(GetInstallPrefix() + "WinInit.Ini");
}

bool MoveFileOnReboot(const char* existing, const char* newPath)
{
    if (!existing || !IsInsidePrefix(existing) || (newPath && !IsInsidePrefix(newPath)))
        return false;
    const std::string path = GetRenameListPath().GetText();
    const std::optional<std::string> current = ReadProfileFile(path);
    // A list that could not be read is not written either, since a new one could drop the entries
    // it holds.
    if (!current)
        return false;
    TextLines text = SplitLines(*current);
    // The target stands before the source: renaming /p/a to /p/b gives "/p/b=/p/a", deleting /p/a
    // gives "NUL=/p/a".
    const std::string line = std::string(newPath ? newPath : kDeletion) + "=" + existing;
    size_t header = 0;
    while (header < text.lines.size() && !IsRenameHeader(text.lines[header]))
        ++header;
    if (header == text.lines.size()) {
        text.lines.emplace_back(kHeader);
        text.lines.push_back(line);
    } else {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, line);
    }
    return ReplaceFileContents(path, JoinLines(text));
}

int32_t ApplyPendingRenames()
{
    const std::string path = GetRenameListPath().GetText();
    const std::optional<std::string> current = ReadProfileFile(path);
    if (!current || current->empty())
        return 0;
    TextLines text = SplitLines(*current);
    TextLines kept;
    kept.ending = text.ending;
    std::vector<std::string> pending;
    bool inRename = false;
    for (const std::string& line : text.lines) {
        if (IsSectionHeader(line))
            inRename = IsRenameHeader(line);
        if (!inRename)
            kept.lines.push_back(line);
        else if (!IsSectionHeader(line) && line.find('=') != std::string::npos)
            pending.push_back(line);
    }
    // The section leaves the file before the first rename. If that write fails, nothing is done
    // and the entries wait for the next call; once it succeeds, no entry is run a second time.
    if (!ReplaceFileContents(path, JoinLines(kept)))
        return 0;
    int32_t done = 0;
    // The newest line comes first; the oldest rename is done first.
    for (auto line = pending.rbegin(); line != pending.rend(); ++line) {
        const size_t equals = line->find('=');
        const std::string target = line->substr(0, equals);
        const std::string source = line->substr(equals + 1);
        // The list is a plain file and may hold lines that MoveFileOnReboot did not write, so the
        // paths are tested again here.
        if (!IsInsidePrefix(source))
            continue;
        // On Linux unlink reports EISDIR for a folder, which is what leads on to rmdir.
        if (ProfileText::EqualNoCase(target, kDeletion)) {
            // A scheduled folder goes only once it is empty.
            done += unlink(source.c_str()) == 0 || (errno == EISDIR && rmdir(source.c_str()) == 0) ? 1 : 0;
        } else if (IsInsidePrefix(target)) {
            done += std::rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
        }
    }
    return done;
}
