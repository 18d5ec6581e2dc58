/*
 * Scans a directory once for names made of "video" and a number and keeps the character device
 * with the lowest number. A directory that cannot be read gives an empty string.
 */
#include "Platform/Media/CaptureDevice.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

namespace Media {

namespace {

// N of a "video<N>" name; nothing for any other name.
std::optional<unsigned> VideoDeviceNumber(const std::string& name)
{
    constexpr std::string_view kPrefix = "video";
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return std::nullopt;
    unsigned number = 0;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The whole rest must be a number that fits: "video10" gives 10, while "video1a", "video-1"
    // and an overflowing number give nothing.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return number;
}

bool IsCharacterDevice(const std::filesystem::path& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a device counts.
    return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

} // namespace

std::string FindFirstCaptureDevice(const std::string& directory)
{
    std::optional<unsigned> lowest;
    std::filesystem::path found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        const std::optional<unsigned> number = VideoDeviceNumber(path.filename().string());
        // Numbers are compared, not names, so video2 beats video10 whatever the listing order. The
        // file type is looked up last, only for an entry that would win.
        if (!number || (lowest && *number >= *lowest) || !IsCharacterDevice(path))
            continue;
        lowest = number;
        found = path;
    }
    return found.string();
}

} // namespace Media
