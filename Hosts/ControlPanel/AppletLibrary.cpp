/*
 * Loads an applet library and looks up its two exports, which the class then hands out until it
 * closes the library. Load comes first: before it, both pointers are null. A missing export does
 * not make Load fail.
 */
#include "Hosts/ControlPanel/AppletLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

AppletLibrary::~AppletLibrary()
{
    if (handle_)
        dlclose(handle_);
}

bool AppletLibrary::Load(const std::string& path, std::string& error)
{
    // dlopen would search the system's library folders for a name without a slash.
    if (path.empty() || path.front() != '/') {
        error = "the applet's path is not absolute: " + path;
        return false;
    }
    // The library stays mapped after dlclose: what its initialisers made stays
    // reachable until the process ends.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
        return false;
    }
    entry_ = reinterpret_cast<CPlAppletProc>(dlsym(handle_, kCPlAppletExportName));
    sheetFailure_ = reinterpret_cast<AppletSheetFailureProc>(dlsym(handle_, kAppletSheetFailureExportName));
    return true;
}

std::string DefaultAppletPath()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Load refuses the empty path returned here, so the failure surfaces there.
    if (failed)
        return {};
    return (program.parent_path() / "libQxprefs.so").string();
}
