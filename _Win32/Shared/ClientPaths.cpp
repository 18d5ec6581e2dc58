#include "_Win32/Shared/ClientPaths.h"

#include "Platform/Registry/RegistryStorePaths.h"

namespace {

NarrowString WithSeparator(NarrowString path)
{
    if (path.IsEmpty() || (path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\'))
        path += '/';
    return path;
}

} // namespace

PathString GetMakerDirectory()
{
    NarrowString programFiles;
    if (!programFiles.SetProgramFilesDir() || programFiles.IsEmpty())
        programFiles = DefaultProgramFilesDirectory().c_str();
    return PathString(WithSeparator(programFiles) + "Tuvik/");
}

PathString GetClientDirectory(const char* fileName)
{
    NarrowString directory = GetMakerDirectory() + "Tuvik Client 2/";
    if (fileName) {
        const NarrowString name(fileName);
        int32_t last = name.ReverseFind('/');
        if (const int32_t backslash = name.ReverseFind('\\'); backslash > last)
            last = backslash;
        directory += name.Mid(last + 1);
    }
    return PathString(directory);
}
