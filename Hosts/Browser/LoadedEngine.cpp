#include "Hosts/Browser/LoadedEngine.h"

#include <dlfcn.h>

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
