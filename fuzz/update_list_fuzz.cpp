// Update lists built from arbitrary version files, with an extra file or
// folder item named by the input's first line: each download file gets one
// item at most, an up-to-date component no steps, and every item is found
// by its name.
#include "Client/Support/UpdateList.h"
#include "Client/Support/VersionFile.h"

#include "fuzz/VersionFileFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string extra(input.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd));
    const std::string_view text = lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);

    if (!WriteFuzzVersionFile(text))
        return 0;

    UpdateList list;
    if (extra.find('\0') == std::string::npos) {
        UpdateItem& item = list.AddFile(NarrowString(extra.c_str()), Delete);
        Check(item.HasFlags(Delete));
        Check(item.HasFlags(DirectoryItem) == (extra.empty() || extra.back() == '/' || extra.back() == '\\'));
    }
    VersionFile versionFile;
    if (FAILED(versionFile.Load(FuzzVersionFilePath().c_str())))
        return 0;
    const size_t before = list.GetItems().size();
    const int32_t workFound = list.Build(versionFile);
    Check(workFound == 0 || workFound == 1);

    std::set<std::string> downloads;
    bool anyCopy = false;
    for (size_t i = before; i < list.GetItems().size(); ++i) {
        const UpdateItem& item = *list.GetItems()[i];
        Check(list.FindItem(item.GetName().View()) != nullptr);
        if (item.HasFlags(Download))
            Check(downloads.insert(std::string(item.GetName().View())).second);
        if (item.GetResult(UpToDate) == 1)
            Check(!item.HasFlags(Copy) && !item.HasFlags(Extract));
        anyCopy = anyCopy || item.HasFlags(Copy);
    }
    Check(anyCopy == (workFound == 1));
    Check(list.GetItems().size() - before <= 2 * versionFile.GetComponents().Size());
    return 0;
}
