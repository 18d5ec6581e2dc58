/*
 * Loads libraries with dlopen and looks up their exports; the failure text is kept per thread, so
 * concurrent loads do not overwrite each other's.
 */
#include "Platform/Com/ServerLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace {
thread_local std::string t_lastLoadFailure;
} // namespace

void* LoadServerLibrary(const char* path)
{
    if (!path || path[0] != '/') {
        t_lastLoadFailure = "not an absolute path";
        return nullptr;
    }
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const char* failure = library ? nullptr : dlerror();
    // dlerror may itself return null, hence the fallback text.
    t_lastLoadFailure = failure ? failure : library ? "" : "the library does not load";
    return library;
}

std::string LastServerLoadFailure()
{
    return t_lastLoadFailure;
}

void* ServerLibraryEntry(void* library, const char* name)
{
    if (!library || !name)
        return nullptr;
    void* symbol = dlsym(library, name);
    if (!symbol)
        return nullptr;
    link_map* libraryMap = nullptr;
    link_map* symbolMap = nullptr;
    Dl_info info{};
    // dlsym on a handle also searches the library's dependencies, so the symbol counts only if its
    // address lies in the object with the same link map.
    if (dlinfo(library, RTLD_DI_LINKMAP, &libraryMap) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0 ||
        libraryMap != symbolMap)
        return nullptr;
    return symbol;
}
