/*
 * Writes the input files to disk and has the external gcab program pack them. MakeGcabCabinet
 * builds the argument list as it goes, options first, then the cabinet, then the inputs in the
 * caller's order, and RunGcab reduces the child's exit to a bool.
 */
#include "tests/support/GcabCabinet.h"

#include "Platform/Process/ChildProcess.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr const char* kGcabPath = "/usr/bin/gcab";

} // namespace

bool RunGcab(const std::vector<std::string>& arguments)
{
    ChildProcess gcab;
    if (!gcab.Start(kGcabPath, arguments))
        return false;
    // Far beyond any healthy run: a hang fails the test instead.
    const std::optional<int> code = gcab.WaitFor(std::chrono::minutes(1));
    // An optional without a value compares unequal to 0, so a run that yields no exit code fails
    // like one with a nonzero code.
    return code == 0;
}

std::filesystem::path MakeGcabCabinet(const TempDirectory& directory, std::string_view cabinetName,
                                      const std::vector<GcabInputFile>& files, bool compressed)
{
    const std::filesystem::path input = directory.GetPath() / "gcab-input" / std::string(cabinetName);
    std::filesystem::create_directories(input);
    const std::filesystem::path cabinet = directory.FilePath(cabinetName);
    std::vector<std::string> arguments{"-c", "-n"};
    if (compressed)
        arguments.push_back("-z");
    arguments.push_back(cabinet.string());
    for (const GcabInputFile& file : files) {
        const std::filesystem::path path = input / file.name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr)
            return {};
        std::fwrite(file.data.data(), 1, file.data.size(), out);
        std::fclose(out);
        // Stamped after fclose, because flushing buffered data at the close would renew the
        // modification time.
        if (file.modified) {
            const timespec times[2] = {{*file.modified, 0}, {*file.modified, 0}};
            utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
        arguments.push_back(path.string());
    }
    return RunGcab(arguments) ? cabinet : std::filesystem::path();
}
