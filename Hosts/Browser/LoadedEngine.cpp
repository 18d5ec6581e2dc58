#include "Hosts/Browser/LoadedEngine.h"

#include <dlfcn.h>

#include <filesystem>

std::string LibraryOfObject(const void* object)
{
    if (!object)
        return "";
    // A polymorphic object starts with its virtual table's address, which
    // lies in the library that defines its class.
    const void* table = *static_cast<const void* const*>(object);
    Dl_info info{};
    if (!table || dladdr(table, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/')
        return "";
    return info.dli_fname;
}

std::string EngineLibraryLine(const std::string& path, EngineChoice choice)
{
    const char* how = choice == EngineChoice::NamedByStore ? "named by the registry store" : "registered now";
    return "tuvik-host: engine library " + (path.empty() ? std::string("(unknown)") : path) + " (" + how + ")";
}

std::optional<std::string> OtherEngineWarning(const std::string& loaded, const std::string& own)
{
    if (loaded.empty() || own.empty())
        return std::nullopt;
    // By path, not by file: a link to this build's library elsewhere is
    // still not the one a rebuild of this tree replaces.
    std::error_code failed;
    const std::filesystem::path loadedPath = std::filesystem::canonical(loaded, failed);
    if (failed)
        return std::nullopt;
    const std::filesystem::path ownPath = std::filesystem::canonical(own, failed);
    if (failed || loadedPath == ownPath)
        return std::nullopt;
    const std::string playRoot = (ownPath.parent_path() / "play-root").string();
    return "tuvik-host: warning: the registry store names another engine library than this host's own (" +
           ownPath.string() + "); to play its own, run tuvik-host --register first, or give it a store of its "
           "own with TUVIK_ROOT=" + playRoot + " (the one scripts/play.sh uses)";
}
