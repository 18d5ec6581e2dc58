// Version files on arbitrary bytes: a file that loads names only plain
// files, folders inside the client's or the system folder, and a size for
// every download; its plan keeps every target inside the install prefix.
#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/PlainName.h"
#include "_Win32/Shared/UpdateList.h"
#include "_Win32/Shared/VersionFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string g_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char root[] = "/tmp/tuvik-fuzz-XXXXXX";
    if (!mkdtemp(root))
        std::abort();
    setenv("TUVIK_ROOT", root, 1);
    g_path = std::string(root) + "/version.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    VersionFile versionFile;
    if (FAILED(versionFile.Load(g_path.c_str())))
        return 0;
    const NarrowString prefix = GetInstallPrefix();
    const NarrowString client = GetClientDirectory();
    const NarrowString system = GetSystemDirectory();
    for (const auto& [name, record] : versionFile.GetComponents()) {
        Check(IsPlainName(name));
        Check(IsPlainName(record.downloadFile.View()));
        Check(versionFile.GetDownloadSizes().Find(record.downloadFile.View()) != nullptr);
        const std::string_view destination = record.destinationDirectory.View();
        Check(destination.empty() || destination.starts_with(client.View()) || destination.starts_with(system.View()));
        Check(destination.find("/../") == std::string_view::npos);
    }
    for (const auto& [name, bytes] : versionFile.GetDownloadSizes())
        Check(bytes >= 0);
    FinalMessage(versionFile);

    UpdateList list;
    list.Build(versionFile);
    for (const auto& item : list.GetItems()) {
        Check(item->GetTargetPath().View().starts_with(prefix.View()));
        Check(item->GetStagingPath().View().starts_with(prefix.View()));
        Check(list.FindItem(item->GetName().View()) != nullptr);
    }
    return 0;
}
