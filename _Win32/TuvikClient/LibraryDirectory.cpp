/*
 * Asks dladdr which loaded file holds this very function, and makes that file's path absolute
 * before taking its parent directory.
 */
#include "_Win32/TuvikClient/LibraryDirectory.h"

#include <dlfcn.h>

#include <filesystem>

std::string ControlLibraryDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ControlLibraryDirectory), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error);
    if (error)
        return {};
    return file.parent_path().string();
}
