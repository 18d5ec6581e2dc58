#include "Platform/Com/ServerLibrary.h"

#include <dlfcn.h>
#include <link.h>

void* LoadServerLibrary(const char* path)
{
    if (!path || path[0] != '/')
        return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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
    if (dlinfo(library, RTLD_DI_LINKMAP, &libraryMap) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0 ||
        libraryMap != symbolMap)
        return nullptr;
    return symbol;
}
