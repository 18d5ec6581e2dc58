#include "tests/support/OtherEngineCopy.h"

#include "tests/support/HostProcess.h"

namespace {
// A hard link where the file system allows one, else a copy: either is a
// file of its own path that the loader maps as it would the original.
bool LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (!error)
        return true;
    return std::filesystem::copy_file(from, to, error) && !error;
}
} // namespace

OtherEngineCopy RegisterOtherEngineCopy(const std::filesystem::path& folder, const std::string& hostProgram,
                                        const std::string& engineLibrary, const std::filesystem::path& root)
{
    OtherEngineCopy other;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The host registers the engine beside it when there is one.
    const std::filesystem::path host = folder / "tuvik-host";
    other.library = folder / "libQxengine.so";
    if (error || !LinkOrCopy(hostProgram, host) || !LinkOrCopy(engineLibrary, other.library)) {
        other.failure = "cannot copy the host and the engine into " + folder.string();
        return other;
    }
    const HostRun run = RunProgram(host.string(), "--register", "TUVIK_ROOT=" + Quoted(root.string()));
    if (run.exitCode != 0)
        other.failure = "the copied host did not register its engine: " + run.output;
    return other;
}

std::string EngineLibraryLine(const std::string& library, bool registeredNow)
{
    return "tuvik-host: engine library " + library +
           (registeredNow ? " (registered now)\n" : " (named by the registry store)\n");
}
