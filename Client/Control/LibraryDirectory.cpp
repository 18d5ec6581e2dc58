/*
 * Asks the dynamic linker which loaded file holds one of its own functions, makes that path
 * absolute, and cuts off the file name to get the directory.
 */
#include "Client/Control/LibraryDirectory.h"

#include <dlfcn.h>

#include <filesystem>

std::string ControlLibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ControlLibraryPath), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string() : file.string();
}

std::string ControlLibraryDirectory()
{
    // An unknown path passes through as empty, so one test serves for both answers.
    const std::string path = ControlLibraryPath();
    return path.empty() ? path : std::filesystem::path(path).parent_path().string();
}
