/*
 * Finds the processes of this user that map given files by walking the numbered folders of /proc.
 * Files are compared by device and inode, not by path, so a file is recognised under another name
 * too. For each process, ownership is checked first, then its maps are searched line by line, and
 * only a match has its stat text parsed for name and start time. Processes come and go during the
 * walk, so one that can no longer be read is left out.
 */
#include "Platform/Process/MappedFileUsers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>

namespace {

// The next field of the line, separated by blanks; moves the line past it.
std::string_view NextField(std::string_view& line)
{
    // Leading blanks are skipped, so a run of them counts as one separator: "  08:01 77" gives
    // "08:01" and leaves " 77".
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    // Without a further blank, find gives npos, which the minimum turns into the rest of the line.
    const size_t end = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

// The number must fill the text: "12" reads in base 10, while "12a", an empty text and a value too
// large for the type are refused.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value, int base)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text;
    char block[4096];
    // /proc files are read whole; a stat file is one short line.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<size_t>(file.gcount()));
        // Stops once more than 64 KiB are held, so that the text cannot grow without end.
        if (text.size() > (1u << 16))
            break;
    }
    return text;
}

// The owner of the process's /proc folder is taken as its user. A process that has ended has no
// folder and gives false.
bool IsOwnedByThisUser(pid_t id)
{
    struct stat status {};
    const std::string folder = "/proc/" + std::to_string(id);
    return stat(folder.c_str(), &status) == 0 && status.st_uid == getuid();
}

bool MapsAny(pid_t id, const std::vector<FileIdentity>& files)
{
    std::ifstream maps("/proc/" + std::to_string(id) + "/maps");
    std::string line;
    // Maps that cannot be opened give no lines, and the process counts as mapping none of the
    // files.
    while (std::getline(maps, line)) {
        const std::optional<FileIdentity> mapped = ParseMapsLine(line);
        if (mapped && std::find(files.begin(), files.end(), *mapped) != files.end())
            return true;
    }
    return false;
}

} // namespace

std::optional<FileIdentity> IdentifyFile(const char* path)
{
    struct stat status {};
    if (!path || stat(path, &status) != 0)
        return std::nullopt;
    return FileIdentity{major(status.st_dev), minor(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

std::optional<FileIdentity> ParseMapsLine(std::string_view line)
{
    NextField(line); // addresses
    NextField(line); // permissions
    NextField(line); // offset
    const std::string_view device = NextField(line);
    const std::string_view inode = NextField(line);
    const size_t colon = device.find(':');
    FileIdentity identity;
    // Device numbers are hexadecimal and the inode is decimal: "08:1a 77" gives major 8, minor 26
    // and inode 77.
    if (colon == std::string_view::npos || !ParseWhole(device.substr(0, colon), identity.major, 16)
        || !ParseWhole(device.substr(colon + 1), identity.minor, 16) || !ParseWhole(inode, identity.inode, 10)
        || identity.inode == 0)
        return std::nullopt;
    return identity;
}

std::optional<ProcessEntry> ParseProcessStat(pid_t id, std::string_view text)
{
    // "pid (name) state ppid ...": the name may hold blanks and parentheses,
    // so it ends at the last ')'.
    const size_t open = text.find('(');
    // Searching from the end keeps a name such as "a) b" whole in "42 (a) b) S 1".
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcessEntry entry;
    entry.id = id;
    entry.name = std::string(text.substr(open + 1, close - open - 1));
    std::string_view rest = text.substr(close + 1);
    // The start time is the 22nd field; after the name come fields 3 on.
    std::string_view field;
    // The first pass takes the state (field 3) and the twentieth takes field 22. A text with fewer
    // fields leaves the field empty, which is refused below.
    for (int number = 3; number <= 22; ++number)
        field = NextField(rest);
    if (!ParseWhole(field, entry.startTime, 10))
        return std::nullopt;
    return entry;
}

std::optional<ProcessEntry> FindUserProcess(pid_t id)
{
    if (id <= 0 || !IsOwnedByThisUser(id))
        return std::nullopt;
    std::string text = ReadSmallFile("/proc/" + std::to_string(id) + "/stat");
    // NextField separates at blanks only, so a line end would stick to the last field and make its
    // number unreadable.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return ParseProcessStat(id, text);
}

std::vector<ProcessEntry> FindProcessesMapping(const std::vector<FileIdentity>& files)
{
    std::vector<ProcessEntry> found;
    if (files.empty())
        return found;
    DIR* folder = opendir("/proc");
    if (!folder)
        return found;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(folder)) {
        pid_t id = 0;
        // Entries that are not whole numbers, such as "self", are no process folders.
        if (!ParseWhole(std::string_view(entry->d_name), id, 10) || id <= 0 || id == self)
            continue;
        if (!IsOwnedByThisUser(id) || !MapsAny(id, files))
            continue;
        // The process may have ended since its maps were read; it is then skipped.
        if (std::optional<ProcessEntry> process = FindUserProcess(id))
            found.push_back(std::move(*process));
    }
    closedir(folder);
    return found;
}
