/*
 * Lists the shared libraries that lie in the directory of the registered engine library.
 * ListInstalledComponents gets the engine's path from the class registration, and
 * ListComponentsBeside scans that directory and makes a row for each regular file with the right
 * suffix. A path without a slash or a directory that cannot be opened gives an empty list, not an
 * error.
 */
#include "ControlPanel/ComponentList.h"

#include "Platform/Com/ClassRegistration.h"
#include "Client/Support/FileVersionText.h"
#include "Client/Control/TuvikClientIds.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {
constexpr std::string_view kLibrarySuffix = ".so";

bool IsLibraryName(std::string_view name)
{
    // The size test rules out a file named just ".so"; a name such as "libx.so.1" fails the suffix
    // test.
    return name.size() > kLibrarySuffix.size() && name.ends_with(kLibrarySuffix);
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
}  // namespace

std::string ComponentDateText(std::time_t lastWrite)
{
    std::tm parts{};
    if (!gmtime_r(&lastWrite, &parts))
        return {};
    char text[96];
    // tm_mon counts from 0 and tm_year from 1900, and only the seconds are padded: 5 March 2024,
    // 07:04:09 becomes "3/5/2024 7:4:09".
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%d:%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::vector<ComponentRow> ListComponentsBeside(const std::string& enginePath)
{
    std::vector<ComponentRow> rows;
    const size_t slash = enginePath.rfind('/');
    if (slash == std::string::npos)
        return rows;
    // The slash is kept so that names can be appended directly.
    const std::string directoryPath = enginePath.substr(0, slash + 1);
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(directoryPath.c_str()));
    if (!directory)
        return rows;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (!IsLibraryName(name))
            continue;
        ComponentRow row;
        row.name = name;
        row.path = directoryPath + row.name;
        struct stat status {};
        // stat follows symbolic links, so a link to a library is listed with its target's date,
        // and a broken link is skipped.
        if (stat(row.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        NarrowString version;
        row.version = GetFileVersionText(row.path.c_str(), version) ? std::string(version.View()) : "0.0.0.0";
        row.date = ComponentDateText(status.st_mtime);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ComponentRow> ListInstalledComponents()
{
    const std::string enginePath = RegisteredServerPath(CLSID_TuvikClient2);
    if (enginePath.empty())
        return {};
    return ListComponentsBeside(enginePath);
}
