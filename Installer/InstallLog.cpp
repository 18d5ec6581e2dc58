/*
 * Appends formatted events to a log that is opened and closed again for each write. The
 * constructors make the file; Write formats into a fixed buffer and hands the bytes to Append,
 * which asks for O_APPEND without O_CREAT. CurrentTimeText stands apart and touches no log.
 */
#include "Installer/InstallLog.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/UninstallLog.h"

#include "Platform/SafeFiles/RegularFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr size_t kLineBuffer = 1024;

// A link or a pipe planted in the log's place is never followed or waited
// on.
FileDescriptor OpenLog(const char* path, int extraFlags)
{
    return OpenRegularFile(path, O_RDWR | extraFlags);
}

// Most events begin with a line break and end without one; a line that
// does not begin with one (a failure, the item report) starts on a line of
// its own all the same.
bool EndsALine(int file)
{
    struct stat status {};
    // An empty file needs no break before its first line. When the stat or the read fails the
    // answer is true as well, so the text is then written without an added break.
    if (fstat(file, &status) != 0 || status.st_size == 0)
        return true;
    char last = 0;
    return pread(file, &last, 1, status.st_size - 1) != 1 || last == '\n';
}

bool MakeLogFile(const PathString& path)
{
    return OpenLog(path.GetText(), O_CREAT).IsOpen();
}

} // namespace

CInstallLog::CInstallLog()
    : path_(GetClientDirectory("Install.log"))
{
    // The folders have to be there before the log can be made in them.
    CreateClientDirectories();
    if (MakeLogFile(path_))
        UninstallLog().AddFile(path_.GetText());
}

CInstallLog::CInstallLog(PathString path)
    : path_(std::move(path))
{
    MakeLogFile(path_);
}

bool CInstallLog::Write(const char* format, ...)
{
    if (!format)
        return false;
    char buffer[kLineBuffer];
    va_list arguments;
    va_start(arguments, format);
    // The length returned is what the whole text needs without its null: 1023 still fits the
    // buffer, 1024 means the text was cut, and a negative value is a formatting error.
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer)
        return Append(buffer, static_cast<size_t>(length));
    const std::string_view unformatted(format);
    return Append(format, std::min(unformatted.size(), kLineBuffer - 1));
}

bool CInstallLog::Append(const char* text, size_t length) const
{
    FileDescriptor file = OpenLog(path_.GetText(), O_APPEND);
    if (!file.IsOpen())
        return false;
    std::string line(text, length);
    // After a file ending in "x", "abc" is written as "\r\nabc", while "\r\nabc" stays as it is.
    // The empty test comes first because front() needs a character.
    if (!line.empty() && line.front() != '\r' && line.front() != '\n' && !EndsALine(file.Get()))
        line.insert(0, "\r\n");
    const bool written = WriteAllBytes(file.Get(), line);
    // Reset stands first so that the file is closed even when the write failed.
    return file.Reset() && written;
}

std::string CurrentTimeText()
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return std::string();
    char text[64];
    // %3d also supplies the space before the day: 5 gives "Dec  5" and 15 gives "Dec 15". tm_year
    // counts from 1900, so 126 prints as 2026.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}
