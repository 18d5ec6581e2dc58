/*
 * Builds a cabinet by writing each entry to disk below a fresh folder, running gcab over those
 * paths and reading back the file it made. Nothing is deleted here, so the files stay as long as
 * workDirectory does.
 */
#include "tests/support/TestCabinet.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

#include <fstream>

namespace {

constexpr const char* kGcab = "/usr/bin/gcab";

} // namespace

std::string MakeCabinet(const std::filesystem::path& workDirectory, const CabinetEntries& entries)
{
    static int made = 0;
    // The counter is shared by all calls in the process, so a second cabinet in the same
    // workDirectory gets cabinet-2 and does not meet the first one's files.
    const std::filesystem::path folder = workDirectory / ("cabinet-" + std::to_string(++made));
    std::filesystem::create_directories(folder);
    const std::filesystem::path cabinet = folder / "out.cab";
    std::vector<std::string> arguments = {kGcab, "--create", "--nopath", cabinet.string()};
    for (const auto& [name, bytes] : entries) {
        // Entries sit one level below out.cab, so an entry that is itself called out.cab cannot
        // collide with the output.
        const std::filesystem::path file = folder / "entries" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        arguments.push_back(file.string());
    }
    if (RunProgram(arguments) != 0)
        return std::string();
    return TempDirectory::ReadFile(cabinet);
}
