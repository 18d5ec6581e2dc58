/*
 * Finds the temporary directory from the environment, and a module's file from an address inside
 * it. For a module, dladdr gives the load base and a name; the base decides whether the path is
 * read from /proc/self/exe or made from that name with realpath. An address that belongs to no
 * module gives an empty string.
 */
#include "Platform/System/SystemPaths.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

std::string ProgramFilePath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long target silently, so a result that fills the
    // whole buffer counts as cut.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

// The loader names the program by argv[0], so the program's own mapping is
// told apart by its base address and named through /proc instead.
bool IsProgramBase(const void* base)
{
    // The program headers lie in the program's own image, so dladdr on their address yields its
    // base.
    Dl_info program{};
    const auto programHeaders = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return programHeaders && dladdr(programHeaders, &program) != 0 && program.dli_fbase == base;
}

std::string AbsolutePath(const char* name)
{
    if (name[0] == '/')
        return name;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(name, nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string(name);
}

} // namespace

std::string TemporaryDirectoryPath()
{
    const char* variable = std::getenv("TMPDIR");
    std::string path = variable && variable[0] == '/' ? variable : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string ModuleFilePath(const void* addressInModule)
{
    const void* address = addressInModule ? addressInModule : reinterpret_cast<const void*>(&ModuleFilePath);
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return {};
    if (IsProgramBase(info.dli_fbase))
        return ProgramFilePath();
    if (!info.dli_fname || info.dli_fname[0] == '\0')
        return {};
    return AbsolutePath(info.dli_fname);
}
