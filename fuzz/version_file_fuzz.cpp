// Version files on arbitrary bytes: a file that loads names only plain
// files, folders inside the client's or the system folder, and a size for
// every download; its plan keeps every target inside the install prefix.
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PlainName.h"
#include "Client/Support/UpdateList.h"
#include "Client/Support/VersionFile.h"

#include "fuzz/VersionFileFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteFuzzVersionFile(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    VersionFile versionFile;
    if (FAILED(versionFile.Load(FuzzVersionFilePath().c_str())))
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
