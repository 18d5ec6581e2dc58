/*
 * Keeps a text list of postponed renames and deletions and later carries it out. MoveFileOnReboot
 * checks both paths and then puts one line into the list inside a single EditProfileFileText call.
 * ApplyPendingRenames takes the due lines out in one such call and touches the named files only
 * after that edit has succeeded. Both split the text into lines and join it again, so other
 * sections pass through with their lines in order.
 */
#include "Client/Support/RenameOnReboot.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/PlainName.h"

#include "Platform/Profile/ProfileFile.h"
#include "Platform/Profile/ProfileText.h"
#include "Platform/SafeFiles/EntryChanges.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kHeader = "[Rename]";
constexpr std::string_view kDeletion = "NUL";

// An absolute path below the prefix, without empty, "." or ".." parts, that
// a list line can hold.
bool IsInsidePrefix(std::string_view path)
{
    // The prefix has to end with its separator, here as in GetRenameListPath, which appends the
    // file name directly. The prefix itself is refused; only something below it passes.
    const NarrowString prefix = GetInstallPrefix();
    if (!path.starts_with(prefix.View()) || path.size() == prefix.View().size())
        return false;
    // A line is split at its first "=", and a line break would start another entry, so a path
    // holding either could not be read back as written.
    return path.find_first_of("=\r\n") == std::string_view::npos && IsPlainAbsolutePath(path);
}

struct TextLines {
    std::vector<std::string> lines;
    std::string ending = "\r\n";
};

// One "\r\n" anywhere selects that ending for the whole text; "\n" is chosen only when no "\r\n"
// occurs. "a\r\nb" gives the lines "a" and "b", and JoinLines then ends both, so an unfinished
// last line gains an ending.
TextLines SplitLines(std::string_view text)
{
    TextLines result;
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
        start = end + 1;
    }
    return result;
}

std::string JoinLines(const TextLines& text)
{
    std::string joined;
    for (const std::string& line : text.lines)
        joined += line + text.ending;
    return joined;
}

bool IsSectionHeader(std::string_view line)
{
    line = ProfileText::Trim(line);
    return line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos;
}

// Only the first eight characters are compared, so "[rename] text" counts as the header too.
bool IsRenameHeader(std::string_view line)
{
    line = ProfileText::Trim(line);
    return line.size() >= kHeader.size() && ProfileText::EqualNoCase(line.substr(0, kHeader.size()), kHeader);
}

// The running program and its folder: a copy of the installer that was
// scheduled for deletion runs from there until it ends.
bool IsRunningProgramOrItsFolder(const std::string& path)
{
    NarrowString program;
    program.SetModuleFileName();
    if (program.IsEmpty())
        return false;
    // The folder loses its trailing separator to match a list line that names it without one. The
    // comparison is exact, case included.
    NarrowString folder = program.GetDirectoryPart();
    folder.TrimTrailingBackslash();
    return path == program.GetText() || path == folder.GetText();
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
    if (newPath && !CanRenameFile(existing, newPath))
        return false;
    const std::string line = std::string(newPath ? newPath : kDeletion) + "=" + existing;
    return EditProfileFileText(GetRenameListPath().GetText(), [&line](std::string& current) {
        TextLines text = SplitLines(current);
        size_t header = 0;
        while (header < text.lines.size() && !IsRenameHeader(text.lines[header]))
            ++header;
        if (header == text.lines.size()) {
            text.lines.emplace_back(kHeader);
            text.lines.push_back(line);
        } else {
            // With the header at index 0 the line goes to index 1, ahead of older ones. After
            // "b=a", scheduling "c=b" gives "c=b", "b=a"; read from the back, a becomes b before b
            // becomes c.
            text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, line);
        }
        current = JoinLines(text);
        return true;
    });
}

int32_t ApplyPendingRenames()
{
    std::vector<std::string> pending;
    const bool taken = EditProfileFileText(GetRenameListPath().GetText(), [&pending](std::string& current) {
        if (current.empty())
            return false;
        const TextLines text = SplitLines(current);
        TextLines kept;
        kept.ending = text.ending;
        bool inRename = false;
        bool keptInSection = false;
        // In [Rename], a line with "=" moves to pending unless its source is the running program
        // or its folder; a line without "=" is dropped. Lines of other sections are kept.
        for (const std::string& line : text.lines) {
            const size_t equals = line.find('=');
            const bool running = equals != std::string::npos && IsRunningProgramOrItsFolder(line.substr(equals + 1));
            if (IsSectionHeader(line)) {
                // A section left with no line goes with its header.
                if (inRename && !keptInSection)
                    kept.lines.pop_back();
                inRename = IsRenameHeader(line);
                keptInSection = false;
                kept.lines.push_back(line);
            } else if (!inRename || running) {
                kept.lines.push_back(line);
                keptInSection = true;
            } else if (equals != std::string::npos) {
                pending.push_back(line);
            }
        }
        // The last section has no following header to trigger the same check. Nothing was kept
        // after its header, so pop_back removes exactly that header.
        if (inRename && !keptInSection)
            kept.lines.pop_back();
        const std::string rest = JoinLines(kept);
        if (rest == current)
            return false;
        current = rest;
        return true;
    });
    // Lines leave the list before any of them is carried out, so a rename that fails below is not
    // tried again at the next start.
    if (!taken)
        return 0;
    int32_t done = 0;
    // The newest line comes first; the oldest rename is done first.
    for (auto line = pending.rbegin(); line != pending.rend(); ++line) {
        const size_t equals = line->find('=');
        const std::string target = line->substr(0, equals);
        const std::string source = line->substr(equals + 1);
        if (!IsInsidePrefix(source))
            continue;
        // The deletion mark is tested before the target's prefix check, because "NUL" is no path
        // inside the prefix.
        if (ProfileText::EqualNoCase(target, kDeletion))
            done += DeleteFileOrEmptyFolder(source) ? 1 : 0;
        else if (IsInsidePrefix(target))
            done += RenameFile(source, target) ? 1 : 0;
    }
    return done;
}
