/*
 * Decides by comparing prefixes whether a path or registry key lies in a permitted place. The
 * constructor trims the permitted directories and stores them twice, as written and with links
 * resolved. AcceptsPath tests a path against both forms, then against the registry's store files.
 * AcceptsRegistryKey needs none of this state and compares only the key's text with two fixed
 * keys.
 */
#include "Client/Support/UninstallRecordPolicy.h"

#include "Common/Code/NarrowString.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PlainName.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view SystemKey = "Software\\Tuvik";
constexpr std::string_view UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TuvikClient20";

// "/" alone is kept, since trimming it would leave an empty path.
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The added separator makes the match end at a whole name: "/a/b" covers "/a/b/c" but not "/a/bc".
// An empty directory, as a failed Resolved leaves it, covers nothing.
bool IsAtOrBelow(const std::string& path, const std::string& directory, bool allowEqual)
{
    if (directory.empty())
        return false;
    if (path == directory)
        return allowEqual;
    const std::string prefix = directory == "/" ? directory : directory + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// weakly_canonical resolves the part of the path that exists and appends the rest, so a file
// already gone can still be judged. An error gives an empty string, which AcceptsPath refuses.
std::string Resolved(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::string() : WithoutTrailingSlash(resolved.string());
}

std::vector<std::string> ResolvedAll(const std::vector<std::string>& paths)
{
    std::vector<std::string> resolved;
    for (const std::string& path : paths)
        resolved.push_back(Resolved(path));
    return resolved;
}

bool IsKeyAtOrBelow(std::string_view keyPath, std::string_view key)
{
    if (keyPath.size() < key.size())
        return false;
    const std::string head(keyPath.substr(0, key.size()));
    if (NarrowString(head.c_str()).CompareNoCase(std::string(key).c_str()) != 0)
        return false;
    // The next character must be a separator: "Software\Tuvik\Client" passes, "Software\TuvikX"
    // does not. Case is ignored.
    return keyPath.size() == key.size() || keyPath[key.size()] == '\\';
}

} // namespace

UninstallRecordPolicy::UninstallRecordPolicy(std::vector<std::string> ownedDirectories,
                                             std::vector<std::string> containedRoots)
{
    for (std::string& directory : ownedDirectories)
        owned_.push_back(WithoutTrailingSlash(std::move(directory)));
    for (std::string& root : containedRoots)
        contained_.push_back(WithoutTrailingSlash(std::move(root)));
    // The resolved lists are made from the trimmed ones, so both must be filled first. They are
    // not refreshed later, whereas the path under test is resolved at each call.
    ownedResolved_ = ResolvedAll(owned_);
    storesResolved_ = ResolvedAll({RegistryStorePath(HKEY_CURRENT_USER), RegistryStorePath(HKEY_LOCAL_MACHINE)});
    containedResolved_ = ResolvedAll(contained_);
}

UninstallRecordPolicy UninstallRecordPolicy::ForThisSystem()
{
    return UninstallRecordPolicy({std::string(GetClientDirectory().View()), std::string(GetMakerDirectory().View())},
                                 {TuvikRootDirectory()});
}

bool UninstallRecordPolicy::IsInside(const std::string& path, bool resolved) const
{
    for (const std::string& directory : resolved ? ownedResolved_ : owned_) {
        if (IsAtOrBelow(path, directory, true))
            return true;
    }
    // A contained root is not accepted itself, only what lies below it, so a record cannot name
    // the whole root for removal unless it is also an owned directory.
    for (const std::string& root : resolved ? containedResolved_ : contained_) {
        if (IsAtOrBelow(path, root, false))
            return true;
    }
    return false;
}

bool UninstallRecordPolicy::AcceptsPath(std::string_view path) const
{
    if (!IsPlainAbsolutePath(path))
        return false;
    const std::string written = WithoutTrailingSlash(std::string(path));
    if (!IsInside(written, false))
        return false;
    // A link inside the folders must not lead out of them.
    const std::string resolved = Resolved(written);
    if (resolved.empty() || !IsInside(resolved, true))
        return false;
    // The registry's stores (and their journals) are not the uninstaller's.
    for (const std::string& store : storesResolved_) {
        // No separator is required after the store's path, so a neighbour whose name merely begins
        // with it is refused too. An empty store path has to be skipped, because it would match
        // every path.
        if (!store.empty() && resolved.compare(0, store.size(), store) == 0)
            return false;
    }
    return true;
}

bool UninstallRecordPolicy::AcceptsRegistryKey(HKEY root, std::string_view keyPath)
{
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE)
        return false;
    // A separator at either end or a double one means an empty part. A zero inside is refused
    // because text handling by c_str would stop there and see a shorter key than the one given.
    if (keyPath.empty() || keyPath.front() == '\\' || keyPath.back() == '\\'
        || keyPath.find("\\\\") != std::string_view::npos || keyPath.find('\0') != std::string_view::npos)
        return false;
    return IsKeyAtOrBelow(keyPath, SystemKey) || IsKeyAtOrBelow(keyPath, UninstallKey);
}
